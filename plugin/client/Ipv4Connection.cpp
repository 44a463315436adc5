#include "Ipv4Connection.h"

#include "RuntimePlugin.h"
#include "ServiceEndpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <strings.h>

namespace {

using Clock = std::chrono::steady_clock;

struct ConnectPlugin {
    // The endpoint the proxy aims the next connection at.
    std::optional<ServiceEndpoint> target;
    // Of the message being sent: the socket this step made for it (invalid
    // until then), and whether its head is under way.
    SOAP_SOCKET socket = SOAP_INVALID_SOCKET;
    bool posted = false;
    SOAP_SOCKET (*nextOpen)(struct soap*, const char*, const char*, int) = nullptr;
    int (*nextPost)(struct soap*, const char*, const char*, int, const char*, const char*,
                    ULONG64) = nullptr;
    int (*nextSend)(struct soap*, const char*, size_t) = nullptr;
    int (*nextSetUpTls)(struct soap*) = nullptr;

    static constexpr char kId[] = "layonix-ipv4-connection";
    void Hook(struct soap* soap);
};

using Plugin = RuntimePlugin<ConnectPlugin>;

struct AddressListDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

SOAP_SOCKET Fail(struct soap* soap, SOAP_SOCKET socket, const char* reason, const char* detail,
                 int code) {
    if (soap_valid_socket(socket))
        soap->fclosesocket(soap, socket);
    soap_set_receiver_error(soap, reason, detail, code);
    return soap->socket = SOAP_INVALID_SOCKET;
}

void SetBlocking(SOAP_SOCKET socket, bool blocking) {
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags >= 0)
        ::fcntl(socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

// The runtime's limit on the handshake: the longest of its time limits,
// in seconds when positive and in microseconds when negative; none when
// all three are 0.
Clock::duration HandshakeLimit(const struct soap* soap) {
    int t = soap->recv_timeout > soap->send_timeout ? soap->recv_timeout : soap->send_timeout;
    if (soap->connect_timeout > 0 && t < soap->connect_timeout)
        t = soap->connect_timeout;
    if (t > 0)
        return std::chrono::seconds(t);
    return std::chrono::microseconds(-static_cast<long long>(t));
}

bool IsDotted(const char* host) {
    in_addr address{};
    return inet_pton(AF_INET, host, &address) == 1;
}

// Whether a certificate name holds exactly the text.
bool NameIs(const ASN1_STRING* name, const char* text) {
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, name);
    const bool same = length >= 0 && static_cast<size_t>(length) == std::strlen(text) &&
                      strncasecmp(reinterpret_cast<const char*>(utf8), text, length) == 0;
    OPENSSL_free(utf8);
    return same;
}

// Whether the certificate is one for the dotted address: among its IP
// entries, or as the text of a DNS entry or of a common name.
bool NamesAddress(X509* certificate, const char* address) {
    if (X509_check_ip_asc(certificate, address, 0) == 1)
        return true;
    bool named = false;
    auto* names = static_cast<GENERAL_NAMES*>(
        X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    for (int i = 0; names && !named && i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        named = name->type == GEN_DNS && NameIs(name->d.dNSName, address);
    }
    GENERAL_NAMES_free(names);
    const X509_NAME* subject = X509_get_subject_name(certificate);
    for (int i = -1;
         subject && !named && (i = X509_NAME_get_index_by_NID(subject, NID_commonName, i)) >= 0;)
        named = NameIs(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, i)), address);
    return named;
}

// The TLS handshake on a connected socket, by the host's name: the name
// goes as the server name, the certificate is verified against it when the
// context asks for the server's authentication, and the session kept from
// the last connection to the same host and port is offered.
SOAP_SOCKET StartTls(struct soap* soap, SOAP_SOCKET socket, const char* host, int port) {
    ERR_clear_error();
    soap->ssl_flags |= SOAP_SSL_CLIENT;
    if (!soap->ctx)
        return Fail(soap, socket, "SSL/TLS error", "no TLS context", SOAP_SSL_ERROR);
    // A TLS object of an earlier context holds that context's settings.
    if (soap->ssl && SSL_get_SSL_CTX(soap->ssl) != soap->ctx) {
        SSL_free(soap->ssl);
        soap->ssl = nullptr;
    }
    if (!soap->ssl) {
        soap->ssl = SSL_new(soap->ctx);
        if (!soap->ssl)
            return Fail(soap, socket, "SSL/TLS error", "SSL_new failed", SOAP_SSL_ERROR);
    } else {
        SSL_clear(soap->ssl);
    }
    // Only a session that completed is offered, and only to its own host
    // and port.
    if (soap->session) {
        if (SSL_SESSION_is_resumable(soap->session) && !std::strcmp(soap->session_host, host) &&
            soap->session_port == port)
            SSL_set_session(soap->ssl, soap->session);
        SSL_SESSION_free(soap->session);
        soap->session = nullptr;
    }
    if (!SSL_set_tlsext_host_name(soap->ssl, host))
        return Fail(soap, socket, "SSL/TLS error", "SNI failed", SOAP_SSL_ERROR);
    // A name is checked during the handshake; a dotted address after it,
    // against the certificate's names as well as its addresses.
    const bool authenticate = (soap->ssl_flags & SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION) != 0;
    const bool checkHost = authenticate && !(soap->ssl_flags & SOAP_SSL_SKIP_HOST_CHECK);
    const bool dotted = IsDotted(host);
    X509_VERIFY_PARAM* param = SSL_get0_param(soap->ssl);
    if (X509_VERIFY_PARAM_set1_ip(param, nullptr, 0) != 1 ||
        X509_VERIFY_PARAM_set1_host(param, checkHost && !dotted ? host : nullptr, 0) != 1)
        return Fail(soap, socket, "SSL/TLS error", "host name not usable for verification",
                    SOAP_SSL_ERROR);
    BIO* bio = BIO_new_socket(static_cast<int>(socket), BIO_NOCLOSE);
    if (!bio)
        return Fail(soap, socket, "SSL/TLS error", "BIO_new_socket failed", SOAP_SSL_ERROR);
    SSL_set_bio(soap->ssl, bio, bio);

    // With time limits the handshake waits for the socket at most as long as
    // the longest of them; without, it blocks.
    const Clock::duration limit = HandshakeLimit(soap);
    const bool timed = limit > Clock::duration::zero();
    SetBlocking(socket, !timed);
    const Clock::time_point deadline = Clock::now() + limit;
    int r = 0;
    int err = SSL_ERROR_NONE;
    for (;;) {
        r = SSL_connect(soap->ssl);
        if (r == 1)
            break;
        err = SSL_get_error(soap->ssl, r);
        if (!timed || (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE)) {
            soap->errnum = errno;
            break;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return Fail(soap, socket, "Timeout", "SSL_connect() failed in tcp_connect()",
                        SOAP_SSL_ERROR);
        pollfd ready{socket, static_cast<short>(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
        const int waited =
            ::poll(&ready, 1, left.count() > INT_MAX ? INT_MAX : static_cast<int>(left.count()));
        if (waited < 0 && errno != EINTR) {
            soap->errnum = errno;
            break;
        }
    }
    if (r != 1)
        return Fail(soap, socket, soap_ssl_error(soap, r, err), "SSL/TLS handshake failed",
                    SOAP_SSL_ERROR);
    if (authenticate) {
        const long verified = SSL_get_verify_result(soap->ssl);
        if (verified != X509_V_OK)
            return Fail(soap, socket, X509_verify_cert_error_string(verified),
                        "SSL/TLS certificate presented by peer cannot be verified", SOAP_SSL_ERROR);
    }
    if (checkHost && dotted) {
        X509* certificate = SSL_get1_peer_certificate(soap->ssl);
        const bool named = certificate && NamesAddress(certificate, host);
        X509_free(certificate);
        if (!named)
            return Fail(soap, socket, "SSL/TLS error", "SSL/TLS certificate host name mismatch",
                        SOAP_SSL_ERROR);
    }
    soap->imode |= SOAP_ENC_SSL;
    soap->omode |= SOAP_ENC_SSL;
    // As the runtime leaves a socket it connected: non-blocking when reads
    // or writes have a time limit.
    SetBlocking(socket, !(soap->recv_timeout || soap->send_timeout));
    return socket;
}

// The first IPv4 address of a dotted address or a name.
int FirstIpv4Address(const char* host, in_addr& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int resolved = getaddrinfo(host, nullptr, &hints, &found);
    AddressList addresses(found);
    if (resolved != 0)
        return resolved;
    if (!found || found->ai_family != AF_INET)
        return EAI_NONAME;
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    return 0;
}

SOAP_SOCKET Open(struct soap* soap, const char* endpoint, const char* host, int port) {
    ConnectPlugin* p = Plugin::Lookup(soap);
    if (!p || !p->nextOpen) {
        soap->error = SOAP_PLUGIN_ERROR;
        return SOAP_INVALID_SOCKET;
    }
    p->socket = SOAP_INVALID_SOCKET;
    p->posted = false;
    // The runtime is handed only the text it reads as the proxy's reader
    // does; a connection it is asked for otherwise goes nowhere.
    if (!p->target || !endpoint || p->target->RuntimeText() != endpoint ||
        p->target->Host() != host || p->target->Port() != port)
        return Fail(soap, SOAP_INVALID_SOCKET, "Host not found",
                    "the endpoint names no IPv4 host and port", SOAP_TCP_ERROR);
    const ServiceEndpoint& target = *p->target;
    // The runtime stores the cookies a reply sets without a path under the
    // request's path, which it keeps here; the reader made sure it fits.
    soap_strcpy(soap->path, sizeof soap->path, target.Path().c_str());
    in_addr address{};
    if (const int resolved = FirstIpv4Address(host, address))
        return Fail(soap, SOAP_INVALID_SOCKET, gai_strerror(resolved),
                    "getaddrinfo failed in tcp_connect()", SOAP_TCP_ERROR);
    // The TLS context is whole before anything goes to the server; a set-up
    // that fails keeps its own record.
    if (target.Tls() && !soap->ctx) {
        ERR_clear_error();
        soap->ssl_flags |= SOAP_SSL_CLIENT;
        if (soap->fsslauth(soap) != SOAP_OK || !soap->ctx) {
            soap->error = SOAP_SSL_ERROR;
            return soap->socket = SOAP_INVALID_SOCKET;
        }
    }
    // The address as a literal, over plain TCP: the runtime's own connect
    // has one IPv4 address to go to, asks no name service and keeps its time
    // limit and socket options.
    char text[INET_ADDRSTRLEN] = "";
    if (!inet_ntop(AF_INET, &address, text, sizeof text))
        return Fail(soap, SOAP_INVALID_SOCKET, "Host not found", "inet_ntop failed",
                    SOAP_TCP_ERROR);
    soap->error = SOAP_OK;
    SOAP_SOCKET socket = p->nextOpen(soap, nullptr, text, port);
    if (!soap_valid_socket(socket) || soap->error != SOAP_OK) {
        if (soap_valid_socket(socket))
            soap->fclosesocket(soap, socket);
        if (soap->error == SOAP_OK)
            soap_set_receiver_error(soap, "Connection refused", "connect failed in tcp_connect()",
                                    SOAP_TCP_ERROR);
        return soap->socket = SOAP_INVALID_SOCKET;
    }
    if (target.Tls()) {
        socket = StartTls(soap, socket, host, port);
        // A handshake that failed, or whose peer the checks after it
        // refused, leaves nothing to the close: no session to keep and
        // offer again, no alert on a descriptor already closed.
        if (!soap_valid_socket(socket) && soap->ssl) {
            SSL_free(soap->ssl);
            soap->ssl = nullptr;
        }
    }
    p->socket = socket;
    return socket;
}

// The head names what the reader read: the whole endpoint (by which the
// runtime sizes the request line), its host and port, and its path, by
// which the cookies to send are chosen too.
int Post(struct soap* soap, const char* /*endpoint*/, const char* /*host*/, int /*port*/,
         const char* /*path*/, const char* action, ULONG64 count) {
    ConnectPlugin* p = Plugin::Lookup(soap);
    if (!p || !p->nextPost)
        return soap->error = SOAP_PLUGIN_ERROR;
    if (!p->target || !soap_valid_socket(soap->socket) || soap->socket != p->socket)
        return soap_set_receiver_error(soap, "Host not found", "no connection made for the request",
                                       SOAP_TCP_ERROR);
    const ServiceEndpoint& target = *p->target;
    if (target.Tls() && !(soap->ssl && (soap->omode & SOAP_ENC_SSL)))
        return soap_set_receiver_error(soap, "SSL/TLS error", "no TLS on the connection",
                                       SOAP_SSL_ERROR);
    p->posted = true;
    const std::string head = target.HeadText();
    return p->nextPost(soap, head.c_str(), target.Host().c_str(), target.Port(),
                       target.Path().c_str(), action, count);
}

// Nothing leaves before the head: the runtime skips the head writer for
// some output modes, and would then send the message bare.
int Send(struct soap* soap, const char* data, size_t size) {
    ConnectPlugin* p = Plugin::Lookup(soap);
    if (!p || !p->nextSend)
        return soap->error = SOAP_PLUGIN_ERROR;
    if (!p->posted || !soap_valid_socket(soap->socket) || soap->socket != p->socket)
        return soap_set_receiver_error(soap, "Host not found", "no head sent for the request",
                                       SOAP_TCP_ERROR);
    return p->nextSend(soap, data, size);
}

// A TLS context whose set-up stopped half-way (at an authority file it could
// not read, say) trusts nothing it should and offers what it should not: it
// is dropped, so that no handshake runs on it and the next call sets one up
// anew.
int SetUpTls(struct soap* soap) {
    ConnectPlugin* p = Plugin::Lookup(soap);
    const int rc = p && p->nextSetUpTls ? p->nextSetUpTls(soap) : SOAP_PLUGIN_ERROR;
    if (rc != SOAP_OK && soap->ctx) {
        SSL_CTX_free(soap->ctx);
        soap->ctx = nullptr;
    }
    return rc;
}

void ConnectPlugin::Hook(struct soap* soap) {
    nextOpen = soap->fopen;
    nextPost = soap->fpost;
    nextSend = soap->fsend;
    nextSetUpTls = soap->fsslauth;
    soap->fopen = Open;
    soap->fpost = Post;
    soap->fsend = Send;
    soap->fsslauth = SetUpTls;
}

} // namespace

int Ipv4Connection::Install(struct soap* soap) {
    return Plugin::Install(soap);
}

void Ipv4Connection::Aim(struct soap* soap, const ServiceEndpoint& endpoint) {
    if (ConnectPlugin* p = Plugin::Lookup(soap))
        p->target = endpoint;
}

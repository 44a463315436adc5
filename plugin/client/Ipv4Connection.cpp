#include "Ipv4Connection.h"

#include "RuntimePlugin.h"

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

namespace {

using Clock = std::chrono::steady_clock;

struct ConnectPlugin {
    SOAP_SOCKET (*nextOpen)(struct soap*, const char*, const char*, int) = nullptr;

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

// The host as the certificate must name it: a dotted address as an IP
// address, anything else as a DNS name.
bool ExpectHost(SSL* ssl, const char* host) {
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    in_addr address{};
    if (inet_pton(AF_INET, host, &address) == 1)
        return X509_VERIFY_PARAM_set1_ip_asc(param, host) == 1;
    return X509_VERIFY_PARAM_set1_host(param, host, 0) == 1;
}

// The TLS handshake on a connected socket, by the host's name: the name
// goes as the server name, the certificate is verified against it when the
// context asks for the server's authentication, and the session kept from
// the last connection to the same host and port is offered.
SOAP_SOCKET StartTls(struct soap* soap, SOAP_SOCKET socket, const char* host, int port) {
    ERR_clear_error();
    soap->ssl_flags |= SOAP_SSL_CLIENT;
    if (!soap->ctx && (soap->error = soap->fsslauth(soap)) != SOAP_OK)
        return Fail(soap, socket, "SSL/TLS error", "no TLS context", SOAP_SSL_ERROR);
    if (!soap->ssl) {
        soap->ssl = SSL_new(soap->ctx);
        if (!soap->ssl)
            return Fail(soap, socket, "SSL/TLS error", "SSL_new failed", SOAP_SSL_ERROR);
    } else {
        SSL_clear(soap->ssl);
    }
    if (soap->session) {
        if (!std::strcmp(soap->session_host, host) && soap->session_port == port)
            SSL_set_session(soap->ssl, soap->session);
        SSL_SESSION_free(soap->session);
        soap->session = nullptr;
    }
    if (!SSL_set_tlsext_host_name(soap->ssl, host))
        return Fail(soap, socket, "SSL/TLS error", "SNI failed", SOAP_SSL_ERROR);
    const bool authenticate = (soap->ssl_flags & SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION) != 0;
    if (authenticate && !(soap->ssl_flags & SOAP_SSL_SKIP_HOST_CHECK) &&
        !ExpectHost(soap->ssl, host))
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
                        SOAP_TCP_ERROR);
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
    soap->imode |= SOAP_ENC_SSL;
    soap->omode |= SOAP_ENC_SSL;
    // As the runtime leaves a socket it connected: non-blocking when reads
    // or writes have a time limit.
    SetBlocking(socket, !(soap->recv_timeout || soap->send_timeout));
    return socket;
}

SOAP_SOCKET Open(struct soap* soap, const char* endpoint, const char* host, int port) {
    ConnectPlugin* p = Plugin::Lookup(soap);
    if (!p || !p->nextOpen) {
        soap->error = SOAP_PLUGIN_ERROR;
        return SOAP_INVALID_SOCKET;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int resolved = getaddrinfo(host, nullptr, &hints, &found);
    AddressList addresses(found);
    if (resolved != 0 || !found)
        return Fail(soap, SOAP_INVALID_SOCKET, gai_strerror(resolved),
                    "getaddrinfo failed in tcp_connect()", SOAP_TCP_ERROR);
    // Each address in turn, as a literal, over plain TCP: the runtime's own
    // connect then has one IPv4 address to go to and asks no name service.
    // The first connection made is kept.
    SOAP_SOCKET socket = SOAP_INVALID_SOCKET;
    for (const addrinfo* a = found; a && !soap_valid_socket(socket); a = a->ai_next) {
        char address[INET_ADDRSTRLEN] = "";
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, address, sizeof address))
            continue;
        soap->error = SOAP_OK;
        socket = p->nextOpen(soap, nullptr, address, port);
        if (soap->error != SOAP_OK && soap_valid_socket(socket)) {
            soap->fclosesocket(soap, socket);
            socket = soap->socket = SOAP_INVALID_SOCKET;
        }
    }
    if (!soap_valid_socket(socket)) {
        if (soap->error == SOAP_OK)
            soap_set_receiver_error(soap, "no address", "connect failed in tcp_connect()",
                                    SOAP_TCP_ERROR);
        return soap->socket = SOAP_INVALID_SOCKET;
    }
    if (endpoint && !soap_tag_cmp(endpoint, "https:*"))
        return StartTls(soap, socket, host, port);
    return socket;
}

void ConnectPlugin::Hook(struct soap* soap) {
    nextOpen = soap->fopen;
    soap->fopen = Open;
}

} // namespace

int Ipv4Connection::Install(struct soap* soap) {
    return Plugin::Install(soap);
}

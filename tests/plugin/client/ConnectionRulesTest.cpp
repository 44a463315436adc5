// What a connection is made of, as a server sees it: TLS 1.2 at most, with a
// server that has 1.3 too, resumed by session ID with no ticket or
// pre-shared key offered, and the host's name as the server name; and IPv4
// only, so a server that listens on IPv6 alone is never reached.
#include "ClientTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");

// TLS extension numbers a client hello may carry.
constexpr int kServerName = 0;
constexpr int kSessionTicket = 35;
constexpr int kPreSharedKey = 41;
constexpr int kSupportedVersions = 43;

std::string NameReply() {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>"
        "<ns1:GetItemNameByIDResponse><ns1:GetItemNameByIDResult>Catalogue"
        "</ns1:GetItemNameByIDResult></ns1:GetItemNameByIDResponse></env:Body></env:Envelope>";
    return "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// One TLS connection as the server saw it.
struct TlsConnection {
    int version = 0;
    bool resumed = false;
    std::string serverName;           // as the client hello names it
    std::vector<int> extensions;      // of the client hello
    std::vector<int> offeredVersions; // its supported_versions list, if any
};

struct CtxDeleter {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};

// A TLS server on 127.0.0.1 with the loopback server's certificate, speaking
// TLS 1.2 and 1.3 and keeping sessions by ID; it answers each request with a
// name and records what each connection's client offered and got.
class TlsServer {
public:
    explicit TlsServer(const fs::path& certificates) {
        fCtx.reset(SSL_CTX_new(TLS_server_method()));
        SSL_CTX_set_min_proto_version(fCtx.get(), TLS1_2_VERSION);
        SSL_CTX_set_max_proto_version(fCtx.get(), TLS1_3_VERSION);
        SSL_CTX_use_certificate_chain_file(fCtx.get(), (certificates / "server.pem").c_str());
        SSL_CTX_use_PrivateKey_file(fCtx.get(), (certificates / "server.key").c_str(),
                                    SSL_FILETYPE_PEM);
        SSL_CTX_set_session_cache_mode(fCtx.get(), SSL_SESS_CACHE_SERVER);
        static const unsigned char kContext[] = "layonix-test";
        SSL_CTX_set_session_id_context(fCtx.get(), kContext, sizeof kContext - 1);
        SSL_CTX_set_client_hello_cb(fCtx.get(), &TlsServer::Hello, this);
        fListener = ListenOnLoopback(8, fPort);
        fThread = std::thread([this] { Run(); });
    }
    ~TlsServer() {
        fStopping = true;
        shutdown(fListener, SHUT_RDWR);
        fThread.join();
        close(fListener);
    }
    int Port() const { return fPort; }
    std::vector<TlsConnection> Connections() const {
        std::lock_guard<std::mutex> lock(fMutex);
        return fConnections;
    }

private:
    static int Hello(SSL* ssl, int*, void* arg) {
        auto* self = static_cast<TlsServer*>(arg);
        TlsConnection c;
        int* types = nullptr;
        size_t count = 0;
        if (SSL_client_hello_get1_extensions_present(ssl, &types, &count) == 1) {
            c.extensions.assign(types, types + count);
            OPENSSL_free(types);
        }
        const unsigned char* data = nullptr;
        size_t size = 0;
        if (SSL_client_hello_get0_ext(ssl, kSupportedVersions, &data, &size) == 1 && size > 0)
            for (size_t at = 1; at + 1 < size && at <= data[0]; at += 2)
                c.offeredVersions.push_back(data[at] << 8 | data[at + 1]);
        // The server name list: its length, then the name's type, length
        // and bytes.
        if (SSL_client_hello_get0_ext(ssl, kServerName, &data, &size) == 1 && size > 5 &&
            data[2] == 0) {
            const size_t length = static_cast<size_t>(data[3] << 8 | data[4]);
            if (5 + length <= size)
                c.serverName.assign(reinterpret_cast<const char*>(data + 5), length);
        }
        self->fHello = c;
        return SSL_CLIENT_HELLO_SUCCESS;
    }
    void Run() {
        while (!fStopping) {
            const int fd = accept(fListener, nullptr, nullptr);
            if (fd < 0)
                return;
            Serve(fd);
            close(fd);
        }
    }
    void Serve(int fd) {
        timeval wait{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(fCtx.get()), SSL_free);
        SSL_set_fd(ssl.get(), fd);
        fHello = {};
        if (SSL_accept(ssl.get()) != 1) {
            ERR_clear_error();
            return;
        }
        TlsConnection c = fHello;
        c.version = SSL_version(ssl.get());
        c.resumed = SSL_session_reused(ssl.get()) == 1;
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fConnections.push_back(c);
        }
        // The request: its head, then as many bytes as it declares.
        std::string request;
        char buffer[4096];
        for (;;) {
            const size_t end = request.find("\r\n\r\n");
            if (end != std::string::npos) {
                const size_t at = request.find("Content-Length: ");
                const size_t body = at < end ? std::stoul(request.substr(at + 16)) : 0;
                if (request.size() >= end + 4 + body)
                    break;
            }
            const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<size_t>(n));
        }
        const std::string reply = NameReply();
        SSL_write(ssl.get(), reply.data(), static_cast<int>(reply.size()));
        // The closing alert keeps the session in the cache.
        SSL_shutdown(ssl.get());
        ERR_clear_error();
    }

    std::unique_ptr<SSL_CTX, CtxDeleter> fCtx;
    int fListener = -1;
    int fPort = 0;
    std::atomic<bool> fStopping{false};
    std::thread fThread;
    TlsConnection fHello; // of the handshake under way, on the server's thread
    mutable std::mutex fMutex;
    std::vector<TlsConnection> fConnections;
};

bool Has(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A socket listening on the IPv6 loopback address alone; -1 where the
// system has no IPv6.
class Ipv6Listener {
public:
    Ipv6Listener() {
        fFd = socket(AF_INET6, SOCK_STREAM, 0);
        if (fFd < 0)
            return;
        int one = 1;
        setsockopt(fFd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        socklen_t length = sizeof address;
        if (bind(fFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fFd, 8) != 0 ||
            getsockname(fFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            close(fFd);
            fFd = -1;
            return;
        }
        fPort = ntohs(address.sin6_port);
    }
    ~Ipv6Listener() {
        if (fFd >= 0)
            close(fFd);
    }
    bool Listening() const { return fFd >= 0; }
    int Port() const { return fPort; }
    // Whether a connection waits to be accepted.
    bool Reached() const {
        pollfd ready{fFd, POLLIN, 0};
        return poll(&ready, 1, 100) > 0;
    }

private:
    int fFd = -1;
    int fPort = 0;
};

} // namespace

// A server that has TLS 1.3 and 1.2 gets 1.2 on both of two calls: the
// client hello offers no ticket, no pre-shared key and no version above 1.2,
// names the host as the URL has it, and the second connection resumes the
// first's session by its ID. The certificate is verified by that name,
// though the connection goes to the name's IPv4 address.
TEST_F(ClientTest, TlsStopsAtOneTwoAndResumesBySessionIdWithoutTickets) {
    SetCAFile(server.CAFile());
    TlsServer tls(fs::path(server.CAFile()).parent_path());
    const std::string url = "https://localhost:" + std::to_string(tls.Port()) + "/";
    TCorvantis* f = Facade(url);
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    const std::vector<TlsConnection> connections = tls.Connections();
    ASSERT_EQ(connections.size(), 2u);
    for (size_t i = 0; i < connections.size(); ++i) {
        SCOPED_TRACE(i);
        const TlsConnection& c = connections[i];
        EXPECT_EQ(c.version, TLS1_2_VERSION);
        EXPECT_EQ(c.serverName, "localhost");
        EXPECT_FALSE(Has(c.extensions, kSessionTicket));
        EXPECT_FALSE(Has(c.extensions, kPreSharedKey));
        for (int v : c.offeredVersions)
            EXPECT_LE(v, TLS1_2_VERSION);
    }
    EXPECT_FALSE(connections[0].resumed);
    EXPECT_TRUE(connections[1].resumed);
}

// The host's IPv4 addresses are the only ones tried: an IPv6 literal, over
// HTTP or HTTPS, ends the call as a host that cannot be resolved does, and
// the server listening there is never reached.
TEST_F(ClientTest, AServerOnIpv6AloneIsNeverReached) {
    Ipv6Listener listener;
    if (!listener.Listening())
        GTEST_SKIP() << "no IPv6 loopback here";
    SetCAFile(server.CAFile());
    for (const char* scheme : {"http", "https"}) {
        SCOPED_TRACE(scheme);
        const std::string url =
            std::string(scheme) + "://[::1]:" + std::to_string(listener.Port()) + "/";
        TCorvantis* f = Facade(url);
        EXPECT_TRUE(f->GetItemNameByID(kItem).IsEmpty());
        EXPECT_EQ(f->GetLastCallResult(), SOAP_TCP_ERROR);
        EXPECT_FALSE(listener.Reached());
    }
    // A name is resolved to its IPv4 address.
    const std::string byName =
        "http://localhost:" + server.HttpURL().substr(server.HttpURL().rfind(':') + 1);
    ASSERT_TRUE(LogIn(byName));
    EXPECT_EQ(Text(Facade(byName)->GetItemNameByID(kItem)), "Catalogue");
}

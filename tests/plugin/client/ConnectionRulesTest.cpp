// What a connection is made of, as a server sees it: TLS 1.2 at most, with a
// server that has 1.3 too, resumed by session ID with no ticket or
// pre-shared key offered, and the host's name as the server name; and IPv4
// only, so a server that listens on IPv6 alone is never reached.
#include "ClientTestSupport.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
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

// One TLS connection as the server saw it.
struct TlsConnection {
    int version = 0;
    bool resumed = false;
    std::string serverName;           // as the client hello names it
    std::vector<int> extensions;      // of the client hello
    std::vector<int> offeredVersions; // its supported_versions list, if any
};

// A TLS server on 127.0.0.1 with the loopback server's certificate, speaking
// TLS 1.2 and 1.3 and keeping sessions by ID; it answers each request with a
// name and records what each connection's client offered and got.
class TlsServer {
public:
    explicit TlsServer(const fs::path& certificates) {
        fCtx = TestServerContext("layonix-test", certificates);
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
    // How many client hellos came, handshakes that failed among them;
    // counted before the server answers, so a call that got any answer has
    // been counted when it returns.
    int Hellos() const { return fHellos; }
    // The connections whose handshake succeeded, each recorded once the
    // server's handshake returns and before it reads the request: complete
    // when a call has had its reply, not when it ends right after its own
    // handshake.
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
        ++self->fHellos;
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
        const std::string reply = NameHttpReply();
        SSL_write(ssl.get(), reply.data(), static_cast<int>(reply.size()));
        // The closing alert keeps the session in the cache.
        SSL_shutdown(ssl.get());
        ERR_clear_error();
    }

    SslCtxPtr fCtx;
    int fListener = -1;
    int fPort = 0;
    std::atomic<bool> fStopping{false};
    std::thread fThread;
    TlsConnection fHello; // of the handshake under way, on the server's thread
    std::atomic<int> fHellos{0};
    mutable std::mutex fMutex;
    std::vector<TlsConnection> fConnections;
};

bool Has(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A socket listening on one loopback address that never accepts, so that a
// connection to it only waits; not Listening() where the system does not
// have the address.
class QuietListener {
public:
    QuietListener(int family, const char* address, int port = 0) {
        fFd = socket(family, SOCK_STREAM, 0);
        if (fFd < 0)
            return;
        int one = 1;
        sockaddr_storage storage{};
        socklen_t length = 0;
        bool parsed = false;
        if (family == AF_INET6) {
            setsockopt(fFd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
            auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
            a->sin6_family = AF_INET6;
            a->sin6_port = htons(static_cast<uint16_t>(port));
            parsed = inet_pton(AF_INET6, address, &a->sin6_addr) == 1;
            length = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&storage);
            a->sin_family = AF_INET;
            a->sin_port = htons(static_cast<uint16_t>(port));
            parsed = inet_pton(AF_INET, address, &a->sin_addr) == 1;
            length = sizeof *a;
        }
        auto* any = reinterpret_cast<sockaddr*>(&storage);
        if (!parsed || bind(fFd, any, length) != 0 || listen(fFd, 8) != 0 ||
            getsockname(fFd, any, &length) != 0) {
            close(fFd);
            fFd = -1;
            return;
        }
        fPort = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                                         : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    }
    ~QuietListener() {
        if (fFd >= 0)
            close(fFd);
    }
    QuietListener(const QuietListener&) = delete;
    QuietListener& operator=(const QuietListener&) = delete;
    bool Listening() const { return fFd >= 0; }
    int Port() const { return fPort; }
    // Whether a connection waits to be accepted.
    bool Reached() const {
        pollfd ready{fFd, POLLIN, 0};
        return poll(&ready, 1, 100) > 0;
    }
    // What the connections waiting to be accepted have sent so far; they
    // are taken and closed.
    std::string Received() const {
        std::string bytes;
        while (Reached()) {
            const int fd = accept(fFd, nullptr, nullptr);
            if (fd < 0)
                break;
            char buffer[4096];
            for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
                bytes.append(buffer, static_cast<size_t>(n));
            close(fd);
        }
        return bytes;
    }

private:
    int fFd = -1;
    int fPort = 0;
};

// Whether something takes connections on 127.0.0.1 at the port.
bool Taken(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool taken = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return taken;
}

// Runs a command of the shell; true when it succeeded.
bool RunCommand(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// A certificate for the name given as its common name alone (no subject
// alternative names), issued by the loopback server's authority, as
// server.pem and server.key in the folder.
bool MakeCommonNameOnlyCertificate(const fs::path& folder, const std::string& commonName,
                                   const LoopbackServer& server) {
    const fs::path ca = server.CAFile();
    const fs::path caKey = ca.parent_path() / "ca.key";
    fs::create_directories(folder);
    static int serial = 1000;
    return RunCommand(
               "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
               Quoted(folder / "server.key") + " -out " + Quoted(folder / "server.csr") +
               " -subj /CN=" + commonName) &&
           RunCommand("openssl x509 -req -in " + Quoted(folder / "server.csr") + " -CA " +
                      Quoted(ca) + " -CAkey " + Quoted(caKey) + " -set_serial " +
                      std::to_string(++serial) + " -days 2 -out " + Quoted(folder / "server.pem"));
}

// Whether a request carried credentials of any kind.
bool HasAuthorization(const RecordedRequest& r) {
    const auto headers = r.json.get_child_optional("headers");
    return headers && (headers->count("authorization") || headers->count("proxy-authorization"));
}

// The fault record the facade's last call left, as "string / detail".
std::string LastRecord(TCorvantis* f) {
    LayonetServiceSoapProxy& proxy = f->GetProxy();
    if (!proxy.soap_fault())
        return {};
    const char* text = proxy.soap_fault_string();
    const char* detail = proxy.soap_fault_detail();
    return std::string(text ? text : "") + " / " + (detail ? detail : "");
}

} // namespace

// The test's own name service for one name: "two-addresses.test" has the
// IPv4 addresses 127.0.0.1 and 127.0.0.3, in this order; every other name
// goes to the system's.
static constexpr char kTwoAddresses[] = "two-addresses.test";

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result) {
    using Resolve = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto system = reinterpret_cast<Resolve>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (!node || std::strcmp(node, kTwoAddresses) != 0)
        return system(node, service, hints, result);
    addrinfo* first = nullptr;
    addrinfo* second = nullptr;
    if (const int rc = system("127.0.0.1", service, hints, &first))
        return rc;
    if (const int rc = system("127.0.0.3", service, hints, &second)) {
        freeaddrinfo(first);
        return rc;
    }
    addrinfo* last = first;
    while (last->ai_next)
        last = last->ai_next;
    last->ai_next = second;
    *result = first;
    return 0;
}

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
    QuietListener listener(AF_INET6, "::1");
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

// A name with two IPv4 addresses is reached at its first alone: when nothing
// listens there, the call ends at once as an unreachable address does, over
// HTTP and HTTPS, and the second address, where a server listens, gets no
// connection, not even the request's body. The next call on the same
// context goes where it should.
TEST_F(ClientTest, ANameIsReachedAtItsFirstAddressAlone) {
    std::unique_ptr<QuietListener> second;
    for (int attempt = 0; attempt < 20 && !second; ++attempt) {
        second = std::make_unique<QuietListener>(AF_INET, "127.0.0.3");
        if (!second->Listening() || Taken(second->Port()))
            second.reset();
    }
    ASSERT_TRUE(second) << "no port free on both 127.0.0.1 and 127.0.0.3";
    SetCAFile(server.CAFile());
    for (const char* scheme : {"http", "https"}) {
        SCOPED_TRACE(scheme);
        const std::string url = std::string(scheme) + "://" + kTwoAddresses + ":" +
                                std::to_string(second->Port()) + "/";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(LogIn(url));
        EXPECT_EQ(Facade(url)->GetLastCallResult(), SOAP_TCP_ERROR);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(second->Reached());
        EXPECT_TRUE(LogIn(server.HttpURL()));
        EXPECT_EQ(Text(Facade()->GetItemNameByID(kItem)), "Catalogue");
    }
}

// A host is the text up to the next ':' or '/': one in brackets is no IPv4
// host, whatever address the brackets hold, and the call ends before
// anything is sent; a dotted address after it reaches the same server.
TEST_F(ClientTest, ABracketedHostIsNoIpv4Host) {
    QuietListener listener(AF_INET, "127.0.0.1");
    ASSERT_TRUE(listener.Listening());
    const std::string port = std::to_string(listener.Port());
    for (const char* host : {"[::ffff:127.0.0.1]", "[127.0.0.1]"}) {
        SCOPED_TRACE(host);
        TCorvantis* f = Facade("http://" + std::string(host) + ":" + port + "/");
        EXPECT_TRUE(f->GetItemNameByID(kItem).IsEmpty());
        EXPECT_EQ(f->GetLastCallResult(), SOAP_TCP_ERROR);
        EXPECT_FALSE(listener.Reached());
    }
    ASSERT_TRUE(LogIn(server.HttpURL()));
    EXPECT_EQ(Text(Facade()->GetItemNameByID(kItem)), "Catalogue");
}

// A dotted host is verified by the certificate's addresses, or by a name in
// it that holds the address's text: a certificate of the trusted authority
// whose common name alone is the address is good for it; one whose common
// name alone is another address is not. Each outcome holds after the other
// on one context.
TEST_F(ClientTest, ADottedHostIsVerifiedByTheAddressACertificateNames) {
    const struct {
        const char* commonName;
        bool accepted;
    } cases[] = {{"127.0.0.2", false}, {"127.0.0.1", true}, {"127.0.0.2", false}};
    SetCAFile(server.CAFile());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].commonName);
        const fs::path folder = host.DataDir() / ("cn-" + std::to_string(i));
        ASSERT_TRUE(MakeCommonNameOnlyCertificate(folder, cases[i].commonName, server));
        TlsServer tls(folder);
        TCorvantis* f = Facade("https://127.0.0.1:" + std::to_string(tls.Port()) + "/");
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), cases[i].accepted ? "Catalogue" : "");
        EXPECT_EQ(f->GetLastCallResult(), cases[i].accepted ? SOAP_OK : SOAP_SSL_ERROR);
        // One connection per call, told by its client hello, which the
        // server counts before it answers: a connection is recorded only
        // once the server's handshake returns, and a client that refuses the
        // certificate after its own handshake may have returned by then.
        EXPECT_EQ(tls.Hellos(), 1);
    }
}

// An authority file that is not PEM (a DER export) stops every HTTPS call
// before its handshake: the log-in ends with the TLS failure and a record
// that the file could not be read, and the server sees no client hello.
// Once the same file holds PEM, the next call on the context goes through.
TEST_F(ClientTest, AnAuthorityFileThatCannotBeReadStopsTheCallBeforeAnyHandshake) {
    const fs::path authority = host.DataDir() / "authority.cer";
    ASSERT_TRUE(RunCommand("openssl x509 -in " + Quoted(server.CAFile()) + " -outform DER -out " +
                           Quoted(authority)));
    SetCAFile(authority.string());
    TlsServer tls(fs::path(server.CAFile()).parent_path());
    const std::string url = "https://127.0.0.1:" + std::to_string(tls.Port()) + "/";
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        EXPECT_FALSE(LogIn(url));
        TCorvantis* f = Facade(url);
        EXPECT_EQ(f->GetLastCallResult(), SOAP_SSL_ERROR);
        EXPECT_EQ(LastRecord(f), "SSL/TLS error / Can't read CA PEM file");
        EXPECT_EQ(tls.Hellos(), 0);
    }
    fs::copy_file(server.CAFile(), authority, fs::copy_options::overwrite_existing);
    EXPECT_EQ(Text(Facade(url)->GetItemNameByID(kItem)), "Catalogue");
    EXPECT_EQ(tls.Hellos(), 1);
}

// The endpoint's host is read up to the next ':' or '/' and its port from
// the digits after ':', the path from the next '/' on. One without a scheme
// is reached over plain TCP and its request still has its head; one with a
// user name before the host, no host or a port above 65535 ends with the
// unresolved host's code and reaches nothing, and no later request carries
// the user name. Each on one context, after the call before it;
// alternatives are tried in turn, each a whole URL read by its own text.
TEST_F(ClientTest, TheEndpointGivesTheHostAndPortAndTheRequestItsHead) {
    QuietListener listener(AF_INET, "127.0.0.1");
    ASSERT_TRUE(listener.Listening());
    const std::string quiet = "127.0.0.1:" + std::to_string(listener.Port());
    const std::string loopback = server.HttpURL().substr(7); // "127.0.0.1:port/"
    const std::string service = "pressvane/services/layonetservice.asmx";
    const std::string refused =
        "https://127.0.0.1:" + std::to_string(UnusedPort()) + "/other/" + service;
    const struct {
        std::string endpoint;
        bool reached;
    } cases[] = {
        {loopback + service, true},
        {"http://anna:secret@" + quiet + "/" + service, false},
        {"http://anna@" + quiet + "/" + service, false},
        {"http:///" + service, false},
        {"http://127.0.0.1:99999/" + service, false},
        // Digits and more after ':': the digits, and the path from the next
        // '/'.
        {"http://" + loopback.substr(0, loopback.size() - 1) + "x/" + service, true},
        {server.HttpURL() + service, true},
        // Endpoints apart by a blank are alternatives, each read as its own
        // text: the first that connects takes the request. One without a
        // scheme is no alternative.
        {refused + " " + server.HttpURL() + service, true},
        {refused + " " + loopback + service, false},
        {refused + " " + refused, false},
    };
    LayonetServiceSoapProxy proxy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        server.ClearRequests();
        _ns1__GetItemNameByID request;
        request.itemID = L"{A1B2C3D4-0000-4000-8000-000000000013}";
        _ns1__GetItemNameByIDResponse response;
        const int code = proxy.GetItemNameByID(c.endpoint.c_str(), nullptr, &request, response);
        const std::vector<RecordedRequest> requests = server.Requests();
        if (c.reached) {
            EXPECT_NE(code, SOAP_TCP_ERROR);
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].operation, "GetItemNameByID");
            EXPECT_EQ(requests[0].json.get<std::string>("request_line", ""),
                      "POST /" + service + " HTTP/1.1");
            EXPECT_FALSE(HasAuthorization(requests[0]));
        } else {
            EXPECT_EQ(code, SOAP_TCP_ERROR);
            EXPECT_TRUE(requests.empty());
        }
        EXPECT_FALSE(listener.Reached());
    }
}

namespace {

// "127.0.0.1:port" of the server's HTTP address.
std::string HttpHost(const LoopbackServer& server) {
    const std::string url = server.HttpURL(); // "http://127.0.0.1:port/"
    return url.substr(7, url.size() - 8);
}

// A raw reply to the next GetItemNameByID call: the name, with the head
// lines given after its content type.
void ReplyToNameWith(const LoopbackServer& server, const std::string& headerLines) {
    const std::string reply = NameHttpReply();
    server.Fail(R"({"kind":"raw","status":200,"operation":"GetItemNameByID","headers":[)"
                R"(["Content-Type","application/soap+xml"],)" +
                headerLines + R"(],"body":)" +
                JsonString(reply.substr(reply.find("\r\n\r\n") + 4)) + "}");
}

} // namespace

// No request carries credentials, whatever the runtime took for them: a
// user name before the host of a refused endpoint, before an alternative
// that takes the log-in or on its own before the next call; a reply's own
// "Authorization" header; "@" in a path, which is the path's. Each on one
// context, after the call before it.
TEST_F(ClientTest, NoRequestCarriesAnAuthorizationHeader) {
    const std::string refused = "127.0.0.1:" + std::to_string(UnusedPort());
    server.ClearRequests();
    ASSERT_TRUE(LogIn("http://anna:pw@" + refused + "/ " + server.HttpURL() + "ok/"));
    std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].json.get<std::string>("request_line", ""),
              "POST /ok/" + kServicePath + " HTTP/1.1");
    EXPECT_FALSE(HasAuthorization(requests[0]));

    LayonetServiceSoapProxy proxy;
    const std::string good = server.HttpURL() + kServicePath;
    const std::string atPath = "/ann@" + HttpHost(server) + "/" + kServicePath;
    const struct {
        const char* name;
        std::string before; // endpoint of the call before, or "" for a reply
        int beforeCode;
    } cases[] = {
        {"user name", "http://anna:secret@" + refused + "/" + kServicePath, SOAP_TCP_ERROR},
        {"user alone", "http://anna@" + refused + "/" + kServicePath, SOAP_TCP_ERROR},
        {"reply", "", SOAP_OK},
        {"at in path", "http://" + HttpHost(server) + atPath, SOAP_CLI_FAULT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before.empty())
            ReplyToNameWith(server, R"(["Authorization","Basic ZXZlOnB3"],)"
                                    R"(["Proxy-Authorization","Basic ZXZlOnB3"])");
        server.ClearRequests();
        EXPECT_EQ(CallName(proxy, c.before.empty() ? good : c.before), c.beforeCode);
        EXPECT_EQ(CallName(proxy, good), SOAP_CLI_FAULT);
        requests = server.Requests();
        ASSERT_EQ(requests.size(), c.beforeCode == SOAP_TCP_ERROR ? 1u : 2u);
        for (const RecordedRequest& r : requests)
            EXPECT_FALSE(HasAuthorization(r));
        if (c.before.find('@') != std::string::npos && c.beforeCode != SOAP_TCP_ERROR)
            EXPECT_EQ(requests[0].json.get<std::string>("request_line", ""),
                      "POST " + atPath + " HTTP/1.1");
    }
}

// The request goes where the endpoint's text says and names its host and
// path as the text gives them: "@" in a path, with what made the runtime
// read past the text before it, is the path's, and the path chooses the
// cookies stored and sent; digits and more after ':' give the port. A user
// name before the host, whatever stands before its "@", and a host in
// brackets reach nothing; nor does a path longer than the runtime holds
// whole, which is never sent cut. On one context, each after the one before.
TEST_F(ClientTest, TheRequestNamesTheEndpointAsItsTextGivesIt) {
    const std::string host = HttpHost(server);
    const std::string dept = "/~ann@dept/" + kServicePath;
    const struct {
        std::string endpoint;
        std::string path; // "" when nothing is to be reached
    } cases[] = {
        {"http://" + host + dept, dept},
        {"http://" + host + "/%@[\"/" + kServicePath, "/%@[\"/" + kServicePath},
        {"http://" + host + "x/" + kServicePath, "/" + kServicePath},
        {"http://a%@" + host + "/" + kServicePath, ""},
        {"http://a\"@" + host + "/" + kServicePath, ""},
        {"http://a\t@" + host + "/" + kServicePath, ""},
        {"http://[" + host + "/" + kServicePath, ""},
        {"http://" + host + "/" + std::string(1500 - kServicePath.size() - 2, 'p') + "/" +
             kServicePath,
         ""},
        {"http://" + host + "/" + std::string(3000 - kServicePath.size() - 2, 'p') + "/" +
             kServicePath,
         ""},
        {server.HttpURL() + kServicePath, "/" + kServicePath},
    };
    LayonetServiceSoapProxy proxy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint.substr(0, 80));
        server.ClearRequests();
        const int code = CallName(proxy, c.endpoint);
        const std::vector<RecordedRequest> requests = server.Requests();
        if (c.path.empty()) {
            EXPECT_EQ(code, SOAP_TCP_ERROR);
            EXPECT_TRUE(requests.empty());
            continue;
        }
        EXPECT_EQ(code, SOAP_CLI_FAULT);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].json.get<std::string>("request_line", ""),
                  "POST " + c.path + " HTTP/1.1");
        EXPECT_EQ(requests[0].json.get<std::string>("headers.host", ""), host);
    }

    // A cookie set without a path belongs to the path of the request it
    // answered.
    const auto carries = [&](const std::string& endpoint) {
        server.ClearRequests();
        EXPECT_EQ(CallName(proxy, endpoint), SOAP_CLI_FAULT);
        for (const auto& [name, value] : server.LastRequest().cookies)
            if (name == "dept")
                return true;
        return false;
    };
    ReplyToNameWith(server, R"(["Set-Cookie","dept=1"])");
    EXPECT_EQ(CallName(proxy, "http://" + host + dept), SOAP_OK);
    EXPECT_FALSE(carries(server.HttpURL() + kServicePath));
    EXPECT_TRUE(carries("http://" + host + dept));
}

// Pieces of a server URL apart by a blank are alternatives only when each is
// a whole URL: the tail of a path with a blank in it is none, and when the
// URL before it is not reached, nothing is. An https alternative after an
// http one gets the TLS the facade sets up: the configured authority, and
// TLS 1.2 at most.
TEST_F(ClientTest, AnAlternativeIsAWholeUrlAndHasTheConfiguredTls) {
    QuietListener listener(AF_INET, "127.0.0.1");
    ASSERT_TRUE(listener.Listening());
    SetCAFile(server.CAFile());
    const std::string refused = "127.0.0.1:" + std::to_string(UnusedPort());
    const std::string blank =
        "https://" + refused + "/Press 127.0.0.1:" + std::to_string(listener.Port()) + "/";
    EXPECT_FALSE(LogIn(blank));
    EXPECT_EQ(Facade(blank)->GetLastCallResult(), SOAP_TCP_ERROR);
    EXPECT_FALSE(listener.Reached());

    TlsServer tls(fs::path(server.CAFile()).parent_path());
    const std::string url =
        "http://" + refused + "/x/ https://127.0.0.1:" + std::to_string(tls.Port()) + "/ok/";
    TCorvantis* f = Facade(url);
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    EXPECT_EQ(f->GetLastCallResult(), SOAP_OK);
    const std::vector<TlsConnection> connections = tls.Connections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].version, TLS1_2_VERSION);
    EXPECT_FALSE(Has(connections[0].extensions, kSessionTicket));
    for (int v : connections[0].offeredVersions)
        EXPECT_LE(v, TLS1_2_VERSION);
}

// A handshake the server never answers fails at the idle limit as any
// failed handshake does, and ends the call: the plain alternative after it
// is not tried. The next call on the context goes through.
TEST_F(ClientTest, AHandshakeThatRunsOutOfTimeIsATlsFailureAndEndsTheCall) {
    QuietListener listener(AF_INET, "127.0.0.1");
    ASSERT_TRUE(listener.Listening());
    LayonetServiceSoapProxy proxy;
    proxy.SetIdleLimit(1);
    server.ClearRequests();
    EXPECT_EQ(CallName(proxy, "https://127.0.0.1:" + std::to_string(listener.Port()) + "/x/ " +
                                  server.HttpURL() + "ok/" + kServicePath),
              SOAP_SSL_ERROR);
    EXPECT_STREQ(proxy.soap_fault_string(), "Timeout");
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(CallName(proxy, server.HttpURL() + kServicePath), SOAP_CLI_FAULT);
    EXPECT_EQ(server.Requests().size(), 1u);
}

// "udp:" and "soap.udp:" are read as any scheme but "https:": the request
// goes over TCP to the host and port, with its head, and nothing goes out
// as a datagram.
TEST_F(ClientTest, AUdpSchemeIsReachedOverTcpWithItsHead) {
    const std::string host = HttpHost(server);
    const int port = std::stoi(host.substr(host.find(':') + 1));
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(udp, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    LayonetServiceSoapProxy proxy;
    proxy.SetIdleLimit(2);
    for (const char* scheme : {"udp", "soap.udp"}) {
        SCOPED_TRACE(scheme);
        server.ClearRequests();
        EXPECT_EQ(CallName(proxy, std::string(scheme) + "://" + host + "/" + kServicePath),
                  SOAP_CLI_FAULT);
        const std::vector<RecordedRequest> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].json.get<std::string>("request_line", ""),
                  "POST /" + kServicePath + " HTTP/1.1");
        char datagram[4096];
        if (bound)
            EXPECT_LT(recv(udp, datagram, sizeof datagram, MSG_DONTWAIT), 0);
    }
    close(udp);
}

// Whatever the output mode, a request leaves only after its head: where the
// runtime would write none, nothing is sent.
TEST_F(ClientTest, NoRequestLeavesWithoutItsHead) {
    QuietListener listener(AF_INET, "127.0.0.1");
    ASSERT_TRUE(listener.Listening());
    LayonetServiceSoapProxy proxy;
    proxy.SetIdleLimit(1);
    soap_set_omode(&proxy, SOAP_ENC_PLAIN);
    EXPECT_NE(
        CallName(proxy, "http://127.0.0.1:" + std::to_string(listener.Port()) + "/" + kServicePath),
        SOAP_OK);
    EXPECT_EQ(listener.Received(), "");
}

// Endpoints that are read but never reached, as a server sees them: a
// control character anywhere in the text, and a host that is a scheme's name
// (what a mistyped scheme becomes behind the log-in dialog's "http://"),
// make no connection at all, and the context goes on to the next
// alternative, and to the next call, as after any endpoint that is not
// reached.
#include "ClientTestSupport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string RequestLine(const RecordedRequest& r) {
    return r.json.get<std::string>("request_line", "");
}

// While it lives, the context waits at most a second for a reply, so that a
// call that did connect ends soon; then as long as before.
class ShortIdleLimit {
public:
    explicit ShortIdleLimit(LayonetServiceSoapProxy& proxy)
        : fProxy(proxy), fBefore(proxy.IdleLimit()) {
        proxy.SetIdleLimit(1);
    }
    ~ShortIdleLimit() { fProxy.SetIdleLimit(fBefore); }
    ShortIdleLimit(const ShortIdleLimit&) = delete;
    ShortIdleLimit& operator=(const ShortIdleLimit&) = delete;

private:
    LayonetServiceSoapProxy& fProxy;
    int fBefore;
};

// A socket listening on an IPv4 loopback address that never accepts, so
// that a connection made to it waits in its queue to be seen; not
// Listening() when the address and port cannot be had.
class Listener {
public:
    explicit Listener(const char* address, int port = 0) {
        fFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        socklen_t length = sizeof a;
        auto* any = reinterpret_cast<sockaddr*>(&a);
        if (fFd < 0 || inet_pton(AF_INET, address, &a.sin_addr) != 1 ||
            bind(fFd, any, length) != 0 || listen(fFd, 8) != 0 ||
            getsockname(fFd, any, &length) != 0) {
            if (fFd >= 0)
                close(fFd);
            fFd = -1;
            return;
        }
        fPort = ntohs(a.sin_port);
    }
    ~Listener() {
        if (fFd >= 0)
            close(fFd);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool Listening() const { return fFd >= 0; }
    int Port() const { return fPort; }
    // The connections made since the last look, each taken and closed: the
    // first line each sent, or "(connected)"; "" when none came.
    std::string Received() const {
        std::string lines;
        for (pollfd ready{fFd, POLLIN, 0}; poll(&ready, 1, 100) > 0;) {
            const int fd = accept(fFd, nullptr, nullptr);
            if (fd < 0)
                break;
            std::string sent;
            char buffer[4096];
            for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
                sent.append(buffer, static_cast<size_t>(n));
            lines += sent.empty() ? "(connected)\n" : sent.substr(0, sent.find("\r\n")) + "\n";
            close(fd);
        }
        return lines;
    }

private:
    int fFd = -1;
    int fPort = 0;
};

// The first IPv4 address of a name, as the connect step resolves it; "" for
// none.
std::string AddressOf(const char* name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return {};
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, text,
              sizeof text);
    freeaddrinfo(found);
    return text;
}

// For as long as it lives, the names given resolve to the address, and
// every other name as before, through a hosts file of the test's own
// mounted over the system's in a mount namespace that the calling thread
// takes for itself (it keeps that namespace, which dies with the process,
// with the system's file back in view). Where the test may not mount, the
// names do not resolve: the system's hosts file is never written, since
// another process may be reading or changing it.
class NamesResolveTo {
public:
    NamesResolveTo(const std::string& address, const std::string& names) {
        std::ifstream system(kHosts, std::ios::binary);
        std::stringstream own;
        own << system.rdbuf() << "\n" << address << " " << names << "\n";
        fOwn = fs::temp_directory_path() / ("layonix-hosts-" + std::to_string(getpid()));
        std::ofstream(fOwn, std::ios::binary) << own.str();
        fMounted = unshare(CLONE_NEWNS) == 0 &&
                   mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount(fOwn.c_str(), kHosts, nullptr, MS_BIND, nullptr) == 0;
    }
    ~NamesResolveTo() {
        if (fMounted)
            umount2(kHosts, MNT_DETACH);
        std::error_code ignored;
        fs::remove(fOwn, ignored);
    }
    NamesResolveTo(const NamesResolveTo&) = delete;
    NamesResolveTo& operator=(const NamesResolveTo&) = delete;
    bool Resolve() const { return fMounted; }

private:
    static constexpr char kHosts[] = "/etc/hosts";

    fs::path fOwn;
    bool fMounted = false;
};

} // namespace

// A control character anywhere in a path (LF, CR, CR LF before header lines
// of the text's own, tab, DEL) reaches nothing: the call gives the
// unresolved host's code and no connection comes to the endpoint's port;
// an alternative after such a piece is tried and takes the request. The
// next call on the same context goes through. A path in UTF-8 is reached as
// it stands. The facade's log-in, with the password it would carry, is
// refused alike.
TEST_F(ClientTest, AControlCharacterInTheEndpointReachesNothing) {
    Listener listener("127.0.0.1");
    ASSERT_TRUE(listener.Listening());
    const std::string quiet = "http://127.0.0.1:" + std::to_string(listener.Port());
    const std::string good = server.HttpURL() + kServicePath;
    const struct {
        const char* name;
        std::string endpoint;
        bool alternative; // whether the good endpoint follows it
    } cases[] = {
        {"LF", quiet + "/a\nb/" + kServicePath, false},
        {"CR", quiet + "/a\rb/" + kServicePath, false},
        {"CR LF", quiet + "/a\r\nX-Injected:1\r\nCookie:sid=evil/" + kServicePath, false},
        {"tab", quiet + "/a\tb/" + kServicePath, false},
        {"DEL", quiet + "/a\x7f" + "b/" + kServicePath, false},
        {"escape", quiet + "/a\x1b" + "b/" + kServicePath, false},
        {"LF, then an alternative", quiet + "/a\nb/" + kServicePath + " " + good, true},
        {"tab, then an alternative", quiet + "/a\tb/" + kServicePath + " " + good, true},
    };
    LayonetServiceSoapProxy proxy;
    const ShortIdleLimit proxyLimit(proxy);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRequests();
        EXPECT_EQ(CallName(proxy, c.endpoint), c.alternative ? SOAP_CLI_FAULT : SOAP_TCP_ERROR);
        EXPECT_EQ(listener.Received(), "");
        EXPECT_EQ(CallName(proxy, good), SOAP_CLI_FAULT);
        const std::vector<RecordedRequest> requests = server.Requests();
        EXPECT_EQ(requests.size(), c.alternative ? 2u : 1u);
        for (const RecordedRequest& r : requests)
            EXPECT_EQ(RequestLine(r), "POST /" + kServicePath + " HTTP/1.1");
    }

    // The listener sees a connection that is made.
    EXPECT_NE(CallName(proxy, quiet + "/ab/" + kServicePath), SOAP_TCP_ERROR);
    EXPECT_EQ(listener.Received(), "POST /ab/" + kServicePath + " HTTP/1.1\n");

    server.ClearRequests();
    EXPECT_EQ(CallName(proxy, server.HttpURL() + "caf\xc3\xa9/" + kServicePath), SOAP_CLI_FAULT);
    std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The server reads the target's bytes as UTF-8.
    EXPECT_EQ(requests[0].json.get<std::string>("path", ""), "/caf\xc3\xa9/" + kServicePath);

    const std::string injected = quiet + "/a\r\nX-Injected:1\r\nCookie:sid=evil/";
    const ShortIdleLimit facadeLimit(Facade()->GetProxy());
    EXPECT_FALSE(LogIn(injected));
    EXPECT_EQ(Facade(injected)->GetLastCallResult(), SOAP_TCP_ERROR);
    EXPECT_EQ(listener.Received(), "");
    server.ClearRequests();
    EXPECT_TRUE(LogIn());
    requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].operation, "LogIn");
}

// A mistyped scheme behind the log-in dialog's "http://" names the scheme
// where a host is read: with "http" and "https", bare or with one trailing
// dot, resolving to a listener,
// the log-in to each such server URL ends with the unresolved host's code,
// and the listener sees no connection. A host of another name that
// resolves there is reached, so the listener would have seen one.
TEST_F(ClientTest, AMistypedSchemeIsNoHost) {
    // The forms' port is the scheme's default.
    const char* kAddress = "127.0.0.67";
    Listener listener(kAddress, 80);
    if (!listener.Listening())
        GTEST_SKIP() << "port 80 of " << kAddress << " cannot be had";
    const NamesResolveTo names(kAddress, "https http https. http. layonix-listener.test");
    if (!names.Resolve())
        GTEST_SKIP() << "a hosts file of the test's own cannot be mounted here, and the "
                        "system's is not written: the names do not resolve";
    for (const char* name : {"https", "http", "HTTPS.", "http.", "layonix-listener.test"})
        ASSERT_EQ(AddressOf(name), kAddress) << name;

    const ShortIdleLimit facadeLimit(Facade()->GetProxy());
    for (const char* url :
         {"http://https:server/", "http://https:/server/", "http://https//server/",
          "http://http:/server/", "http://HTTPS:/server/", "http://https./",
          "http://https.//server/", "http://HTTPS./", "http://http./"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(LogIn(url));
        EXPECT_EQ(Facade(url)->GetLastCallResult(), SOAP_TCP_ERROR);
        EXPECT_EQ(listener.Received(), "");
    }
    EXPECT_FALSE(LogIn("http://layonix-listener.test/"));
    EXPECT_EQ(listener.Received(), "POST /" + kServicePath + " HTTP/1.1\n");
    server.ClearRequests();
    EXPECT_TRUE(LogIn());
    EXPECT_EQ(server.Requests().size(), 1u);
}

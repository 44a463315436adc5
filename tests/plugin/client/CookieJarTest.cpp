// The context's cookies: how a reply's head stores them, how a request's
// "Cookie" lines carry them, and what the facade's log-in and replay leave
// from one call to the next, as the server sees it.
#include "CookieJar.h"
#include "ClientTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");
constexpr std::time_t kNow = 1'800'000'000;

HttpCookie Cookie(std::string name, std::string value, std::string domain, std::string path,
                  unsigned version = 0) {
    HttpCookie c;
    c.name = std::move(name);
    c.value = std::move(value);
    c.domain = std::move(domain);
    c.path = std::move(path);
    c.version = version;
    return c;
}

// The values of the "Cookie" lines of a request, in the order sent.
std::vector<std::string> CookieLines(const RecordedRequest& r) {
    std::vector<std::string> lines;
    for (const auto& line : r.json.get_child("head", {}))
        if (line.second.front().second.get_value<std::string>() == "Cookie")
            lines.push_back(line.second.back().second.get_value<std::string>());
    return lines;
}

std::string Envelope(const std::string& operation, const std::string& result) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>"
           "<ns1:" +
           operation + "Response><ns1:" + operation + "Result>" + result + "</ns1:" + operation +
           "Result></ns1:" + operation + "Response></env:Body></env:Envelope>";
}

// A raw reply to the next call of the operation, with a "Set-Cookie" line
// for each cookie given.
void ReplySettingCookies(const LoopbackServer& server, const std::string& operation,
                         const std::string& result, const std::vector<std::string>& cookies) {
    std::string headers = R"(["Content-Type","application/soap+xml"])";
    for (const std::string& c : cookies)
        headers += R"(,["Set-Cookie",)" + JsonString(c) + "]";
    server.Fail(R"({"kind":"raw","status":200,"operation":")" + operation + R"(","headers":[)" +
                headers + R"(],"body":)" + JsonString(Envelope(operation, result)) + "}");
}

// A listener on one loopback address that answers every request with a
// name and keeps each request's head.
class HeadRecorder {
public:
    explicit HeadRecorder(const char* address) {
        fListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, address, &a.sin_addr);
        socklen_t size = sizeof a;
        if (bind(fListener, reinterpret_cast<sockaddr*>(&a), size) != 0 ||
            listen(fListener, 8) != 0 ||
            getsockname(fListener, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
            close(fListener);
            fListener = -1;
            return;
        }
        fPort = ntohs(a.sin_port);
        fThread = std::thread([this] { Run(); });
    }
    ~HeadRecorder() {
        if (fListener < 0)
            return;
        shutdown(fListener, SHUT_RDWR);
        fThread.join();
        close(fListener);
    }
    int Port() const { return fPort; }
    std::vector<std::string> Heads() const {
        std::lock_guard<std::mutex> lock(fMutex);
        return fHeads;
    }

private:
    void Run() {
        for (;;) {
            const int fd = accept(fListener, nullptr, nullptr);
            if (fd < 0)
                return;
            timeval wait{5, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            std::string request;
            char buffer[4096];
            size_t end = std::string::npos;
            while ((end = request.find("\r\n\r\n")) == std::string::npos) {
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            {
                std::lock_guard<std::mutex> lock(fMutex);
                fHeads.push_back(request.substr(0, end));
            }
            const std::string body = Envelope("GetItemNameByID", "Catalogue");
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml\r\n"
                                      "Content-Length: " +
                                      std::to_string(body.size()) + "\r\n\r\n" + body;
            (void)!write(fd, reply.data(), reply.size());
            close(fd);
        }
    }

    int fListener = -1;
    int fPort = 0;
    std::thread fThread;
    mutable std::mutex fMutex;
    std::vector<std::string> fHeads;
};

} // namespace

// The lines a request carries, against the cookies held: each cookie whole,
// apart by one blank, its version only where it changes, its domain and
// path in quotes; only those whose domain, path and security fit the
// request; a further line only when the next cookie would carry a line
// past 4096 bytes.
TEST(CookieJarTest, TheCookieLinesAreWrittenAsEachCookieStands) {
    const std::string big(4200, 'b');
    const std::string half(2020, 'h');
    HttpCookie secure = Cookie("s", "1", "", "");
    secure.secure = true;
    HttpCookie expired = Cookie("old", "1", "", "");
    expired.expiry = kNow;
    HttpCookie later = Cookie("later", "1", "", "");
    later.expiry = kNow + 1;
    const struct {
        const char* name;
        std::vector<HttpCookie> cookies;
        bool tls;
        std::vector<std::string> lines;
    } cases[] = {
        {"a replayed copy",
         {Cookie("sid", "abc", "", "", 1)},
         false,
         {R"($Version=1;sid=abc;$Path="/";$Domain="";)"}},
        {"the server's copy, then the replayed one",
         {Cookie("sid", "abc", "127.0.0.1", ""), Cookie("sid", "abc", "", "", 1)},
         false,
         {R"(sid=abc;$Path="/";$Domain="127.0.0.1"; $Version=1;sid=abc;$Path="/";$Domain="";)"}},
        {"two replayed copies",
         {Cookie("alpha", "2", "", "", 1), Cookie("zeta", "1", "", "", 1)},
         false,
         {R"($Version=1;alpha=2;$Path="/";$Domain=""; zeta=1;$Path="/";$Domain="";)"}},
        {"the version where it changes",
         {Cookie("a", "1", "", "", 0), Cookie("b", "2", "", "", 1), Cookie("c", "3", "", "", 0)},
         false,
         {R"(a=1;$Path="/";$Domain=""; $Version=1;b=2;$Path="/";$Domain=""; )"
          R"($Version=0;c=3;$Path="/";$Domain="";)"}},
        {"an empty value: the name alone",
         {Cookie("emp", "", "127.0.0.1", "")},
         false,
         {R"(emp;$Path="/";$Domain="127.0.0.1";)"}},
        {"bytes and punctuation escaped",
         {Cookie("a b", "x=y;\"caf\xC3\xA9\"/+", "", "c/svc")},
         false,
         {R"(a%20b=x%3Dy%3B%22caf%C3%A9%22%2F%2B;$Path="/c/svc";$Domain="";)"}},
        {"another host, a name outside the domain, another path: none goes",
         {Cookie("k", "v", "127.0.0.62", ""), Cookie("n", "1", "xample.org", ""),
          Cookie("p", "1", "", "d")},
         false,
         {}},
        {"a domain the host lies in, and the path that begins the request's",
         {Cookie("d", "1", ".example.org", ""), Cookie("e", "2", "example.org", "c"),
          Cookie("f", "3", "www.example.org", "c/svc")},
         false,
         {R"(d=1;$Path="/";$Domain=".example.org"; e=2;$Path="/c";$Domain="example.org"; )"
          R"(f=3;$Path="/c/svc";$Domain="www.example.org";)"}},
        {"secure only over TLS", {secure}, false, {}},
        {"secure over TLS", {secure}, true, {R"(s=1;$Path="/";$Domain="";)"}},
        {"an expired cookie leaves", {expired, later}, false, {R"(later=1;$Path="/";$Domain="";)"}},
        {"a cookie too long for a line goes whole on a line of its own",
         {Cookie("a", "1", "", ""), Cookie("b", big, "", ""), Cookie("c", "2", "", "")},
         false,
         {R"(a=1;$Path="/";$Domain="";)", "b=" + big + R"(;$Path="/";$Domain="";)",
          R"(c=2;$Path="/";$Domain="";)"}},
        {"two that fill a line, then a third",
         {Cookie("x", half, "", ""), Cookie("y", half, "", ""), Cookie("z", "1", "", "")},
         false,
         {"x=" + half + R"(;$Path="/";$Domain=""; y=)" + half + R"(;$Path="/";$Domain="";)",
          R"(z=1;$Path="/";$Domain="";)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CookieJar jar;
        for (const HttpCookie& cookie : c.cookies)
            jar.Set(cookie);
        const std::string host = std::string(c.name).find("domain the host") != std::string::npos
                                     ? "www.example.org"
                                     : "127.0.0.1";
        EXPECT_EQ(jar.Lines(host, "/c/svc", c.tls, kNow), c.lines);
    }
    // The line that just holds two of 2,000 bytes stays within its 4,096.
    CookieJar jar;
    jar.Set(Cookie("x", half, "", ""));
    jar.Set(Cookie("y", half, "", ""));
    EXPECT_LE(jar.Lines("h", "/", false, kNow).at(0).size(), CookieJar::kLineBytes);
}

// What one header line of a reply stores, for a request to 127.0.0.1 on
// "/c/svc": a cookie without a domain or path takes the request's, an empty
// value stays empty, attributes are no cookies, and expiry is kept.
TEST(CookieJarTest, AReplysCookiesAreStoredAsItsHeadSetsThem) {
    struct Stored {
        std::string name, value, domain, path;
        bool expired = false;
        bool secure = false;
        unsigned version = 0;
    };
    const struct {
        const char* header;
        std::string value;
        std::vector<Stored> stored;
    } cases[] = {
        {"Set-Cookie", "k=v", {{"k", "v", "127.0.0.1", "c/svc"}}},
        {"Set-Cookie", "emp=; Path=/", {{"emp", "", "127.0.0.1", ""}}},
        {"Set-Cookie", "sid=abc; path=/", {{"sid", "abc", "127.0.0.1", ""}}},
        {"Set-Cookie",
         "a=1; Path=/x; Domain=example.org; Secure; HttpOnly; SameSite=Lax; Priority=High",
         {{"a", "1", "example.org", "x", false, true}}},
        {"Set-Cookie", "gone=2; Max-Age=0", {{"gone", "2", "127.0.0.1", "c/svc", true}}},
        {"Set-Cookie",
         "old=1; Expires=Thu, 01 Jan 1970 00:00:00 GMT",
         {{"old", "1", "127.0.0.1", "c/svc", true}}},
        {"Set-Cookie",
         "past=1; expires=Sunday, 06-Nov-94 08:49:37 GMT",
         {{"past", "1", "127.0.0.1", "c/svc", true}}},
        {"Set-Cookie",
         "keep=1; Expires=Wed, 21 Oct 2037 07:28:00 GMT; Max-Age=60",
         {{"keep", "1", "127.0.0.1", "c/svc"}}},
        {"Set-Cookie",
         "a=1, b=2; Path=/",
         {{"a", "1", "127.0.0.1", "c/svc"}, {"b", "2", "127.0.0.1", ""}}},
        {"Set-Cookie",
         "q=\"two words\"; Version=1",
         {{"q", "two words", "127.0.0.1", "c/svc", false, false, 1}}},
        {"Set-Cookie", "x=a%3Db%20c", {{"x", "a=b c", "127.0.0.1", "c/svc"}}},
        {"Set-Cookie2", "v2=1; Version=1; Path=/", {{"v2", "1", "127.0.0.1", "", false, false, 1}}},
        {"Cookie",
         "$Version=1; a=1; $Path=\"/p\"; b=2",
         {{"a", "1", "127.0.0.1", "p", false, false, 1},
          {"b", "2", "127.0.0.1", "c/svc", false, false, 1}}},
        {"Set-Cookie", "=nameless; Path=/", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CookieJar jar;
        jar.Read(c.header, c.value, "127.0.0.1", "/c/svc", kNow);
        ASSERT_EQ(jar.Cookies().size(), c.stored.size());
        for (size_t i = 0; i < c.stored.size(); ++i) {
            const HttpCookie& got = jar.Cookies()[i];
            const Stored& want = c.stored[i];
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.value, want.value);
            EXPECT_EQ(got.domain, want.domain);
            EXPECT_EQ(got.path, want.path);
            EXPECT_EQ(got.Expired(kNow), want.expired);
            EXPECT_EQ(got.secure, want.secure);
            EXPECT_EQ(got.version, want.version);
        }
    }

    // A cookie of the same name, domain and path replaces the stored one
    // where it stands; the jar holds at most 32.
    CookieJar jar;
    jar.Read("Set-Cookie", "a=1", "h", "/", kNow);
    jar.Read("Set-Cookie", "b=1", "h", "/", kNow);
    jar.Read("Set-Cookie", "a=2", "h", "/", kNow);
    ASSERT_EQ(jar.Cookies().size(), 2u);
    EXPECT_EQ(jar.Cookies()[0].value, "2");
    for (int i = 0; i < 40; ++i)
        jar.Read("Set-Cookie", "n" + std::to_string(i) + "=1", "h", "/", kNow);
    EXPECT_EQ(jar.Cookies().size(), CookieJar::kMaxCookies);
}

// On one proxy, a cookie a reply sets without a domain belongs to the host
// that set it: it does not go to another host, and goes back to its own
// with that host as its domain; an empty value goes out as the name alone.
TEST_F(ClientTest, ACookieWithoutADomainGoesBackOnlyToTheHostThatSetIt) {
    HeadRecorder other("127.0.0.62");
    if (other.Port() == 0)
        GTEST_SKIP() << "no 127.0.0.62 here";
    const std::string url = server.HttpURL();      // "http://127.0.0.1:port/"
    const std::string path = "/c/" + kServicePath; // the cookie's path
    const std::string here = url + "c/" + kServicePath;
    LayonetServiceSoapProxy proxy;
    ReplySettingCookies(server, "GetItemNameByID", "Catalogue", {"k=v", "emp=; Path=/"});
    ASSERT_EQ(CallName(proxy, here), SOAP_OK);

    EXPECT_EQ(CallName(proxy, "http://127.0.0.62:" + std::to_string(other.Port()) + path), SOAP_OK);
    ASSERT_EQ(other.Heads().size(), 1u);
    EXPECT_EQ(other.Heads()[0].find("Cookie"), std::string::npos) << other.Heads()[0];

    server.ClearRequests();
    CallName(proxy, here);
    EXPECT_EQ(CookieLines(server.LastRequest()),
              std::vector<std::string>{"k=v;$Path=\"" + path +
                                       "\";$Domain=\"127.0.0.1\"; "
                                       "emp;$Path=\"/\";$Domain=\"127.0.0.1\";"});
}

// Through the facade: after a log-in whose reply sets one session cookie,
// every later call carries it twice, as the server set it and as the
// facade replays it; the recorded collection names the server's copy.
TEST_F(ClientTest, EachLaterCallCarriesTheSessionCookieAsSetAndAsReplayed) {
    ReplySettingCookies(server, "LogIn", "0", {"sid=abc; path=/"});
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(TestHost::Get("CookiesCollection"), "sid|||127.0.0.1,");
    TCorvantis* f = Facade();
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        server.ClearRequests();
        f->GetItemNameByID(kItem);
        EXPECT_EQ(CookieLines(server.LastRequest()),
                  std::vector<std::string>{R"(sid=abc;$Path="/";$Domain="127.0.0.1"; )"
                                           R"($Version=1;sid=abc;$Path="/";$Domain="";)"});
    }
}

// A log-in the server answers with another result keeps its reply's
// cookies for later calls; one the reply itself expires is never sent.
TEST_F(ClientTest, ALogInKeepsItsReplysCookiesButNotTheOnesItExpires) {
    const struct {
        const char* name;
        std::string result;
        std::vector<std::string> setCookies;
        std::vector<std::pair<std::string, std::string>> sent;
    } cases[] = {
        {"answered 1", "1", {"anon=7"}, {{"anon", "7"}, {"anon", "7"}}},
        {"an expired cookie beside a live one",
         "0",
         {"gone=2; Max-Age=0", "live=3", "old=4; Expires=Thu, 01 Jan 1970 00:00:00 GMT"},
         {{"live", "3"}, {"live", "3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplySettingCookies(server, "LogIn", c.result, c.setCookies);
        EXPECT_EQ(LogIn(), c.result == "0");
        TCorvantis* f = Facade();
        for (int call = 0; call < 2; ++call) {
            server.ClearRequests();
            f->GetItemNameByID(kItem);
            EXPECT_EQ(server.LastRequest().cookies, c.sent);
        }
    }
}

// Long cookies go whole, each with its value, in every later call: one of
// 1,500 bytes beside a short one, and one of 4,200 between two short ones,
// each on as many lines as they need and no line longer than 4,096 bytes
// unless it holds one cookie alone.
TEST_F(ClientTest, LongCookiesGoWholeInEveryCall) {
    const std::string mid(1500, 'm');
    const std::string big(4200, 'b');
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> cookies;
    } cases[] = {
        {"1,500 bytes beside a short one", {{"mid", mid}, {"s", "1"}}},
        {"4,200 bytes between two short ones", {{"a", "1"}, {"big", big}, {"c", "2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        for (const auto& [name, value] : c.cookies)
            lines.push_back(name + "=" + value + "; Path=/");
        ReplySettingCookies(server, "LogIn", "0", lines);
        ASSERT_TRUE(LogIn());
        // The server's copies, then the replayed ones in the order of
        // their names.
        std::vector<std::pair<std::string, std::string>> sent = c.cookies;
        std::vector<std::pair<std::string, std::string>> replayed = c.cookies;
        std::sort(replayed.begin(), replayed.end());
        sent.insert(sent.end(), replayed.begin(), replayed.end());
        TCorvantis* f = Facade();
        for (int call = 0; call < 2; ++call) {
            server.ClearRequests();
            f->GetItemNameByID(kItem);
            const RecordedRequest r = server.LastRequest();
            EXPECT_EQ(r.cookies, sent);
            for (const std::string& line : CookieLines(r))
                if (line.size() > CookieJar::kLineBytes)
                    EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 0) << line.substr(0, 80);
        }
    }
}

// Through the facade, the replayed copy of a session cookie follows the
// server's cookie the log-in took it from, the same name, domain and path:
// renewed with it, and sent no more once a reply has deleted it or it has
// expired. A cookie of the name on another path changes nothing.
TEST_F(ClientTest, TheReplayedSessionCookieFollowsTheServersCookieItCameFrom) {
    const std::string url = server.HttpURL() + "renew/";
    const std::string set = R"($Path="/";$Domain="127.0.0.1"; )";
    const std::string replayed = R"($Version=1;sid=def;$Path="/";$Domain="";)";
    struct Call {
        std::vector<std::string> setCookies; // by the reply
        std::vector<std::string> lines;      // "Cookie" lines of the request
        int pauseBefore = 0;                 // seconds
    };
    const struct {
        const char* name;
        std::string logIn; // the cookie the log-in's reply sets
        std::vector<Call> calls;
    } cases[] = {
        {"renewed, then set on another path",
         "sid=abc; path=/",
         {{{"sid=def; path=/"}, {"sid=abc;" + set + R"($Version=1;sid=abc;$Path="/";$Domain="";)"}},
          {{"sid=zzz; path=/renew"}, {"sid=def;" + set + replayed}},
          {{}, {"sid=def;" + set + R"(sid=zzz;$Path="/renew";$Domain="127.0.0.1"; )" + replayed}}}},
        {"deleted by a reply",
         "sid=abc; path=/",
         {{{"sid=; Max-Age=0; path=/"},
           {"sid=abc;" + set + R"($Version=1;sid=abc;$Path="/";$Domain="";)"}},
          {{}, {}},
          {{}, {}}}},
        {"expired",
         "sid=abc; Max-Age=1; path=/",
         {{{}, {"sid=abc;" + set + R"($Version=1;sid=abc;$Path="/";$Domain="";)"}}, {{}, {}, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplySettingCookies(server, "LogIn", "0", {c.logIn});
        ASSERT_TRUE(LogIn(url));
        TCorvantis* f = Facade(url);
        for (size_t i = 0; i < c.calls.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const Call& call = c.calls[i];
            std::this_thread::sleep_for(std::chrono::seconds(call.pauseBefore));
            ReplySettingCookies(server, "GetItemNameByID", "Catalogue", call.setCookies);
            server.ClearRequests();
            EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
            EXPECT_EQ(CookieLines(server.LastRequest()), call.lines);
        }
    }
}

// A head that fails while its cookie lines go out (the server takes the
// connection and never reads) leaves the next head its own lines.
TEST_F(ClientTest, AHeadThatFailsLeavesTheNextRequestItsCookieLines) {
    // A listener that never accepts, with a small queue for what comes.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    const int small = 4096;
    setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), size), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size), 0);
    const std::string silent =
        "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/" + kServicePath;

    LayonetServiceSoapProxy proxy;
    proxy.SetIdleLimit(1);
    CookieJar& jar = *CookieJar::Of(&proxy);
    // More than any socket buffer holds, so the head stalls in its cookies.
    for (int i = 0; i < 30; ++i)
        jar.Set(Cookie("c" + std::to_string(i), std::string(200'000, 'v'), "", "", 1));
    EXPECT_EQ(CallName(proxy, silent), SOAP_EOF);
    close(listener);

    jar.ClearAll();
    jar.Set(Cookie("sid", "abc", "", "", 1));
    server.ClearRequests();
    CallName(proxy, server.HttpURL() + kServicePath);
    EXPECT_EQ(CookieLines(server.LastRequest()),
              std::vector<std::string>{R"($Version=1;sid=abc;$Path="/";$Domain="";)"});
}

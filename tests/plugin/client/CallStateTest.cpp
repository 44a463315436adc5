// What one call leaves to the next: whether the last reply read carried a
// SOAP Header, answered by an empty one in the next request (on the facade,
// which releases the context's message memory after every call, as on a
// proxy used alone), and, whatever ended a call over TLS, a connection
// closed with the closing alert and a session the next connection to the
// same server resumes.
#include "ClientTestSupport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");
const char kEmptyHeader[] = "<SOAP-ENV:Header></SOAP-ENV:Header>";

const std::string kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
const std::string kNameElement = "<ns1:GetItemNameByIDResponse "
                                 "xmlns:ns1=\"http://www.layonet.com/layonetservice/\">"
                                 "<ns1:GetItemNameByIDResult>Catalogue</ns1:GetItemNameByIDResult>"
                                 "</ns1:GetItemNameByIDResponse>";
const std::string kFault = "<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code>"
                           "<env:Reason><env:Text xml:lang=\"en\">busy</env:Text></env:Reason>"
                           "</env:Fault>";
const std::string kNote = "<lx:Note xmlns:lx=\"urn:layonet:note\">note</lx:Note>";
const std::string kNoteToUnderstand =
    "<lx:Note xmlns:lx=\"urn:layonet:note\" env:mustUnderstand=\"true\">note</lx:Note>";

// A SOAP 1.2 envelope around the body's content, with a SOAP Header holding
// the entry when one is given.
std::string Envelope(const std::string& body, const std::string& headerEntry = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope xmlns:env=\"" + kSoap12 +
           "\">" + (headerEntry.empty() ? "" : "<env:Header>" + headerEntry + "</env:Header>") +
           "<env:Body>" + body + "</env:Body></env:Envelope>";
}

// The whole reply, head and body, with its length.
std::string Reply(int status, const std::string& body,
                  const std::string& headers = "Content-Type: application/soap+xml\r\n") {
    return "HTTP/1.1 " + std::to_string(status) + " Reply\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

// A rule that has the loopback server answer the next request with the
// reply as it stands.
std::string RawRule(const std::string& reply) {
    const size_t head = reply.find("\r\n\r\n");
    const size_t space = reply.find(' ');
    std::string headers = "[";
    for (size_t at = reply.find("\r\n") + 2; at < head;) {
        const size_t end = reply.find("\r\n", at);
        const size_t colon = reply.find(": ", at);
        if (headers.size() > 1)
            headers += ",";
        headers += "[" + JsonString(reply.substr(at, colon - at)) + "," +
                   JsonString(reply.substr(colon + 2, end - colon - 2)) + "]";
        at = end + 2;
    }
    return "{\"kind\":\"raw\",\"status\":" + reply.substr(space + 1, 3) +
           ",\"headers\":" + headers + "],\"body\":" + JsonString(reply.substr(head + 4)) + "}";
}

// What a request body holds between the envelope's start tag and the start
// tag of its SOAP Body.
std::string BeforeBody(const std::string& body) {
    const size_t envelope = body.find("<SOAP-ENV:Envelope");
    const size_t start = envelope == std::string::npos ? envelope : body.find('>', envelope);
    const size_t end = body.find("<SOAP-ENV:Body>");
    if (start == std::string::npos || end == std::string::npos || end < start)
        return "(no envelope)";
    return body.substr(start + 1, end - start - 1);
}

// One TLS connection as the server saw it.
struct Seen {
    bool offered = false;      // its client hello named a session to resume
    bool resumed = false;      // the server resumed it
    bool closingAlert = false; // a closing alert came before the TCP close
};

// A TLS server on 127.0.0.1 with certificates of the loopback server's CA,
// speaking TLS 1.2 and 1.3 and keeping sessions by ID. It answers its
// connections in turn, each with the certificate (a file stem in the folder)
// and the reply of its step, then with the server's own certificate and a
// name reply; after its reply it reads on until the client ends the
// connection, and answers a closing alert with its own.
class ClosingTlsServer {
public:
    struct Step {
        std::string certificate;
        std::string reply;
    };

    ClosingTlsServer(const fs::path& certificates, std::vector<Step> steps)
        : fFolder(certificates), fSteps(std::move(steps)) {
        fCtx = TestServerContext("layonix-closing");
        SSL_CTX_set_client_hello_cb(fCtx.get(), &ClosingTlsServer::Hello, this);
        fListener = ListenOnLoopback(8, fPort);
        fThread = std::thread([this] { Run(); });
    }
    ~ClosingTlsServer() {
        fStopping = true;
        shutdown(fListener, SHUT_RDWR);
        fThread.join();
        close(fListener);
    }
    ClosingTlsServer(const ClosingTlsServer&) = delete;
    ClosingTlsServer& operator=(const ClosingTlsServer&) = delete;

    std::string URL() const { return "https://127.0.0.1:" + std::to_string(fPort) + "/"; }
    // The connections seen once count of them have ended, or as many as have
    // after ten seconds.
    std::vector<Seen> Connections(size_t count) const {
        std::unique_lock<std::mutex> lock(fMutex);
        fEnded.wait_for(lock, std::chrono::seconds(10), [&] { return fSeen.size() >= count; });
        return fSeen;
    }

private:
    static int Hello(SSL* ssl, int*, void* arg) {
        const unsigned char* id = nullptr;
        static_cast<ClosingTlsServer*>(arg)->fOffered =
            SSL_client_hello_get0_session_id(ssl, &id) > 0;
        return SSL_CLIENT_HELLO_SUCCESS;
    }
    void Run() {
        for (size_t n = 0; !fStopping; ++n) {
            const int fd = accept(fListener, nullptr, nullptr);
            if (fd < 0)
                return;
            Serve(fd, n < fSteps.size() ? fSteps[n]
                                        : Step{"server", Reply(200, Envelope(kNameElement))});
            close(fd);
        }
    }
    void Serve(int fd, const Step& step) {
        timeval wait{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(fCtx.get()), SSL_free);
        SSL* s = ssl.get();
        const std::string stem = (fFolder / step.certificate).string();
        SSL_use_certificate_chain_file(s, (stem + ".pem").c_str());
        SSL_use_PrivateKey_file(s, (stem + ".key").c_str(), SSL_FILETYPE_PEM);
        SSL_set_fd(s, fd);
        fOffered = false;
        Seen seen;
        if (SSL_accept(s) == 1) {
            seen.offered = fOffered;
            seen.resumed = SSL_session_reused(s) == 1;
            // The request: its head, then as many bytes as it declares; then
            // the reply, and whatever comes until the client ends.
            std::string request;
            char buffer[4096];
            int n = 1;
            for (;;) {
                const size_t end = request.find("\r\n\r\n");
                if (end != std::string::npos) {
                    const size_t at = request.find("Content-Length: ");
                    const size_t body = at < end ? std::stoul(request.substr(at + 16)) : 0;
                    if (request.size() >= end + 4 + body)
                        break;
                }
                if ((n = SSL_read(s, buffer, sizeof buffer)) <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            if (n > 0) {
                SSL_write(s, step.reply.data(), static_cast<int>(step.reply.size()));
                while ((n = SSL_read(s, buffer, sizeof buffer)) > 0) {
                }
            }
            seen.closingAlert = SSL_get_error(s, n) == SSL_ERROR_ZERO_RETURN;
        }
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fSeen.push_back(seen);
        }
        fEnded.notify_all();
        // Answering the alert keeps the session in the cache.
        if (seen.closingAlert)
            SSL_shutdown(s);
        ERR_clear_error();
    }

    fs::path fFolder;
    std::vector<Step> fSteps;
    SslCtxPtr fCtx;
    int fListener = -1;
    int fPort = 0;
    std::atomic<bool> fStopping{false};
    std::thread fThread;
    bool fOffered = false; // of the handshake under way, on the server's thread
    mutable std::mutex fMutex;
    mutable std::condition_variable fEnded;
    std::vector<Seen> fSeen;
};

} // namespace

// Through the facade, which releases the context's message memory after
// every call: the request after a reply with a SOAP Header carries an empty
// one right before its SOAP Body, a reply read without one ends that, and a
// call that reads no reply (the server closes at once) leaves it as it was.
TEST_F(ClientTest, TheRequestAfterAReplyWithAHeaderCarriesAnEmptyOne) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    const std::string header = R"({"kind":"header","operation":"GetItemNameByID"})";
    const std::string closed = R"({"kind":"close","operation":"GetItemNameByID"})";
    const struct {
        std::string rule; // of the loopback server for this call's reply
        int result;
        bool carries; // this call's request the empty header
    } calls[] = {{header, SOAP_OK, false}, {"", SOAP_OK, true},      {"", SOAP_OK, false},
                 {header, SOAP_OK, false}, {closed, SOAP_EOF, true}, {"", SOAP_OK, true},
                 {"", SOAP_OK, false}};
    server.ClearRequests();
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i + 1);
        if (!calls[i].rule.empty())
            server.Fail(calls[i].rule);
        f->GetItemNameByID(kItem);
        EXPECT_EQ(f->GetLastCallResult(), calls[i].result);
    }
    const std::vector<RecordedRequest> requests = server.Requests(true);
    ASSERT_EQ(requests.size(), std::size(calls));
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(BeforeBody(requests[i].body), calls[i].carries ? kEmptyHeader : "");
    }
}

// On a proxy used alone: a reply is read, and replaces the state, once the runtime reads where its
// header goes. A fault with a header holds it; the reply element without an
// envelope, and any reply whose header gives no record (one with an entry
// that must be understood), end it. A call that fails before that (closed
// at once, failed by its status, a reply without a body, XML without an
// envelope and a status other than 2xx, a server that cannot be reached)
// leaves it as it was; soap_noheader(), destroy() and reset() end it.
TEST_F(ClientTest, OnAProxyAloneOnlyAReplyThatIsReadReplacesTheHeaderState) {
    const std::string endpoint = server.HttpURL() + "pressvane/services/layonetservice.asmx";
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/pressvane/services/x.asmx";
    const std::string html = "Content-Type: text/html\r\n";
    enum Action { kCall, kRefused, kNoHeader, kDestroy, kReset };
    const struct {
        Action action;
        std::string rule; // of the loopback server for the call's reply
        int result;
        bool holds; // the state afterwards
    } steps[] = {
        {kCall, RawRule(Reply(200, Envelope(kNameElement, kNote))), SOAP_OK, true},
        {kCall, R"({"kind":"close"})", SOAP_EOF, true},
        {kCall, RawRule(Reply(404, "<html>gone</html>", html)), 404, true},
        {kCall, RawRule(Reply(200, "")), 200, true},
        {kCall, RawRule(Reply(500, "<other/>")), 500, true},
        {kRefused, "", SOAP_TCP_ERROR, true},
        {kCall, RawRule(Reply(200, Envelope(kNameElement))), SOAP_OK, false},
        {kCall, RawRule(Reply(500, Envelope(kFault, kNote))), SOAP_SVR_FAULT, true},
        {kCall, RawRule(Reply(200, kNameElement)), SOAP_OK, false},
        {kCall, RawRule(Reply(200, Envelope(kNameElement, kNote))), SOAP_OK, true},
        {kCall, RawRule(Reply(500, Envelope(kFault))), SOAP_SVR_FAULT, false},
        {kCall, RawRule(Reply(200, Envelope(kNameElement, kNote))), SOAP_OK, true},
        {kCall, RawRule(Reply(200, Envelope(kNameElement, kNoteToUnderstand))), SOAP_MUSTUNDERSTAND,
         false},
        {kCall, RawRule(Reply(200, Envelope(kNameElement, kNote))), SOAP_OK, true},
        {kCall, RawRule(Reply(200, "<other/>")), 200, false},
        {kCall, RawRule(Reply(200, Envelope(kNameElement, kNote))), SOAP_OK, true},
        {kNoHeader, "", 0, false},
        {kCall, RawRule(Reply(200, Envelope(kNameElement, kNote))), SOAP_OK, true},
        {kReset, "", 0, false},
        {kCall, RawRule(Reply(200, Envelope(kNameElement))), SOAP_OK, false},
        {kCall, RawRule(Reply(500, Envelope(kFault, kNote))), SOAP_SVR_FAULT, true},
        {kDestroy, "", 0, false},
        {kCall, RawRule(Reply(200, Envelope(kNameElement))), SOAP_OK, false},
    };
    LayonetServiceSoapProxy proxy;
    bool held = false;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i + 1);
        const auto& s = steps[i];
        if (s.action == kNoHeader || s.action == kDestroy || s.action == kReset) {
            if (s.action == kNoHeader)
                proxy.soap_noheader();
            else if (s.action == kDestroy)
                proxy.destroy();
            else
                proxy.reset();
            EXPECT_EQ(proxy.soap_header(), nullptr);
            held = s.holds;
            continue;
        }
        server.ClearRequests();
        if (!s.rule.empty())
            server.Fail(s.rule);
        EXPECT_EQ(CallName(proxy, s.action == kRefused ? refused : endpoint), s.result);
        EXPECT_EQ(proxy.soap_header() != nullptr, s.holds);
        const std::vector<RecordedRequest> requests = server.Requests(true);
        ASSERT_EQ(requests.size(), s.action == kRefused ? 0u : 1u);
        if (!requests.empty())
            EXPECT_EQ(BeforeBody(requests[0].body), held ? kEmptyHeader : "");
        held = s.holds;
    }
}

// Over TLS, each way a call can end after its reply came: the call keeps
// its result, the server gets the closing alert before the connection
// closes, and the next call to the same server resumes its session.
TEST_F(ClientTest, EveryWayACallEndsClosesWithTheAlertAndLeavesItsSessionToResume) {
    SetCAFile(server.CAFile());
    const fs::path certificates = fs::path(server.CAFile()).parent_path();
    const std::string html = "Content-Type: text/html\r\n";
    // The reply element up to its value, and from the value's end tag on.
    const std::string head = kNameElement.substr(0, kNameElement.find("Catalogue"));
    const std::string tail = kNameElement.substr(kNameElement.find("</ns1:GetItemNameByIDResult>"));
    const struct {
        const char* name;
        std::string reply;
        int result;
    } cases[] = {
        {"an empty SOAP Body", Reply(200, Envelope("")), 200},
        {"another element in the Body", Reply(200, Envelope("<other/>")), 200},
        {"a reply that ends inside its element",
         Reply(200, Envelope(head).substr(0, Envelope(head).find("</env:Body>"))), SOAP_EOF},
        {"a reply element with an entity no one declared",
         Reply(200, Envelope(head + "&bogus;" + tail)), SOAP_SYNTAX_ERROR},
        {"a fault", Reply(500, Envelope(kFault)), SOAP_SVR_FAULT},
        {"a fault with a header", Reply(500, Envelope(kFault, kNote)), SOAP_SVR_FAULT},
        {"a failure by status", Reply(404, "<html>gone</html>", html), 404},
        {"no body", Reply(200, ""), 200},
        {"XML without an envelope, status 500", Reply(500, "<other/>"), 500},
        {"a header that must be understood", Reply(200, Envelope(kNameElement, kNoteToUnderstand)),
         SOAP_MUSTUNDERSTAND},
        {"a compressed reply",
         Reply(200, "compressed",
               "Content-Type: application/soap+xml\r\nContent-Encoding: gzip\r\n"),
         SOAP_ZLIB_ERROR},
        {"the reply element without an envelope", Reply(200, kNameElement), SOAP_OK},
        {"a reply with a header", Reply(200, Envelope(kNameElement, kNote)), SOAP_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClosingTlsServer tls(certificates, {{"server", c.reply}});
        TCorvantis* f = Facade(tls.URL());
        f->GetItemNameByID(kItem);
        EXPECT_EQ(f->GetLastCallResult(), c.result);
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
        EXPECT_EQ(f->GetLastCallResult(), SOAP_OK);
        const std::vector<Seen> seen = tls.Connections(2);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_TRUE(seen[0].closingAlert);
        EXPECT_TRUE(seen[1].offered);
        EXPECT_TRUE(seen[1].resumed);
        EXPECT_TRUE(seen[1].closingAlert);
    }
}

// A connection whose certificate the client refuses once the handshake is
// done (a dotted host the certificate does not name) fails the call, and
// leaves no session: the next connection to the same server and port, now
// with a certificate that names it, offers none and is verified afresh.
TEST_F(ClientTest, ARefusedConnectionLeavesNoSessionToOffer) {
    SetCAFile(server.CAFile());
    ClosingTlsServer tls(fs::path(server.CAFile()).parent_path(),
                         {{"wronghost", Reply(200, Envelope(kNameElement))}});
    TCorvantis* f = Facade(tls.URL());
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "");
    EXPECT_EQ(f->GetLastCallResult(), SOAP_SSL_ERROR);
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    EXPECT_EQ(f->GetLastCallResult(), SOAP_OK);
    const std::vector<Seen> seen = tls.Connections(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1].offered);
    EXPECT_FALSE(seen[1].resumed);
}

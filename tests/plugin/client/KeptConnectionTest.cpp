// Replies from a small raw server in the test that keeps every connection
// open: each call still has a connection of its own, which it closes; a
// reply cut short by its declared length or by an early last chunk fails
// the call at once, however its packets fall; a reply or a Fault whose
// framing owes bytes after a whole envelope is answered at once, as is one
// that fails by its status, its body read to its framing's end; a reply
// that stops coming, or trickles, fails at the idle limit and drops the
// connection; and a slow reply that keeps moving is read to its end.
#include "ClientTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");

std::string NameReply(const std::string& name = "Catalogue") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>"
           "<ns1:GetItemNameByIDResponse><ns1:GetItemNameByIDResult>" +
           name +
           "</ns1:GetItemNameByIDResult></ns1:GetItemNameByIDResponse></env:Body></env:Envelope>";
}

// A SOAP 1.2 envelope whose body holds the element given.
std::string Envelope(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>" +
           body + "</env:Body></env:Envelope>";
}

std::string FaultReply() {
    return Envelope("<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code>"
                    "<env:Reason><env:Text xml:lang=\"en\">out of order</env:Text></env:Reason>"
                    "</env:Fault>");
}

std::string Header(const std::string& framing, const std::string& status = "200 OK") {
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/soap+xml; charset=utf-8\r\n" +
           framing + "\r\n\r\n";
}

std::string LengthHeader(size_t n, const std::string& status = "200 OK") {
    return Header("Content-Length: " + std::to_string(n), status);
}

std::string ChunkHead(size_t size) {
    char head[32];
    std::snprintf(head, sizeof head, "%zx\r\n", size);
    return head;
}

std::string Chunk(const std::string& bytes) {
    return ChunkHead(bytes.size()) + bytes + "\r\n";
}

// One step of a reply: bytes to send, then a pause.
struct Step {
    std::string bytes;
    std::chrono::milliseconds pause{0};
};

// The steps of a reply sent in pieces of the size given, each followed by
// the pause given; the head goes first, alone.
std::vector<Step> InPieces(const std::string& head, const std::string& body, size_t piece,
                           std::chrono::milliseconds pause) {
    std::vector<Step> steps{{head, pause}};
    for (size_t at = 0; at < body.size(); at += piece)
        steps.push_back({body.substr(at, piece), pause});
    return steps;
}

// A server on 127.0.0.1 that answers every request of a connection with the
// steps given, and keeps each connection open until the client closes it or
// the test ends. It records the requests per connection and whether the
// client closed them.
class RawServer {
public:
    explicit RawServer(std::vector<Step> steps) : fSteps(std::move(steps)) {
        fListener = ListenOnLoopback(8, fPort);
        fAcceptor = std::thread([this] { Accept(); });
    }
    ~RawServer() {
        fStopping = true;
        shutdown(fListener, SHUT_RDWR);
        fAcceptor.join();
        for (auto& t : fConnections)
            t.join();
        close(fListener);
    }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(fPort) + "/"; }
    // Requests answered per connection, in the order the connections came.
    std::vector<int> RequestsPerConnection() const {
        std::lock_guard<std::mutex> lock(fMutex);
        return fRequests;
    }
    // Whether the client has closed every connection so far.
    bool ClientClosedAll() const {
        std::lock_guard<std::mutex> lock(fMutex);
        return fClosed == fRequests.size();
    }
    // The heads of the requests answered, in the order they came.
    std::vector<std::string> Heads() const {
        std::lock_guard<std::mutex> lock(fMutex);
        return fHeads;
    }

private:
    void Accept() {
        for (;;) {
            int fd = accept(fListener, nullptr, nullptr);
            if (fd < 0)
                return;
            size_t index;
            {
                std::lock_guard<std::mutex> lock(fMutex);
                index = fRequests.size();
                fRequests.push_back(0);
            }
            fConnections.emplace_back([this, fd, index] { Serve(fd, index); });
        }
    }
    // Reads one request; false when the client closed or the test ends.
    bool ReadRequest(int fd, std::string& pending) {
        for (;;) {
            size_t end = pending.find("\r\n\r\n");
            if (end != std::string::npos) {
                size_t at = pending.find("Content-Length: ");
                size_t body =
                    at == std::string::npos || at > end ? 0 : std::stoul(pending.substr(at + 16));
                if (pending.size() >= end + 4 + body) {
                    {
                        std::lock_guard<std::mutex> lock(fMutex);
                        fHeads.push_back(pending.substr(0, end + 2));
                    }
                    pending.erase(0, end + 4 + body);
                    return true;
                }
            }
            if (!Read(fd, pending))
                return false;
        }
    }
    // Waits for bytes, a little at a time so that the test's end is seen.
    bool Read(int fd, std::string& pending) {
        while (!fStopping) {
            timeval wait{0, 100000};
            fd_set set;
            FD_ZERO(&set);
            FD_SET(fd, &set);
            if (select(fd + 1, &set, nullptr, nullptr, &wait) <= 0)
                continue;
            char buffer[4096];
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            pending.append(buffer, static_cast<size_t>(n));
            return true;
        }
        return false;
    }
    // Pauses, watching for the client to close the connection meanwhile;
    // false when it did or the test ends.
    bool Pause(int fd, std::chrono::milliseconds pause) {
        for (auto until = Clock::now() + pause; Clock::now() < until;) {
            if (fStopping)
                return false;
            timeval wait{0, 10000};
            fd_set set;
            FD_ZERO(&set);
            FD_SET(fd, &set);
            char byte;
            if (select(fd + 1, &set, nullptr, nullptr, &wait) > 0 &&
                recv(fd, &byte, 1, MSG_PEEK) <= 0)
                return false;
        }
        return true;
    }
    void Serve(int fd, size_t index) {
        std::string pending;
        bool open = true;
        while (open && ReadRequest(fd, pending)) {
            {
                std::lock_guard<std::mutex> lock(fMutex);
                ++fRequests[index];
            }
            for (const Step& step : fSteps) {
                send(fd, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
                if (!Pause(fd, step.pause)) {
                    open = false;
                    break;
                }
            }
        }
        if (!fStopping) {
            std::lock_guard<std::mutex> lock(fMutex);
            ++fClosed;
        }
        close(fd);
    }

    std::vector<Step> fSteps;
    int fListener = -1;
    int fPort = 0;
    std::atomic<bool> fStopping{false};
    std::thread fAcceptor;
    std::vector<std::thread> fConnections;
    mutable std::mutex fMutex;
    std::vector<int> fRequests;
    std::vector<std::string> fHeads;
    size_t fClosed = 0;
};

// The facade pointed at the raw server with the idle limit given, set back
// to the usual one at the end.
class IdleLimit {
public:
    IdleLimit(TCorvantis* facade, int seconds) : fFacade(facade) {
        facade->GetProxy().SetIdleLimit(seconds);
    }
    ~IdleLimit() { fFacade->GetProxy().SetIdleLimit(LayonetServiceSoapProxy::kDefaultIdleSeconds); }

private:
    TCorvantis* fFacade;
};

} // namespace

// Cut replies fail at once, long before the server would give up on them,
// and the next call has a connection of its own. The parser
// never sees a byte past the declared end, so a reply is refused alike
// whether the bytes beyond came with the head or later.
TEST_F(ClientTest, AReplyCutShortOnAKeptConnectionFailsAtOnce) {
    const std::string reply = NameReply();
    const std::string cut = reply.substr(0, 150);
    struct CutCase {
        const char* name;
        std::vector<Step> steps;
    };
    const CutCase cases[] = {
        {"declared length ends early", {{LengthHeader(150) + cut}}},
        {"declared length, the cut part sent in two",
         {{LengthHeader(150) + cut.substr(0, 60), 200ms}, {cut.substr(60)}}},
        {"declared length ends early, the rest of the envelope in the same write",
         {{LengthHeader(150) + reply}}},
        {"declared length ends early, the rest of the envelope in a later write",
         {{LengthHeader(150) + cut, 200ms}, {reply.substr(150)}}},
        {"declared length ends early, head and all of the envelope apart",
         {{LengthHeader(150), 200ms}, {reply}}},
        {"last chunk early", {{Header("Transfer-Encoding: chunked") + Chunk(cut) + Chunk("")}}},
        {"declared length of nothing", {{LengthHeader(0)}}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer raw(c.steps);
        TCorvantis* f = Facade(raw.URL());
        // The idle limit is far off: only the reply's own end can stop the call.
        IdleLimit limit(f, 60);
        const auto start = Clock::now();
        PMString name = f->GetItemNameByID(kItem);
        EXPECT_LT(Clock::now() - start, 10s);
        EXPECT_TRUE(name.IsEmpty()) << Text(name);
        EXPECT_TRUE(f->LastCallFailed());
        // The next call starts on a new connection.
        f->GetItemNameByID(kItem);
        EXPECT_EQ(raw.RequestsPerConnection(), (std::vector<int>{1, 1}));
    }
}

// Whole replies, by length and in chunks, are read; though the server keeps
// its connections open, each call asks it to close ("Connection: close"),
// has a connection of its own and closes it.
TEST_F(ClientTest, EachCallHasAConnectionOfItsOwnThoughTheServerKeepsThem) {
    const std::string reply = NameReply();
    const std::vector<Step> framings[] = {
        {{LengthHeader(reply.size()) + reply}},
        {{Header("Transfer-Encoding: chunked") + Chunk(reply.substr(0, 100)) +
          Chunk(reply.substr(100)) + Chunk("")}},
    };
    for (const auto& steps : framings) {
        RawServer raw(steps);
        TCorvantis* f = Facade(raw.URL());
        IdleLimit limit(f, 60);
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
        EXPECT_EQ(raw.RequestsPerConnection(), (std::vector<int>{1, 1}));
        const std::vector<std::string> heads = raw.Heads();
        ASSERT_EQ(heads.size(), 2u);
        for (const std::string& head : heads) {
            EXPECT_NE(head.find("\r\nConnection: close\r\n"), std::string::npos) << head;
            EXPECT_EQ(head.find("keep-alive"), std::string::npos) << head;
        }
        for (auto until = Clock::now() + 5s; !raw.ClientClosedAll() && Clock::now() < until;)
            std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(raw.ClientClosedAll());
    }
}

// A reply whose envelope has come whole while its framing still owes bytes
// (a chunk or a declared length longer than what is sent, on a connection
// the server keeps open) is read at once whichever the framing; what the
// framing owes and has already come changes nothing.
TEST_F(ClientTest, AReplyEndsAtItsEnvelopeWhateverItsFramingOwes) {
    const std::string reply = NameReply();
    const std::string chunked = Header("Transfer-Encoding: chunked");
    struct OwedCase {
        const char* name;
        std::vector<Step> steps;
    };
    const OwedCase cases[] = {
        {"one chunk 4,096 bytes longer than the envelope",
         {{chunked + ChunkHead(reply.size() + 4096) + reply, 60s}}},
        {"a declared length 1,000 bytes too long",
         {{LengthHeader(reply.size() + 1000) + reply, 60s}}},
        {"the last chunk late", {{chunked + Chunk(reply), 60s}, {Chunk("")}}},
        {"a line break after the envelope, within the declared length",
         {{LengthHeader(reply.size() + 2) + reply + "\r\n"}}},
        {"a chunk after the envelope's", {{chunked + Chunk(reply) + Chunk("\r\n") + Chunk("")}}},
    };
    for (const OwedCase& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer raw(c.steps);
        TCorvantis* f = Facade(raw.URL());
        // Far off: only the reply's own end may end the call.
        IdleLimit limit(f, 20);
        const auto start = Clock::now();
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
        EXPECT_FALSE(f->LastCallFailed());
        EXPECT_LT(Clock::now() - start, 10s);
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
        EXPECT_EQ(raw.RequestsPerConnection(), (std::vector<int>{1, 1}));
    }
}

// The body of a reply that fails by its status ends where its framing says,
// on a connection the server keeps open: at its declared length, however its
// packets fall, or at its last chunk. The call ends at once with the status
// and the fault record of the status line and the body.
TEST_F(ClientTest, AFailedStatusBodyEndsWhereItsFramingSays) {
    const std::string page = "<html><body>No such service</body></html>";
    const std::string notFound = "404 Not Found";
    struct FramedCase {
        const char* name;
        std::vector<Step> steps;
    };
    const FramedCase cases[] = {
        {"declared length, with the head", {{LengthHeader(page.size(), notFound) + page, 60s}}},
        {"declared length, the body later",
         {{LengthHeader(page.size(), notFound), 200ms}, {page, 60s}}},
        {"declared length, the body in two",
         {{LengthHeader(page.size(), notFound) + page.substr(0, 10), 200ms},
          {page.substr(10), 60s}}},
        {"in chunks",
         {{Header("Transfer-Encoding: chunked", notFound) + Chunk(page) + Chunk(""), 60s}}},
    };
    for (const FramedCase& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer raw(c.steps);
        // A proxy of its own, so that the fault record stays to be read.
        LayonetServiceSoapProxy proxy;
        // Far off: only the body's own end may end the call.
        proxy.SetIdleLimit(60);
        const std::string endpoint = raw.URL() + "pressvane/services/layonetservice.asmx";
        _ns1__GetItemNameByID request;
        request.itemID = L"{A1B2C3D4-0000-4000-8000-000000000013}";
        _ns1__GetItemNameByIDResponse response;
        const auto start = Clock::now();
        EXPECT_EQ(proxy.GetItemNameByID(endpoint.c_str(), nullptr, &request, response), 404);
        EXPECT_LT(Clock::now() - start, 10s);
        ASSERT_NE(proxy.soap_fault(), nullptr);
        EXPECT_STREQ(proxy.soap_fault_string(), "HTTP/1.1 404 Not Found");
        EXPECT_STREQ(proxy.soap_fault_detail(), page.c_str());
        for (auto until = Clock::now() + 5s; !raw.ClientClosedAll() && Clock::now() < until;)
            std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(raw.ClientClosedAll());
    }
}

// A reply that fails whole (a SOAP Fault, or a body that holds neither the
// reply element nor a fault) while its framing owes bytes, on a connection
// the server keeps open, gets at once the answer it gets framed whole, as a
// whole reply whose framing owes bytes does, and its connection is closed.
TEST_F(ClientTest, AFailedReplyEndsAtItsEnvelopeWhateverItsFramingOwes) {
    const std::string fault = FaultReply();
    const std::string other = Envelope("<ns1:Unasked xmlns:ns1=\"urn:elsewhere\"/>");
    const std::string error = "500 Internal Server Error";
    struct OwedCase {
        const char* name;
        std::vector<Step> steps;
        std::string whole; // the same reply framed whole
    };
    const OwedCase cases[] = {
        {"a Fault in one chunk 4,096 bytes longer than its envelope",
         {{Header("Transfer-Encoding: chunked", error) + ChunkHead(fault.size() + 4096) + fault,
           60s}},
         LengthHeader(fault.size(), error) + fault},
        {"a Fault whose last chunk is late",
         {{Header("Transfer-Encoding: chunked", error) + Chunk(fault), 60s}, {Chunk("")}},
         LengthHeader(fault.size(), error) + fault},
        {"a Fault with a declared length 1,000 bytes too long",
         {{LengthHeader(fault.size() + 1000, error) + fault, 60s}},
         LengthHeader(fault.size(), error) + fault},
        {"neither reply nor Fault, in one chunk 4,096 bytes longer than its envelope",
         {{Header("Transfer-Encoding: chunked") + ChunkHead(other.size() + 4096) + other, 60s}},
         LengthHeader(other.size()) + other},
    };
    for (const OwedCase& c : cases) {
        SCOPED_TRACE(c.name);
        int answer = 0;
        {
            RawServer whole({{c.whole}});
            TCorvantis* f = Facade(whole.URL());
            f->GetItemNameByID(kItem);
            answer = f->GetLastCallResult();
            ASSERT_NE(answer, 0);
        }
        RawServer raw(c.steps);
        TCorvantis* f = Facade(raw.URL());
        // Far off: only the reply's own end may end the call.
        IdleLimit limit(f, 20);
        for (int call = 0; call < 2; ++call) {
            const auto start = Clock::now();
            EXPECT_TRUE(f->GetItemNameByID(kItem).IsEmpty());
            EXPECT_LT(Clock::now() - start, 10s);
            EXPECT_EQ(f->GetLastCallResult(), answer);
        }
        // Each call had a connection of its own, and the client let both go.
        EXPECT_EQ(raw.RequestsPerConnection(), (std::vector<int>{1, 1}));
        for (auto until = Clock::now() + 5s; !raw.ClientClosedAll() && Clock::now() < until;)
            std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(raw.ClientClosedAll());
    }
}

// A reply that stops coming, or that trickles (here a byte every 50 ms,
// which restarts any wait for the next byte), fails the call at the idle
// limit and the connection is dropped; one that keeps moving at a real rate,
// more slowly than the whole limit allows, is read to its end.
TEST_F(ClientTest, TheIdleLimitCutsAStallOrATrickleButNotASlowReply) {
    const std::string reply = NameReply();
    const std::vector<Step> failing[] = {
        {{LengthHeader(reply.size()) + reply.substr(0, 150), 60s}},
        InPieces(LengthHeader(reply.size()), reply, 1, 50ms),
    };
    for (const auto& steps : failing) {
        RawServer raw(steps);
        TCorvantis* f = Facade(raw.URL());
        IdleLimit limit(f, 1);
        const auto start = Clock::now();
        EXPECT_TRUE(f->GetItemNameByID(kItem).IsEmpty());
        EXPECT_TRUE(f->LastCallFailed());
        EXPECT_LT(Clock::now() - start, 20s);
        // The client has let the connection go.
        for (auto until = Clock::now() + 5s; !raw.ClientClosedAll() && Clock::now() < until;)
            std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(raw.ClientClosedAll());
    }
    {
        // 1,100 bytes every 300 ms, some 13 KB in all: about four seconds
        // against a limit of two.
        const std::string name(12000, 'x');
        const std::string slow = NameReply(name);
        RawServer raw(InPieces(LengthHeader(slow.size()), slow, 1100, 300ms));
        TCorvantis* f = Facade(raw.URL());
        IdleLimit limit(f, 2);
        const auto start = Clock::now();
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), name);
        EXPECT_FALSE(f->LastCallFailed());
        EXPECT_GT(Clock::now() - start, 3s);
    }
}

// Session calls carry the idle limit from the start, and it survives the
// context's restart at log-out.
TEST_F(ClientTest, SessionCallsHaveTheIdleLimit) {
    TCorvantis* f = Facade();
    EXPECT_EQ(f->GetProxy().recv_timeout, LayonetServiceSoapProxy::kDefaultIdleSeconds);
    EXPECT_EQ(f->GetProxy().send_timeout, LayonetServiceSoapProxy::kDefaultIdleSeconds);
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(f->LogOut());
    EXPECT_EQ(f->GetProxy().recv_timeout, LayonetServiceSoapProxy::kDefaultIdleSeconds);
}

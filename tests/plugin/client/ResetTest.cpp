// A server, or a balancer in front of it, that takes a request and then
// resets the connection without an answer. Over TLS the call's writes after
// the reset (the rest of a large request, the closing alert) meet a socket
// the peer has reset: the call ends with its failure, the process lives, the
// host's signal settings are as they were, and the next call on the same
// context works. A download from such a server ends as failed.
#include "ClientTestSupport.h"

#include "MTTransfer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");

// Where the server resets a connection.
enum class Cut {
    kNever,     // the request is read whole and answered with the whole reply
    kHandshake, // right after the handshake, before reading a byte
    kHeadBytes, // after the first 40 bytes of the request
    kHead,      // after the request's head
    kHalfBody,  // after the head and half the body
    kRequest,   // after the whole request
    kHalfReply, // after the whole request, the reply's head and half its body
};

constexpr size_t kHeadBytes = 40;

// One connection as the server saw it: the request's head and declared body
// length (0 until its head was read), the request bytes it read, and whether
// it reset the connection.
struct Served {
    size_t head = 0;
    size_t body = 0;
    size_t read = 0;
    bool reset = false;
};

// The request bytes the server reads before it resets at the cut.
size_t ReadBefore(Cut cut, const Served& s) {
    switch (cut) {
    case Cut::kHandshake:
        return 0;
    case Cut::kHeadBytes:
        return kHeadBytes;
    case Cut::kHead:
        return s.head;
    case Cut::kHalfBody:
        return s.head + s.body / 2;
    default:
        return s.head + s.body;
    }
}

struct SslDeleter {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// An accepted connection; closed at the end, by a reset when asked for.
class Accepted {
public:
    explicit Accepted(int fd) : fFd(fd) {}
    ~Accepted() {
        if (fReset) {
            const linger abort{1, 0};
            setsockopt(fFd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        close(fFd);
    }
    Accepted(const Accepted&) = delete;
    Accepted& operator=(const Accepted&) = delete;
    int Fd() const { return fFd; }
    void ResetOnClose() { fReset = true; }

private:
    int fFd;
    bool fReset = false;
};

// A TLS server on 127.0.0.1 with the loopback server's certificate. It
// serves its connections in turn, each by the next cut (then by kNever),
// reading exactly the request bytes the cut names and answering every
// request it reads whole with the same reply. Its receive buffer is held
// small, so a request's bytes it has not read wait on the client's side.
class ResettingTlsServer {
public:
    ResettingTlsServer(const fs::path& certificates, std::string reply, std::vector<Cut> cuts)
        : fReply(std::move(reply)), fCuts(std::move(cuts)) {
        fCtx = TestServerContext("layonix-reset", certificates);
        fListener = ListenOnLoopback(8, fPort);
        const int small = 64 << 10;
        setsockopt(fListener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        fThread = std::thread([this] { Run(); });
    }
    ~ResettingTlsServer() {
        shutdown(fListener, SHUT_RDWR);
        fThread.join();
        close(fListener);
    }
    ResettingTlsServer(const ResettingTlsServer&) = delete;
    ResettingTlsServer& operator=(const ResettingTlsServer&) = delete;

    std::string URL() const { return "https://127.0.0.1:" + std::to_string(fPort) + "/"; }
    // The connections seen once count of them have ended, or as many as have
    // after ten seconds.
    std::vector<Served> Connections(size_t count) const {
        std::unique_lock<std::mutex> lock(fMutex);
        fEnded.wait_for(lock, std::chrono::seconds(10), [&] { return fServed.size() >= count; });
        return fServed;
    }

private:
    void Run() {
        // The server's own writes to a client that has gone must not end the
        // test.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        for (size_t n = 0;; ++n) {
            const int fd = accept(fListener, nullptr, nullptr);
            if (fd < 0)
                return;
            Served served;
            {
                Accepted connection(fd);
                std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(fCtx.get()));
                std::string request;
                Serve(connection, ssl.get(), n < fCuts.size() ? fCuts[n] : Cut::kNever, served,
                      request);
                served.read = request.size();
                ERR_clear_error();
            }
            {
                std::lock_guard<std::mutex> lock(fMutex);
                fServed.push_back(served);
            }
            fEnded.notify_all();
        }
    }

    // Reads exactly count request bytes, fewer only when the client ends.
    static bool Read(SSL* ssl, size_t count, std::string& request) {
        char buffer[64 << 10];
        for (size_t left = count; left > 0;) {
            const int n = SSL_read(ssl, buffer, static_cast<int>(std::min(left, sizeof buffer)));
            if (n <= 0)
                return false;
            request.append(buffer, static_cast<size_t>(n));
            left -= static_cast<size_t>(n);
        }
        return true;
    }

    // Serves one connection by its cut; the request holds the bytes read.
    void Serve(Accepted& connection, SSL* ssl, Cut cut, Served& served,
               std::string& request) const {
        timeval wait{5, 0};
        setsockopt(connection.Fd(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        // What is sent goes out at once, so that the reset cannot drop it.
        const int on = 1;
        setsockopt(connection.Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        SSL_set_fd(ssl, connection.Fd());
        if (SSL_accept(ssl) != 1)
            return;
        const auto reset = [&] {
            connection.ResetOnClose();
            served.reset = true;
        };
        if (cut == Cut::kHandshake)
            return reset();
        if (cut == Cut::kHeadBytes) {
            if (Read(ssl, kHeadBytes, request))
                reset();
            return;
        }
        // The head a byte at a time, so that nothing after it is read.
        while (request.size() < 4 || request.compare(request.size() - 4, 4, "\r\n\r\n") != 0)
            if (!Read(ssl, 1, request))
                return;
        served.head = request.size();
        const size_t at = request.find("Content-Length: ");
        served.body = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
        if (cut == Cut::kHead)
            return reset();
        if (!Read(ssl, served.body / 2, request))
            return;
        if (cut == Cut::kHalfBody)
            return reset();
        if (!Read(ssl, served.head + served.body - request.size(), request))
            return;
        if (cut == Cut::kRequest)
            return reset();
        if (cut == Cut::kHalfReply) {
            const size_t head = fReply.find("\r\n\r\n") + 4;
            const std::string part = fReply.substr(0, head + (fReply.size() - head) / 2);
            if (SSL_write(ssl, part.data(), static_cast<int>(part.size())) > 0)
                reset();
            return;
        }
        SSL_write(ssl, fReply.data(), static_cast<int>(fReply.size()));
        // On until the client ends the connection.
        char buffer[4096];
        while (SSL_read(ssl, buffer, sizeof buffer) > 0) {
        }
    }

    std::string fReply;
    std::vector<Cut> fCuts;
    SslCtxPtr fCtx;
    int fListener = -1;
    int fPort = 0;
    std::thread fThread;
    mutable std::mutex fMutex;
    mutable std::condition_variable fEnded;
    std::vector<Served> fServed;
};

// The host's SIGPIPE settings as the calling thread sees them.
struct SignalState {
    void (*handler)(int) = nullptr;
    int flags = 0;
    std::vector<int> blocked; // every signal the thread's mask holds
    bool pipePending = false;
    bool operator==(const SignalState&) const = default;
};

void PrintTo(const SignalState& s, std::ostream* os) {
    *os << "{handler " << reinterpret_cast<void*>(s.handler) << ", flags " << s.flags
        << ", blocked";
    for (int n : s.blocked)
        *os << ' ' << n;
    *os << (s.pipePending ? ", SIGPIPE pending}" : ", nothing pending}");
}

SignalState Signals() {
    SignalState s;
    struct sigaction action {};
    sigaction(SIGPIPE, nullptr, &action);
    s.handler = action.sa_handler;
    s.flags = action.sa_flags;
    sigset_t mask;
    sigemptyset(&mask);
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    for (int n = 1; n < NSIG; ++n)
        if (sigismember(&mask, n) == 1)
            s.blocked.push_back(n);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    s.pipePending = sigismember(&pending, SIGPIPE) == 1;
    return s;
}

// SIGPIPE blocked in the test's thread, and, when asked, one pending; at the
// end one left pending is taken before the mask is put back.
class CallerBlocksPipe {
public:
    explicit CallerBlocksPipe(bool raise) {
        sigemptyset(&fPipe);
        sigaddset(&fPipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &fPipe, &fPrevious);
        if (raise)
            pthread_kill(pthread_self(), SIGPIPE);
    }
    ~CallerBlocksPipe() {
        const timespec now{0, 0};
        sigtimedwait(&fPipe, nullptr, &now);
        pthread_sigmask(SIG_SETMASK, &fPrevious, nullptr);
    }
    CallerBlocksPipe(const CallerBlocksPipe&) = delete;
    CallerBlocksPipe& operator=(const CallerBlocksPipe&) = delete;

private:
    sigset_t fPipe;
    sigset_t fPrevious;
};

// The proxy's TLS as the facade sets it up, trusting the loopback server's
// authority.
void SetUpTls(LayonetServiceSoapProxy& proxy, const std::string& caFile) {
    soap_ssl_init();
    ASSERT_EQ(soap_ssl_client_context(&proxy,
                                      SOAP_SSL_DEFAULT | SOAP_TLSv1_0 | SOAP_TLSv1_1 | SOAP_TLSv1_2,
                                      nullptr, nullptr, caFile.c_str(), nullptr, nullptr),
              SOAP_OK);
}

// The length of a request field whose second half cannot all wait in the
// socket buffers (the client's send buffer grows up to the system's largest,
// the server's receive buffer is held small), so that the client is still
// writing when the server resets after the first half.
size_t LargeFieldLength() {
    size_t largest = 4 << 20;
    std::ifstream sizes("/proc/sys/net/ipv4/tcp_wmem");
    size_t least = 0, initial = 0, most = 0;
    if (sizes >> least >> initial >> most)
        largest = most;
    return std::max<size_t>(4 << 20, 2 * (largest + (1 << 20)));
}

} // namespace

// On one proxy, over TLS, for each point the server resets at: a good call,
// the reset call, a good call. The reset call ends with its failure and
// leaves the thread's SIGPIPE settings as they were, nothing pending.
TEST_F(ClientTest, ACallTheServerResetsFailsAndTheNextCallWorks) {
    const fs::path certificates = fs::path(server.CAFile()).parent_path();
    const std::wstring large(LargeFieldLength(), L'x');
    const struct {
        const char* name;
        Cut cut;
        const std::wstring& itemID;
        int result;
    } rows[] = {
        {"the handshake", Cut::kHandshake, kNameItemID, SOAP_EOF},
        {"40 bytes of the head", Cut::kHeadBytes, kNameItemID, SOAP_EOF},
        {"the head", Cut::kHead, kNameItemID, SOAP_EOF},
        {"half the body", Cut::kHalfBody, kNameItemID, SOAP_EOF},
        {"half the body of a large request", Cut::kHalfBody, large, SOAP_EOF},
        {"the whole request", Cut::kRequest, kNameItemID, SOAP_EOF},
        {"half the reply", Cut::kHalfReply, kNameItemID, SOAP_EOF},
    };
    LayonetServiceSoapProxy proxy;
    SetUpTls(proxy, server.CAFile());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ResettingTlsServer tls(certificates, NameHttpReply(), {Cut::kNever, row.cut, Cut::kNever});
        const std::string endpoint = tls.URL() + kServicePath;
        EXPECT_EQ(CallName(proxy, endpoint), SOAP_OK);
        const SignalState before = Signals();
        EXPECT_EQ(CallName(proxy, endpoint, row.itemID), row.result);
        const SignalState after = Signals();
        EXPECT_EQ(after, before);
        EXPECT_FALSE(after.pipePending);
        EXPECT_EQ(CallName(proxy, endpoint), SOAP_OK);
        const std::vector<Served> served = tls.Connections(3);
        ASSERT_EQ(served.size(), 3u);
        EXPECT_FALSE(served[0].reset);
        EXPECT_TRUE(served[1].reset);
        EXPECT_EQ(served[1].read, ReadBefore(row.cut, served[1]));
        EXPECT_FALSE(served[2].reset);
    }
}

// A caller that blocks SIGPIPE itself keeps it blocked; a SIGPIPE pending
// before the call stays pending, and the call leaves none of its own.
TEST_F(ClientTest, AResetCallKeepsTheCallersBlockedAndPendingSignal) {
    LayonetServiceSoapProxy proxy;
    SetUpTls(proxy, server.CAFile());
    for (const bool pendingBefore : {false, true}) {
        SCOPED_TRACE(pendingBefore ? "one pending before" : "none pending before");
        ResettingTlsServer tls(fs::path(server.CAFile()).parent_path(), NameHttpReply(),
                               {Cut::kRequest, Cut::kNever});
        const std::string endpoint = tls.URL() + kServicePath;
        CallerBlocksPipe blocked(pendingBefore);
        const SignalState before = Signals();
        ASSERT_EQ(before.pipePending, pendingBefore);
        EXPECT_EQ(CallName(proxy, endpoint), SOAP_EOF);
        EXPECT_EQ(Signals(), before);
        EXPECT_EQ(CallName(proxy, endpoint), SOAP_OK);
        EXPECT_EQ(Signals(), before);
        const std::vector<Served> served = tls.Connections(2);
        ASSERT_EQ(served.size(), 2u);
        EXPECT_TRUE(served[0].reset);
    }
}

// Through the facade: the call the server resets after the whole request
// fails with its code, and the calls around it work.
TEST_F(ClientTest, TheFacadeSurvivesAServerThatResetsAfterTheRequest) {
    SetCAFile(server.CAFile());
    ResettingTlsServer tls(fs::path(server.CAFile()).parent_path(), NameHttpReply(),
                           {Cut::kNever, Cut::kRequest, Cut::kNever});
    TCorvantis* f = Facade(tls.URL());
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    EXPECT_EQ(f->GetLastCallResult(), SOAP_OK);
    const SignalState before = Signals();
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "");
    EXPECT_EQ(f->GetLastCallResult(), SOAP_EOF);
    EXPECT_EQ(Signals(), before);
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    EXPECT_EQ(f->GetLastCallResult(), SOAP_OK);
    const std::vector<Served> served = tls.Connections(3);
    ASSERT_EQ(served.size(), 3u);
    EXPECT_TRUE(served[1].reset);
}

// A download over https that the server resets halfway through its reply
// fails and leaves no file.
TEST_F(ClientTest, ADownloadTheServerResetsFails) {
    SetCAFile(server.CAFile());
    const std::string body(64 << 10, 'f');
    ResettingTlsServer tls(fs::path(server.CAFile()).parent_path(),
                           "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                           "Content-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body,
                           {Cut::kHalfReply});
    const fs::path local = cache / "reset" / "file.bin";
    fs::create_directories(local.parent_path());
    const SignalState before = Signals();
    EXPECT_FALSE(
        MTTransfer().Download(PMString(tls.URL() + "files/file.bin"), PMString(local.string())));
    EXPECT_EQ(Signals(), before);
    EXPECT_FALSE(fs::exists(local));
    const std::vector<Served> served = tls.Connections(1);
    ASSERT_EQ(served.size(), 1u);
    EXPECT_TRUE(served[0].reset);
}

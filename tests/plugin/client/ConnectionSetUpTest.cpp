// A server that takes the connection and then says nothing, over HTTP, or
// over HTTPS without ever answering the TLS greeting, or that never takes
// the connection at all: a service call and a download each fail within
// about their window and let go, instead of holding the host for as long as
// the server keeps it open or the system retries.
#include "ClientTestSupport.h"

#include "MTTransfer.h"
#include "RawFileServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");

// A connection taken and never answered: the server only waits for the
// client to leave, and gives up long after the one-second window.
Reply Silence() {
    return Reply{{{"", 60s}}};
}

const struct SetUpCase {
    const char* name;
    bool tls;
} kSetUpCases[] = {{"http", false}, {"https", true}};

// The progress rule's window for one test, set back at the end.
class ProgressWindow {
public:
    explicit ProgressWindow(int seconds) { MTTransfer::SetProgressWindow(seconds); }
    ~ProgressWindow() { MTTransfer::SetProgressWindow(MTTransfer::kProgressWindowSeconds); }
};

// A server whose queue of connections is full and that never takes one:
// the system drops each new greeting, and the client's system would retry it
// for some two minutes. The server gives up after a while by closing its
// socket, which refuses the next retry.
class FullServer {
public:
    FullServer() {
        fListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length);
        fPort = ntohs(address.sin_port);
        listen(fListener, 0);
        // Connections of our own that nobody takes fill the queue.
        for (int i = 0; i < 4; ++i) {
            const int fill = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            connect(fill, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fFills.push_back(fill);
        }
        pollfd first{fFills.front(), POLLOUT, 0};
        poll(&first, 1, 2000);
        fThread = std::thread([this] {
            std::unique_lock lock(fMutex);
            fGaveUp =
                !fDone.wait_for(lock, std::chrono::seconds(8), [this] { return fClientDone; });
            close(fListener);
        });
    }
    ~FullServer() {
        ClientLeft();
        for (int fill : fFills)
            close(fill);
    }
    std::string RootURL(bool tls) const {
        return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(fPort) + "/";
    }
    // Tells the server the client is done; whether it was before the server
    // gave up.
    bool ClientLeft() {
        {
            std::lock_guard lock(fMutex);
            fClientDone = true;
        }
        fDone.notify_all();
        if (fThread.joinable())
            fThread.join();
        return !fGaveUp;
    }

private:
    int fListener = -1;
    int fPort = 0;
    std::vector<int> fFills;
    std::mutex fMutex;
    std::condition_variable fDone;
    bool fClientDone = false;
    bool fGaveUp = false;
    std::thread fThread;
};

} // namespace

TEST_F(ClientTest, AServiceCallToAServerThatSaysNothingFailsWithinTheIdleLimit) {
    for (const SetUpCase& c : kSetUpCases) {
        SCOPED_TRACE(c.name);
        RawFileServer raw(Silence());
        TCorvantis* f = Facade(raw.RootURL(c.tls));
        f->GetProxy().SetIdleLimit(1);
        PMString name = f->GetItemNameByID(kItem);
        f->GetProxy().SetIdleLimit(LayonetServiceSoapProxy::kDefaultIdleSeconds);
        EXPECT_TRUE(name.IsEmpty()) << Text(name);
        EXPECT_TRUE(f->LastCallFailed());
        // The client gave up, not the server.
        EXPECT_TRUE(raw.ClientLeft());
    }
    // The facade goes on with a server that answers.
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(Text(Facade()->GetItemNameByID(kItem)), "Catalogue");
}

TEST_F(ClientTest, AServiceCallToAServerThatNeverTakesTheConnectionFailsWithinTheIdleLimit) {
    for (const SetUpCase& c : kSetUpCases) {
        SCOPED_TRACE(c.name);
        FullServer full;
        TCorvantis* f = Facade(full.RootURL(c.tls));
        f->GetProxy().SetIdleLimit(1);
        PMString name = f->GetItemNameByID(kItem);
        f->GetProxy().SetIdleLimit(LayonetServiceSoapProxy::kDefaultIdleSeconds);
        EXPECT_TRUE(name.IsEmpty()) << Text(name);
        EXPECT_TRUE(f->LastCallFailed());
        EXPECT_TRUE(full.ClientLeft());
    }
    // The facade goes on with a server that answers.
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(Text(Facade()->GetItemNameByID(kItem)), "Catalogue");
}

TEST_F(ClientTest, ADownloadFromAServerThatSaysNothingFailsWithinTheWindow) {
    ProgressWindow window(1);
    for (const SetUpCase& c : kSetUpCases) {
        SCOPED_TRACE(c.name);
        RawFileServer raw(Silence());
        const fs::path local = cache / "silent" / "photo.png";
        fs::create_directories(local.parent_path());
        MTTransfer transfer;
        EXPECT_FALSE(transfer.Download(PMString(raw.RootURL(c.tls) + "files/photo.png"),
                                       PMString(local.string())));
        // Counted as a stall, so a run asks that server for nothing more.
        EXPECT_TRUE(transfer.Stalled());
        EXPECT_TRUE(raw.ClientLeft());
        EXPECT_FALSE(fs::exists(local));
    }
}

TEST_F(ClientTest, ADownloadFromAServerThatNeverTakesTheConnectionFailsWithinTheWindow) {
    ProgressWindow window(1);
    for (const SetUpCase& c : kSetUpCases) {
        SCOPED_TRACE(c.name);
        FullServer full;
        const fs::path local = cache / "full" / "photo.png";
        fs::create_directories(local.parent_path());
        MTTransfer transfer;
        EXPECT_FALSE(transfer.Download(PMString(full.RootURL(c.tls) + "files/photo.png"),
                                       PMString(local.string())));
        EXPECT_TRUE(transfer.Stalled());
        EXPECT_TRUE(full.ClientLeft());
        EXPECT_FALSE(fs::exists(local));
    }
}

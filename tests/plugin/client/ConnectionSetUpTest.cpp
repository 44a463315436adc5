// A server that takes the connection and then says nothing, over HTTP, or
// over HTTPS without ever answering the TLS greeting: a service call and a
// download each fail within about their window and let the connection go,
// instead of holding the host for as long as the server keeps it open.
#include "ClientTestSupport.h"

#include "MTTransfer.h"
#include "RawFileServer.h"

#include <chrono>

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

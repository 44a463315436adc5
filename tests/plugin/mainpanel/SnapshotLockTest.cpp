// Snapshots uploaded as an item's preview, the InCopy page locks after a
// load and the page check-out, against the loopback server.
#include "MTButtonEvents.h"
#include "MTMainPanelLinks.h"
#include "MainPanelFixture.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using host::model::Application;
namespace cmd = host::model::cmd;

namespace {

// Fixture for documents, snapshots and locks. It has no SetUp of its own, so each test opens the
// project or picks an edition itself. frames is filled only by MakeDocument, one frame per page.
class DocumentTest : public MainPanelTest {
protected:
    void TearDown() override {
        Application::Get().Reset();
        MainPanelTest::TearDown();
    }
    // A front document of two pages, each with one frame; the pages linked
    // to Page 1 and Page 2 of the fixtures.
    void MakeDocument() {
        cmd::DocumentSetup setup;
        setup.pages = 2;
        doc = Application::Get().NewDocument(setup);
        auto& db = *doc->GetDataBase();
        auto pages = host::model::Pages(db);
        UID layer = host::model::SpreadLayerFor(db, host::model::SpreadOf(db, pages[0]),
                                                Application::Get().ActiveLayer(doc));
        frames[0] = cmd::NewTextFrame(db, layer, PMRect(50, 50, 200, 200));
        UID layer2 = host::model::SpreadLayerFor(db, host::model::SpreadOf(db, pages[1]),
                                                 Application::Get().ActiveLayer(doc));
        // The second frame is placed relative to page 2's bounds in its spread. A page left edge L
        // gives a frame from L+50 to L+200, and the same applies vertically.
        PMRect second = host::model::BoundsInSpread(db, pages[1]);
        frames[1] = cmd::NewTextFrame(
            db, layer2,
            PMRect(second.Left() + 50, second.Top() + 50, second.Left() + 200, second.Top() + 200));
        cmd::SetLabel(UIDList(UIDRef(&db, pages[0])), PMString("CorvantisID"), Item(0x15));
        cmd::SetLabel(UIDList(UIDRef(&db, pages[1])), PMString("CorvantisID"), Item(0x16));
    }
    double Opacity(int i) const {
        // A frame with no opacity attribute reads as 100, so an unlocked frame shows full opacity.
        // Locked frames read 40.
        return doc->GetDataBase()->Find(frames[i])->attrs.GetOr<double>(host::model::prop::kOpacity,
                                                                        100.0);
    }
    IDocument* doc = nullptr;
    UID frames[2];
};

TEST_F(DocumentTest, InCopyLocksThePagesTheUserHasNotCheckedOut) {
    // The edition is chosen before the project opens. The first lock pass, run right after the
    // document is made, dims both pages.
    UseEdition(0x200);
    OpenProject();
    MakeDocument();
    MTButtonEvents::LockItemsInUncheckedPages();
    EXPECT_EQ(Opacity(0), 40.0);
    EXPECT_EQ(Opacity(1), 40.0);
    // anna checks Page 1 out: its items open up at full opacity.
    ASSERT_TRUE(
        fUser.SelectRow(kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1"));
    ASSERT_TRUE(fUser.Press(0x149784));
    EXPECT_EQ(Str(fUser.TextOf(0x149789)), "Owned by anna");
    // The lock pass is run again after the check-out, and only Page 1's frame returns to 100.
    MTButtonEvents::LockItemsInUncheckedPages();
    EXPECT_EQ(Opacity(0), 100.0);
    EXPECT_EQ(Opacity(1), 40.0);
    // Page 2 is bert's: anna's check-out is refused and it stays locked.
    host::Host::Get().Alerts().clear();
    ASSERT_TRUE(
        fUser.SelectRow(kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 2"));
    ASSERT_TRUE(fUser.Press(0x149784));
    // No lock pass follows the refused check-out, so Page 2 must still be at 40 from the earlier
    // pass.
    EXPECT_EQ(Opacity(1), 40.0);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kItemCouldNotBeCheckedOut"});
}

TEST_F(DocumentTest, ASnapshotBecomesTheTargetsPreview) {
    MakeDocument();
    // Queues the answer for dialog 277, which types name into field 0x149718 and presses OK.
    auto answerName = [](const char* name) {
        host::ui::QueueDialogAnswer(277, [name] {
            host::ui::ScriptedUser u;
            u.Type(0x149718, PMString(name));
            u.Press(kOKButtonWidgetID);
        });
    };
    answerName("cover");
    EXPECT_TRUE(
        MTMainPanelLinks::CreateSnapshot(kMTPanelWID, kMTTreeWID, Item(0x104), 0, Item(0x15)));
    // The JPEG is cached under the data directory's cache folder for the loopback host, named
    // after the typed name. djpeg exiting with 0 shows that it decodes.
    fs::path jpeg = fHost->DataDir() / "cache" / "127.0.0.1" / "Snapshots" / "cover.jpg";
    ASSERT_TRUE(fs::exists(jpeg));
    EXPECT_EQ(std::system(("djpeg " + jpeg.string() + " > /dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(FieldOf("AddMediaDocumentByteArray", "fileName"),
              std::vector<std::string>{"cover.jpg"});
    EXPECT_EQ(FieldOf("SetDataFieldValue", "fieldname"),
              std::vector<std::string>{"Preview Reference"});
}

TEST_F(DocumentTest, ASnapshotIsRefusedBeforeAnythingIsUploaded) {
    // No right on the folder: refused before the dialog.
    server.Fail(R"({"kind":"result","operation":"CheckRequestedPrivelege","result":false})");
    // This runs before MakeDocument and with no dialog answer queued. The refusal has to come from
    // the right check alone.
    EXPECT_FALSE(
        MTButtonEvents::CreateSnapshot(kMTPanelWID, kMTTreeWID, Item(0x104), 0, Item(0x15)));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"error 0x149700kNoPermissionStringKey"});
    MakeDocument();
    // A name that would leave the snapshots folder.
    for (const char* name : {"..", "a/b"}) {
        SCOPED_TRACE(name);
        host::Host::Get().Alerts().clear();
        host::ui::QueueDialogAnswer(277, [name] {
            host::ui::ScriptedUser u;
            u.Type(0x149718, PMString(name));
            u.Press(kOKButtonWidgetID);
        });
        EXPECT_FALSE(
            MTButtonEvents::CreateSnapshot(kMTPanelWID, kMTTreeWID, Item(0x104), 0, Item(0x15)));
        EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kNoValidNameStringKey"});
    }
    // None of the refused attempts above may reach the upload.
    EXPECT_TRUE(RequestsOf("AddMediaDocumentByteArray").empty());
    // A whole-document snapshot of a document without page items.
    Application::Get().Reset();
    Application::Get().NewDocument();
    host::Host::Get().Alerts().clear();
    host::ui::QueueDialogAnswer(277, [] { host::ui::ScriptedUser().Press(kOKButtonWidgetID); });
    // The fourth argument is 1 here, against 0 elsewhere. On a new document with no page items,
    // the call fails with one information alert.
    EXPECT_FALSE(
        MTButtonEvents::CreateSnapshot(kMTPanelWID, kMTTreeWID, Item(0x104), 1, Item(0x15)));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kMTButtonEvents26StringKey"});
    EXPECT_TRUE(RequestsOf("AddMediaDocumentByteArray").empty());
}

TEST_F(DocumentTest, DuplicatingWantsTheRightOnTheParent) {
    OpenProject();
    ASSERT_TRUE(
        fUser.SelectRow(kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1"));
    server.ClearRequests();
    // The right check answers false. The request must carry ItemText(0x14) as its item, and no
    // DuplicateItem request may follow.
    server.Fail(R"({"kind":"result","operation":"CheckRequestedPrivelege","result":false})");
    ASSERT_TRUE(fUser.Press(0x14972F));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"error 0x149700kNoPermissionStringKey"});
    EXPECT_EQ(FieldOf("CheckRequestedPrivelege", "itemID"),
              std::vector<std::string>{ItemText(0x14)});
    EXPECT_TRUE(RequestsOf("DuplicateItem").empty());
}

} // namespace

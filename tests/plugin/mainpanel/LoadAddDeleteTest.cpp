// The roads of loading, adding and deleting by template name, panel and
// front document, against the loopback server; what went over the wire tells
// which road was taken.
#include "MTButtonEvents.h"
#include "MainPanelFixture.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"

#include <filesystem>

namespace fs = std::filesystem;
using host::model::Application;

namespace {

const char* const kPage1 = "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1";

class RoadsTest : public MainPanelTest {
protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        OpenProject();
        ShowTree(kLBPanelWID, kLBTreeWID, Item(0x100), kCallerLibraryBrowser);
    }
    void TearDown() override {
        Application::Get().Reset();
        MainPanelTest::TearDown();
    }
    // An open document linked to the item.
    IDocument* OpenLinked(const std::string& itemId) {
        IDocument* doc = Application::Get().NewDocument();
        host::model::cmd::SetLabel(UIDList(doc->GetDocWorkSpace()), PMString("CorvantisID"),
                                   PMString(itemId));
        return doc;
    }
    std::vector<std::string> Published() const { return FieldOf("BuildPublishXml", "itemID"); }
    void Select(WidgetID tree, const char* row) {
        ASSERT_TRUE(fUser.SelectRow(tree, PMString(row))) << fUser.Error();
        host::Host::Get().Alerts().clear();
        server.ClearRequests();
    }
    // Presses the button with the row selected; answers the alerts shown.
    std::vector<std::string> Press(WidgetID button, WidgetID tree, const char* row) {
        Select(tree, row);
        EXPECT_TRUE(fUser.Press(button)) << fUser.Error();
        return Alerts();
    }
};

TEST_F(RoadsTest, LoadWithoutADocumentPublishesOrAsksForOne) {
    AddItem(R"({"id":"{A1B2C3D4-0000-4000-8000-000000000050}","parent":")" + ItemText(0x12) +
            R"(","master":"P_Document","name":"No master"})");
    OpenProject();
    struct Case {
        const char* row;
        const char* published; // "" : nothing
        const char* alert;     // "" : none
        bool refreshed;
    } cases[] = {
        {"Catalogue Book", "{A1B2C3D4-0000-4000-8000-000000000011}", "", true},
        // The server builds no job for these two: the load says it failed.
        {"Catalogue Book/Documents", "{A1B2C3D4-0000-4000-8000-000000000012}",
         "warning 0x149700kMTLoadFailedStringKey", true},
        {"Catalogue Book/Documents/Catalogue (EN)", "{A1B2C3D4-0000-4000-8000-000000000013}", "",
         true},
        {"Catalogue Book/Documents/No master", "", "warning 0x149700kNoMasterAssignedStringKey",
         false},
        {"Catalogue Book/Documents/Catalogue (EN)/Pages", "{A1B2C3D4-0000-4000-8000-000000000014}",
         "warning 0x149700kMTLoadFailedStringKey", true},
        // The page's "job" is a page rendering: the run makes nothing of it.
        {kPage1, "{A1B2C3D4-0000-4000-8000-000000000015}", "warning 0x149700kMTLoadFailedStringKey",
         true},
        {"Snippets/Price tag", "", "information 0x149700kMTButtonEvents10StringKey", true},
        {"Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1/Title", "",
         "warning 0x149700kLevelDeniedStringKey", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Select(kMTTreeWID, c.row);
        MTButtonEvents::LoadSelectedItem(kMTPanelWID, kMTTreeWID);
        auto published = Published();
        if (*c.published)
            EXPECT_EQ(published, std::vector<std::string>{c.published});
        else
            EXPECT_TRUE(published.empty());
        auto alerts = Alerts();
        if (*c.alert)
            EXPECT_EQ(alerts, std::vector<std::string>{c.alert});
        else
            EXPECT_TRUE(alerts.empty()) << testing::PrintToString(alerts);
        EXPECT_EQ(!RequestsOf("CheckIfItemExist").empty(), c.refreshed);
    }
}

// With a front document the object model builds the item into it: nothing is
// published, and a snippet is asked for by its own ID. The server has no
// rendering of this snippet to give, so the load says it failed.
TEST_F(RoadsTest, LoadWithADocumentBuildsIntoIt) {
    Application::Get().NewDocument();
    Select(kMTTreeWID, "Snippets/Price tag");
    MTButtonEvents::LoadSelectedItem(kMTPanelWID, kMTTreeWID);
    EXPECT_EQ(Published(), std::vector<std::string>{ItemText(0x21)}); // the snippet's render
    EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kMTLoadFailedStringKey"});
    // A soft text from the library: its pattern is fetched.
    Select(kLBTreeWID, "Soft texts/Welcome text");
    MTButtonEvents::LoadSelectedItem(kLBPanelWID, kLBTreeWID);
    EXPECT_EQ(FieldOf("FetchTextItemPattern", "itemID"), std::vector<std::string>{ItemText(0x106)});
    EXPECT_TRUE(Published().empty());
}

TEST_F(RoadsTest, AnOpenDocumentOfTheTreeBlocksPublishingButNotItsSiblings) {
    OpenLinked(ItemText(0x13));
    EXPECT_EQ(Press(0x149702, kMTTreeWID, "Catalogue Book"),
              std::vector<std::string>{"error 0x149700kCloseAllDocsStringKey"});
    EXPECT_TRUE(Published().empty());
    // The document item itself, while that document is open: refused too.
    EXPECT_EQ(Press(0x149702, kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)"),
              std::vector<std::string>{"error 0x149700kCloseAllDocsStringKey"});
    Application::Get().Reset();
    // Only an unrelated document open: the document item is published.
    OpenLinked("{A1B2C3D4-0000-4000-8000-000000000999}");
    Press(0x149702, kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)");
    EXPECT_EQ(Published(), std::vector<std::string>{ItemText(0x13)});
}

// A job whose master document or image did not arrive publishes nothing: the
// run never starts (it would write its temporary document files beside the job
// and import them into its documents).
TEST_F(RoadsTest, AJobWithoutItsLinksOrWithoutAReplyPublishesNothing) {
    fs::path cache = fHost->DataDir() / "cache";
    auto runStarted = [&] {
        for (const auto& r : host::Host::Get().CommandLog())
            if (r.classID == host::model::kImportXMLCmdBoss)
                return true;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(cache, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename().string().rfind("tmpDocXml", 0) == 0)
                return true;
        return false;
    };
    // A master or image missing or cut off, or the job itself cut off.
    for (
        const char* rule :
        {R"({"kind":"http","status":404,"scope":"files","path":"PrintCacheHandler.ashx","count":10})",
         R"({"kind":"truncate","scope":"files","path":"PrintCacheHandler.ashx","count":10})",
         R"({"kind":"truncate","scope":"files","path":"summer-catalogue.xml","count":10})"}) {
        SCOPED_TRACE(rule);
        server.ClearRequests();
        server.Fail(rule);
        Press(0x149702, kMTTreeWID, "Catalogue Book");
        EXPECT_EQ(Published().size(), 1u);
        EXPECT_FALSE(runStarted());
        server.Post("_test/fail/clear");
    }
    // No job at all: the load's failure warning.
    NextFault("BuildPublishXml");
    EXPECT_EQ(Press(0x149702, kMTTreeWID, "Catalogue Book"),
              std::vector<std::string>{"warning 0x149700kMTLoadFailedStringKey"});
    EXPECT_FALSE(runStarted());
    // With every link in place the run starts.
    Press(0x149702, kMTTreeWID, "Catalogue Book");
    EXPECT_TRUE(runStarted());
}

TEST_F(RoadsTest, AddByTemplate) {
    // A book: a documents folder named in the dialog.
    host::ui::QueueDialogAnswer(277, [] {
        host::ui::ScriptedUser u;
        u.Type(0x149718, PMString("Extra"));
        u.Press(kOKButtonWidgetID);
    });
    EXPECT_EQ(Press(0x149701, kMTTreeWID, "Catalogue Book"),
              std::vector<std::string>{"information 0x149700kMTButtonEvents3StringKey"});
    EXPECT_EQ(FieldOf("AddLibraryFolder", "templateName"),
              std::vector<std::string>{"Documents folder"});
    EXPECT_EQ(FieldOf("AddLibraryFolder", "newItemName"), std::vector<std::string>{"Extra"});
    // A pages folder: a page from the server's branch, chosen in the dialog.
    host::ui::QueueDialogAnswer(263, [] {
        host::ui::ScriptedUser u;
        u.Type(0x1497A9, PMString("Page 3"));
        u.Press(kOKButtonWidgetID);
    });
    EXPECT_EQ(Press(0x149701, kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages"),
              std::vector<std::string>{"information 0x149700kMTButtonEvents35StringKey"});
    EXPECT_EQ(FieldOf("AddItemFromBranch", "branchType"),
              std::vector<std::string>{"Page branches"});
    // Cancelling the name dialog creates nothing.
    host::ui::QueueDialogAnswer(277,
                                [] { host::ui::ScriptedUser().Press(kCancelButton_WidgetID); });
    EXPECT_TRUE(Press(0x149701, kMTTreeWID, "Catalogue Book").empty());
    EXPECT_TRUE(RequestsOf("AddLibraryFolder").empty());
    // A refused name creates nothing either.
    host::ui::QueueDialogAnswer(277, [] { host::ui::ScriptedUser().Press(kOKButtonWidgetID); });
    server.Fail(R"({"kind":"result","operation":"IsItemNameValid","result":false})");
    EXPECT_EQ(Press(0x149701, kMTTreeWID, "Catalogue Book"),
              std::vector<std::string>{"warning 0x149700kNoValidNameStringKey"});
    EXPECT_TRUE(RequestsOf("AddLibraryFolder").empty());
}

TEST_F(RoadsTest, AddWithoutBranchesOrWithoutTheRightAsksNothing) {
    server.Fail(R"({"kind":"result","operation":"FetchBranchesFromFolder","result":""})");
    EXPECT_TRUE(Press(0x149701, kMTTreeWID, "Catalogue Book/Documents").empty());
    EXPECT_TRUE(RequestsOf("AddItemFromBranch").empty());
    server.Fail(R"({"kind":"result","operation":"CheckRequestedPrivelege","result":false})");
    EXPECT_EQ(Press(0x149701, kMTTreeWID, "Catalogue Book"),
              std::vector<std::string>{"error 0x149700kNoPermissionStringKey"});
    // The library's add on a soft texts folder: OK creates "New Text item".
    host::Host::Get().QueueModalAnswer(1);
    auto alerts = Press(0x149798, kLBTreeWID, "Soft texts");
    EXPECT_EQ(alerts.back(), "information 0x149700kMTButtonEvents9StringKey");
    EXPECT_EQ(FieldOf("AddSoftTextItem", "itemName"), std::vector<std::string>{"New Text item"});
    EXPECT_EQ(TestHost::Get("fromLibraryBrowser"), "true");
}

TEST_F(RoadsTest, DeleteRefusesTheWrongTreeBeforeAsking) {
    struct Case {
        const char* master;
        int item;
        WidgetID panel, tree;
    } cases[] = {{"P_Page", 0x15, kLBPanelWID, kLBTreeWID},
                 {"Snippets folder", 0x20, kLBPanelWID, kLBTreeWID},
                 {"P_Project", 0x10, kMTPanelWID, kMTTreeWID},
                 {"P_MasterDocument", 0x102, kMTPanelWID, kMTTreeWID}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.master);
        host::Host::Get().Alerts().clear();
        TestHost::Set("SelectedMaster", c.master);
        TestHost::Set("SelectedItemID", ItemText(c.item));
        MTButtonEvents::DeleteSelectedItem(c.panel, c.tree);
        EXPECT_EQ(Alerts(), std::vector<std::string>{"error 0x149700kWrongTreeSelectedStringKey"});
    }
    EXPECT_TRUE(RequestsOf("DeleteItem").empty());
}

// The server deletes first; the document loses the item's frames only when
// the server's item is gone too.
TEST_F(RoadsTest, DeleteTakesTheFramesOnlyAfterTheServerDeleted) {
    IDocument* doc = Application::Get().NewDocument();
    auto& db = *doc->GetDataBase();
    UID layer = host::model::SpreadLayerFor(db, host::model::Spreads(db).front(),
                                            Application::Get().ActiveLayer(doc));
    UID frame = host::model::cmd::NewTextFrame(db, layer, PMRect(0, 0, 100, 100));
    host::model::cmd::SetLabel(UIDList(UIDRef(&db, frame)), PMString("CorvantisID"), Item(0x17));
    const char* title = "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1/Title";
    // Cancelled: nothing happens anywhere.
    host::Host::Get().QueueModalAnswer(2);
    Press(0x149705, kMTTreeWID, title);
    EXPECT_TRUE(RequestsOf("DeleteItem").empty());
    // The server answers nothing: a warning, and the frame stays.
    host::Host::Get().QueueModalAnswer(1);
    server.Fail(R"({"kind":"result","operation":"DeleteItem","result":""})");
    auto alerts = Press(0x149705, kMTTreeWID, title);
    EXPECT_EQ(alerts.back(), "warning 0x149700kMTItemNotDeletedStringKey");
    EXPECT_NE(db.Find(frame), nullptr);
    EXPECT_EQ(host::model::ItemsOnPage(db, host::model::Pages(db).front()).size(), 1u);
    // Deleted on the server: the frame and the node go.
    host::Host::Get().QueueModalAnswer(1);
    Press(0x149705, kMTTreeWID, title);
    EXPECT_EQ(FieldOf("DeleteItem", "itemID"), std::vector<std::string>{ItemText(0x17)});
    EXPECT_TRUE(host::model::ItemsOnPage(db, host::model::Pages(db).front()).empty());
    for (const auto& row : fUser.RowsOf(kMTTreeWID))
        EXPECT_EQ(Str(row).find("Title"), std::string::npos);
}

TEST_F(RoadsTest, ANoteGoesUnderAPageOfTheFrontDocument) {
    TestHost::Set("SelectedMaster", "P_Snippet");
    TestHost::Set("SelectedItemID", ItemText(0x21));
    MTButtonEvents::AddNote(kMTPanelWID, kMTTreeWID);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kLevelDeniedStringKey"});
    EXPECT_EQ(Press(0x149750, kMTTreeWID, kPage1),
              std::vector<std::string>{"information 0x149700kOpenMasterFirstStringKey"});
    IDocument* doc = Application::Get().NewDocument();
    EXPECT_EQ(Press(0x149750, kMTTreeWID, kPage1),
              std::vector<std::string>{"information 0x149700kMTButtonEvents13StringKey"});
    auto& db = *doc->GetDataBase();
    host::model::cmd::SetLabel(UIDList(UIDRef(&db, host::model::Pages(db).front())),
                               PMString("CorvantisID"), Item(0x15));
    host::ui::QueueDialogAnswer(277, [] { host::ui::ScriptedUser().Press(kOKButtonWidgetID); });
    EXPECT_TRUE(Press(0x149750, kMTTreeWID, kPage1).empty());
    EXPECT_EQ(FieldOf("AddStickyNote", "itemName"), std::vector<std::string>{"New note"});
    EXPECT_EQ(FieldOf("AddStickyNote", "parentID"), std::vector<std::string>{ItemText(0x15)});
}

} // namespace

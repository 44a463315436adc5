// What follows a load, a save or a deletion from the main panel, against the
// loopback server: the document links panel shows the front document again,
// publishing hands every open document its database mode with the flag on,
// and a deleted snippet or folder of pages takes its frames or pages with it
// even when its node was never opened.
#include "MTButtonEvents.h"
#include "MainPanelFixture.h"
#include "RVDataModel.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/ui/UIHost.h"
#include "host/ui/Widget.h"

#include <functional>

using host::model::Application;
namespace cmd = host::model::cmd;
namespace prop = host::model::prop;

namespace {

constexpr WidgetID kLinksPanel = 0x149929, kLinksTree = 0x14992A;
const char* const kPage1 = "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1";

class LoadStepsTest : public MainPanelTest {
protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        OpenProject();
        ASSERT_TRUE(fUser.OpenPanel(kLinksPanel)) << fUser.Error();
    }
    void TearDown() override {
        Application::Get().Reset();
        MainPanelTest::TearDown();
    }
    // The document links panel's root: a new one each time the panel is
    // rebuilt for a document with a frame that shows a content field.
    std::string LinksRoot() const {
        host::ui::Widget* panel = host::ui::FindPanel(kLinksPanel);
        host::ui::Widget* tree = panel ? panel->Find(kLinksTree) : nullptr;
        auto* model =
            tree ? dynamic_cast<RVDataModel*>(tree->PlugInFace(IID_IPROJECTTVDATAMODEL)) : nullptr;
        return model ? Str(model->GetRootItemID()) : "<no model>";
    }
    // A front document of two pages, the first linked to "Page 1"; a frame
    // on the second shows a content field, so the links panel has rows for
    // it once it is rebuilt.
    IDocument* FrontDocument() {
        IDocument* doc = Application::Get().NewDocument();
        host::model::Database& db = *doc->GetDataBase();
        cmd::NewPage(db, -1, kInvalidUID);
        auto pages = host::model::Pages(db);
        cmd::SetLabel(UIDList(UIDRef(&db, pages[0])), PMString("CorvantisID"), Item(0x15));
        UID layer = host::model::SpreadLayerFor(db, host::model::Spreads(db).back(),
                                                Application::Get().ActiveLayer(doc));
        UID frame = cmd::NewTextFrame(db, layer, PMRect(20, 20, 200, 80));
        const char* const labels[][2] = {
            {"CorvantisID", "{F0000000-0000-4000-8000-000000000001}"},
            {"CorvantisFieldname", "Name"},
            {"ItemReferenceID", "{F0000000-0000-4000-8000-000000000002}"},
            {"ItemReferenceDisplayName", "Chair"}};
        for (const auto& label : labels)
            cmd::SetLabel(UIDList(UIDRef(&db, frame)), PMString(label[0]), PMString(label[1]));
        return doc;
    }
    void Select(const char* row) {
        ASSERT_TRUE(fUser.SelectRow(kMTTreeWID, PMString(row))) << fUser.Error();
        host::Host::Get().Alerts().clear();
        server.ClearRequests();
    }
    // Answers the next save dialog: OK with the first box only, or Cancel.
    // What the links panel shows then is what the save must refresh.
    void AnswerSaveDialog(bool ok) {
        host::ui::QueueDialogAnswer(273, [this, ok] {
            host::RunIdleTasks(); // the page the save selected, shown
            fSeenRoot = LinksRoot();
            host::ui::ScriptedUser u;
            u.Press(ok ? kOKButtonWidgetID : kCancelButton_WidgetID);
        });
    }
    // The links panel's root when the test last looked.
    std::string fSeenRoot;
};

// Each road that changes the front document's links shows them again in the
// document links panel; a load that failed leaves the panel alone.
TEST_F(LoadStepsTest, TheLinksPanelFollowsLoadsAndSaves) {
    server.Put("_test/files/jobs/empty.xml",
               "<?xml version=\"1.0\"?><Project><Books><Book><Documents>"
               "</Documents></Book></Books></Project>");
    AddItem(R"({"parent":")" + ItemText(0x10) +
            R"(","master":"P_Book","name":"Empty book","files":{"publish":"jobs/empty.xml"}})");
    AddItem(
        R"({"parent":")" + ItemText(0x13) +
        R"(","master":"Pages folder","name":"Loadable pages","files":{"publish":"render/pages-folder.xml"}})");
    OpenProject();
    struct Case {
        const char* name;
        const char* row;
        std::function<void()> act;
        bool refreshed;
    } cases[] = {
        {"a page loaded", kPage1, [] { MTButtonEvents::LoadSelectedItem(kMTPanelWID, kMTTreeWID); },
         true},
        {"a folder of pages loaded", "Catalogue Book/Documents/Catalogue (EN)/Loadable pages",
         [] { MTButtonEvents::LoadSelectedItem(kMTPanelWID, kMTTreeWID); }, true},
        {"a page whose rendering did not come", kPage1,
         [this] {
             NextFault("BuildPublishXml");
             MTButtonEvents::LoadSelectedItem(kMTPanelWID, kMTTreeWID);
         },
         false},
        {"a book published beside the front document", "Catalogue Book",
         [] { MTButtonEvents::LoadSelectedItem(kMTPanelWID, kMTTreeWID); }, true},
        // The run opens no document, so no change of the front document
        // rebuilds the panel on the way.
        {"a book whose run made nothing", "Empty book",
         [] { MTButtonEvents::LoadSelectedItem(kMTPanelWID, kMTTreeWID); }, true},
        {"a document item saved", "Catalogue Book/Documents/Catalogue (EN)",
         [this] {
             AnswerSaveDialog(false);
             MTButtonEvents::SaveSelectedItem(kMTPanelWID, kMTTreeWID);
         },
         true},
        {"a page saved", kPage1,
         [this] {
             AnswerSaveDialog(true);
             MTButtonEvents::SaveSelectedItem(kMTPanelWID, kMTTreeWID);
         },
         true},
        {"a page save the user cancelled", kPage1,
         [this] {
             AnswerSaveDialog(false);
             MTButtonEvents::SaveSelectedItem(kMTPanelWID, kMTTreeWID);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::Get().Reset();
        FrontDocument();
        Select(c.row);
        // The panel's own observers have caught up with the document.
        host::RunIdleTasks();
        fSeenRoot = LinksRoot();
        c.act();
        EXPECT_EQ(LinksRoot() != fSeenRoot, c.refreshed) << testing::PrintToString(Alerts());
        if (c.refreshed)
            EXPECT_FALSE(fUser.RowsOf(kLinksTree, true).empty());
    }
}

// After a run, every open document gets its database mode again with the
// flag on: those the run left open and those the user had open before.
TEST_F(LoadStepsTest, PublishingSetsTheDatabaseModeOfEveryOpenDocumentWithTheFlagOn) {
    auto flag = [](IDocument* doc) {
        return doc->GetDataBase()->Root().attrs.GetOr<bool>(prop::kDatabaseModeFlag, false);
    };
    IDocument* mine = Application::Get().NewDocument();
    IDocument* other = Application::Get().NewDocument();
    ASSERT_EQ(cmd::SetDatabaseMode(*other->GetDataBase(), 2, kFalse), kSuccess);
    Select("Catalogue Book");
    MTButtonEvents::LoadSelectedItem(kMTPanelWID, kMTTreeWID);
    ASSERT_EQ(FieldOf("BuildPublishXml", "itemID"), std::vector<std::string>{ItemText(0x11)});
    EXPECT_TRUE(flag(mine));
    EXPECT_TRUE(flag(other));
    EXPECT_EQ(other->GetDataBase()->Root().attrs.GetOr<int32>(prop::kDatabaseMode, 0), 2);
}

// Deleting a snippet or a folder of pages: its children are read before the
// server deletes them with it, so the frames linked to the snippet's
// children and the folder's pages leave the front document too.
TEST_F(LoadStepsTest, ADeletedItemTakesWhatItsChildrenHeld) {
    const std::string snippet = AddItem(R"({"parent":")" + ItemText(0x20) +
                                        R"(","master":"P_Snippet","name":"Shelf label"})");
    const std::string child =
        AddItem(R"({"parent":")" + snippet + R"(","master":"P_TextFrame","name":"Label text"})");
    const std::string folder = AddItem(R"({"parent":")" + ItemText(0x13) +
                                       R"(","master":"Pages folder","name":"Spare pages"})");
    const std::string page =
        AddItem(R"({"parent":")" + folder + R"(","master":"P_Page","name":"Spare 1"})");
    OpenProject();
    IDocument* doc = Application::Get().NewDocument();
    host::model::Database& db = *doc->GetDataBase();
    cmd::NewPage(db, -1, kInvalidUID);
    UID spare = host::model::Pages(db).back();
    cmd::SetLabel(UIDList(UIDRef(&db, spare)), PMString("CorvantisID"), PMString(page));
    UID layer = host::model::SpreadLayerFor(db, host::model::Spreads(db).front(),
                                            Application::Get().ActiveLayer(doc));
    UID frame = cmd::NewTextFrame(db, layer, PMRect(20, 20, 200, 80));
    cmd::SetLabel(UIDList(UIDRef(&db, frame)), PMString("CorvantisID"), PMString(child));

    // The tree reads two levels below what it shows, so the children are
    // there when the row is chosen; the deletion reads them again before the
    // server deletes them with the item.
    const struct {
        const char* row;
        std::string id;
    } deletions[] = {{"Snippets/Shelf label", snippet},
                     {"Catalogue Book/Documents/Catalogue (EN)/Spare pages", folder}};
    for (const auto& d : deletions) {
        SCOPED_TRACE(d.row);
        Select(d.row);
        host::Host::Get().QueueModalAnswer(1);
        ASSERT_TRUE(fUser.Press(0x149705)) << fUser.Error();
        EXPECT_EQ(FieldOf("DeleteItem", "itemID"), std::vector<std::string>{d.id});
    }
    EXPECT_EQ(db.Find(frame), nullptr);
    EXPECT_EQ(db.Find(spare), nullptr);
    EXPECT_EQ(host::model::Pages(db).size(), 1u);
}

} // namespace

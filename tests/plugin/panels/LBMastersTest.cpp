// A master snippet of the library through the main panel's handlers given the
// library browser's widget pair: loaded into the front document, saved back,
// a new one added to the master snippets folder, and deleted with its frames.
#include "LBButtonEvents.h"
#include "MTButtonEvents.h"
#include "MTGeneralFunctions.h"
#include "MTPanelLinks.h"
#include "MTUIIDs.h"
#include "PanelsFixture.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/ui/UIHost.h"

using host::model::Application;
namespace cmd = host::model::cmd;

namespace {

class LBMastersTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        ASSERT_TRUE(fUser.OpenPanel(kLBPanelWID));
        LBButtonEvents::RefreshProjectContext(PMString());
        IDocument* doc = Application::Get().NewDocument();
        ASSERT_TRUE(doc);
        server.ClearRequests();
    }
    void TearDown() override {
        Application::Get().Reset();
        PanelsTest::TearDown();
    }
    void Select(const char* row) {
        ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, PMString(row))) << fUser.Error();
        server.ClearRequests();
        host::Host::Get().Alerts().clear();
    }
    std::string FieldOf(const RecordedRequest& r, const std::string& field) const {
        for (auto& [name, value] : r.fields)
            if (name == field)
                return value;
        return "";
    }
    // The page item linked to the server item, if the front document has one.
    bool InDocument(int item) const {
        return MTGeneralFunctions().GetCvPageItemUidRef(Item(item)).GetDataBase() != nullptr;
    }
};

TEST_F(LBMastersTest, AMasterSnippetIsLoadedSavedAddedAndDeletedThroughTheMainPanelsHandlers) {
    // Load: the snippet's rendering builds its frame into the front document.
    Select("Master snippets/Price tag master");
    EXPECT_EQ(TestHost::Get("SelectedMaster"), "P_MasterSnippet");
    MTButtonEvents::LoadSelectedItem(kLBPanelWID, kLBTreeWID);
    auto built = RequestsOf("BuildPublishXml");
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(FieldOf(built[0], "itemID"), ItemText(0x180));
    EXPECT_TRUE(InDocument(0x181));

    // Save: the frame's attributes go back to its item.
    Select("Master snippets/Price tag master");
    host::ui::QueueDialogAnswer(kMTSaveItemDialogRsrcID,
                                [] { host::ui::ScriptedUser().Press(kOKButtonWidgetID); });
    MTButtonEvents::SaveSelectedItem(kLBPanelWID, kLBTreeWID);
    auto saved = RequestsOf("SetItemsByXml");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(FieldOf(saved[0], "itemsXml").find(ItemText(0x181)), std::string::npos)
        << FieldOf(saved[0], "itemsXml");
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"information 0x149700kItemsSavedRemindMasterStringKey"});

    // Add: a new master snippet in a folder that grants adding (bit 32),
    // which is refreshed to show it.
    AddItem(R"({"id":")" + ItemText(0x1C0) + R"(","parent":")" + ItemText(0x100) +
            R"(","master":"Master snippets folder","name":"Banners","privilege":63})");
    LBButtonEvents::RefreshProjectContext(PMString());
    Select("Banners");
    host::ui::QueueDialogAnswer(kMTMasterSnippetDialogRsrcID, [] {
        host::ui::ScriptedUser u;
        u.Type(kMTValue1WidgetID, PMString("Banner"));
        u.Press(kOKButtonWidgetID);
    });
    MTButtonEvents::AddSelectedItem(kLBPanelWID, kLBTreeWID);
    auto added = RequestsOf("AddMasterSnippetItem");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(FieldOf(added[0], "itemName"), "Banner");
    EXPECT_EQ(FieldOf(added[0], "parentID"), ItemText(0x1C0));
    EXPECT_TRUE(MTPanelLinks::Log().back() == "LBButtonEvents::RefreshProjectContext");
    EXPECT_TRUE(fUser.SelectRow(kLBTreeWID, PMString("Banners/Banner")));

    // Delete, confirmed: the item goes on the server, its frame in the document.
    Select("Master snippets/Price tag master");
    host::Host::Get().QueueModalAnswer(1);
    MTButtonEvents::DeleteSelectedItem(kLBPanelWID, kLBTreeWID);
    auto deleted = RequestsOf("DeleteItem");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(FieldOf(deleted[0], "itemID"), ItemText(0x180));
    EXPECT_FALSE(InDocument(0x181));
    auto shown = fUser.RowsOf(kLBTreeWID);
    for (const PMString& row : shown)
        EXPECT_EQ(Str(row).find("Price tag master"), std::string::npos);
}

} // namespace

// The helpers by widget pair, the selection observer and the walk of the
// page-item helpers, on the main panel's tree.
#include "ProjectTVHelper.h"
#include "MTGeneralFunctions.h"
#include "MTPanelLinks.h"
#include "TreeFixture.h"

namespace {

// The widget IDs of the main panel and its tree view, passed together as the pair that every
// helper call looks up.
constexpr WidgetID kPanel = 0x149700, kTree = 0x149709;

class ProjectTVHelperTest : public TreeTest {
protected:
    // Opens the panel, sets the session's "ProjectItemID" to item 0x10 and refreshes the project
    // context so the tree holds that project. It then empties the panel-link log and the server's
    // request list, so each test counts only its own calls.
    void SetUp() override {
        TreeTest::SetUp();
        ASSERT_TRUE(fUser.OpenPanel(kPanel));
        TestHost::Set("ProjectItemID", ItemText(0x10));
        MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, PMString());
        MTPanelLinks::ClearLog();
        server.ClearRequests();
    }
};

TEST_F(ProjectTVHelperTest, AnswersAboutNodesAndFailsQuietlyWithoutATree) {
    EXPECT_EQ(ProjectTVHelper::GetRootID(), Item(0x10));
    EXPECT_EQ(Str(ProjectTVHelper::GetItemsMasterName(Item(0x15), kPanel, kTree)), "P_Page");
    EXPECT_EQ(Str(ProjectTVHelper::GetItemsIcon(Item(0x15), kPanel, kTree)),
              "images/document_plain.png");
    // The trailing comments give each item's privilege: 63 passes 48, 47 fails 48 but passes 32.
    // An item missing from the tree fails even for 0.
    EXPECT_TRUE(ProjectTVHelper::CheckPrivelege(Item(0x15), 48, kPanel, kTree));  // 63
    EXPECT_FALSE(ProjectTVHelper::CheckPrivelege(Item(0x16), 48, kPanel, kTree)); // 47
    EXPECT_TRUE(ProjectTVHelper::CheckPrivelege(Item(0x16), 32, kPanel, kTree));
    EXPECT_FALSE(ProjectTVHelper::CheckPrivelege(Item(0x999), 0, kPanel, kTree));
    // The search starts at the node itself, so 0x15 answers for itself. It then walks up until a
    // master matches. The match is case-sensitive, so "p_page" finds nothing.
    EXPECT_EQ(ProjectTVHelper::QueryParentByTemplateName(Item(0x17), "P_Page", kPanel, kTree),
              Item(0x15));
    EXPECT_EQ(ProjectTVHelper::QueryParentByTemplateName(Item(0x15), "P_Page", kPanel, kTree),
              Item(0x15));
    EXPECT_EQ(ProjectTVHelper::QueryParentByTemplateName(Item(0x17), "p_page", kPanel, kTree),
              PMString());
    // Not limited to the root's subtree: every loaded page.
    EXPECT_EQ(ProjectTVHelper::GetDescendantOfTemplate(Item(0x20), "P_Page", kPanel, kTree),
              (K2Vector<PMString>{Item(0x15), Item(0x16)}));
    // Item 0x14 has two children. Index 1 is 0x16, while -1, 2 and 1000 fall outside and give an
    // empty ID.
    EXPECT_EQ(ProjectTVHelper::GetNthChildID(Item(0x14), 1, kPanel, kTree), Item(0x16));
    for (int32 n : {-1, 2, 1000})
        EXPECT_EQ(ProjectTVHelper::GetNthChildID(Item(0x14), n, kPanel, kTree), PMString()) << n;
    // Another panel's pair, and a pair that does not exist.
    EXPECT_EQ(ProjectTVHelper::GetItemsName(Item(0x15), 0x149792, 0x149795), PMString());
    EXPECT_EQ(ProjectTVHelper::GetChildCount(Item(0x15), 0x149700, 0x123456), 0);
    EXPECT_FALSE(ProjectTVHelper::IsEmpty(0x149700, 0x123456));
    MTGeneralFunctions f;
    EXPECT_EQ(f.GetParentOfMaster(Item(0x18), "P_Page", kPanel, kTree), Item(0x15));
    EXPECT_EQ(f.GetParentOfMaster(Item(0x18), "P_Nothing", kPanel, kTree), PMString());
}

// After removal the model no longer knows 0x16. The parent row "Pages" becomes the selection and
// its ID goes into "SelectedItemID".
TEST_F(ProjectTVHelperTest, RemoveNodeSelectsTheParent) {
    ProjectTVHelper::RemoveNode(Item(0x16), kPanel, kTree);
    EXPECT_EQ(ProjectTVHelper::GetDataNode(Item(0x16), kPanel, kTree), nullptr);
    EXPECT_EQ(fUser.SelectedRowsOf(kTree), std::vector<PMString>{PMString("Pages")});
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x14));
}

TEST_F(ProjectTVHelperTest, DeleteMessageLines) {
    // Queues a canned result for the named operation, which the server returns in place of its own
    // answer.
    auto reply = [&](const char* op, const std::string& json) {
        server.Fail(std::string(R"({"kind":"result","operation":")") + op + R"(","result":)" +
                    json + "}");
    };
    // Flow "null", children and a link: three lines.
    reply("GetDataFieldsValues", "\"null|0\"");
    reply("GetNumberOfLinksForItem", "1");
    PMString m = ProjectTVHelper::GetDeleteMessage(Item(0x15), kPanel, kTree);
    EXPECT_EQ(std::count(m.Raw().begin(), m.Raw().end(), u'\n'), 2) << Str(m);
    EXPECT_NE(Str(m).find("Page 1"), std::string::npos);
    // In a flow: the question and the flow line only.
    reply("GetDataFieldsValues", "\"Flow1|2\"");
    reply("GetNumberOfLinksForItem", "3");
    m = ProjectTVHelper::GetDeleteMessage(Item(0x15), kPanel, kTree);
    EXPECT_EQ(std::count(m.Raw().begin(), m.Raw().end(), u'\n'), 1) << Str(m);
    // Unknown to the server: the tree's raw name.
    reply("GetItemDisplayNameByID", "\"\"");
    m = ProjectTVHelper::GetDeleteMessage(Item(0x16), kPanel, kTree);
    EXPECT_NE(Str(m).find("Page 2"), std::string::npos) << Str(m);
}

// One selection writes the selected item and master and resets "fromLibraryBrowser" to "false". It
// then makes one EnableControlsOfMaster call and one existence check on the server.
TEST_F(ProjectTVHelperTest, SelectionWritesTheSessionValuesBeforeTheEnabling) {
    TestHost::Set("fromLibraryBrowser", "true");
    ASSERT_TRUE(fUser.SelectRow(kTree, "Page 1"));
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x15));
    EXPECT_EQ(TestHost::Get("SelectedMaster"), "P_Page");
    EXPECT_EQ(TestHost::Get("fromLibraryBrowser"), "false");
    EXPECT_EQ(MTPanelLinks::Log(),
              std::vector<std::string>{"MTWidgetHelper::EnableControlsOfMaster"});
    EXPECT_EQ(RequestsOf("CheckIfItemExist").size(), 1u);
    EXPECT_TRUE(Alerts().empty());

    // An item deleted on the server: the warning, and the selection all the same.
    server.Fail(R"({"kind":"result","operation":"CheckIfItemExist","result":false})");
    ASSERT_TRUE(fUser.SelectRow(kTree, "Page 2"));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kInvalidMasterSnippetReference"});
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x16));

    // Nothing selected: the values are emptied and the buttons told.
    MTPanelLinks::ClearLog();
    ASSERT_TRUE(fUser.DeselectAll(kTree));
    EXPECT_EQ(TestHost::Get("SelectedItemID"), "");
    EXPECT_EQ(TestHost::Get("SelectedMaster"), "");
    EXPECT_EQ(MTPanelLinks::Log(),
              std::vector<std::string>{"MTWidgetHelper::EnableControlsOfMaster"});
}

TEST_F(ProjectTVHelperTest, TheRefreshButtonRefreshesTheSelectedItem) {
    ASSERT_TRUE(fUser.SelectRow(kTree, "Snippets"));
    server.ClearRequests();
    // The refresh button first re-reads the selected node from the server, then keeps it selected
    // with its master.
    ASSERT_TRUE(fUser.Press(0x149708));
    EXPECT_EQ(CollectRequests().front(), ItemText(0x20)); // the node re-read first
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x20));
    EXPECT_EQ(TestHost::Get("SelectedMaster"), "Snippets folder");
}

} // namespace

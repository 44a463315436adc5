// The button observer's dispatch: the origin flags each row writes, the tree
// whose selection it stores, and the handler it runs, pressed by the
// scripted user.
#include "MTPanelLinks.h"
#include "MainPanelFixture.h"
#include "TGeneric.h"

#include <algorithm>

namespace {

class ButtonDispatchTest : public MainPanelTest {
protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        OpenProject();
        ShowTree(kLBPanelWID, kLBTreeWID, Item(0x100), kCallerLibraryBrowser);
        ShowTree(kWBPanelWID, kWBTreeWID, Item(0x1), kCallerWorkBox);
        ShowTree(kCBPanelWID, kCBTreeWID, Item(0x200), kCallerContentBrowser);
        ShowTree(kEBPanelWID, kEBTreeWID, Item(0x400), kCallerExtensionsBrowser);
    }
    bool Logged(const std::string& call) const {
        const auto& log = MTPanelLinks::Log();
        return std::find(log.begin(), log.end(), call) != log.end();
    }
};

TEST_F(ButtonDispatchTest, EachRowWritesItsFlagsStoresItsTreeAndRunsItsHandler) {
    struct Case {
        const char* what;
        WidgetID button;
        WidgetID tree;         // the tree a row is selected in first
        const char* row;       // its path
        const char* fromLB;    // "fromLibraryBrowser" after the click
        const char* fromWB;    // "fromWorkBox"
        int selected;          // "SelectedItemID" after the click
        const char* master;    // "SelectedMaster"
        const char* operation; // a request the handler sends
        const char* field;     // with this field
        const char* value;     // holding this value ("" : any)
        const char* linkCall;  // or the panel call it makes
    };
    const Case cases[] = {
        {"main refresh", 0x149708, kMTTreeWID, "Snippets", "false", "false", 0x20,
         "Snippets folder", "CheckIfItemExist", "itemPath",
         "{A1B2C3D4-0000-4000-8000-000000000020}", nullptr},
        // Page 2 is checked out by bert, so anna moves Page 1.
        {"move up", 0x149706, kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1",
         "false", "false", 0x15, "P_Page", "MoveItem", "movetype", "1", nullptr},
        {"move first", 0x149729, kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1",
         "false", "false", 0x15, "P_Page", "MoveItem", "movetype", "3", nullptr},
        {"move down", 0x149707, kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1",
         "false", "false", 0x15, "P_Page", "MoveItem", "movetype", "2", nullptr},
        {"move last", 0x14972A, kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1",
         "false", "false", 0x15, "P_Page", "MoveItem", "movetype", "4", nullptr},
        {"find assigned", 0x1498F8, kMTTreeWID, "Snippets/Price tag", "false", "false", 0x21,
         "P_Snippet", "GetDataFieldValue", "fieldname", "Item Reference", nullptr},
        {"workbox refresh", 0x14977D, kWBTreeWID, "Summer Catalogue 2027", "false", "true", 0x10,
         "P_Project", "CheckIfItemExist", "itemPath", "{A1B2C3D4-0000-4000-8000-000000000010}",
         nullptr},
        {"library refresh", 0x149793, kLBTreeWID, "Master documents", "true", "false", 0x101,
         "Master documents folder", nullptr, nullptr, nullptr,
         "LBButtonEvents::RefreshProjectContext"},
        {"content refresh", 0x1497FB, kCBTreeWID, "Chair", "false", "false", 0x201, "Product",
         nullptr, nullptr, nullptr, "CBButtonEvents::RefreshProjectContext"},
        {"extensions refresh", 0x1497BE, kEBTreeWID, "Price pattern", "false", "false", 0x401,
         "Pattern", nullptr, nullptr, nullptr, "EBButtonEvents::RefreshProjectContext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fUser.SelectRow(c.tree, PMString(c.row))) << fUser.Error();
        TestHost::Set("fromLibraryBrowser", "stale");
        TestHost::Set("fromWorkBox", "stale");
        server.ClearRequests();
        MTPanelLinks::ClearLog();
        ASSERT_TRUE(fUser.Press(c.button)) << fUser.Error();
        EXPECT_EQ(TestHost::Get("fromLibraryBrowser"), c.fromLB);
        EXPECT_EQ(TestHost::Get("fromWorkBox"), c.fromWB);
        EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(c.selected));
        EXPECT_EQ(TestHost::Get("SelectedMaster"), c.master);
        if (c.operation) {
            auto values = FieldOf(c.operation, c.field);
            ASSERT_FALSE(values.empty())
                << "no " << c.operation << " " << testing::PrintToString(Alerts());
            EXPECT_EQ(values.front(), c.value);
        }
        if (c.linkCall)
            EXPECT_TRUE(Logged(c.linkCall)) << c.linkCall;
        host::Host::Get().Alerts().clear();
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(ButtonDispatchTest, CutAndCopyNameTheSelectedItemInEitherBrowser) {
    ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, "Master documents/Master A (A4)"));
    ASSERT_TRUE(fUser.Press(0x14979E));
    EXPECT_EQ(TestHost::Get("cpCommand"), "cut");
    EXPECT_EQ(TestHost::Get("cpItemID"), ItemText(0x102));
    EXPECT_EQ(TestHost::Get("fromLibraryBrowser"), "true");
    ASSERT_TRUE(fUser.SelectRow(kEBTreeWID, "Merge block"));
    server.ClearRequests();
    ASSERT_TRUE(fUser.Press(0x14981C));
    EXPECT_EQ(TestHost::Get("cpCommand"), "copy");
    EXPECT_EQ(TestHost::Get("cpItemID"), ItemText(0x402));
    // The extensions browser's clipboard rows count as the library's.
    EXPECT_EQ(TestHost::Get("fromLibraryBrowser"), "true");
    EXPECT_TRUE(server.Requests().empty()); // no server call
}

// A button acts only on its own tree's selection: with nothing selected
// there, the keys are emptied rather than left from another panel.
TEST_F(ButtonDispatchTest, NoSelectionInTheButtonsTreeEmptiesTheKeys) {
    ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, "Master documents/Master A (A4)"));
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x102));
    ASSERT_TRUE(fUser.DeselectAll(kMTTreeWID));
    ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, "Master documents/Master A (A4)"));
    ASSERT_TRUE(fUser.Press(0x149708)); // main refresh, nothing selected in the main tree
    EXPECT_EQ(TestHost::Get("SelectedItemID"), "");
    EXPECT_EQ(TestHost::Get("SelectedMaster"), "");
    // A cut with nothing selected in the library clears the clipboard's item.
    // The library's enabling turns the button off with nothing selected; it
    // is turned back on here to reach the dispatch's own guard.
    ASSERT_TRUE(fUser.DeselectAll(kLBTreeWID));
    TGeneric::EnableControl(0x14979E, kTrue, kLBPanelWID);
    TestHost::Set("SelectedItemID", ItemText(0x15));
    ASSERT_TRUE(fUser.Press(0x14979E));
    EXPECT_EQ(TestHost::Get("cpCommand"), "cut");
    EXPECT_EQ(TestHost::Get("cpItemID"), "");
}

TEST_F(ButtonDispatchTest, OnlyTheFirstSelectedNodeCounts) {
    ASSERT_TRUE(fUser.SelectRow(kMTTreeWID, "Snippets"));
    ASSERT_TRUE(fUser.SelectRow(kMTTreeWID, "Catalogue Book", true));
    ASSERT_TRUE(fUser.Press(0x149708));
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x20));
}

// Only the exact reply "SUCCESS" is a move; anything else is an error and
// leaves the tree as it was.
TEST_F(ButtonDispatchTest, AMoveTheServerDoesNotConfirmIsAnError) {
    for (const char* reply : {"Success", ""}) {
        SCOPED_TRACE(reply);
        ASSERT_TRUE(
            fUser.SelectRow(kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1"));
        host::Host::Get().Alerts().clear();
        server.Fail(std::string(R"({"kind":"result","operation":"MoveItem","result":)") +
                    JsonString(reply) + "}");
        server.ClearRequests();
        ASSERT_TRUE(fUser.Press(0x149707));
        EXPECT_EQ(Alerts(),
                  std::vector<std::string>{"error 0x149700kMoveSelectedItemFailedStringKey"});
        EXPECT_TRUE(CollectRequests().empty()); // no refresh
    }
}

TEST_F(ButtonDispatchTest, AMoveNeedsTheWriteRightAndAnEditableItem) {
    ASSERT_TRUE(
        fUser.SelectRow(kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1"));
    server.Fail(R"({"kind":"result","operation":"CheckRequestedPrivelege","result":false})");
    ASSERT_TRUE(fUser.Press(0x149706));
    server.Fail(R"({"kind":"result","operation":"CheckIfItemCanBeEdited","result":false})");
    ASSERT_TRUE(fUser.Press(0x149706));
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"error 0x149700kNoPermissionStringKey",
                                                  "warning 0x149700kItemCantBeEdited"}));
    EXPECT_TRUE(RequestsOf("MoveItem").empty());
}

} // namespace

namespace {

TEST_F(ButtonDispatchTest, AnAttachedButtonWithoutARowOnlyResetsTheFlags) {
    ASSERT_TRUE(fUser.SelectRow(kMTTreeWID, "Snippets"));
    TestHost::Set("fromLibraryBrowser", "true");
    TestHost::Set("fromWorkBox", "true");
    TestHost::Set("SelectedItemID", "kept");
    server.ClearRequests();
    ASSERT_TRUE(fUser.Press(0x149760));
    EXPECT_EQ(TestHost::Get("fromLibraryBrowser"), "false");
    EXPECT_EQ(TestHost::Get("fromWorkBox"), "false");
    EXPECT_EQ(TestHost::Get("SelectedItemID"), "kept");
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace

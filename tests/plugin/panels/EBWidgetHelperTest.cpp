// The extensions browser: its buttons by template name and, for content-merge
// folders, by the folder's place in the tree; its rows' texts and icons.
#include "EBWidgetHelper.h"
#include "EBTreeviewWidgetMgr.h"
#include "PanelsFixture.h"
#include "ProjectTVIcons.h"

namespace {

class EBWidgetHelperTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        // Below the extensions root (0x400), beside its pattern, content
        // merge, master script and task: a content-merge folder with one
        // inside it, an XML rendering, and a content merge named in lower case.
        Add(0x4A0, 0x400, "Content merge folder", "Merges", "images/contentMerge.png", 31);
        Add(0x4A1, 0x4A0, "Content merge folder", "Inner merges", "text_code.png", 15);
        Add(0x4A2, 0x400, "Xml Rendering", "Catalogue XML", "jar.png", 31);
        Add(0x4A3, 0x400, "contentmerge", "Lower merge", "Folder.png", 31, "extra");
        ShowTree(kEBPanelWID, kEBTreeWID, Item(0x400), kCallerExtensionsBrowser);
    }
    void Add(int id, int parent, const char* master, const char* name, const char* icon,
             int privilege, const char* addInfo = "") {
        AddItem(R"({"id":")" + ItemText(id) + R"(","parent":")" + ItemText(parent) +
                R"(","master":")" + master + R"(","name":")" + name + R"(","icon":")" + icon +
                R"(","privilege":)" + std::to_string(privilege) + R"(,"addInfo":")" + addInfo +
                R"("})");
    }
    // refresh load save add folder delete cut copy paste first last up down variable
    std::string Buttons() const {
        return Marks({0x1497BE, 0x1497C0, 0x1497C1, 0x149818, 0x149819, 0x14981A, 0x14981B,
                      0x14981C, 0x14981D, 0x14981E, 0x14981F, 0x149820, 0x149821, 0x149822});
    }
};

struct Case {
    const char* row;
    const char*
        buttons; // refresh load save add folder delete cut copy paste first last up down var
};

// clang-format off
const Case kCases[] = {
    {"Export task",         "11000000000000"},
    {"Merge block",         "11100111011111"},
    {"Lower merge",         "11100111011111"}, // "contentmerge": the same row
    {"Price pattern",       "11000000000001"},
    {"Fix overflow",        "10000000000001"},
    {"Merges",              "10011001100000"}, // directly below the root
    {"Merges/Inner merges", "10011111111110"}, // anywhere else
    {"Catalogue XML",       "10000000000000"}, // in no row: refresh only
};
// clang-format on

TEST_F(EBWidgetHelperTest, ASelectionSetsTheButtonsByTemplateAndPlace) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(fUser.SelectRow(kEBTreeWID, PMString(c.row))) << fUser.Error();
        EXPECT_EQ(Buttons(), c.buttons);
    }
    // Nothing selected: every button, refresh included, off.
    ASSERT_TRUE(fUser.DeselectAll(kEBTreeWID));
    EXPECT_EQ(Buttons(), "00000000000000");
}

TEST_F(EBWidgetHelperTest, AFolderTheModelLacksIsAFolderAnywhereElse) {
    TestHost::Set("SelectedItemID", ItemText(0x4FF));
    EBWidgetHelper::EnableControlsOfMaster(PMString("CONTENT MERGE FOLDER"));
    EXPECT_EQ(Buttons(), "10011111111110");
    TestHost::Set("SelectedItemID", ItemText(0x4A0));
    EBWidgetHelper::EnableControlsOfMaster(PMString("Content merge folder"));
    EXPECT_EQ(Buttons(), "10011001100000");
    EBWidgetHelper::EnableControlsOfMaster(PMString());
    EXPECT_EQ(Buttons(), "00000000000000");
}

TEST_F(EBWidgetHelperTest, TheRootsRowRefreshesTheWholeTree) {
    // The root is the first row: with any row clicked, it is the one whose
    // refresh brings the whole tree back.
    ASSERT_EQ(Rows(kEBTreeWID).front(), "- Extensions [icon 300]");
    ASSERT_TRUE(fUser.SelectRow(kEBTreeWID, PMString("Export task")));
    ASSERT_TRUE(fUser.SelectRow(kEBTreeWID, PMString("Extensions")));
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x400));
    EXPECT_EQ(Buttons(), "10000000000000"); // a plain folder: refresh only
    server.ClearRequests();
    ASSERT_TRUE(fUser.Press(0x1497BE)) << fUser.Error();
    EXPECT_EQ(RequestsOf("GetLibrariesSettingsItemId").size(), 1u);
    EXPECT_TRUE(RequestsOf("CheckIfItemExist").empty());
    ASSERT_FALSE(CollectRequests().empty());
    EXPECT_EQ(CollectRequests().front(), ItemText(0x400));
    EXPECT_EQ(Rows(kEBTreeWID).front(), "- Extensions [icon 300]");
}

TEST_F(EBWidgetHelperTest, ARootThatIsAContentMergeFolderIsNeitherDeletedNorMoved) {
    ShowTree(kEBPanelWID, kEBTreeWID, Item(0x4A0), kCallerExtensionsBrowser);
    // The root's row (named by the panel's title) takes the buttons of a
    // folder directly below it.
    for (const char* row : {"Extensions", "Inner merges"}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(fUser.SelectRow(kEBTreeWID, PMString(row))) << fUser.Error();
        EXPECT_EQ(Buttons(), "10011001100000");
    }
}

TEST_F(EBWidgetHelperTest, RowsShowTheBareNameAndTheExtensionsIcons) {
    std::vector<std::string> rows = Rows(kEBTreeWID);
    auto has = [&](const std::string& row) {
        for (const std::string& r : rows)
            if (r.find(row) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("+ Merges [icon 508]")) << ::testing::PrintToString(rows);
    EXPECT_TRUE(has("Catalogue XML [icon 300]")) << ::testing::PrintToString(rows);
    EXPECT_TRUE(has("Lower merge [icon 300]")) << ::testing::PrintToString(rows);
    ASSERT_TRUE(fUser.ExpandRow(kEBTreeWID, "Merges"));
    rows = Rows(kEBTreeWID);
    EXPECT_TRUE(has("Inner merges [icon 539]")) << ::testing::PrintToString(rows);

    auto* mgr = dynamic_cast<EBTreeviewWidgetMgr*>(static_cast<IPMUnknown*>(
        Tree(kEBPanelWID, kEBTreeWID)->PlugInFace(IID_ITREEVIEWWIDGETMGR)));
    ASSERT_TRUE(mgr);
    ProjectTVDataNode n;
    n.SetDisplayName("Intro");
    n.SetAddInfo("x");
    n.SetItemReferenceDisplayName("R");
    n.SetItemField("F");
    EXPECT_EQ(Str(mgr->SetNodeText(&n)), "Intro");
    EXPECT_TRUE(mgr->SetNodeText(nullptr).IsEmpty());
}

TEST(ExtensionsIcons, ByNameAndPrivilege) {
    using Tree = ProjectTVIconTree;
    struct Case {
        const char* name;
        Tree tree;
        bool plain;
        RsrcID icon;
    } cases[] = {
        {"images/folder.png", Tree::kExtensions, true, 302},
        {"images/folder.png", Tree::kExtensions, false, 332},
        {"images/Folder.png", Tree::kExtensions, true, 300},
        {"a/text_code.png", Tree::kExtensions, true, 509},
        {"text_code.png", Tree::kContent, true, 300}, // the extensions tree's alone
        {"contentMerge.png", Tree::kExtensions, false, 538},
        {"patternItem.png", Tree::kExtensions, true, 500},
        {"hotFolderItem.png", Tree::kExtensions, true, 403},
        {"line_bezier_blue.png", Tree::kExtensions, true, 300},
        {"jar.png", Tree::kExtensions, true, 300},
        {"snapshotItem.png", Tree::kExtensions, true, 300},
        {"", Tree::kExtensions, false, 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectTVIcons::IconFor(c.name, c.tree, c.plain), c.icon)
            << c.name << " tree " << static_cast<int>(c.tree) << " plain " << c.plain;
}

} // namespace

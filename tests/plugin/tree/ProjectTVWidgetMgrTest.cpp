// Rows of the server-item trees: icons by name, tree and privilege; row texts;
// the main panel's refresh showing the project open down to its pages.
#include "ProjectTVWidgetMgr.h"
#include "CBFieldsTreeviewWidgetMgr.h"
#include "CBTreeviewWidgetMgr.h"
#include "MTPanelLinks.h"
#include "ProjectTVIcons.h"
#include "TreeFixture.h"
#include "host/ui/UIHost.h"

namespace {

using Tree = ProjectTVIconTree;

// Each row is a file name, a tree and the plain flag, with the resource the icon table must
// return. As the rows show, plain false adds 30 to the same icon (302 to 332, 422 to 452). Name
// case matters: "Folder.png" falls back to 300. A leading directory is dropped
// ("a/b/contentMerge.png"). An icon known in one tree still reads 300 in another, and so does an
// empty name.
TEST(ProjectTVIcons, ByNameTreeAndPrivilege) {
    struct Case {
        const char* name;
        Tree tree;
        bool plain;
        RsrcID icon;
    } cases[] = {
        {"images/folder.png", Tree::kMain, true, 302},
        {"images/folder.png", Tree::kMain, false, 332},
        {"images/Folder.png", Tree::kMain, true, 300},
        {"folder.png", Tree::kContentFields, true, 300},
        {"folder_fields.png", Tree::kContentFields, true, 322},
        {"folder_fields.png", Tree::kContentFields, false, 352},
        {"outbox.png", Tree::kWorkBox, true, 402},
        {"outbox.png", Tree::kMain, true, 300},
        {"mediaPDF.png", Tree::kImageViewer, true, 409},
        {"mediaPDF.png", Tree::kWorkBox, false, 439},
        {"mediaPDF.png", Tree::kLibrary, true, 300},
        {"snapshotItem.png", Tree::kLibrary, true, 505},
        {"snapshotItem.png", Tree::kWorkBox, true, 300},
        {"pageItem.png", Tree::kContent, true, 422},
        {"pageItem.png", Tree::kContent, false, 452},
        {"pageItem.png", Tree::kMain, true, 300},
        {"line_bezier_blue.png", Tree::kContent, true, 300},
        {"a/b/contentMerge.png", Tree::kLibrary, false, 538},
        {"", Tree::kMain, false, 300}, // an item the tree cannot find has no name
    };
    // The streamed name, tree and flag tell which row failed, since the table has no case names.
    for (const Case& c : cases)
        EXPECT_EQ(ProjectTVIcons::IconFor(c.name, c.tree, c.plain), c.icon)
            << c.name << " tree " << static_cast<int>(c.tree) << " plain " << c.plain;
}

using RowsTest = TreeTest;

// Two managers of the same class are checked on the same node. The main tree's appends a suffix.
// The second tree's, on another panel, returns the display name alone.
TEST_F(RowsTest, RowTextsCarryTheirSuffixes) {
    auto* mgr = dynamic_cast<ProjectTVWidgetMgr*>(
        static_cast<IPMUnknown*>(Tree()->PlugInFace(IID_ITREEVIEWWIDGETMGR)));
    // The second tree is asked for by panel and tree ID instead of the fixture's defaults.
    auto* cb = dynamic_cast<ProjectTVWidgetMgr*>(
        static_cast<IPMUnknown*>(Tree(0x1497FA, 0x1497FC)->PlugInFace(IID_ITREEVIEWWIDGETMGR)));
    ASSERT_TRUE(mgr && cb);
    struct Case {
        const char* addInfo;
        const char* media;
        const char* ref;
        const char* field;
        const char* text;
    } cases[] = {
        {"", "", "", "", "Intro"},
        {"x", "M", "R", "F", "Intro (x)"},
        {"", "M", "R", "F", "Intro (Media: M)"},
        {"", "", "R", "F", "Intro (Content: R, Field: F)"},
        {"", "", "R", "", "Intro (Content: R)"},
        {"", "", "", "F", "Intro (Field: F)"},
    };
    // The cases show the suffix order. Any additional info wins outright. Otherwise a media
    // library name wins. Otherwise the content reference and the field are joined, either one
    // alone when the other is empty.
    for (const Case& c : cases) {
        ProjectTVDataNode n;
        n.SetDisplayName("Intro");
        n.SetAddInfo(c.addInfo);
        n.SetMediaLibraryReferenceDisplayName(c.media);
        n.SetItemReferenceDisplayName(c.ref);
        n.SetItemField(c.field);
        EXPECT_EQ(Str(mgr->SetNodeText(&n)), c.text);
        EXPECT_EQ(Str(cb->SetNodeText(&n)), "Intro"); // the content browser: no suffix
    }
    // A null node gives an empty text, not a crash or a bare suffix.
    EXPECT_TRUE(mgr->SetNodeText(nullptr).IsEmpty());
}

// Rows read as "-" opened, "+" closed with children, and no sign for a leaf, with two spaces per
// depth.
TEST_F(RowsTest, RefreshOpensTheProjectDownToItsPages) {
    ASSERT_TRUE(fUser.OpenPanel(0x149700));
    // The host's ProjectItemID names the project to load. An empty string in the refresh call asks
    // for the whole project.
    TestHost::Set("ProjectItemID", ItemText(0x10));
    MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, PMString());
    // The project's own row first: it is the one a whole refresh selects.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "- Summer Catalogue 2027 [icon 301]",
                          "- Catalogue Book [icon 303]",
                          "  - Documents [icon 302]",
                          "    - Catalogue (EN) [icon 304]",
                          "      - Pages [icon 302]",
                          "        + Page 1 [icon 305]",
                          "        Page 2 [icon 335]",
                          "- Snippets [icon 302]",
                          "  Price tag [icon 307]",
                      }));
    // Two levels below the pages are loaded: opening a page asks nothing.
    server.ClearRequests();
    // Page 1 was row 5, so its first child lands at index 6. It is indented ten spaces, five
    // levels deep.
    ASSERT_TRUE(fUser.ExpandRow(0x149709, "Page 1"));
    // No CollectDataStringCaller request follows the expand, because the refresh had already
    // fetched those levels.
    EXPECT_TRUE(CollectRequests().empty());
    EXPECT_EQ(Rows()[6], "          + Title [icon 313]");

    // A page refreshed alone; then one the server no longer has goes, and its
    // parent is selected.
    MTPanelLinks::ClearLog();
    // Refreshing one item by its ID leaves that row selected.
    MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, Item(0x15));
    EXPECT_EQ(fUser.SelectedRowsOf(0x149709), std::vector<PMString>{PMString("Page 1")});
    // The rule makes the server's next CheckIfItemExist answer false, so the refresh of Page 2
    // finds the item gone.
    server.Fail(R"({"kind":"result","operation":"CheckIfItemExist","result":false})");
    MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, Item(0x16));
    EXPECT_EQ(fUser.SelectedRowsOf(0x149709), std::vector<PMString>{PMString("Pages")});
    // The node is dropped from the model, not only hidden from the tree.
    EXPECT_FALSE(Model()->GetNode(Item(0x16)));
    EXPECT_EQ(MTPanelLinks::Log().back(), "MTWidgetHelper::EnableControlsOfMaster");

    // Logged off, every row reads the refresh key.
    TestHost::Set("Username", "");
    MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, PMString());
    for (const std::string& row : Rows())
        EXPECT_NE(row.find("Refresh"), std::string::npos) << row;
}

TEST_F(RowsTest, TheRootRowIsLookedUpInTheStringTables) {
    // Showing the root must be switched on before the panel opens, or the root row would not be
    // among the rows.
    host::ui::SetShowRoot(*Tree(0x149792, 0x149795), true);
    ASSERT_TRUE(fUser.OpenPanel(0x149792));
    Model(0x149792, 0x149795)->Rebuild(Item(0x10), false, false, 6, true);
    // ChangeRoot redraws the tree from the rebuilt model, so the rows can be read after it.
    InterfacePtr<ITreeViewMgr>(Tree(0x149792, 0x149795), IID_ITREEVIEWMGR)->ChangeRoot(kFalse);
    std::vector<std::string> rows = Rows(0x149795);
    ASSERT_FALSE(rows.empty());
    // The root row's text is "Libraries", taken from the string tables rather than from a server
    // record.
    EXPECT_EQ(rows[0], "- Libraries [icon 301]");
}

} // namespace

// The main panel's button enabling by template name, edition and the rules
// over the selected item (D: a page below, C: children, N: named
// "Documents" or "Pages", G: grandparent a "Snippets folder").
#include "MTWidgetHelper.h"
#include "MainPanelFixture.h"

namespace {

// The fifteen buttons Marks reads, in the column order named beside Case::inDesign (add, load,
// save, spi, del, up, down, first, last, refresh, dup, note, find, out, in), so 0x149701 is add
// and 0x149708, the tenth, is refresh. Reordering this list reorders every mark string in kCases.
constexpr WidgetID kButtons[] = {0x149701, 0x149702, 0x149703, 0x149704, 0x149705,
                                 0x149706, 0x149707, 0x149729, 0x14972A, 0x149708,
                                 0x14972F, 0x149750, 0x1498F8, 0x149784, 0x149785};

// The enabled buttons as a string of 15 marks in the order above.
class WidgetHelperTest : public MainPanelTest {
protected:
    // One character per entry of kButtons, '1' when enabled. For example "110100000100000" means
    // add, load, spi and refresh are enabled and the other eleven are not.
    std::string Marks() const {
        std::string s;
        for (WidgetID w : kButtons)
            s += Enabled(w) ? '1' : '0';
        return s;
    }
    // Adds the items behind the kCases rows "pages", "Misc", "Snippets/Group/Nested" and "Empty
    // Book". The table test calls it before OpenProject, so the opened tree has these rows.
    void AddSampleItems() {
        // A folder named "Pages", one named otherwise, and a snippet two levels
        // below the snippets folder.
        AddItem(R"({"id":"{A1B2C3D4-0000-4000-8000-000000000040}","parent":")" + ItemText(0x10) +
                R"(","master":"Folder","name":"pages"})");
        AddItem(R"({"id":"{A1B2C3D4-0000-4000-8000-000000000041}","parent":")" + ItemText(0x10) +
                R"(","master":"Folder","name":"Misc"})");
        // "Group" sits under 0x20, the "Snippets" row, so "Nested" below it has the snippets
        // folder as its grandparent. This is the case the header's G rule covers.
        AddItem(R"({"id":"{A1B2C3D4-0000-4000-8000-000000000042}","parent":")" + ItemText(0x20) +
                R"(","master":"Folder","name":"Group"})");
        AddItem(R"({"id":"{A1B2C3D4-0000-4000-8000-000000000043}","parent":")" + ItemText(0x42) +
                R"(","master":"P_Snippet","name":"Nested"})");
        // A book with no children. Its InDesign marks differ from "Catalogue Book" only in the
        // second, load, mark ("100…" against "110…"), which is the C rule.
        AddItem(R"({"id":"{A1B2C3D4-0000-4000-8000-000000000044}","parent":")" + ItemText(0x10) +
                R"(","master":"P_Book","name":"Empty Book"})");
    }
};

// One selected row with the marks expected after the helper runs, one string per edition.
struct Case {
    const char* row;      // the main tree's row selected
    const char* inDesign; // add load save spi del up down first last refresh dup note find out in
    const char* inCopy;
};

// clang-format off
const Case kCases[] = {
    {"Catalogue Book",                                          "110100000100000", "100100000100000"},
    {"Empty Book",                                              "100100000100000", "100100000100000"},
    {"Catalogue Book/Documents",                                "110111111100000", "110111111100000"},
    {"Catalogue Book/Documents/Catalogue (EN)",                 "111111111100000", "110011111100000"},
    {"Catalogue Book/Documents/Catalogue (EN)/Pages",           "110111111110000", "100111111110000"},
    {"Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1",    "011111111111011", "011111111111011"},
    {"Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1/Title", "000111111100100", "000111111100100"},
    {"Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1/Title/text", "000100000100000", "000100000100000"},
    {"Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1/Photo/chair.png", "000100000100000", "000100000100000"},
    {"Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1/Photo/Merge", "000111111100000", "000111111100000"},
    {"Snippets",                                                "101111111110000", "100111111110000"},
    {"Snippets/Price tag",                                      "000111111110100", "000111111110100"},
    {"Snippets/Group/Nested",                                   "011111111110100", "011111111110100"},
    {"pages",                                                   "100000000100000", "100000000100000"},
    {"Misc",                                                    "000000000100000", "000000000100000"},
};
// clang-format on

TEST_F(WidgetHelperTest, TheTableSetsTheButtonsByTemplateEditionAndItem) {
    AddSampleItems();
    // The first pass runs in the default edition. The second switches to 0x200 before reopening,
    // and nothing switches it back, so the InDesign pass must come first.
    for (int32 edition : {0x100, 0x200}) {
        SCOPED_TRACE(edition == 0x100 ? "InDesign" : "InCopy");
        if (edition == 0x200)
            UseEdition(0x200);
        // Reopened on each pass, so the second edition's tree is built after UseEdition.
        OpenProject();
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.row);
            ASSERT_TRUE(fUser.SelectRow(kMTTreeWID, PMString(c.row))) << fUser.Error();
            // The helper is handed the template name the selection reported. Each row's marks
            // therefore come from EnableControlsOfMaster with that name and the selected item.
            PMString master = PMString(TestHost::Get("SelectedMaster"));
            MTWidgetHelper::EnableControlsOfMaster(master);
            EXPECT_EQ(Marks(), edition == 0x100 ? c.inDesign : c.inCopy);
        }
    }
}

// The owner line, widget 0x149789, follows the selected page: "bert" for Page 2 and "nobody" for
// Page 1. With nothing selected and an empty name, it is cleared and every mark is '0'.
TEST_F(WidgetHelperTest, NothingSelectedDisablesEveryButtonAndEmptiesTheOwnerLine) {
    OpenProject();
    ASSERT_TRUE(
        fUser.SelectRow(kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 2"));
    MTWidgetHelper::EnableControlsOfMaster(PMString("P_Page"));
    EXPECT_EQ(Str(fUser.TextOf(0x149789)), "Owned by bert");
    ASSERT_TRUE(
        fUser.SelectRow(kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1"));
    MTWidgetHelper::EnableControlsOfMaster(PMString("P_Page"));
    EXPECT_EQ(Str(fUser.TextOf(0x149789)), "Owned by nobody");
    ASSERT_TRUE(fUser.DeselectAll(kMTTreeWID));
    MTWidgetHelper::EnableControlsOfMaster(PMString());
    EXPECT_EQ(Marks(), "000000000000000");
    EXPECT_EQ(Str(fUser.TextOf(0x149789)), "");
    // Names are matched whole and without regard to case.
    MTWidgetHelper::EnableControlsOfMaster(PMString("p_image"));
    // Same marks as the chair.png row in kCases, so "p_image" is taken as that row's template name
    // despite its case. "P_Images" below has one letter more and matches nothing.
    EXPECT_EQ(Marks(), "000100000100000");
    MTWidgetHelper::EnableControlsOfMaster(PMString("P_Images"));
    EXPECT_EQ(Marks(), "000000000000000");
}

// Refresh (0x149708) with a page selected sends one existence check and one owner request, fills
// the owner line, and leaves the page (0x15) selected.
TEST_F(WidgetHelperTest, ARefreshOfTheSelectedPageChecksItAndFetchesItsOwnerOnce) {
    OpenProject();
    ASSERT_TRUE(
        fUser.SelectRow(kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1"));
    server.ClearRequests();
    ASSERT_TRUE(fUser.Press(0x149708));
    EXPECT_EQ(RequestsOf("CheckIfItemExist").size(), 1u);
    EXPECT_EQ(RequestsOf("FetchOwnerOfItem").size(), 1u);
    EXPECT_FALSE(fUser.TextOf(0x149789).IsEmpty());
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x15));
}

// Refresh from the project's row sends no existence check, and its first collect request is for
// 0x10, the project item.
TEST_F(WidgetHelperTest, TheProjectRowRefreshesTheWholeTree) {
    OpenProject();
    // Once a row was clicked the refresh is that row's; the project's row,
    // the first, brings the whole tree back.
    ASSERT_TRUE(fUser.SelectRow(kMTTreeWID, "Snippets"));
    // The first row is the open project row; selecting it by name below makes it the refreshed
    // row.
    ASSERT_EQ(Rows(kMTTreeWID).front(), "- Summer Catalogue 2027 [icon 301]");
    ASSERT_TRUE(fUser.SelectRow(kMTTreeWID, "Summer Catalogue 2027"));
    EXPECT_TRUE(Enabled(0x149708));
    EXPECT_FALSE(Str(fUser.TextOf(0x149789)).empty());
    server.ClearRequests();
    ASSERT_TRUE(fUser.Press(0x149708));
    EXPECT_TRUE(RequestsOf("CheckIfItemExist").empty());
    EXPECT_EQ(CollectRequests().front(), ItemText(0x10));
}

// After refresh with "Snippets" selected, add is on and load off, as in the Snippets row of kCases
// ("101…").
TEST_F(WidgetHelperTest, ASelectionInTheTreeSetsTheButtonsThroughTheRefresh) {
    OpenProject();
    ASSERT_TRUE(fUser.SelectRow(kMTTreeWID, "Snippets"));
    ASSERT_TRUE(fUser.Press(0x149708));
    EXPECT_TRUE(Enabled(0x149701)); // add under a snippets folder
    EXPECT_FALSE(Enabled(0x149702));
}

} // namespace

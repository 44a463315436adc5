// The library browser's buttons: the table by template name, with the marks
// R (the parent is not the library root) and S (the parent is not a
// "Snapshots folder"), reached through a selection in the library tree.
#include "LBWidgetHelper.h"
#include "PanelsFixture.h"

namespace {

class LBWidgetHelperTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        // Below the library root "Library" (0x100): a plain folder holding a
        // nested masters folder, a folder and a page; files in the snapshots
        // and in the master documents; a master snippet.
        Add(0x1A0, 0x100, "Folder", "Old");
        Add(0x1A1, 0x1A0, "Master documents folder", "Nested masters");
        Add(0x1A2, 0x104, "File", "Shot 1");
        Add(0x1A3, 0x101, "File", "Sheet");
        Add(0x1A4, 0x1A0, "P_Page", "Stray page");
        Add(0x1A5, 0x1A0, "Folder", "Inner");
        Add(0x1A6, 0x107, "P_MasterSnippet", "Price snippet");
        ShowTree(kLBPanelWID, kLBTreeWID, Item(0x100), kCallerLibraryBrowser);
    }
    void Add(int id, int parent, const char* master, const char* name) {
        AddItem(R"({"id":")" + ItemText(id) + R"(","parent":")" + ItemText(parent) +
                R"(","master":")" + master + R"(","name":")" + name + R"("})");
    }
    // refresh load save add folder delete cut copy paste first last up down
    std::string Buttons() const {
        return Marks({0x149793, 0x149796, 0x149797, 0x149798, 0x14979A, 0x14979B, 0x14979E,
                      0x14979F, 0x1497A0, 0x1498F4, 0x1498F5, 0x1498F6, 0x1498F7});
    }
};

struct Case {
    const char* row;
    const char* buttons; // refresh load save add folder delete cut copy paste first last up down
};

// clang-format off
const Case kCases[] = {
    {"Master documents",                "1001100110000"}, // R: below the root
    {"Old/Nested masters",              "1001111111111"}, // R: one level deeper
    {"Master documents/Master A (A4)",  "1110011101111"}, // S: not in the snapshots
    {"Master documents/Sheet",          "1110011101111"},
    {"Snapshots/Shot 1",                "1000011101111"}, // S: in the snapshots
    {"Snapshots",                       "1000100110000"},
    {"Old",                             "1000000000000"}, // a folder: never add, folder, copy, paste
    {"Old/Inner",                       "1000011001111"},
    {"Old/Stray page",                  "1000000000000"}, // in no row: refresh only
    {"Soft texts",                      "1001100110000"},
    {"Soft texts/Welcome text",         "1110000101111"},
    {"Master snippets",                 "1000100110000"},
    {"Master snippets/Price snippet",   "1000011111111"},
};
// clang-format on

TEST_F(LBWidgetHelperTest, ASelectionSetsTheButtonsByTemplateParentAndDepth) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, PMString(c.row))) << fUser.Error();
        EXPECT_EQ(TestHost::Get("fromLibraryBrowser"), "true");
        EXPECT_EQ(Buttons(), c.buttons);
    }
    // The selection is cleared: every button off.
    ASSERT_TRUE(fUser.DeselectAll(kLBTreeWID));
    LBWidgetHelper::EnableControlsOfMaster(PMString());
    EXPECT_EQ(Buttons(), "0000000000000");
}

TEST_F(LBWidgetHelperTest, NamesMatchWithoutCaseAndNothingSelectedCountsAsBelowTheRoot) {
    struct Direct {
        const char* templateName;
        const char* buttons;
    } cases[] = {
        {"p_masterdocument", "1110011101111"},
        {"MASTER DOCUMENTS FOLDER", "1001111111111"}, // the empty parent is not the root
        {"P_Page", "1000000000000"},
        {"P_MasterDocuments", "1000000000000"},
        {"", "0000000000000"},
    };
    for (const Direct& c : cases) {
        SCOPED_TRACE(c.templateName);
        LBWidgetHelper::EnableControlsOfMaster(PMString(c.templateName));
        EXPECT_EQ(Buttons(), c.buttons);
    }
}

// Before the panel was ever opened, the tree lookups answer nothing and no
// button is found: nothing is reported.
TEST_F(PanelsTest, WithThePanelNeverOpenedNothingChanges) {
    LBWidgetHelper::EnableControlsOfMaster(PMString("Folder"));
    LBWidgetHelper::EnableControlsOfMaster(PMString());
    EXPECT_TRUE(Alerts().empty());
    // Shown, the panel sets its buttons for no selected item.
    ASSERT_TRUE(fUser.OpenPanel(kLBPanelWID));
    EXPECT_EQ(Marks({0x149793, 0x149796, 0x1498F7}), "000");
}

} // namespace

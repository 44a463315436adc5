// Tips of buttons and tree rows; the drag payload.
#include "MTDragData.h"
#include "MTPanelLinks.h"
#include "TreeFixture.h"

namespace {

using TipsTest = TreeTest;

// Each button's tip is its string key, prefixed with the panel's ID and marked translatable. Row
// tips behave differently, shown further down.
TEST_F(TipsTest, ButtonsShowTheirKeysAndRowsTheirOwnText) {
    ASSERT_TRUE(fUser.OpenPanel(0x149700));
    struct Case {
        WidgetID button;
        const char* key;
    } cases[] = {{0x149708, "0x149700kMTRefreshButtonStringKey"},
                 {0x149701, "0x149700kMTAddButtonStringKey"},
                 {0x149784, "0x149700kWBCheckOutImageButtonStringKey"},
                 {0x1498F8, "0x149700kMTFindItemButtonStringKey"}};
    for (const Case& c : cases) {
        PMString tip = fUser.ToolTip(c.button);
        EXPECT_EQ(Str(tip), c.key);
        EXPECT_TRUE(tip.GetTranslatable());
    }
    // The refresh loads the rows whose tips are checked next.
    TestHost::Set("ProjectItemID", ItemText(0x10));
    MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, PMString());
    // The record text fills no tip: rows have none until a node carries one.
    EXPECT_TRUE(fUser.ToolTipOfRow(0x149709, "Snippets").IsEmpty());
    // A tip set on the node of item 0x20, the Snippets row, is the row's tip from then on. This
    // happens without any redraw call in between.
    Model()->GetNode(Item(0x20))->SetToolTip("0x149700kMTRefreshButtonStringKey");
    PMString tip = fUser.ToolTipOfRow(0x149709, "Snippets");
    EXPECT_EQ(Str(tip), "0x149700kMTRefreshButtonStringKey"); // shown as it is
    // Unlike a button's, a row's tip is not translatable, so a key-like text is shown verbatim.
    EXPECT_FALSE(tip.GetTranslatable());
    // Asking for a row that does not exist gives an empty tip and leaves an error with the
    // scripted user.
    EXPECT_TRUE(fUser.ToolTipOfRow(0x149709, "No such row").IsEmpty());
    EXPECT_FALSE(fUser.Error().empty());
    // The failure recorded for the missing row is taken away here, so TearDown, which expects no
    // failures, does not fail the test.
    host::ui::TakeFailuresSince(0);
}

// The IPMUnknown given to MTDragData answers no interface and counts no references. Only the drag
// data's own fields take part in the test.
class NoBoss : public IPMUnknown {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
};

// Setting one of the four fields leaves the others as they were, empty or already set.
TEST(MTDragData, FieldsStartEmptyAndChangeAlone) {
    NoBoss boss;
    MTDragData d(&boss);
    EXPECT_TRUE(d.GetDragItemID().IsEmpty());
    EXPECT_TRUE(d.GetItemReferenceID().IsEmpty());
    EXPECT_TRUE(d.GetItemFieldName().IsEmpty());
    EXPECT_TRUE(d.GetItemReferenceDisplayName().IsEmpty());
    d.SetItemFieldName("Title");
    EXPECT_EQ(Str(d.GetItemFieldName()), "Title");
    EXPECT_TRUE(d.GetDragItemID().IsEmpty());
    EXPECT_TRUE(d.GetItemReferenceID().IsEmpty());
    EXPECT_TRUE(d.GetItemReferenceDisplayName().IsEmpty());
    d.SetDragItemID("{A}");
    EXPECT_EQ(Str(d.GetDragItemID()), "{A}");
    EXPECT_EQ(Str(d.GetItemFieldName()), "Title");
}

} // namespace

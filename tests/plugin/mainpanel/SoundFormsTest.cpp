// The failures the main panel treats as no answer, and texts with arguments
// that never throw.
#include "MTFormat.h"
#include "MTPanelLinks.h"
#include "MainPanelFixture.h"

namespace {

class SoundFormsTest : public MainPanelTest {};

// A failed existence check is no answer: the node stays, where a "no" from
// the server removes it.
TEST_F(SoundFormsTest, AFailedExistenceCheckKeepsTheNode) {
    OpenProject();
    const char* page2 = "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 2";
    ASSERT_TRUE(fUser.SelectRow(kMTTreeWID, page2));
    NextFault("CheckIfItemExist");
    MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, Item(0x16));
    EXPECT_NE(Model()->GetNode(Item(0x16)), nullptr);
    server.Fail(R"({"kind":"result","operation":"CheckIfItemExist","result":false})");
    MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, Item(0x16));
    EXPECT_EQ(Model()->GetNode(Item(0x16)), nullptr);
    // The parent is selected in its place.
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x14));
}

TEST_F(SoundFormsTest, TemplatesWithTheWrongNumberOfPlacesNeverThrow) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"%1% and %2%", "a and b"},
                 {"only %1%", "only a"},
                 {"%1% %2% %3%", "a b "},
                 {"no places", "no places"},
                 {"broken %", "broken %"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host::Host::Get().AddString(PMString("0x149700kTestTemplateKey"), PMString(c.text));
        PMString out;
        EXPECT_NO_THROW(out = MTFormat("0x149700kTestTemplateKey", {PMString("a"), PMString("b")}));
        EXPECT_EQ(Str(out), c.shown);
    }
}

} // namespace

// The layer builder: order of creation, the case rules of the flags, layers
// that exist already, and "Layers" elements at any depth.
#include "PagesFixture.h"
#include "TLayerBuilder.h"

using namespace host::model;

class LayerBuilderTest : public PagesTest {
protected:
    // Each call uses a fresh builder and runs DoLayers on the imported XML's root in the fixture's
    // document.
    void BuildLayers(const std::string& xml) {
        TLayerBuilder builder;
        builder.DoLayers(DocRef(), Import(xml));
    }
    static std::string Layer(const std::string& children) {
        return "<Layer>" + children + "</Layer>";
    }
    // Null when no layer of that name exists, which the tests use to show a layer was skipped.
    const Object* L(const char* name) { return Obj(FindLayer(DB(), name)); }
};

TEST_F(LayerBuilderTest, HighestZIndexIsMadeFirst) {
    BuildLayers("<Document><Layers>" + Layer("<Z-Index>0</Z-Index><Name>zero</Name>") +
                Layer("<Name>two</Name><Z-Index>2</Z-Index>") +
                Layer("<Z-Index>1</Z-Index><Name>one</Name><Z-Index>9</Z-Index>") +
                Layer("<Z-Index>-1</Z-Index><Name>minus</Name>") + Layer("<Name>none</Name>") +
                Layer("<Z-Index>3</Z-Index>") + Layer("<Z-Index>x</Z-Index><Name>garbled</Name>") +
                "</Layers></Document>");
    ASSERT_NE(L("zero"), nullptr);
    ASSERT_NE(L("one"), nullptr);
    ASSERT_NE(L("two"), nullptr);
    // The first "Z-Index" counts: "one" is 1, made between "two" and "zero".
    EXPECT_LT(L("two")->uid, L("one")->uid);
    EXPECT_LT(L("one")->uid, L("zero")->uid);
    // A negative Z-Index, or none at all, keeps the layer from being made.
    EXPECT_EQ(L("minus"), nullptr);
    EXPECT_EQ(L("none"), nullptr);
    // A "Z-Index" that is no number reads as 0; of two equal ones the later
    // in the file is made first.
    ASSERT_NE(L("garbled"), nullptr);
    EXPECT_LT(L("garbled")->uid, L("zero")->uid);
}

TEST_F(LayerBuilderTest, FlagsAndTheirCaseRules) {
    BuildLayers("<Layers>" +
                Layer("<Z-Index>0</Z-Index><Name>a</Name><Visible>false</Visible>"
                      "<Locked>TRUE</Locked><Printable>yes</Printable>") +
                Layer("<Z-Index>1</Z-Index><Name>b</Name><Visible>no</Visible><Locked>1</Locked>") +
                Layer("<Z-Index>2</Z-Index><Name>c</Name><Visible>False</Visible>"
                      "<Visible>True</Visible><Printable>tRuE</Printable>") +
                "</Layers>");
    struct Case {
        const char* name;
        bool visible, locked, printable;
    } cases[] = {{"a", false, true, false}, {"b", true, false, true}, {"c", true, false, true}};
    // Read from the cases: Visible hides only for "false" in any case, so "no" keeps the layer
    // visible; Locked locks only for "true" in any case, not "1"; Printable is on when absent or
    // "tRuE" but off for "yes"; of two Visible elements the later wins.
    for (const Case& c : cases) {
        const Object* l = L(c.name);
        ASSERT_NE(l, nullptr) << c.name;
        // Each GetOr fallback is the opposite of some expected value, so a flag never written
        // fails at least one case.
        EXPECT_EQ(l->attrs.GetOr<bool>(prop::kLayerVisible, false), c.visible) << c.name;
        EXPECT_EQ(l->attrs.GetOr<bool>(prop::kLayerLocked, true), c.locked) << c.name;
        EXPECT_EQ(l->attrs.GetOr<bool>(prop::kLayerPrintable, false), c.printable) << c.name;
    }
}

TEST_F(LayerBuilderTest, AnExistingLayerChangesOnlyItsPrintableFlag) {
    XMLReference first = Import("<Layers>" +
                                Layer("<Z-Index>0</Z-Index><Name>Layer 1</Name>"
                                      "<Visible>False</Visible><Locked>True</Locked>"
                                      "<Printable>False</Printable>") +
                                "</Layers>");
    Mark();
    TLayerBuilder().DoLayers(DocRef(), first);
    const Object* l = L("Layer 1");
    // The layer the document already has keeps its visibility and lock though the element says
    // otherwise; only Printable is applied, by exactly one command of class 0x323.
    EXPECT_TRUE(l->attrs.GetOr<bool>(prop::kLayerVisible, false));
    EXPECT_FALSE(l->attrs.GetOr<bool>(prop::kLayerLocked, true));
    EXPECT_FALSE(l->attrs.GetOr<bool>(prop::kLayerPrintable, true));
    EXPECT_EQ(CommandsSinceMark(), (std::vector<ClassID>{0x323}));
    // The same flag again: no command.
    XMLReference again = Import(
        "<Layers>" + Layer("<Z-Index>0</Z-Index><Name>Layer 1</Name><Printable>False</Printable>") +
        "</Layers>");
    Mark();
    TLayerBuilder().DoLayers(DocRef(), again);
    // Printable is already false, so nothing changes and no command runs.
    EXPECT_TRUE(CommandsSinceMark().empty());
}

TEST_F(LayerBuilderTest, SecondLayersElementBuildsBothAgain) {
    TLayerBuilder builder;
    builder.DoLayers(DocRef(),
                     Import("<Root><A><Layers>" + Layer("<Z-Index>0</Z-Index><Name>first</Name>") +
                            "</Layers></A><Layers>" +
                            Layer("<Z-Index>5</Z-Index><Name>second</Name>") + "</Layers></Root>"));
    ASSERT_NE(L("first"), nullptr);
    ASSERT_NE(L("second"), nullptr);
    // Z-Index orders layers only within one Layers element: "second" has 5 yet is made after
    // "first", whose element comes first in the file.
    EXPECT_LT(L("first")->uid, L("second")->uid);
}

/*
 * Exercises TGeneric helpers on documents made by DocumentBuilder. ConvertColor is expected to
 * render a swatch as hex text for RGB, as c=;m=;y=;k= percentages for CMYK, and as empty for Lab.
 * The XML helpers GetStringFromElement and GetAttrVal are checked on an imported tree. Every
 * invalid input must yield an empty PMString or the default passed in.
 */
#include "DocsFixture.h"
#include "TGeneric.h"
#include "host/model/XMLStructure.h"

using namespace host::model;

TEST_F(DocsTest, ColourTextOfSwatches) {
    DocumentBuilder b;
    struct Case {
        const char* name;
        ColorSpace space;
        RealList components;
        const char* text;
    } cases[] = {
        {"orange", ColorSpace::kRGB, {1.0, 127.0 / 255.0, 0.0}, "#FF7F00"},
        {"process", ColorSpace::kCMYK, {0.1, 0.2, 0.0, 1.0}, "c=10;m=20;y=0;k=100;"},
        {"lab", ColorSpace::kLab, {0.5, 0.1, 0.1}, ""},
    };
    // The document reference is the database root; the colour lookups need it and the swatch in
    // the same database.
    UIDRef doc = b.Ref(b.DB().RootUID());
    for (auto& c : cases) {
        // Worked example: components 1.0 and 127/255 become FF and 7F; CMYK 0.1 and 1.0 become 10
        // and 100.
        UID swatch = b.Swatch(c.name, c.space, c.components);
        EXPECT_EQ(TGeneric::ConvertColor(doc, b.Ref(swatch)).GetUTF8String(), c.text) << c.name;
    }
    UID orange = b.Swatch("again", ColorSpace::kRGB, {1.0, 0.5, 0.0});
    // Not a document, an object without colour data, another database.
    EXPECT_EQ(TGeneric::ConvertColor(b.Ref(orange), b.Ref(orange)), PMString());
    EXPECT_EQ(TGeneric::ConvertColor(doc, b.Ref(b.Page(0))), PMString());
    DocumentBuilder other;
    EXPECT_EQ(TGeneric::ConvertColor(other.Ref(other.DB().RootUID()), b.Ref(orange)), PMString());
    EXPECT_EQ(TGeneric::ConvertColor(UIDRef(), UIDRef()), PMString());
}

TEST_F(DocsTest, TextAndAttributesOfStructureElements) {
    DocumentBuilder b;
    ASSERT_EQ(ImportXMLText(b.DB(),
                            "<Root a=\"1\">\n\t<Item id=\"x\">Gr\xC3\xBC\xC3\x9F \xF0\x9D\x84\x9E"
                            "\xEF\xBB\xBF!</Item></Root>"),
              kSuccess);
    UID root = XMLRootElement(b.DB());
    InterfacePtr<IIDXMLElement> structure(XMLReference(&b.DB(), root).Instantiate());
    ASSERT_TRUE(structure);
    // Imported markup becomes the last child of the document's root element, so that child is the
    // <Root> element from the text.
    XMLReference imported = structure->GetNthChild(structure->GetChildCount() - 1);
    InterfacePtr<IIDXMLElement> top(imported.Instantiate());
    ASSERT_TRUE(top);
    XMLReference item = top->GetNthChild(0);

    // Item and its parent Root must give the same string. It lacks the newline and tab before
    // <Item> and the three bytes just before '!' in the imported markup.
    EXPECT_EQ(TGeneric::GetStringFromElement(item).GetUTF8String(),
              "Gr\xC3\xBC\xC3\x9F \xF0\x9D\x84\x9E!");
    EXPECT_EQ(TGeneric::GetStringFromElement(imported).GetUTF8String(),
              "Gr\xC3\xBC\xC3\x9F \xF0\x9D\x84\x9E!");
    EXPECT_EQ(TGeneric::GetStringFromElement(kInvalidXMLReference), PMString());

    const WideString dflt("none");
    EXPECT_EQ(TGeneric::GetAttrVal(item, WideString("id"), dflt), WideString("x"));
    // Attribute names match case-sensitively, so "ID" falls back to the default.
    EXPECT_EQ(TGeneric::GetAttrVal(item, WideString("ID"), dflt), dflt);
    EXPECT_EQ(TGeneric::GetAttrVal(imported, WideString("a"), dflt), WideString("1"));
    EXPECT_EQ(TGeneric::GetAttrVal(kInvalidXMLReference, WideString("a"), dflt), dflt);
    // A UID with no object behind it also yields the default.
    EXPECT_EQ(TGeneric::GetAttrVal(XMLReference(&b.DB(), UID(999999)), WideString("a"), dflt),
              dflt);
}

// The style builder over imported style XML: passes, nesting, create then
// update, and what a failed command leaves.
#include "StyleFixture.h"
#include "TStyleBuilder.h"

using namespace host::model;

namespace {

// Fixture for DoStyles. Build imports the XML into the document and runs a fresh builder over it,
// Style looks a style up by kind and name, and Made lists a kind's styles that are not marked as
// root.
class StyleBuilderTest : public StyleTest {
protected:
    void Build(const std::string& xml) { TStyleBuilder().DoStyles(DocRef(), Import(xml)); }
    const Object* Style(Kind kind, const char* name) {
        return DB().Find(FindStyle(DB(), kind, name));
    }
    // A style counts when its kStyleRoot is false or unset. Default styles such as "[Basic
    // Paragraph]" and "[Basic Table]" are therefore counted too, as the tests below expect.
    std::vector<UID> Made(Kind kind) {
        std::vector<UID> out;
        for (UID u : Styles(DB(), kind))
            if (!DB().Find(u)->attrs.GetOr<bool>(prop::kStyleRoot, false))
                out.push_back(u);
        return out;
    }
};

} // namespace

// The XML lists table, cell, paragraph and character styles in that order, yet the commands after
// the import run character, paragraph, cell, table: one pass per kind, whatever the document
// order. That order lets the paragraph style's bullet, CharStyle="Dot", find the character style
// made earlier in the same run.
TEST_F(StyleBuilderTest, PassesRunCharacterParagraphCellTable) {
    Mark();
    Build("<Document><Styles>"
          "<TableStyles><Style Stylename=\"T\"><SpaceBefore>4</SpaceBefore></Style></TableStyles>"
          "<CellStyles><Style Stylename=\"C\"><InsetTop>2</InsetTop></Style></CellStyles>"
          "<ParagraphStyles><Style Stylename=\"List\">"
          "<Bullets CharStyle=\"Dot\">Bulleted</Bullets></Style></ParagraphStyles>"
          "<CharacterStyles><Style Stylename=\"Dot\"><FontSize>8</FontSize></Style>"
          "</CharacterStyles></Styles></Document>");
    EXPECT_EQ(CommandsSinceMark(),
              (std::vector<ClassID>{kImportXMLCmdBoss, kNewCharStyleCmdBoss, kNewStyleCmdBoss,
                                    kNewCellStyleCmdBoss, kNewTableStyleCmdBoss}));
    const Object* dot = Style(Kind::kCharacterStyle, "Dot");
    const Object* list = Style(Kind::kParagraphStyle, "List");
    ASSERT_TRUE(dot && list);
    // The bullet found the character style made in the same "Styles".
    EXPECT_EQ(list->attrs.GetOr<UID>(0x1A41F, kInvalidUID), dot->uid);
    EXPECT_EQ(dot->attrs.GetOr<double>(0x1B03, 0), 8.0);
    ASSERT_TRUE(Style(Kind::kCellStyle, "C") && Style(Kind::kTableStyle, "T"));
    EXPECT_EQ(Style(Kind::kCellStyle, "C")->attrs.GetOr<double>(0xB62C, 0), 2.0);
    EXPECT_EQ(Style(Kind::kTableStyle, "T")->attrs.GetOr<double>(0xB662, 0), 4.0);
    // Every new style is based on its kind's root style.
    for (Kind k :
         {Kind::kCharacterStyle, Kind::kParagraphStyle, Kind::kCellStyle, Kind::kTableStyle})
        for (UID u : Made(k))
            EXPECT_EQ(DB().Find(u)->attrs.GetOr<UID>(prop::kBasedOn, kInvalidUID),
                      RootStyle(DB(), k));
}

// Styles is found below a deeper wrapper, and a Style wrapped in a plain Group inside
// ParagraphStyles is still built, so "Nested" and "Plain" are made. Skipped: a Style inside a
// Style, a loose Style directly under Styles, lower-case group or style tags, a Styles inside
// Styles, and character Styles with no name or an empty one.
TEST_F(StyleBuilderTest, WhereStylesAreFound) {
    Build("<Document><Deep><Styles>"
          "<ParagraphStyles><Group><Style Stylename=\"Nested\"/></Group>"
          "<Style Stylename=\"Plain\"><FontSize>9</FontSize><Style Stylename=\"Inner\"/></Style>"
          "</ParagraphStyles>"
          "<Style Stylename=\"Loose\"/>"
          "<paragraphstyles><Style Stylename=\"Cased\"/></paragraphstyles>"
          "<ParagraphStyles><style Stylename=\"LowerStyle\"/></ParagraphStyles>"
          "<Styles><ParagraphStyles><Style Stylename=\"Inside\"/></ParagraphStyles></Styles>"
          "<CharacterStyles><Style/><Style Stylename=\"\"/></CharacterStyles>"
          "</Styles></Deep></Document>");
    EXPECT_TRUE(Style(Kind::kParagraphStyle, "Nested"));
    EXPECT_TRUE(Style(Kind::kParagraphStyle, "Plain"));
    for (const char* absent : {"Inner", "Loose", "Cased", "LowerStyle", "Inside"})
        EXPECT_FALSE(Style(Kind::kParagraphStyle, absent)) << absent;
    EXPECT_EQ(Made(Kind::kParagraphStyle).size(), 2u + 1u); // with "[Basic Paragraph]"
    EXPECT_TRUE(Made(Kind::kCharacterStyle).empty());
}

// The second element with the same name runs an edit instead of a second create. The edit merges:
// FontSize 14 replaces 10, LeftIndent 3 stays, LineHeight 12 is added, and the style stays based
// on the paragraph root.
TEST_F(StyleBuilderTest, SameNameTwiceCreatesThenUpdates) {
    Mark();
    Build("<Styles><ParagraphStyles>"
          "<Style Stylename=\"Body\"><FontSize>10</FontSize><LeftIndent>3</LeftIndent></Style>"
          "<Style Stylename=\"Body\"><FontSize>14</FontSize><LineHeight>12</LineHeight></Style>"
          "</ParagraphStyles></Styles>");
    EXPECT_EQ(CommandsSinceMark(),
              (std::vector<ClassID>{kImportXMLCmdBoss, kNewStyleCmdBoss, kEditStyleCmdBoss}));
    const Object* body = Style(Kind::kParagraphStyle, "Body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->name, PMString("Body"));
    EXPECT_EQ(body->attrs.GetOr<UID>(prop::kBasedOn, kInvalidUID),
              RootStyle(DB(), Kind::kParagraphStyle));
    EXPECT_EQ(body->attrs.GetOr<double>(0x1B03, 0), 14.0); // new over present
    EXPECT_EQ(body->attrs.GetOr<double>(0x1B16, 0), 3.0);  // kept
    EXPECT_EQ(body->attrs.GetOr<double>(0x1B1B, 0), 12.0); // added
}

// The enclosing group decides the kind: "Head" under CharacterStyles makes a new character style
// even though only a paragraph style of that name existed.
TEST_F(StyleBuilderTest, ExistingStylesAndKinds) {
    UID para = cmd::NewStyle(DB(), Kind::kParagraphStyle, "Head", kInvalidUID, {});
    // A copy of the attributes taken before the build, compared whole afterwards.
    AttributeList before = DB().Find(para)->attrs;
    Build("<Styles>"
          "<CharacterStyles><Style Stylename=\"Head\"><FontSize>20</FontSize></Style>"
          "<Style Stylename=\"[None]\"><FontSize>20</FontSize></Style></CharacterStyles>"
          "<ParagraphStyles><Style Stylename=\"Head\"/></ParagraphStyles>"
          "<TableStyles><Style Stylename=\"Grid\"/></TableStyles></Styles>");
    // Under "CharacterStyles" the paragraph style's name makes a character style.
    ASSERT_TRUE(Style(Kind::kCharacterStyle, "Head"));
    EXPECT_EQ(Style(Kind::kCharacterStyle, "Head")->attrs.GetOr<double>(0x1B03, 0), 20.0);
    // An element without attributes leaves the present ones.
    EXPECT_EQ(DB().Find(para)->attrs, before);
    // The root style is the host's: it refuses the edit, and the walk goes on.
    EXPECT_FALSE(DB().Find(RootStyle(DB(), Kind::kCharacterStyle))->attrs.Has(0x1B03));
    EXPECT_TRUE(Style(Kind::kTableStyle, "Grid"));
}

// Every new-table-style command fails, so neither T1 nor T2 is made, but the walk goes on to cell
// style C1. The swatch "New Ink" is made while T1's children are read, before the failing command,
// and it stays.
TEST_F(StyleBuilderTest, AFailedCommandChangesNothingAndTheWalkGoesOn) {
    host::Host::Get().FailCommandsOfClass(kNewTableStyleCmdBoss);
    Build("<Styles><TableStyles><Style Stylename=\"T1\"><BorderColor>New Ink</BorderColor>"
          "</Style><Style Stylename=\"T2\"/></TableStyles>"
          "<CellStyles><Style Stylename=\"C1\"/></CellStyles></Styles>");
    // Only the default "[Basic Table]" is counted.
    EXPECT_TRUE(Made(Kind::kTableStyle).size() == 1u); // "[Basic Table]" alone
    EXPECT_TRUE(Style(Kind::kCellStyle, "C1"));
    // The colour the reader resolved stays in the document.
    EXPECT_NE(FindSwatch(DB(), "New Ink"), kInvalidUID);
}

// One builder runs over two imports that both define "P". The second run finds the style the first
// run made and edits it, so the later FontSize, 11, wins.
TEST_F(StyleBuilderTest, SeveralChildrenOfTheDocument) {
    XMLReference first = Import("<A><Styles><ParagraphStyles><Style Stylename=\"P\">"
                                "<FontSize>9</FontSize></Style></ParagraphStyles></Styles></A>");
    XMLReference second = Import("<B><Styles><ParagraphStyles><Style Stylename=\"P\">"
                                 "<FontSize>11</FontSize></Style></ParagraphStyles></Styles></B>");
    TStyleBuilder b;
    b.DoStyles(DocRef(), first);
    b.DoStyles(DocRef(), second);
    ASSERT_TRUE(Style(Kind::kParagraphStyle, "P"));
    EXPECT_EQ(Style(Kind::kParagraphStyle, "P")->attrs.GetOr<double>(0x1B03, 0), 11.0);
}

// In a database that belongs to no document, DoStyles given that database's root builds no style.
TEST_F(StyleBuilderTest, NoDocumentBuildsNothing) {
    Database free;
    ASSERT_EQ(ImportXMLText(free, "<Styles><ParagraphStyles><Style Stylename=\"P\"/>"
                                  "</ParagraphStyles></Styles>"),
              kSuccess);
    // The Styles element is the last child of the imported root element.
    XMLReference styles(&free, free.Find(XMLRootElement(free))->children.back());
    TStyleBuilder().DoStyles(UIDRef(&free, free.RootUID()), styles);
    EXPECT_EQ(FindStyle(free, Kind::kParagraphStyle, "P"), kInvalidUID);
}

// Checks the text attribute table against the factory: each class is listed once,
// CreateTextAttribute and CanMakeTextAttribute agree on every probe, and each listed class reports
// its own type.
TEST_F(StyleBuilderTest, TextAttributeTableHasEveryClassOnce) {
    auto table = TextAttributeTable();
    std::map<ClassID, int> seen;
    // seen counts each class's appearances; a second appearance fails and prints the class in hex.
    for (auto& [cls, type] : table)
        EXPECT_EQ(++seen[cls], 1) << std::hex << cls;
    // Each data interface makes attributes only of its own kind of class.
    struct Probe {
        ClassID cls;
        PMIID iid;
        bool made;
    };
    // A listed class is made only through its own type's interface, so 0x1B03 works as a real
    // number but not as a boolean. 0x1B37 is the exception and takes both paragraph-start and
    // alignment. An unknown interface id, or a class outside every range, makes nothing. 0x1B00 to
    // 0x1BFF lies inside; 0x1A4FF and 0x104FF are the last classes inside; 0x1AFF, 0x1C00,
    // 0x1A500, 0x10500 and 0xB5FF are outside.
    for (const Probe& p :
         {Probe{0x1B03, IID_ITEXTATTRREALNUMBER, true}, Probe{0x1B03, IID_ITEXTATTRBOOLEAN, false},
          Probe{0x1B29, IID_ITEXTATTRTABS, true},
          Probe{0x1A40B, IID_ITEXTATTRNUMBERINGFORMAT, true},
          Probe{0xB648, IID_ITABLEATTRREALNUMBER, true},
          Probe{0xB648, IID_ITABLEATTRBOOLEAN, false},
          Probe{0xB655, IID_ITABLEATTRSTROKETYPE, true}, Probe{0x10408, IID_ITABLEATTRINT32, true},
          Probe{0x1B2A, IID_ITEXTATTRUNDERLINEMODE, true},
          Probe{0x42, IID_ITEXTATTRREALNUMBER, false}, Probe{0x1B03, 0x9999, false},
          // The edges of the attribute ranges: an unlisted class inside takes
          // any interface, one just outside none.
          Probe{0x1B00, IID_ITEXTATTRBOOLEAN, true}, Probe{0x1BFF, IID_ITABLEATTRUID, true},
          Probe{0x1AFF, IID_ITEXTATTRREALNUMBER, false},
          Probe{0x1C00, IID_ITEXTATTRREALNUMBER, false}, Probe{0x1A4FF, IID_ITEXTATTRINT32, true},
          Probe{0x1A500, IID_ITEXTATTRINT32, false}, Probe{0xB5FF, IID_ITABLEATTRINT32, false},
          Probe{0x104FF, IID_ITABLEATTRINT32, true}, Probe{0x10500, IID_ITABLEATTRINT32, false},
          Probe{0x1A406, IID_ITEXTATTRBULLETCHAR, true},
          Probe{0x1B37, IID_ITEXTATTRPARASTART, true}, Probe{0x1B37, IID_ITEXTATTRALIGN, true}}) {
        // Creating and asking must give the same answer for every probe.
        InterfacePtr<IPMUnknown> a(CreateTextAttribute(p.cls, p.iid));
        EXPECT_EQ(a != nullptr, p.made) << std::hex << p.cls << " " << p.iid;
        EXPECT_EQ(CanMakeTextAttribute(p.cls, p.iid), p.made) << std::hex << p.cls << " " << p.iid;
    }
    // Every listed class answers its own type, and is made through an
    // interface of that type.
    const PMIID byType[] = {IID_ITEXTATTRBOOLEAN,
                            IID_ITEXTATTRINT32,
                            IID_ITEXTATTRREALNUMBER,
                            IID_ITEXTATTRUID,
                            IID_ITEXTATTRSTRING,
                            IID_ITEXTATTRNUMBERINGFORMAT,
                            IID_ITEXTATTRSTROKETYPE,
                            0,
                            0,
                            IID_ITEXTATTRTABS};
    // byType is indexed by the type's enum value. Slots 7 and 8 hold 0, so a listed class of
    // either of those types fails ASSERT_NE, and a type beyond the array fails ASSERT_LT.
    for (auto& [cls, type] : table) {
        ASSERT_TRUE(TextAttributeType(cls).has_value()) << std::hex << cls;
        EXPECT_EQ(*TextAttributeType(cls), type) << std::hex << cls;
        ASSERT_LT(static_cast<size_t>(type), std::size(byType)) << std::hex << cls;
        PMIID iid = byType[static_cast<size_t>(type)];
        ASSERT_NE(iid, 0u) << std::hex << cls;
        EXPECT_TRUE(CanMakeTextAttribute(cls, iid)) << std::hex << cls;
    }
    // An unlisted class has no type, even where, like 0x1BFF, the factory can make it.
    EXPECT_FALSE(TextAttributeType(0x1BFF).has_value());
    EXPECT_FALSE(TextAttributeType(0x42).has_value());
}

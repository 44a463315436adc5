// What the document XML writer writes, the builders read back: a page item's
// animation and text wrap, styles of every kind and tables go out and come
// back the same.
#include "PagesFixture.h"
#include "TStyleBuilder.h"
#include "TTableBuilder.h"
#include "WPGeneralFunctions.h"
#include "WPPagesPrinter.h"
#include "WPStylePrinter.h"

#include <map>
#include <set>

using namespace host::model;

namespace {

using List = K2Vector<IXMLOutStream::Attribute>;

// Converts a wide string to UTF-8 by way of PMString, so attribute names and values can be
// compared with plain std::string literals.
std::string Utf8(const WideString& w) {
    return PMString(w).GetUTF8String();
}

// The values of the named attributes of a list, by name.
std::map<std::string, std::string> Pick(const List& list, const std::set<std::string>& names) {
    // Keyed by attribute name, so if a name appears twice in the list, the later value replaces
    // the earlier one.
    std::map<std::string, std::string> out;
    // Attributes whose names are not in the set are skipped, so the map holds at most one entry
    // per requested name.
    for (const IXMLOutStream::Attribute& a : list)
        if (names.count(Utf8(a.fName)))
            out[Utf8(a.fName)] = Utf8(a.fValue);
    // A requested name the list lacks is simply absent, so the caller can test for it with
    // count().
    return out;
}

// An item element carrying every attribute of the list, as the object model
// would send it and the server would render it back.
std::string Element(const char* tag, const List& list) {
    // Names are written as they are, but each value passes through the writer's own attribute
    // escaping; this lets a value like "Fly-in from Left" or one holding a quote survive being
    // read again.
    std::string xml = std::string("<") + tag;
    // Every attribute is copied, not only the picked ones, so the rebuilt item also gets the
    // position and size of the first.
    for (const IXMLOutStream::Attribute& a : list)
        xml += " " + Utf8(a.fName) + "=\"" +
               Utf8(WPGeneralFunctions::EscapeAttributeValue(a.fValue)) + "\"";
    // Always a self-closing element; the item carries no children.
    return xml + "/>";
}

// Fourteen names, seven for animation and seven for text wrap; the animated test expects the
// writer to produce every one of them.
const std::set<std::string> kAnimationAndWrap = {
    "Animation", "Duration", "HideA", "HideI",   "NPlays",  "Loop",    "Speed",
    "Animate",   "AniPath",  "WMode", "WInvert", "WOffset", "WIgnore", "WSide"};

} // namespace

// Adds nothing to PagesTest; it only gives these tests a suite name of their own.
class WriterRoundTrip : public PagesTest {};

// Builds an item from literal XML, writes it, builds a second item from that output, and checks
// that both items write and hold the same animation and wrap values.
TEST_F(WriterRoundTrip, AnimationAndTextWrapComeBackAsWritten) {
    // Millimetre numbers the writer writes back exactly.
    const std::string item =
        "<Rectangle X=\"20\" Y=\"30\" Width=\"40\" Height=\"25\" Animation=\"Fly-in from Left\" "
        "Duration=\"2.5\" HideA=\"True\" HideI=\"False\" NPlays=\"3\" Loop=\"True\" "
        "Speed=\"EaseOut\" Animate=\"kAnimateOffset\" "
        "AniPath=\"kCS;0;0;10;5;20;10|kCK;30;15;40;20;50;25\" "
        "WMode=\"2\" WInvert=\"1\" WOffset=\"1;2;3;4\" WIgnore=\"1\" WSide=\"3\"/>";
    // If the build fails, the returned reference has no database, and the assert stops the test
    // before it can be dereferenced.
    UIDRef first = BuildItem(item);
    ASSERT_TRUE(first.GetDataBase());
    // The item is written as if it were on page 0, the page BuildItem is expected to have used.
    List written = WPPagesPrinter::attList_Rectangle(B().Page(0), first);
    std::map<std::string, std::string> once = Pick(written, kAnimationAndWrap);
    // The size check means the writer emitted each of the fourteen names, not just those checked
    // one by one below.
    ASSERT_EQ(once.size(), kAnimationAndWrap.size());
    EXPECT_EQ(once["Animation"], "Fly-in from Left");
    EXPECT_EQ(once["NPlays"], "3");
    EXPECT_EQ(once["Speed"], "EaseOut");
    EXPECT_EQ(once["Animate"], "kAnimateOffset");
    EXPECT_EQ(once["WIgnore"], "1");
    // Only the prefix is compared as text; the path's numbers are checked later through the parsed
    // settings, with a tolerance.
    EXPECT_EQ(once["AniPath"].substr(0, 4), "kCS;");

    // Built again from what was written, the item writes the same values.
    UIDRef second = BuildItem(Element("Rectangle", written));
    ASSERT_TRUE(second.GetDataBase());
    // Only the picked names are compared; position attributes may be formatted differently and do
    // not matter here.
    EXPECT_EQ(Pick(WPPagesPrinter::attList_Rectangle(B().Page(0), second), kAnimationAndWrap),
              once);
    // The settings are compared as values as well, so a difference that the text happened to hide
    // would still fail.
    cmd::AnimationSettings a = cmd::GetAnimation(*Item(first));
    cmd::AnimationSettings b = cmd::GetAnimation(*Item(second));
    EXPECT_EQ(b.preset, a.preset);
    // The literal path has two segments split by '|', each holding six numbers, so the rebuilt
    // item must hold two motion points.
    EXPECT_EQ(b.motionPath.size(), 2u);
    // Bounded by both sizes, so a path that came back short fails above instead of reading past
    // its end.
    for (size_t i = 0; i < a.motionPath.size() && i < b.motionPath.size(); ++i) {
        // Near rather than equal, because the coordinates pass through text and a unit conversion
        // on the way back.
        EXPECT_NEAR(double(b.motionPath[i].anchor.X()), double(a.motionPath[i].anchor.X()), 1e-9);
        EXPECT_NEAR(double(b.motionPath[i].anchor.Y()), double(a.motionPath[i].anchor.Y()), 1e-9);
        EXPECT_EQ(b.motionPath[i].type, a.motionPath[i].type);
    }
    // WIgnore="1" must come back as the ignore flag; the fallback is false, so a flag that went
    // missing also fails.
    EXPECT_TRUE(Item(second)->attrs.GetOr<bool>(prop::kTextWrapIgnore, false));
}

// The other side of the earlier test: an item with no animation and a wrap that ignores nothing.
TEST_F(WriterRoundTrip, AnItemThatIgnoresNoWrapAndIsNotAnimated) {
    // Every wrap field is given, each with a value different from the earlier test's, and there
    // are no animation attributes.
    UIDRef item = BuildItem("<Rectangle X=\"20\" Y=\"30\" Width=\"40\" Height=\"25\" WMode=\"1\" "
                            "WInvert=\"0\" WOffset=\"0;0;0;0\" WIgnore=\"0\" WSide=\"0\"/>");
    List written = WPPagesPrinter::attList_Rectangle(B().Page(0), item);
    // Picking through the map means a missing name shows up as an absent key, not as an empty
    // string.
    std::map<std::string, std::string> values = Pick(written, kAnimationAndWrap);
    // The earlier test wrote "1" for the same attribute, so this shows the flag is written from
    // the item, not as a constant.
    EXPECT_EQ(values["WIgnore"], "0");
    // count() is used because operator[] would insert the key and hide its absence.
    EXPECT_EQ(values.count("Animation"), 0u); // no animation, no animation attributes
    // Checks the animation attribute source on its own, apart from the rectangle list that
    // includes it.
    EXPECT_TRUE(WPPagesPrinter::GetAnimationAtts(item).empty());
}

// Styles of the four kinds, each with the whole vocabulary its reader takes,
// one of them based on another; and a table with spans, header and footer
// rows, styled cells and text.
namespace {

// The character style's name holds an escaped ampersand, and Body's Bullets refers to that style
// by the same name, so the reference only holds if the name survives escaping both ways; Head sets
// a single field.
const char* const kStylesXML =
    "<Document><Styles>"
    "<CharacterStyles><Style Stylename=\"Emphasis &amp; more\">"
    "<FontFamily>Minion Pro</FontFamily><FontStyle>Italic</FontStyle><FontSize>11</FontSize>"
    "<FontColor>Black</FontColor><LetterSpacing>5</LetterSpacing><Case>All</Case>"
    "<Position>Superscript</Position><HorizontalScale>95</HorizontalScale>"
    "<VerticalScale>105</VerticalScale><BaselineShift>1</BaselineShift><SkewAngle>3</SkewAngle>"
    "<Underline Weight=\"1\" Type=\"Solid\" Offset=\"2\" Color=\"Cyan\" Tint=\"50\" "
    "StrokeOverprint=\"true\" GapColor=\"Paper\" GapTint=\"10\" "
    "GapOverprint=\"false\">On</Underline>"
    "<Strikethrough Weight=\"1\" Type=\"Dashed\" Color=\"Magenta\" Tint=\"30\">On</Strikethrough>"
    "<CharacterColor FillTint=\"40\" FillOverprint=\"true\" StrokeColor=\"Black\" "
    "StrokeTint=\"20\" StrokeOverprint=\"false\" StrokeWeight=\"0.5\"/>"
    "</Style></CharacterStyles>"
    "<ParagraphStyles><Style Stylename=\"Body\">"
    "<FontFamily>Minion Pro</FontFamily><FontSize>10</FontSize>"
    "<LineHeight>14</LineHeight><LeftIndent>1</LeftIndent><RightIndent>2</RightIndent>"
    "<FirstLineIndent>3</FirstLineIndent><LastLineIndent>4</LastLineIndent>"
    "<HorizontalAlignment>justify left</HorizontalAlignment><BalanceLines>True</BalanceLines>"
    "<Tabs><Tab LeaderCount=\"1\" Position=\"36\" Alignment=\"1\" AlignToChar=\"46\">"
    "<Leader CharValue=\"46\"/></Tab><Tab LeaderCount=\"0\" Position=\"72\" Alignment=\"2\" "
    "AlignToChar=\"44\"/></Tabs>"
    "<Hyphenation Capitalized=\"true\" Ladder=\"3\" LastWord=\"true\" Limit=\"2\" Zone=\"12\" "
    "CrossColumn=\"true\" AfterFirst=\"2\" BeforeLast=\"2\" ShortestWord=\"5\" Mode=\"Manual\"/>"
    "<Justification WordspaceMin=\"80\" WordspaceMax=\"133\" WordspaceDes=\"100\" "
    "GlyphscaleMin=\"98\" GlyphscaleMax=\"102\" GlyphscaleDes=\"100\" LetterspaceMin=\"-1\" "
    "LetterspaceMax=\"1\" LetterspaceDes=\"0\" AutoLeading=\"120\" "
    "SingleWordJustification=\"left\"/>"
    "<Keep FirstLines=\"2\" LastLines=\"2\" KeepAllLines=\"false\" Together=\"true\" "
    "WithNext=\"1\" StartParagraph=\"In Next Frame\"/>"
    "<Bullets BulletChar=\"i\" Number=\"^#.\" CharStyle=\"Emphasis &amp; more\" "
    "ContinueFromPrevious=\"true\" StartAt=\"3\">Numbered</Bullets>"
    "<RuleAbove Width=\"Column\" RuleOn=\"true\" StrokeWeight=\"1\" StrokeType=\"Solid\" "
    "StrokeColor=\"Black\" StrokeTint=\"50\" StrokeOverprint=\"false\" GapColor=\"Paper\" "
    "GapTint=\"10\" GapOverprint=\"true\" Offset=\"2\" LeftIndent=\"3\" RightIndent=\"4\" "
    "KeepInFrame=\"true\"/>"
    "<RuleBelow Width=\"Text\" RuleOn=\"true\" StrokeWeight=\"1\" StrokeType=\"Dotted\" "
    "StrokeColor=\"Cyan\" Offset=\"2\"/>"
    "</Style><Style Stylename=\"Head\"><FontSize>16</FontSize></Style></ParagraphStyles>"
    "<CellStyles><Style Stylename=\"Boxed\">"
    "<InsetLeft>1</InsetLeft><InsetTop>2</InsetTop><InsetRight>3</InsetRight>"
    "<InsetBottom>4</InsetBottom><VerticalJustification>Center</VerticalJustification>"
    "<VJSpacingLimit>3</VJSpacingLimit><FirstBaselineOffset>XHeight</FirstBaselineOffset>"
    "<FirstBaselineMin>2</FirstBaselineMin><Clipping>true</Clipping>"
    "<TextRotation>90</TextRotation>"
    "<StrokeWeight Left=\"1\" Top=\"2\" Right=\"3\" Bottom=\"4\"/>"
    "<StrokeType Left=\"Solid\" Top=\"Dashed\" Right=\"Dotted\" Bottom=\"Solid\"/>"
    "<StrokeColor Left=\"Black\" Top=\"Cyan\" Right=\"Magenta\" Bottom=\"Yellow\"/>"
    "<StrokeTint Left=\"10\" Top=\"20\" Right=\"30\" Bottom=\"40\"/>"
    "<StrokeOverprint Left=\"true\" Top=\"false\" Right=\"true\" Bottom=\"false\"/>"
    "<FillColor>Yellow</FillColor><FillTint>20</FillTint><FillOverprint>false</FillOverprint>"
    "<DiagnolLine>Both</DiagnolLine><DiagnolWeight>1</DiagnolWeight>"
    "<DiagnolStrokeType>Solid</DiagnolStrokeType><DiagnolColor>Black</DiagnolColor>"
    "<DiagnolTint>50</DiagnolTint><DiagnolOverprint>false</DiagnolOverprint>"
    "<DiagnolGapColor>Paper</DiagnolGapColor><DiagnolGapTint>5</DiagnolGapTint>"
    "<DiagnolGapOverprint>false</DiagnolGapOverprint><DiagnolsOnTop>true</DiagnolsOnTop>"
    "</Style></CellStyles>"
    "<TableStyles><Style Stylename=\"Grid\">"
    "<BorderWeight>1</BorderWeight><BorderColor>Black</BorderColor>"
    "<BorderType>Solid</BorderType><BorderTint>100</BorderTint>"
    "<BorderOverprint>false</BorderOverprint><BorderGapColor>Paper</BorderGapColor>"
    "<BorderGapTint>100</BorderGapTint><BorderGapOverprint>false</BorderGapOverprint>"
    "<SpaceBefore>4</SpaceBefore><SpaceAfter>4</SpaceAfter>"
    "<RowStrokes FirstCount=\"1\" FirstWeight=\"1\" FirstType=\"Solid\" FirstColor=\"Black\" "
    "FirstTint=\"100\" FirstOverprint=\"false\" FirstGapColor=\"Paper\" FirstGapTint=\"100\" "
    "FirstGapOverprint=\"false\" NextCount=\"1\" NextWeight=\"0.5\" NextType=\"Dashed\" "
    "NextColor=\"Cyan\" NextTint=\"50\" NextOverprint=\"false\" NextGapColor=\"Paper\" "
    "NextGapTint=\"100\" NextGapOverprint=\"false\" SkipFirst=\"1\" SkipLast=\"0\"/>"
    "<ColumnStrokes FirstCount=\"2\" FirstWeight=\"1\" FirstType=\"Dotted\" "
    "FirstColor=\"Black\" NextCount=\"1\" NextWeight=\"0.5\" SkipFirst=\"0\" SkipLast=\"1\"/>"
    "<Fills Pattern=\"Row\" FirstCount=\"1\" FirstColor=\"Yellow\" FirstTint=\"20\" "
    "FirstOverprint=\"false\" NextCount=\"1\" NextColor=\"Paper\" NextTint=\"100\" "
    "NextOverprint=\"false\" SkipFirst=\"1\" SkipLast=\"0\"/>"
    "</Style></TableStyles>"
    "</Styles></Document>";

// Three rows of three cells, 40, 40 and 25 wide; with one header row and one footer row, the
// middle row is the only body row, and the first cells of the first two rows carry the horizontal
// and vertical spans.
const char* const kTableXML =
    "<Table HeaderRows=\"1\" FooterRows=\"1\" TableStyle=\"Grid\" RepeatHeader=\"OncePerPage\" "
    "RepeatFooter=\"EveryTextColumn\">"
    "<Row RowHeight=\"Exactly\" RowMin=\"8\" RowMax=\"30\" StartRow=\"NextPage\" "
    "KeepWithNext=\"True\"><Cell CellStyle=\"Boxed\" ColWidth=\"40\" HorStradle=\"1\">"
    "<ParagraphStyle Style=\"Head\">Name &amp; <![CDATA[<kind>]]></ParagraphStyle>"
    "</Cell><Cell ColWidth=\"40\"/><Cell ColWidth=\"25\">"
    "<ParagraphStyle Style=\"Head\">Price</ParagraphStyle></Cell></Row>"
    "<Row><Cell ColWidth=\"40\" VerStradle=\"1\"><ParagraphStyle Style=\"Body\">one"
    "</ParagraphStyle><ParagraphStyle Style=\"Body\">two</ParagraphStyle>"
    "<ParagraphStyle Style=\"Body\">three</ParagraphStyle></Cell>"
    "<Cell ColWidth=\"40\"><ParagraphStyle Style=\"Body\">b</ParagraphStyle></Cell>"
    "<Cell ColWidth=\"25\"/></Row>"
    "<Row><Cell ColWidth=\"40\"/><Cell ColWidth=\"40\"/><Cell CellStyle=\"Boxed\" "
    "ColWidth=\"25\"><ParagraphStyle Style=\"Body\">9.50</ParagraphStyle></Cell></Row>"
    "</Table>";

} // namespace

// Shared by the first build and the second one, so both documents go through exactly the same
// steps.
class StyleTableRoundTrip : public PagesTest {
protected:
    // Builds the styles of the XML, then a table from the table XML in a new
    // frame's story, in the document; answers the styles and table written.
    std::pair<std::string, std::string> BuildAndWrite(DocumentBuilder& b, const std::string& styles,
                                                      const std::string& table) {
        Database& db = b.DB();
        // The root object stands for the document in the style builder and both printers.
        UIDRef document(&db, db.RootUID());
        EXPECT_EQ(ImportXMLText(db, styles), kSuccess);
        // The styles must exist before the table is imported, because the table's cells and
        // paragraphs refer to them by name.
        TStyleBuilder().DoStyles(document, XMLReference(&db, XMLRootElement(db)));
        // The frame's story already holds text, so the table is placed into a story that is not
        // empty.
        UID frame = b.TextFrame(0, PMRect(36, 36, 500, 700), "ab");
        UIDRef story(&db, b.StoryOf(frame));
        EXPECT_EQ(ImportXMLText(db, table), kSuccess);
        const Object* root = db.Find(XMLRootElement(db));
        // The table is taken to be the root's last child, which holds only because its import
        // comes after the styles import.
        XMLReference tableElement(&db, root->children.back());
        TTableBuilder builder{kTrue, kFalse, PMString()};
        // The expected return value of 2 is the builder's own result; any other value fails the
        // test but does not stop it.
        EXPECT_EQ(builder.CreateTable(story, tableElement, 1), 2);
        // at() throws when the story owns fewer than two items, ending the test there instead of
        // reading unowned memory.
        UID made = db.Find(story.GetUID())->story->ownedItems.at(1);
        return {Utf8(WPStylePrinter(document).PrintStyles()),
                WPPagesPrinter(document, 1)
                    .CollectTableContent(story, UIDRef(&db, made))
                    .GetUTF8String()};
    }
};

TEST_F(StyleTableRoundTrip, WrittenStylesAndTablesBuildTheSameAgain) {
    // Runs in the fixture's own document; the second build uses a fresh DocumentBuilder.
    auto [styles, table] = BuildAndWrite(B(), kStylesXML, kTableXML);
    // What was read is written: a few values of each kind, by their words.
    for (const char* expected :
         {"<Style Stylename=\"Emphasis &amp; more\">", "<FontFamily>Minion Pro</FontFamily>",
          "<Style Stylename=\"Body\">", "<Style Stylename=\"Boxed\">", "<Style Stylename=\"Grid\">",
          "<Leader CharValue=\"46\" />", "Mode=\"Manual\"", "CharStyle=\"Emphasis &amp; more\"",
          "<Fills Pattern=\"Row\"", "<DiagnolLine>Both</DiagnolLine>"})
        EXPECT_NE(styles.find(expected), std::string::npos) << expected << "\n" << styles;
    // The CDATA case shows that an escaped ampersand and a CDATA section in the input come out as
    // a single CDATA section holding "Name & <kind>".
    for (const char* expected :
         {"HeaderRows=\"1\"", "FooterRows=\"1\"", "TableStyle=\"Grid\"",
          "RepeatHeader=\"OncePerPage\"", "CellStyle=\"Boxed\"", "HorStradle=\"1\"",
          "VerStradle=\"1\"", "KeepWithNext=\"True\"", "RowMin=\"8\"", "RowHeight=\"Exactly\"",
          "StartRow=\"NextPage\"", "<![CDATA[Name & <kind>]]>",
          "<![CDATA[one]]></ParagraphStyle><ParagraphStyle Style=\"Body\" "
          "Tag=\"ol\"><![CDATA[two]]>"})
        EXPECT_NE(table.find(expected), std::string::npos) << expected << "\n" << table;

    // A second document built from what the first wrote writes the same.
    DocumentBuilder second;
    // The printed styles are wrapped in a Document element so that they have the same root that
    // kStylesXML gives the style builder.
    auto [styles2, table2] = BuildAndWrite(second, "<Document>" + styles + "</Document>", table);
    // Exact string equality, so any change in order, formatting or escaping between the two passes
    // fails.
    EXPECT_EQ(styles2, styles);
    EXPECT_EQ(table2, table);
}

// The style readers: one small "Style" element against the attributes it
// must add, in order. Values that name document objects are written
// "@swatch:Name", "@stroke:Name", "@font:Name", "@language:Name",
// "@charstyle:Name" (the root character style when the name is unknown) and
// resolved in the document after reading.
#include "StyleFixture.h"
#include "TStyleBuilder.h"

#include <functional>
#include <sstream>

using namespace host::model;

namespace {

using Reader = void (TStyleBuilder::*)(const XMLReference&, AttributeBossList*);

// One expected attribute: the class id the reader must add and its value. A string value that
// starts with "@" is a placeholder that Resolve turns into a document object before comparing.
struct Want {
    ClassID cls;
    AttrValue value;
};

// One reader input with the attributes it must produce, in the order they are applied. An empty
// want means the children must add nothing at all.
struct Case {
    const char* name;
    const char* xml; // the children of a "Style" element
    std::vector<Want> want;
};

// Turns a value into text, so wants and results are compared and printed as strings. The
// comparison is by text, not by type: int32 2 and double 2.0 both print "2", and with the stream's
// default flags bool true and int32 1 both print "1".
std::string Show(const AttrValue& v) {
    std::ostringstream o;
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // Numbers and bools go to the stream unchanged: 12.5 prints "12.5", 0.0 prints "0" and
            // false prints "0".
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32> ||
                          std::is_same_v<T, double>)
                o << x;
            else if constexpr (std::is_same_v<T, UID>)
                o << "UID " << x.Get();
            else if constexpr (std::is_same_v<T, PMString>)
                o << '"' << x.GetUTF8String() << '"';
            else if constexpr (std::is_same_v<T, ClassValue>)
                o << "class 0x" << std::hex << x.id;
            else if constexpr (std::is_same_v<T, IntPair>)
                o << "pair " << x.first << "," << x.second;
            else if constexpr (std::is_same_v<T, TabTable>) {
                // An empty table prints just "tabs". Each stop adds its position, alignment,
                // leader and align-to text, so Stop(36, 1, ".A", ",") prints " [36 1 '.A' ',']".
                o << "tabs";
                for (const TabStop& t : x)
                    o << " [" << double(t.position) << " " << t.alignment << " '"
                      << t.leader.GetUTF8String() << "' '" << t.alignToChar.GetUTF8String() << "']";
            } else
                o << "value";
        },
        v);
    return o.str();
}

// Fixture over the shared style document. Run drives one reader over a list of cases, and Resolve
// turns placeholders into objects of that same document.
class StyleAttributesTest : public StyleTest {
protected:
    // A "@kind:name" placeholder resolved in the document.
    AttrValue Resolve(const AttrValue& v) {
        // Only a non-empty string whose first character is '@' is a placeholder. Any other value,
        // numbers and plain strings included, is returned as given.
        const PMString* s = std::get_if<PMString>(&v);
        if (!s || s->IsEmpty() || (*s)[0] != u'@')
            return v;
        std::string text = s->GetUTF8String();
        // The kind runs from after '@' to the first colon, and the name is everything after that
        // colon. So "@language:English: USA" splits into "language" and "English: USA", and the
        // second colon stays in the name.
        auto colon = text.find(':');
        std::string kind = text.substr(1, colon - 1);
        PMString name(text.substr(colon + 1));
        if (kind == "swatch")
            return FindSwatch(DB(), name);
        if (kind == "stroke") {
            // FindStrokeStyle answers an index into StrokeStyles, negative when the name is
            // unknown. In that case the expected value is IntPair{-1, -1}; otherwise it is the id
            // of that entry.
            int32 i = FindStrokeStyle(DB(), name);
            return i < 0 ? IntPair{-1, -1} : StrokeStyles(DB())[static_cast<size_t>(i)].id;
        }
        if (kind == "font")
            return FindFontFamily(DB(), name);
        if (kind == "language")
            return FindLanguage(DB(), name);
        if (kind == "charstyle") {
            UID st = FindStyle(DB(), Kind::kCharacterStyle, name);
            // An unknown character style name yields the kind's root style, which is what the
            // "Nope" case expects the reader to apply.
            return st != kInvalidUID ? st : RootStyle(DB(), Kind::kCharacterStyle);
        }
        // An unrecognised kind leaves the placeholder string unchanged.
        return v;
    }

    // For each case, wraps the children in a new "Style" element named "S", imports it into the
    // document, runs the reader with a fresh builder and an empty list, then compares. Wants are
    // resolved only after the reader has run, so a swatch or language the reader itself adds (as
    // in ColourNamesMakeSwatches and Languages) can already be found.
    void Run(Reader reader, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // Puts the case's name on any failure from this iteration.
            SCOPED_TRACE(c.name);
            XMLReference style =
                Import(std::string("<Style Stylename=\"S\">") + c.xml + "</Style>");
            AttributeBossList list;
            (TStyleBuilder().*reader)(style, &list);
            std::vector<std::string> got, want;
            // The list is read in applied order, and entries of the same class stay separate, so
            // two FontSize children give two entries.
            for (const auto& a : list.AppliedInOrder())
                got.push_back(Hex(a.cls) + " " + Show(a.value));
            for (const Want& w : c.want)
                want.push_back(Hex(w.cls) + " " + Show(Resolve(w.value)));
            // Whole vectors are compared, so count, order, class and printed value must all agree.
            EXPECT_EQ(got, want);
        }
    }
    // Class ids print in lower-case hex, so 0x1B03 becomes "0x1b03", for both results and wants.
    static std::string Hex(ClassID c) {
        std::ostringstream o;
        o << "0x" << std::hex << c;
        return o.str();
    }
};

// Builds a PMString for a want's value.
PMString S(const char* s) {
    return PMString(s);
}

// Builds an expected tab table from a list of stops; an empty list gives an empty table.
TabTable Tabs(std::vector<TabStop> stops) {
    return stops;
}

// One expected tab stop, with its leader and align-to character given as text. For example, Leader
// codes 46 and 65601 with AlignToChar 44 are expected to read as Stop(36, 1, ".A", ",").
TabStop Stop(double pos, int32 align, const char* leader, const char* alignTo) {
    TabStop t;
    t.position = pos;
    t.alignment = align;
    t.leader = PMString(leader);
    t.alignToChar = PMString(alignTo);
    return t;
}

} // namespace

// Each case fixes a rule of GetAttributes for text children. An empty FontSize still adds 0.0, but
// empty scales add nothing. Case and Position words must match exactly, and any other word adds 0.
// Alignment words must match exactly, and any other word adds nothing. BalanceLines reads "TRUE"
// as true and "1" as false, and adds nothing when empty. Lower-case tags and unhandled ones such
// as Kerning add nothing.
TEST_F(StyleAttributesTest, ParagraphAndCharacterChildren) {
    // Underline adds its switch first, then one attribute per given XML attribute. Any text other
    // than "On" adds nothing, not even the switch. Empty colour text and an unknown stroke type
    // such as NoSuchStroke add nothing. CharacterColor ignores its text. Justification's
    // LetterspaceDes writes the same class as LetterSpacing, so both entries appear, with the
    // later child last.
    Run(&TStyleBuilder::GetAttributes,
        {
            {"size, also empty",
             "<FontSize>12.5</FontSize><FontSize></FontSize>",
             {{0x1B03, 12.5}, {0x1B03, 0.0}}},
            {"scales only when not empty",
             "<HorizontalScale></HorizontalScale><HorizontalScale>90</HorizontalScale>"
             "<VerticalScale/><BaselineShift>3</BaselineShift><SkewAngle>-4</SkewAngle>",
             {{0x1B06, 90.0}, {0x1B10, 3.0}, {0x1B4B, -4.0}}},
            {"spacing and indents",
             "<LetterSpacing>5</LetterSpacing><LineHeight>14</LineHeight>"
             "<LeftIndent>1</LeftIndent><RightIndent>2</RightIndent>"
             "<FirstLineIndent>3</FirstLineIndent><LastLineIndent>4</LastLineIndent>",
             {{0x1B30, 5.0},
              {0x1B1B, 14.0},
              {0x1B16, 1.0},
              {0x1B17, 2.0},
              {0x1B18, 3.0},
              {0x1B65, 4.0}}},
            {"font style, also empty",
             "<FontStyle>Bold</FontStyle><FontStyle/>",
             {{0x1B02, S("Bold")}, {0x1B02, S("")}}},
            {"case and position words are exact",
             "<Case>All</Case><Case>all</Case><Case>SmallEverything</Case>"
             "<Position>Subscript</Position><Position>Denominator</Position><Position>x</Position>",
             {{0x1B11, 2}, {0x1B11, 0}, {0x1B11, 3}, {0x1B3C, 2}, {0x1B3C, 6}, {0x1B3C, 0}}},
            {"alignment words are exact",
             "<HorizontalAlignment>center</HorizontalAlignment>"
             "<HorizontalAlignment>Center</HorizontalAlignment>"
             "<BulletAlignment>away from spine</BulletAlignment>"
             "<NumberAlignment>justify right</NumberAlignment>",
             {{0x1B7E, 1}, {0x1A421, 9}, {0x1A422, 6}}},
            {"balance lines",
             "<BalanceLines>TRUE</BalanceLines><BalanceLines>1</BalanceLines><BalanceLines/>",
             {{0x1B73, true}, {0x1B73, false}}},
            {"underline switch and attributes",
             "<Underline Weight=\"2\" Type=\"Dashed\" Offset=\"1\" Color=\"Black\" Tint=\"50\" "
             "StrokeOverprint=\"true\" GapColor=\"\" GapTint=\"20\" "
             "GapOverprint=\"no\">On</Underline>",
             {{0x1B2A, 1},
              {0x1B94, 2.0},
              {0x1B95, S("@stroke:Dashed")},
              {0x1B91, 1.0},
              {0x1B8D, S("@swatch:Black")},
              {0x1B93, 50.0},
              {0x1B92, true},
              {0x1B90, 20.0},
              {0x1B8F, false}}},
            {"underline needs On exactly", "<Underline Weight=\"2\">on</Underline>", {}},
            {"strikethrough with an empty colour",
             "<Strikethrough Color=\"\" Tint=\"30\" Type=\"NoSuchStroke\">On</Strikethrough>",
             {{0x1B3D, true}, {0x1B9C, 30.0}}},
            {"character colour",
             "<CharacterColor FillTint=\"40\" FillOverprint=\"True\" StrokeColor=\"Black\" "
             "StrokeTint=\"\" StrokeOverprint=\"x\" StrokeWeight=\"0.5\">ignored</CharacterColor>",
             {{0x1B42, 40.0},
              {0x1B44, true},
              {0x1B12, S("@swatch:Black")},
              {0x1B43, false},
              {0x1B0A, 0.5}}},
            {"font colour: empty adds nothing",
             "<FontColor>Black</FontColor><FontColor/>",
             {{0x1B01, S("@swatch:Black")}}},
            {"font family", "<FontFamily>Arial</FontFamily>", {{0x1B2B, S("@font:Arial")}}},
            {"tags are compared exactly", "<fontsize>9</fontsize><Kerning>3</Kerning>", {}},
            {"later children last",
             "<LetterSpacing>5</LetterSpacing>"
             "<Justification LetterspaceDes=\"7\"/>",
             {{0x1B30, 5.0}, {0x1B30, 7.0}}},
        });
}

// A stop's leader is built from its Leader children (other children are ignored) and its align-to
// character from AlignToChar. A stop lacking LeaderCount is dropped, which leaves an empty table.
// A Tabs element with no children adds no attribute at all. Codes 65536, 55296 and "x" add no
// leader character, the stop element need not be named "Tab", and with AlignToChar 0 the expected
// align-to text is ".".
TEST_F(StyleAttributesTest, TabsAndLeaders) {
    Run(&TStyleBuilder::GetAttributes,
        {
            {"a full stop, and 65601 gives A",
             "<Tabs><Tab LeaderCount=\"2\" Position=\"36\" Alignment=\"1\" AlignToChar=\"44\">"
             "<Leader CharValue=\"46\"/><Leader CharValue=\"65601\"/><Other CharValue=\"66\"/>"
             "</Tab></Tabs>",
             {{0x1B29, Tabs({Stop(36, 1, ".A", ",")})}}},
            {"a stop lacking LeaderCount: an empty list",
             "<Tabs><Tab Position=\"36\" Alignment=\"1\" AlignToChar=\"44\"/></Tabs>",
             {{0x1B29, Tabs({})}}},
            {"no children: nothing", "<Tabs/>", {}},
            {"leader codes that are no character are left out",
             "<Tabs><T LeaderCount=\"3\" Position=\"1\" Alignment=\"0\" AlignToChar=\"0\">"
             "<Leader CharValue=\"65536\"/><Leader CharValue=\"55296\"/>"
             "<Leader CharValue=\"x\"/></T></Tabs>",
             {{0x1B29, Tabs({Stop(1, 0, "", ".")})}}},
        });
}

// German is absent from the document before the run and present after it, so reading the Language
// child adds it. Klingon, known to neither the document nor the application, adds no attribute and
// no language, and neither does an empty Language.
TEST_F(StyleAttributesTest, Languages) {
    // Only the application knows German: the document takes it in first.
    ASSERT_EQ(FindLanguage(DB(), "German: 2006 Reform"), kInvalidUID);
    Run(&TStyleBuilder::GetAttributes,
        {
            {"known to the document",
             "<Language>English: USA</Language>",
             {{0x1B1D, S("@language:English: USA")}}},
            {"known to the application",
             "<Language>German: 2006 Reform</Language>",
             {{0x1B1D, S("@language:German: 2006 Reform")}}},
            {"unknown or empty", "<Language>Klingon</Language><Language/>", {}},
        });
    EXPECT_NE(FindLanguage(DB(), "German: 2006 Reform"), kInvalidUID);
    EXPECT_EQ(FindLanguage(DB(), "Klingon"), kInvalidUID);
}

// The host fails every new-language command, so French, which has to be added, cannot be. The
// reader then stops the style: FontSize 9 before it stays, and FontSize 10 after it is never read.
TEST_F(StyleAttributesTest, FailedLanguageCommandEndsTheStyle) {
    host::Host::Get().FailCommandsOfClass(kNewLanguageCmdBoss);
    Run(&TStyleBuilder::GetAttributes, {{"the size before stays",
                                         "<FontSize>9</FontSize><Language>French</Language>"
                                         "<FontSize>10</FontSize>",
                                         {{0x1B03, 9.0}}}});
}

TEST_F(StyleAttributesTest, WithoutADocument) {
    // A database that belongs to no document: its colours, strokes, fonts,
    // character styles and languages add nothing, everything else does.
    Database free;
    ASSERT_EQ(ImportXMLText(free, "<Style><FontColor>Black</FontColor><FontSize>9</FontSize>"
                                  "<FontFamily>Arial</FontFamily><Language>English: USA</Language>"
                                  "<Underline Color=\"Black\" Type=\"Solid\">On</Underline>"
                                  "<Bullets CharStyle=\"X\">Bulleted</Bullets></Style>"),
              kSuccess);
    // The Style to read is the last child of the imported root element.
    XMLReference style(&free, free.Find(XMLRootElement(free))->children.back());
    AttributeBossList list;
    TStyleBuilder().GetAttributes(style, &list);
    std::vector<ClassID> got;
    for (const auto& a : list.AppliedInOrder())
        got.push_back(a.cls);
    // Only classes are compared here: FontSize, the underline switch, and the two Bullets
    // attributes 0x1A401 and 0x1A406. The underline's colour and type, and the bullet's CharStyle,
    // add nothing.
    EXPECT_EQ(got, (std::vector<ClassID>{0x1B03, 0x1B2A, 0x1A401, 0x1A406}));
}

// Hyphenate text gives 3 when empty or unknown, 0 for "off", 2 for "Dictionary" and 1 for
// "Manual". The Hyphenation element writes its attributes in a fixed table order, not XML order,
// with Mode's value (class 0x1B1F, "manual" giving 1) last. A Hyphenation holding only an empty
// Mode adds nothing. Of the two SingleWordJustification spellings, only one adds 0x1B6B. Keep's
// StartParagraph gives 2, 3, and 0 for an unknown word.
TEST_F(StyleAttributesTest, CompositionChildren) {
    // Hyphenation's Mode and the Hyphenate child both write 0x1B1F, so in the last case the later
    // child's value is applied last.
    Run(&TStyleBuilder::GetAttributes,
        {
            {"hyphenate text",
             "<Hyphenate/><Hyphenate>off</Hyphenate><Hyphenate>x</Hyphenate>"
             "<Hyphenate>Dictionary</Hyphenate>",
             {{0x1B1F, 3}, {0x1B1F, 0}, {0x1B1F, 3}, {0x1B1F, 2}}},
            {"hyphenation attributes in table order",
             "<Hyphenation Mode=\"manual\" ShortestWord=\"4\" BeforeLast=\"2\" AfterFirst=\"3\" "
             "CrossColumn=\"TRUE\" Zone=\"12.5\" Limit=\"2\" LastWord=\"1\" Ladder=\"3\" "
             "Capitalized=\"true\"/>",
             {{0x1B22, true},
              {0x1B14, 3},
              {0x1B68, false},
              {0x1B83, 2},
              {0x1B25, 12.5},
              {0x1B85, true},
              {0x1B21, 3},
              {0x1B20, 2},
              {0x1B23, 4},
              {0x1B1F, 1}}},
            {"an empty mode adds none", "<Hyphenation Mode=\"\"/>", {}},
            {"justification",
             "<Justification WordspaceMin=\"80\" WordspaceMax=\"133\" WordspaceDes=\"100\" "
             "GlyphscaleMin=\"98\" GlyphscaleMax=\"102\" GlyphscaleDes=\"100\" "
             "LetterspaceMin=\"-1\" LetterspaceMax=\"1\" LetterspaceDes=\"0\" AutoLeading=\"120\" "
             "SingleWordJustification=\"left\"/>"
             "<Justification SingleWordJustification=\"Left\"/>",
             {{0x1B2F, 80.0},
              {0x1B2E, 133.0},
              {0x1B2D, 100.0},
              {0x1B35, 98.0},
              {0x1B34, 102.0},
              {0x1B33, 100.0},
              {0x1B32, -1.0},
              {0x1B31, 1.0},
              {0x1B30, 0.0},
              {0x1B1A, 120.0},
              {0x1B6B, 0}}},
            {"keep options",
             "<Keep FirstLines=\"2\" LastLines=\"3\" KeepAllLines=\"True\" Together=\"false\" "
             "WithNext=\"1\" StartParagraph=\"on next page\"/>"
             "<Keep StartParagraph=\"In Next Frame\"/><Keep StartParagraph=\"Somewhere\"/>",
             {{0x1B3A, 2},
              {0x1B3B, 3},
              {0x1B40, true},
              {0x1B38, false},
              {0x1B39, 1},
              {0x1B37, 2},
              {0x1B37, 3},
              {0x1B37, 0}}},
            {"both hyphenation elements, the later last",
             "<Hyphenation Mode=\"Off\"/><Hyphenate>Manual</Hyphenate>",
             {{0x1B1F, 0}, {0x1B1F, 1}}},
        });
}

// "Em" is made first so that CharStyle="Em" resolves to it, while "Nope" is unknown and the want
// falls back to the root character style. Bullets text must be exactly "Bulleted" or "Numbered",
// giving 1 or 2 under 0x1A401. Without BulletChar the bullet character is 1. BulletChar "i" picks
// format class 0x1A479, and "iv" falls back to 0x1A477. Without StartAt, no 0x1A407 is added.
TEST_F(StyleAttributesTest, BulletsAndRules) {
    cmd::NewStyle(DB(), Kind::kCharacterStyle, "Em", kInvalidUID, {});
    // An attribute-less RuleAbove still adds its width class with 0. Width "column" gives 1 and
    // "Text" gives 2. RuleBelow uses its own classes and adds nothing for KeepInFrame.
    Run(&TStyleBuilder::GetAttributes,
        {
            {"list words are exact", "<Bullets>bulleted</Bullets>", {}},
            {"bulleted without a character: code 1",
             "<Bullets>Bulleted</Bullets>",
             {{0x1A401, 1}, {0x1A406, 1}}},
            {"bulleted in full",
             "<Bullets BulletChar=\"8226\" TextAfter=\"^t\" CharStyle=\"Em\">Bulleted</Bullets>",
             {{0x1A401, 1}, {0x1A406, 8226}, {0x1A424, S("^t")}, {0x1A41F, S("@charstyle:Em")}}},
            {"numbered in full",
             "<Bullets BulletChar=\"i\" Number=\"^#.\" CharStyle=\"Nope\" "
             "ContinueFromPrevious=\"TRUE\" StartAt=\"5\">Numbered</Bullets>",
             {{0x1A401, 2},
              {0x1A40B, ClassValue{0x1A479}},
              {0x1A423, S("^#.")},
              {0x1A420, S("@charstyle:Nope")},
              {0x1A419, true},
              {0x1A407, 5}}},
            {"numbered, unknown format and no start",
             "<Bullets BulletChar=\"iv\">Numbered</Bullets>",
             {{0x1A401, 2}, {0x1A40B, ClassValue{0x1A477}}}},
            {"a rule without attributes keeps only its width", "<RuleAbove/>", {{0x1B52, 0}}},
            {"rule above in full",
             "<RuleAbove Width=\"column\" RuleOn=\"true\" StrokeWeight=\"1\" StrokeType=\"Solid\" "
             "StrokeColor=\"Black\" StrokeTint=\"50\" StrokeOverprint=\"False\" GapColor=\"Paper\" "
             "GapTint=\"10\" GapOverprint=\"true\" Offset=\"2\" LeftIndent=\"3\" RightIndent=\"4\" "
             "KeepInFrame=\"TRUE\"/>",
             {{0x1B52, 1},
              {0x1B5C, true},
              {0x1B4D, 1.0},
              {0x1B71, S("@stroke:Solid")},
              {0x1B4C, S("@swatch:Black")},
              {0x1B4E, 50.0},
              {0x1B5A, false},
              {0x1B77, S("@swatch:Paper")},
              {0x1B78, 10.0},
              {0x1B79, true},
              {0x1B4F, 2.0},
              {0x1B50, 3.0},
              {0x1B51, 4.0},
              {0x1B86, true}}},
            {"rule below ignores keep in frame",
             "<RuleBelow Width=\"Text\" Offset=\"1\" KeepInFrame=\"true\"/>",
             {{0x1B59, 2}, {0x1B56, 1.0}}},
        });
}

// Each Border child fans out to four side classes in a fixed order. An empty BorderTint still adds
// four 0.0 entries, while empty colours and types add none. BorderOverprint "TRUE" reads true and
// BorderGapOverprint "1" reads false. RowStrokes and ColumnStrokes add only the attributes given,
// in table order, with "yes" reading false and empty colours skipped. Fills needs Pattern "row"
// (0) or "Column" (1); without it even FirstCount is dropped. A repeated tag adds an entry each
// time.
TEST_F(StyleAttributesTest, TableStyleChildren) {
    Run(&TStyleBuilder::GetTableAttributes,
        {
            {"border weight to four sides",
             "<BorderWeight>1.5</BorderWeight>",
             {{0xB653, 1.5}, {0xB659, 1.5}, {0xB656, 1.5}, {0xB65C, 1.5}}},
            {"an empty tint still adds four",
             "<BorderTint/>",
             {{0xB6AC, 0.0}, {0xB6AE, 0.0}, {0xB6AD, 0.0}, {0xB6AF, 0.0}}},
            {"overprint tests",
             "<BorderOverprint>TRUE</BorderOverprint><BorderGapOverprint>1"
             "</BorderGapOverprint>",
             {{0xB6BE, true},
              {0xB6C0, true},
              {0xB6BF, true},
              {0xB6C1, true},
              {0x1043A, false},
              {0x1043C, false},
              {0x1043B, false},
              {0x1043D, false}}},
            {"colours and types; empty ones add nothing",
             "<BorderColor>Black</BorderColor><BorderColor/><BorderType/>"
             "<BorderType>Dotted</BorderType><BorderGapColor></BorderGapColor>",
             {{0xB654, S("@swatch:Black")},
              {0xB65A, S("@swatch:Black")},
              {0xB657, S("@swatch:Black")},
              {0xB65D, S("@swatch:Black")},
              {0xB655, S("@stroke:Dotted")},
              {0xB65B, S("@stroke:Dotted")},
              {0xB658, S("@stroke:Dotted")},
              {0xB65E, S("@stroke:Dotted")}}},
            {"space is a whole number",
             "<SpaceBefore>12</SpaceBefore><SpaceAfter>4</SpaceAfter>",
             {{0xB662, 12.0}, {0xB663, 4.0}}},
            {"tags are compared exactly", "<borderweight>1</borderweight>", {}},
            {"row strokes: only what is given",
             "<RowStrokes FirstCount=\"2\" FirstWeight=\"1\" FirstColor=\"\"/>",
             {{0xB686, 2}, {0xB690, 1.0}}},
            {"column strokes in table order",
             "<ColumnStrokes SkipLast=\"1\" NextOverprint=\"yes\" FirstOverprint=\"true\" "
             "NextType=\"Solid\" FirstGapColor=\"Black\"/>",
             {{0xB6C8, true},
              {0x1042F, S("@swatch:Black")},
              {0xB68F, S("@stroke:Solid")},
              {0xB6C9, false},
              {0xB6E5, 1}}},
            {"fills by rows",
             "<Fills Pattern=\"row\" FirstCount=\"1\" NextColor=\"Black\"/>",
             {{0xB683, 0}, {0xB67D, 1}, {0xB67C, S("@swatch:Black")}}},
            {"fills by columns",
             "<Fills Pattern=\"Column\" SkipFirst=\"2\" FirstTint=\"30\"/>",
             {{0xB683, 1}, {0xB6B2, 30.0}, {0xB697, 2}}},
            {"fills without a pattern",
             "<Fills FirstCount=\"1\"/><Fills Pattern=\"Diagonal\" "
             "FirstCount=\"1\"/>",
             {}},
            {"the same tag twice",
             "<SpaceBefore>1</SpaceBefore><SpaceBefore>2</SpaceBefore>",
             {{0xB662, 1.0}, {0xB662, 2.0}}},
        });
}

// Insets read empty text as 0.0. Stroke children set all four sides from their text, or single
// sides from Left, Top, Right and Bottom attributes, skipping empty ones and listing sides in a
// fixed order (Left before Bottom) whatever the XML order. Of four VerticalJustification words,
// and of three FirstBaselineOffset words, only two each add a value. DiagnolLine sets three
// booleans per word. Empty colour text adds nothing, "x" reads false, and a lower-case tag is
// ignored.
TEST_F(StyleAttributesTest, CellStyleChildren) {
    Run(&TStyleBuilder::GetCellAttributes,
        {
            {"insets, also empty",
             "<InsetLeft/><InsetTop>2</InsetTop><InsetRight>3</InsetRight>"
             "<InsetBottom>4</InsetBottom>",
             {{0xB62B, 0.0}, {0xB62C, 2.0}, {0xB62D, 3.0}, {0xB62E, 4.0}}},
            {"all sides from the text",
             "<StrokeWeight>1</StrokeWeight>",
             {{0xB645, 1.0}, {0xB647, 1.0}, {0xB646, 1.0}, {0xB648, 1.0}}},
            {"sides from attributes",
             "<StrokeWeight Left=\"2\" Bottom=\"0.5\" Top=\"\"/>",
             {{0xB645, 2.0}, {0xB648, 0.5}}},
            {"one side's stroke type",
             "<StrokeType Top=\"Solid\"/>",
             {{0xB64F, S("@stroke:Solid")}}},
            {"one side's colour",
             "<StrokeColor Right=\"Black\"/><StrokeColor/>",
             {{0xB64B, S("@swatch:Black")}}},
            {"tint from the text as a number",
             "<StrokeTint>40</StrokeTint><StrokeGapTint Left=\"5\"/>",
             {{0xB6A8, 40.0}, {0xB6AA, 40.0}, {0xB6A9, 40.0}, {0xB6AB, 40.0}, {0x1040F, 5.0}}},
            {"overprint per side",
             "<StrokeOverprint Bottom=\"TRUE\" Left=\"no\"/>",
             {{0xB6BA, false}, {0xB6BD, true}}},
            {"vertical justification words",
             "<VerticalJustification>center</VerticalJustification>"
             "<VerticalJustification>Top</VerticalJustification>"
             "<VerticalJustification>Middle</VerticalJustification>"
             "<VerticalJustification>JUSTIFY</VerticalJustification>",
             {{0xB677, 1}, {0xB677, 3}}},
            {"first baseline words",
             "<FirstBaselineOffset>XHeight</FirstBaselineOffset>"
             "<FirstBaselineOffset>Leading</FirstBaselineOffset>"
             "<FirstBaselineOffset>fixed</FirstBaselineOffset>",
             {{0xB676, 4}, {0xB676, 5}}},
            {"diagonal words",
             "<DiagnolLine>both</DiagnolLine><DiagnolLine>None</DiagnolLine>"
             "<DiagnolLine>RightTop</DiagnolLine>",
             {{0xB6D3, true},
              {0xB6D5, true},
              {0xB6D6, true},
              {0xB6D3, false},
              {0xB6D5, false},
              {0xB6D6, false},
              {0xB6D3, true},
              {0xB6D5, false},
              {0xB6D6, true}}},
            {"fill and diagonal values; empty colours add nothing",
             "<FillColor/><FillColor>Black</FillColor><FillTint>20</FillTint>"
             "<FillOverprint>true</FillOverprint><DiagnolWeight>1</DiagnolWeight>"
             "<DiagnolStrokeType>Wavy</DiagnolStrokeType><DiagnolColor/>"
             "<DiagnolTint>5</DiagnolTint><DiagnolOverprint>x</DiagnolOverprint>"
             "<DiagnolGapColor>Paper</DiagnolGapColor><DiagnolGapTint>6</DiagnolGapTint>"
             "<DiagnolGapOverprint>TRUE</DiagnolGapOverprint><DiagnolsOnTop>true</DiagnolsOnTop>",
             {{0xB63D, S("@swatch:Black")},
              {0xB63E, 20.0},
              {0xB639, true},
              {0xB6D8, 1.0},
              {0xB6D9, S("@stroke:Wavy")},
              {0xB6DB, 5.0},
              {0xB6DC, false},
              {0x10424, S("@swatch:Paper")},
              {0x10413, 6.0},
              {0x10435, true},
              {0xB6D7, true}}},
            {"other values",
             "<VJSpacingLimit>3</VJSpacingLimit><FirstBaselineMin>2</FirstBaselineMin>"
             "<Clipping>True</Clipping><TextRotation>90</TextRotation><insetleft>1</insetleft>",
             {{0xB678, 3.0}, {0xB6D2, 2.0}, {0xB6DE, true}, {0xB675, 90.0}}},
        });
}

// "Corporate Blue" is absent before the run. Reading the StrokeColor makes the swatch, the
// resolved want finds it, and afterwards it is listed among the document's swatches.
TEST_F(StyleAttributesTest, ColourNamesMakeSwatches) {
    ASSERT_EQ(FindSwatch(DB(), "Corporate Blue"), kInvalidUID);
    Run(&TStyleBuilder::GetCellAttributes, {{"a missing swatch is made, then used",
                                             "<StrokeColor Right=\"Corporate Blue\"/>",
                                             {{0xB64B, S("@swatch:Corporate Blue")}}}});
    UID made = FindSwatch(DB(), "Corporate Blue");
    ASSERT_NE(made, kInvalidUID);
    auto swatches = Swatches(DB());
    EXPECT_NE(std::find(swatches.begin(), swatches.end(), made), swatches.end());
}

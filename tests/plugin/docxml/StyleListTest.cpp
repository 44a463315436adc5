// The style lists: which styles, the based-on chains (a cycle included), the
// presence rules of each child, and the table and cell style bodies.
#include "WriterTestSupport.h"

#include "WPStylePrinter.h"

#include "host/model/Document.h"

using namespace host::model;

namespace {

class StyleLists : public DocsTest {
protected:
    // Runs the base fixture's SetUp before the builder is made, so each test starts from a fresh
    // document that every helper below reads through `b`.
    void SetUp() override {
        DocsTest::SetUp();
        b = std::make_unique<DocumentBuilder>();
    }
    UIDRef Doc() { return b->Ref(b->DB().RootUID()); }
    // Creates a style through cmd::NewStyle and records a non-fatal failure, tagged with the style
    // name, when it returns kInvalidUID; the UID is returned either way.
    UID New(Kind kind, const char* name, AttributeList attrs = {}, UID basedOn = kInvalidUID) {
        UID s = cmd::NewStyle(b->DB(), kind, name, basedOn, attrs);
        EXPECT_NE(s, kInvalidUID) << name;
        return s;
    }
    // Prints all four style lists and converts them to UTF-8, so tests can both search the raw
    // text and parse it.
    std::string Styles() { return Utf8(WPStylePrinter(Doc()).PrintStyles()); }
    // The parsed "Style" element of the named style in a list.
    pugi::xml_node StyleNamed(pugi::xml_document& doc, const char* list, const char* name) {
        // Walks root/Styles/<list>/Style and returns the first whose Stylename matches; when none
        // does, the empty node comes back, and later child or attribute reads on it give empty
        // values.
        for (auto s : doc.child("root").child("Styles").child(list).children("Style"))
            if (std::string(s.attribute("Stylename").value()) == name)
                return s;
        return {};
    }
    // Collects the names of the direct children in document order, so comparing against a vector
    // checks both which elements are present and their order.
    std::vector<std::string> Children(pugi::xml_node n) {
        std::vector<std::string> out;
        for (auto c : n.children())
            out.push_back(c.name());
        return out;
    }
    std::unique_ptr<DocumentBuilder> b;
};

using Strings = std::vector<std::string>;
// The children that every style carries even when its chain sets nothing, in the order the printer
// writes them.
const Strings kAlways = {"Hyphenation", "Justification", "CharacterColor",
                         "RuleAbove",   "RuleBelow",     "Keep"};

} // namespace

TEST_F(StyleLists, OnlyRootAndDefaultStyles) {
    // The document's own default styles stand in the lists; their roots never.
    std::string styles = Styles();
    EXPECT_EQ(styles.find("[No paragraph style]"), std::string::npos);
    // rfind with start position 0 can only match at the front, so this is a starts-with check on
    // the whole output.
    EXPECT_EQ(styles.rfind("<Styles><ParagraphStyles>", 0), 0u);
    EXPECT_NE(styles.find("</ParagraphStyles><CharacterStyles>"), std::string::npos);
    EXPECT_NE(styles.find("</CellStyles></Styles>"), std::string::npos);
    // Parsing proves the whole list is well-formed, not just the tags searched for above.
    ParseFragment(styles);
    // A document that cannot be read: four empty lists.
    EXPECT_EQ(Utf8(WPStylePrinter(UIDRef()).PrintStyles()),
              "<Styles><ParagraphStyles></ParagraphStyles><CharacterStyles></CharacterStyles>"
              "<TableStyles></TableStyles><CellStyles></CellStyles></Styles>");
}

TEST_F(StyleLists, ChainsGiveEffectiveAttributes) {
    AttributeList size10, size14, none;
    // 0x1B03 is the attribute the test reads back as FontSize.
    size10.Set(0x1B03, 10.0);
    size14.Set(0x1B03, 14.0);
    UID parent = New(Kind::kParagraphStyle, "Parent", size10);
    // Child overrides its parent's 10 with 14, while Inherits sets nothing and must take 10 from
    // Parent.
    New(Kind::kParagraphStyle, "Child", size14, parent);
    New(Kind::kParagraphStyle, "Inherits", none, parent);
    pugi::xml_document doc = ParseFragment(Styles());
    EXPECT_STREQ(StyleNamed(doc, "ParagraphStyles", "Child").child_value("FontSize"), "14");
    EXPECT_STREQ(StyleNamed(doc, "ParagraphStyles", "Inherits").child_value("FontSize"), "10");
    // A chain that comes back to itself ends.
    UID a = New(Kind::kParagraphStyle, "A", size10);
    // C is based on A, and the next line makes A based on C, closing a two-style loop that the
    // printer has to stop walking.
    UID c = New(Kind::kParagraphStyle, "C", size14, a);
    b->DB().Find(a)->attrs.Set(prop::kBasedOn, c);
    AttributeBossList list;
    // Collects C's effective attributes; C's own 14 must win over the 10 reached through A.
    WPStylePrinter(Doc()).ReportTextAttributes(c, &list);
    EXPECT_EQ(list.GetList().GetOr<double>(0x1B03, 0), 14.0);
    // Printing every list with the loop still in place must finish and stay parsable.
    ParseFragment(Styles());
    // A style whose chain sets nothing: the always-present elements only.
    UID bare = New(Kind::kCharacterStyle, "Bare");
    (void)bare;
    doc = ParseFragment(Styles());
    EXPECT_EQ(Children(StyleNamed(doc, "CharacterStyles", "Bare")), kAlways);
    // The Hyphenation element of a style with nothing set still carries ten attributes, each with
    // an empty value.
    auto hyphenation = StyleNamed(doc, "CharacterStyles", "Bare").child("Hyphenation");
    int n = 0;
    for (auto at : hyphenation.attributes()) {
        EXPECT_STREQ(at.value(), "") << at.name();
        ++n;
    }
    EXPECT_EQ(n, 10);
}

TEST_F(StyleLists, PresenceRules) {
    AttributeList a;
    a.Set(0x1B16, 0.0);      // left indent 0: left out
    a.Set(0x1B18, 0.0);      // first-line indent 0: written
    a.Set(0x1B30, -5.0);     // letter spacing below the threshold: left out
    a.Set(0x1B3C, int32(7)); // position outside the words: left out
    a.Set(0x1B11, int32(4)); // case outside the words: "Normal"
    a.Set(0x1B7E, int32(7)); // alignment outside the words: left out
    a.Set(0x1B6B, int32(7)); // the same in Justification: empty
    a.Set(0x1B0B, 0.0);      // tracking 0: Kerning and Tracking
    // 0x1B73 set to true comes back as BalanceLines "True".
    a.Set(0x1B73, true);
    a.Set(0x1B2A, int32(2));  // underline mode 2: none
    a.Set(0x1B14, int32(-2)); // a 16-bit -2
    // The family name holds & and ", so FontFamily text only matches if the writer escaped it.
    UID family = cmd::NewFontFamily(b->DB(), "F&\"amily");
    a.Set(0x1B2B, family);
    // The language name holds the CDATA terminator "]]>", so it cannot be written in one CDATA
    // section.
    UID language = cmd::NewLanguage(b->DB(), "Lang]]>uage");
    a.Set(0x1B1D, language);
    // The style name itself needs escaping in the Stylename attribute, or StyleNamed would never
    // find it.
    New(Kind::kParagraphStyle, "R&\"ules", a);
    pugi::xml_document doc = ParseFragment(Styles());
    auto s = StyleNamed(doc, "ParagraphStyles", "R&\"ules");
    // A fatal assert here, because every check below would otherwise run on an empty node.
    ASSERT_TRUE(s);
    // Only the attributes that pass their rules come first, followed by the always-present tail;
    // left indent, letter spacing, position, alignment and underline have no element.
    EXPECT_EQ(Children(s), (Strings{"FontFamily", "FirstLineIndent", "Case", "Kerning", "Tracking",
                                    "Language", "BalanceLines", "Hyphenation", "Justification",
                                    "CharacterColor", "RuleAbove", "RuleBelow", "Keep"}));
    EXPECT_STREQ(s.child_value("FontFamily"), "F&\"amily");
    EXPECT_STREQ(s.child_value("Case"), "Normal");
    EXPECT_STREQ(s.child_value("FirstLineIndent"), "0");
    std::string languageText;
    // Concatenates every text piece under Language, so the check holds however many sections the
    // name was split into.
    for (auto piece : s.child("Language").children())
        languageText += piece.value();
    EXPECT_EQ(languageText, "Lang]]>uage"); // split over two CDATA sections
    EXPECT_STREQ(s.child_value("BalanceLines"), "True");
    EXPECT_STREQ(s.child("Justification").attribute("SingleWordJustification").value(), "");
    // The 16-bit value keeps its sign when written as Ladder.
    EXPECT_STREQ(s.child("Hyphenation").attribute("Ladder").value(), "-2");
}

TEST_F(StyleLists, Composites) {
    AttributeList tabs;
    TabTable table;
    // The leader "." comes back as CharValue 46 and the align character "," of the next entry as
    // AlignToChar 44, their character codes.
    table.push_back({72.0, 1, ".", ""});
    table.push_back({144.0, 3, "", ","});
    table.push_back({200.0, 0, "abcdefghijkl", ""}); // a leader longer than the host keeps
    tabs.Set(0x1B29, table);
    tabs.Set(0x1A401, int32(2)); // numbered without a format
    // The number text holds &, which must be escaped in the Number attribute.
    tabs.Set(0x1A423, PMString("^#.&"));
    tabs.Set(0x1B3D, true);
    // One swatch, whose name holds &, is read back both as FontColor text and as the Strikethrough
    // Color attribute.
    UID swatch = b->Swatch("S&wash", ColorSpace::kRGB, {1, 0, 0});
    tabs.Set(0x1B01, swatch);
    tabs.Set(0x1B96, swatch);
    New(Kind::kParagraphStyle, "Tabs", tabs);
    AttributeList bullets;
    // 0x1A401 set to 1 gives "Bulleted" and set to 2 gives "Numbered", as the checks below show.
    bullets.Set(0x1A401, int32(1));
    bullets.Set(0x1A406, int32(8226));
    bullets.Set(0x1A424, PMString("a&b"));
    // Underline mode 1 comes back as "On", while mode 2 in the previous test wrote nothing.
    bullets.Set(0x1B2A, int32(1));
    New(Kind::kParagraphStyle, "Bullets", bullets);
    AttributeList noChar;
    noChar.Set(0x1A401, int32(1));
    // Only 0x1A401 set to 1, with no other bullet attributes: no Bullets element is written at
    // all.
    New(Kind::kParagraphStyle, "NoChar", noChar);

    // The raw text is kept for exact-spacing searches, which parsing would hide.
    std::string text = Styles();
    pugi::xml_document doc = ParseFragment(text);
    auto t = StyleNamed(doc, "ParagraphStyles", "Tabs");
    auto tab = t.child("Tabs").child("Tab");
    // A one-character leader is written as LeaderCount 1 with one Leader child.
    EXPECT_STREQ(tab.attribute("LeaderCount").value(), "1");
    EXPECT_STREQ(tab.child("Leader").attribute("CharValue").value(), "46");
    EXPECT_FALSE(tab.next_sibling().child("Leader"));
    EXPECT_STREQ(tab.next_sibling().attribute("AlignToChar").value(), "44");
    int leaders = 0;
    for (auto l : tab.next_sibling().next_sibling().children("Leader"))
        leaders += l ? 1 : 0;
    // The twelve-character leader is cut down to eight Leader children.
    EXPECT_EQ(leaders, 8);
    // The numbered style without a format still writes BulletChar "1".
    EXPECT_STREQ(t.child("Bullets").attribute("BulletChar").value(), "1");
    EXPECT_STREQ(t.child("Bullets").attribute("Number").value(), "^#.&");
    EXPECT_STREQ(t.child_value("Bullets"), "Numbered");
    // The numbered form has a space before '>', while the bulleted one below has none; these raw
    // searches pin that exact spacing.
    EXPECT_NE(text.find("CharStyle=\"\" >Numbered</Bullets>"), std::string::npos);
    EXPECT_STREQ(t.child_value("FontColor"), "S&wash");
    EXPECT_STREQ(t.child("Strikethrough").attribute("Color").value(), "S&wash");
    EXPECT_STREQ(t.child_value("Strikethrough"), "On");
    auto bl = StyleNamed(doc, "ParagraphStyles", "Bullets");
    EXPECT_STREQ(bl.child("Bullets").attribute("TextAfter").value(), "a&b");
    EXPECT_NE(text.find("CharStyle=\"\">Bulleted</Bullets>"), std::string::npos);
    EXPECT_STREQ(bl.child_value("Underline"), "On");
    EXPECT_FALSE(StyleNamed(doc, "ParagraphStyles", "NoChar").child("Bullets"));
}

TEST_F(StyleLists, TableStyles) {
    AttributeList parent, child;
    // The parent sets the attribute read back as SpaceBefore 4, and 0xB683 set to 1 gives Fills
    // Pattern "Column".
    parent.Set(0xB662, 4.0);
    parent.Set(0xB683, int32(1));
    child.Set(0xB655, IntPair{0x7FFF, 9}); // a stroke type the document lacks
    child.Set(0xB68E, IntPair{0x7FFF, 9});
    UID p = New(Kind::kTableStyle, "TP", parent);
    New(Kind::kTableStyle, "TC", child, p);
    AttributeList rows;
    rows.Set(0xB683, int32(0));
    New(Kind::kTableStyle, "TR", rows);
    AttributeList other;
    other.Set(0xB683, int32(2));
    New(Kind::kTableStyle, "TO", other);
    pugi::xml_document doc = ParseFragment(Styles());
    // TC takes SpaceBefore and the fill pattern from its parent TP; its unknown stroke type leaves
    // FirstType empty.
    auto tc = StyleNamed(doc, "TableStyles", "TC");
    EXPECT_EQ(Children(tc), (Strings{"SpaceBefore", "ColumnStrokes", "RowStrokes", "Fills"}));
    EXPECT_STREQ(tc.child_value("SpaceBefore"), "4");
    EXPECT_STREQ(tc.child("Fills").attribute("Pattern").value(), "Column");
    EXPECT_STREQ(tc.child("ColumnStrokes").attribute("FirstType").value(), "");
    int n = 0;
    // RowStrokes is written with twenty attributes even though only the stroke type was set.
    for (auto a : tc.child("RowStrokes").attributes())
        n += a ? 1 : 0;
    EXPECT_EQ(n, 20);
    // 0xB683 set to 0 gives Pattern "Row".
    EXPECT_STREQ(StyleNamed(doc, "TableStyles", "TR").child("Fills").attribute("Pattern").value(),
                 "Row");
    // 0xB683 set to 2 matches neither pattern word, so Fills is left out, while both stroke
    // elements are still written.
    EXPECT_EQ(Children(StyleNamed(doc, "TableStyles", "TO")),
              (Strings{"ColumnStrokes", "RowStrokes"}));
}

TEST_F(StyleLists, CellStyles) {
    // A cell style with nothing set writes only the eight edge elements.
    New(Kind::kCellStyle, "Empty");
    AttributeList top;
    // Only the top weight is set, so StrokeWeight carries Top "2" and empty Left and Right.
    top.Set(0xB647, 2.0);
    top.Set(0xB677, int32(4));
    top.Set(0xB676, int32(0));
    // Diagonal lines off, yet the weight 1.5 still writes DiagnolWeight at the end, and no
    // DiagnolLine appears.
    top.Set(0xB6D3, false);
    top.Set(0xB6D8, 1.5);
    New(Kind::kCellStyle, "Top", top);
    // Each row gives the diagonal flag, the left-top and right-top flags, and the expected
    // DiagnolLine word; nullptr means the element must be absent.
    struct Row {
        const char* name;
        bool diagonal, leftTop, rightTop;
        const char* word;
    } rows[] = {{"D1", true, true, true, "Both"},
                {"D2", true, true, false, "LeftTop"},
                {"D3", true, false, true, "RightTop"},
                {"D4", true, false, false, nullptr}};
    for (const Row& r : rows) {
        AttributeList a;
        a.Set(0xB6D3, r.diagonal);
        a.Set(0xB6D5, r.leftTop);
        a.Set(0xB6D6, r.rightTop);
        New(Kind::kCellStyle, r.name, a);
    }
    pugi::xml_document doc = ParseFragment(Styles());
    const Strings edges = {"StrokeWeight",  "StrokeType",        "StrokeColor",
                           "StrokeTint",    "StrokeOverprint",   "StrokeGapColor",
                           "StrokeGapTint", "StrokeGapOverprint"};
    EXPECT_EQ(Children(StyleNamed(doc, "CellStyles", "Empty")), edges);
    auto t = StyleNamed(doc, "CellStyles", "Top");
    Strings want = {"FirstBaselineOffset"};
    want.insert(want.end(), edges.begin(), edges.end());
    want.push_back("DiagnolWeight");
    EXPECT_EQ(Children(t), want);
    EXPECT_STREQ(t.child_value("FirstBaselineOffset"), "Leading");
    auto weight = t.child("StrokeWeight");
    EXPECT_STREQ(weight.attribute("Top").value(), "2");
    EXPECT_STREQ(weight.attribute("Left").value(), "");
    EXPECT_STREQ(weight.attribute("Right").value(), "");
    for (const Row& r : rows) {
        auto s = StyleNamed(doc, "CellStyles", r.name);
        if (r.word)
            EXPECT_STREQ(s.child_value("DiagnolLine"), r.word) << r.name;
        else
            EXPECT_FALSE(s.child("DiagnolLine")) << r.name;
    }
}

TEST_F(StyleLists, ValueGettersTakeOnlyTheirKind) {
    AttributeBossList list;
    // The real-number getter returns empty for an integer rather than converting it.
    list.ApplyValue(0x1B03, int32(12)); // an integer where a real belongs
    // Likewise, the Bool16 getter gives empty for an int32.
    list.ApplyValue(0x1B08, int32(1));
    // The Int16 getter accepts the int32 -2 and writes it with its sign.
    list.ApplyValue(0x1B14, int32(-2));
    EXPECT_EQ(Utf8(WPStylePrinter::GetTextAttrRealNumber(&list, 0x1B03)), "");
    EXPECT_EQ(Utf8(WPStylePrinter::GetTextAttrBool16(&list, 0x1B08)), "");
    EXPECT_EQ(Utf8(WPStylePrinter::GetTextAttrInt16(&list, 0x1B14)), "-2");
    // An attribute missing from the list gives an empty string.
    EXPECT_EQ(Utf8(WPStylePrinter::GetTextAttrInt32(&list, 0x9999)), "");
    // Codes 0 to 6 map to words; 7 and -1 fall outside and give empty.
    const std::pair<int32, const char*> alignments[] = {{0, "left"},
                                                        {1, "center"},
                                                        {2, "right"},
                                                        {3, "justify full"},
                                                        {4, "justify left"},
                                                        {5, "justify center"},
                                                        {6, "justify right"},
                                                        {7, ""},
                                                        {-1, ""}};
    for (const auto& [code, word] : alignments) {
        // ApplyValue replaces the previous code on each round, so each check sees only the current
        // one.
        list.ApplyValue(0x1B7E, code);
        EXPECT_EQ(Utf8(WPStylePrinter::GetTextAttrAlignment(&list, 0x1B7E, 0x1B09)), word);
    }
    const std::pair<int32, const char*> keeps[] = {{0, "Anywhere"},
                                                   {1, "In Next Column"},
                                                   {2, "On Next Page"},
                                                   {3, "In Next Frame"},
                                                   {4, "On Next Odd Page"},
                                                   {5, "On Next Even Page"},
                                                   {6, ""}};
    for (const auto& [code, word] : keeps) {
        list.ApplyValue(0x1B37, code);
        // Each getter returns a fragment, which ParseFragment wraps in a root element.
        pugi::xml_document doc = ParseFragment(Utf8(WPStylePrinter::GetKeepOptions(&list)));
        EXPECT_STREQ(doc.child("root").child("Keep").attribute("StartParagraph").value(), word);
    }
    const std::pair<int32, const char*> modes[] = {
        {0, "Off"}, {1, "Manual"}, {2, "Dictionary"}, {3, "Algorithm"}, {4, ""}};
    for (const auto& [code, word] : modes) {
        list.ApplyValue(0x1B1F, code);
        pugi::xml_document doc = ParseFragment(Utf8(WPStylePrinter::GetHyphenation(&list)));
        EXPECT_STREQ(doc.child("root").child("Hyphenation").attribute("Mode").value(), word);
    }
    const std::pair<ClassID, const char*> formats[] = {
        {0x1A477, "1"}, {0x1A497, "01"}, {0x1A478, "I"}, {0x1A479, "i"},
        {0x1A47A, "A"}, {0x1A47B, "a"},  {0x1A47C, "1"}};
    // Numbering mode 2 makes BulletChar follow the format class set in 0x1A40B; both 0x1A477 and
    // 0x1A47C give "1".
    list.ApplyValue(0x1A401, int32(2));
    for (const auto& [cls, word] : formats) {
        list.ApplyValue(0x1A40B, ClassValue{cls});
        pugi::xml_document doc =
            ParseFragment(Utf8(WPStylePrinter::GetBulletNumbering(Doc(), &list)));
        EXPECT_STREQ(doc.child("root").child("Bullets").attribute("BulletChar").value(), word);
    }
    // Width codes 0 and 3 both give an empty Width.
    const std::pair<int32, const char*> widths[] = {{0, ""}, {1, "Column"}, {2, "Text"}, {3, ""}};
    for (const auto& [code, word] : widths) {
        list.ApplyValue(0x1B52, code);
        pugi::xml_document doc = ParseFragment(Utf8(WPStylePrinter::GetRuleAbove(Doc(), &list)));
        EXPECT_STREQ(doc.child("root").child("RuleAbove").attribute("Width").value(), word);
    }
}

// Story markup on small stories: the paragraph walk, character runs, the
// "Format" runs, variables, special characters, anchored objects; every
// output parsed back to the story's text.
#include "WriterTestSupport.h"

#include "WPInlinePrinter.h"

#include "host/Unicode.h"
#include "host/model/Document.h"

#include <cmath>

using namespace host::model;

namespace {

// Writes small stories through WPPagesPrinter::CollectContent and WPInlinePrinter and checks the
// markup, either as exact strings or parsed with pugixml, reading text back with TextOf. Each test
// gets a fresh DocumentBuilder. Markup writes one frame with a new printer on the document root,
// and Style makes a style based on nothing. The tests cover which frames write anything, paragraph
// and character tags, Format runs of local overrides, special characters and variables, CDATA
// splitting and escaping of awkward input, anchored frames and images, and very large or malformed
// input.
class StoryMarkup : public DocsTest {
protected:
    void SetUp() override {
        DocsTest::SetUp();
        b = std::make_unique<DocumentBuilder>();
    }
    UIDRef R(UID u) { return b->Ref(u); }
    // A new writer on each call, so repeated calls on one frame share no state.
    std::string Markup(UID frame) {
        WideString out;
        WPPagesPrinter writer(R(b->DB().RootUID()), 1);
        writer.CollectContent(R(frame), &out);
        return Utf8(out);
    }
    // Passes kInvalidUID as the parent, so the style is based on nothing.
    UID Style(Kind kind, const char* name, AttributeList attrs = {}) {
        return cmd::NewStyle(b->DB(), kind, name, kInvalidUID, attrs);
    }
    std::unique_ptr<DocumentBuilder> b;
};

// The text of an element's CDATA and text children, elements skipped.
std::string TextOf(const pugi::xml_node& n) {
    std::string out;
    for (auto c : n.children()) {
        if (c.type() == pugi::node_cdata || c.type() == pugi::node_pcdata)
            out += c.value();
        else if (c.type() == pugi::node_element &&
                 (std::string(c.name()) == "Format" || std::string(c.name()) == "CharacterStyle"))
            out += TextOf(c);
    }
    return out;
}

} // namespace

// Checks which frames write story markup and how paragraphs are wrapped.
TEST_F(StoryMarkup, WhatIsWrittenOfAFrame) {
    UID empty = b->TextFrame(0, PMRect(36, 36, 236, 136));
    // An empty story writes nothing at all, not even an empty paragraph.
    EXPECT_EQ(Markup(empty), "");
    UID plain = b->TextFrame(0, PMRect(36, 36, 236, 136), "Hello");
    EXPECT_EQ(Markup(plain),
              "<ParagraphStyle Style=\"[Basic Paragraph]\" Tag=\"p\"><![CDATA[Hello]]>"
              "</ParagraphStyle>");
    // Two paragraphs, the second empty, the third with text.
    UID three = b->TextFrame(0, PMRect(36, 36, 236, 136), "One\r\rThree");
    // "One\r\rThree" gives three paragraphs, the middle one an element with no CDATA inside.
    EXPECT_EQ(Markup(three),
              "<ParagraphStyle Style=\"[Basic Paragraph]\" Tag=\"p\"><![CDATA[One]]>"
              "</ParagraphStyle>"
              "<ParagraphStyle Style=\"[Basic Paragraph]\" Tag=\"p\"></ParagraphStyle>"
              "<ParagraphStyle Style=\"[Basic Paragraph]\" Tag=\"p\"><![CDATA[Three]]>"
              "</ParagraphStyle>");
    // A threaded story is written once, by its first frame.
    UID first = b->TextFrame(0, PMRect(36, 36, 236, 136), "Threaded");
    UID second = b->TextFrame(0, PMRect(36, 236, 236, 336));
    ASSERT_EQ(cmd::LinkFrames(b->DB(), b->ColumnsOf(first), b->ColumnsOf(second)), kSuccess);
    EXPECT_NE(Markup(first).find("Threaded"), std::string::npos);
    // The second frame of the thread writes nothing.
    EXPECT_EQ(Markup(second), "");
    // Not a text frame, no database.
    EXPECT_EQ(Markup(b->Rect(0, PMRect(0, 0, 10, 10))), "");
    WideString out;
    // A null root and a null frame together.
    WPPagesPrinter(UIDRef(), 1).CollectContent(UIDRef(), &out);
    EXPECT_TRUE(out.empty());
}

// Each row's style attributes decide the paragraph's Tag: the export tag, 1 for ul, 2 for ol;
// "Both" shows the list setting winning over the export tag.
TEST_F(StoryMarkup, TagWords) {
    AttributeList epub, bullets, numbers, both;
    epub.Set(prop::kExportTag, PMString("h1"));
    bullets.Set(0x1A401, int32(1));
    numbers.Set(0x1A401, int32(2));
    both = epub;
    both.Set(0x1A401, int32(1));
    struct Row {
        const char* style;
        AttributeList attrs;
        const char* tag;
    } rows[] = {{"Heading", epub, "h1"},
                {"Bullets", bullets, "ul"},
                {"Numbers", numbers, "ol"},
                {"Both", both, "ul"}};
    for (const Row& r : rows) {
        UID frame = b->TextFrame(0, PMRect(36, 36, 236, 136), "x");
        UID style = Style(Kind::kParagraphStyle, r.style, r.attrs);
        // Length 2 covers "x" and its paragraph end.
        cmd::ApplyParagraphStyle(b->DB(), b->StoryOf(frame), 0, 2, style);
        EXPECT_EQ(Markup(frame), std::string("<ParagraphStyle Style=\"") + r.style + "\" Tag=\"" +
                                     r.tag + "\"><![CDATA[x]]></ParagraphStyle>")
            << r.style;
    }
    // Character runs: "span" or the export tag; no style, no element.
    AttributeList tagged;
    tagged.Set(prop::kExportTag, PMString("em"));
    // a gets Plain, b the tagged style and c none, so c's CDATA sits in the paragraph itself and
    // the & in the style name is written as &amp;.
    UID frame = b->TextFrame(0, PMRect(36, 36, 236, 136), "abc");
    cmd::ApplyCharacterStyle(b->DB(), b->StoryOf(frame), 0, 1,
                             Style(Kind::kCharacterStyle, "Plain"));
    cmd::ApplyCharacterStyle(b->DB(), b->StoryOf(frame), 1, 1,
                             Style(Kind::kCharacterStyle, "A&B", tagged));
    EXPECT_EQ(Markup(frame),
              "<ParagraphStyle Style=\"[Basic Paragraph]\" Tag=\"p\">"
              "<CharacterStyle Style=\"Plain\" Tag=\"span\"><![CDATA[a]]></CharacterStyle>"
              "<CharacterStyle Style=\"A&amp;B\" Tag=\"em\"><![CDATA[b]]></CharacterStyle>"
              "<![CDATA[c]]></ParagraphStyle>");
}

// Checks that only characters with local overrides get Format runs, and the order of every
// override attribute.
TEST_F(StoryMarkup, FormatRunsCarryTheirOwnOverrides) {
    UID frame = b->TextFrame(0, PMRect(36, 36, 236, 136), "aBCd");
    UID story = b->StoryOf(frame);
    AttributeList bold, size;
    bold.Set(0x1B02, PMString("Bold"));
    size.Set(0x1B03, 0.0); // a size of 0 is not written
    size.Set(0x1B0B, 0.0); // tracking of 0 is
    // Bold on index 1 (B), the size list on index 2 (C).
    cmd::ApplyTextAttributes(b->DB(), story, 1, 1, bold);
    cmd::ApplyTextAttributes(b->DB(), story, 2, 1, size);
    // Each Format lists Bold through SubScript even when false; between two neighbouring runs an
    // empty CDATA section is written; only C's run has Track.
    EXPECT_EQ(
        Markup(frame),
        "<ParagraphStyle Style=\"[Basic Paragraph]\" Tag=\"p\"><![CDATA[a]]>"
        "<Format Bold=\"True\" Italic=\"False\" Underline=\"False\" SuperScript=\"False\" "
        "SubScript=\"False\"><![CDATA[B]]></Format><![CDATA[]]>"
        "<Format Bold=\"False\" Italic=\"False\" Underline=\"False\" SuperScript=\"False\" "
        "SubScript=\"False\" Track=\"0\"><![CDATA[C]]></Format><![CDATA[d]]></ParagraphStyle>");
    // Every override attribute, in order.
    AttributeList all;
    // A quote in the font name checks that the Font attribute comes back unchanged.
    UID font = cmd::NewFontFamily(b->DB(), "Ti\"mes");
    all.Set(0x1B2B, font);
    all.Set(0x1B03, 12.5);
    all.Set(0x1B02, PMString("Bold Italic"));
    all.Set(0x1B2A, int32(1));
    all.Set(0x1B3C, int32(2));
    all.Set(0x1B0B, 10.0);
    all.Set(0x1B30, 5.0);
    all.Set(0x1B4B, 3.0);
    all.Set(0x1B10, 2.0);
    all.Set(0x1B1B, 14.0);
    all.Set(0x1B06, 90.0);
    all.Set(0x1B15, 110.0);
    all.Set(0x1B3D, true);
    all.Set(0x1B11, int32(2));
    UID f2 = b->TextFrame(0, PMRect(36, 36, 236, 136), "z");
    cmd::ApplyTextAttributes(b->DB(), b->StoryOf(f2), 0, 1, all);
    pugi::xml_document doc = ParseFragment(Markup(f2));
    auto format = doc.child("root").child("ParagraphStyle").child("Format");
    std::vector<std::string> names;
    for (auto a : format.attributes())
        names.push_back(a.name());
    // Every attribute that was set appears, once each, in this fixed order.
    EXPECT_EQ(names, (std::vector<std::string>{"Font", "FontSize", "Bold", "Italic", "Underline",
                                               "SuperScript", "SubScript", "Track", "LSpacing",
                                               "Skew", "BLShift", "Leading", "HScale", "VScale",
                                               "Strike", "ACaps"}));
    EXPECT_STREQ(format.attribute("Font").value(), "Ti\"mes");
    EXPECT_STREQ(format.attribute("SubScript").value(), "True");
    // 12.5 is written without trailing zeros.
    EXPECT_STREQ(format.attribute("FontSize").value(), "12.5");
}

// Checks which characters become SpecialCharacter elements and how variables are written.
TEST_F(StoryMarkup, SpecialCharactersAndVariables) {
    std::u32string text = U"a\tb\nc";
    text += char32_t(0x00A0);
    text += char32_t(0x2000); // en quad: text
    text += char32_t(0x2014);
    UID frame = b->TextFrame(0, PMRect(36, 36, 236, 136));
    cmd::InsertText(b->DB(), b->StoryOf(frame), 0, text);
    std::string m = Markup(frame);
    // Tab is Type 9, no-break space 160 and em dash 8212; the newline and the en quad (UTF-8 E2 80
    // 80) stay as text. Each element closes the section and opens a new one, so one at the end
    // leaves an empty section.
    EXPECT_NE(m.find("<![CDATA[a]]><SpecialCharacter Type=\"9\" /><![CDATA[b\nc]]>"
                     "<SpecialCharacter Type=\"160\" /><![CDATA[\xE2\x80\x80]]>"
                     "<SpecialCharacter Type=\"8212\" /><![CDATA[]]>"),
              std::string::npos)
        << m;
    // A variable whose name holds markup characters comes back as it was.
    UID v = cmd::NewTextVariable(b->DB(), "Na\"me<&>", 0x2C5, "Val'ue");
    UID story = b->StoryOf(frame);
    // The variable goes at index 1, after the "a".
    ASSERT_NE(cmd::InsertVariableInstance(b->DB(), story, 1, v), kInvalidUID);
    pugi::xml_document doc = ParseFragment(Markup(frame));
    auto var = doc.child("root").child("ParagraphStyle").child("InsertVar");
    EXPECT_STREQ(var.attribute("Name").value(), "Na\"me<&>");
    EXPECT_STREQ(var.attribute("Value").value(), "Val'ue");
    // All eighteen return true and write exactly a section end, the element with the decimal code
    // point, and a section start.
    for (UTF32TextChar c :
         {0x0003, 0x0007, 0x0008, 0x0009, 0x0018, 0x0019, 0x00A0, 0x00AD, 0x2001, 0x2002, 0x2003,
          0x2007, 0x2008, 0x2009, 0x200A, 0x2011, 0x2013, 0x2014}) {
        WideString out;
        EXPECT_TRUE(WPPagesPrinter(R(b->DB().RootUID()), 1).AppendSpecialCharacter(&out, c));
        EXPECT_EQ(Utf8(out), "]]><SpecialCharacter Type=\"" + std::to_string(c) + "\" /><![CDATA[");
    }
    // Newline, en quad and "A" return false and write nothing; they stay in the text.
    for (UTF32TextChar c : {0x000A, 0x2000, 0x0041}) {
        WideString out;
        EXPECT_FALSE(WPPagesPrinter(R(b->DB().RootUID()), 1).AppendSpecialCharacter(&out, c));
        EXPECT_TRUE(out.empty());
    }
}

// The text holds a CDATA end, a control character, a noncharacter and a lone surrogate; the style
// name holds a CDATA end and a quote.
TEST_F(StoryMarkup, AwkwardTextStaysWellFormed) {
    std::u32string text = U"x]]>y";
    text += char32_t(0x01);
    text += char32_t(0xFFFE);
    text += char32_t(0xD800);
    text += U"z\U0001F600<&>";
    UID frame = b->TextFrame(0, PMRect(36, 36, 236, 136));
    cmd::InsertText(b->DB(), b->StoryOf(frame), 0, text);
    UID style = Style(Kind::kParagraphStyle, "]]><evil a=\"");
    cmd::ApplyParagraphStyle(b->DB(), b->StoryOf(frame), 0, 1, style);
    pugi::xml_document doc = ParseFragment(Markup(frame));
    auto p = doc.child("root").child("ParagraphStyle");
    EXPECT_STREQ(p.attribute("Style").value(), "]]><evil a=\"");
    // The control character, 0xFFFE and 0xD800 are left out; the CDATA end, the emoji and <&> come
    // back as text.
    EXPECT_EQ(TextOf(p), "x]]>yz\xF0\x9F\x98\x80<&>");
}

TEST_F(StoryMarkup, ParagraphStyleOfAFrame) {
    UID one = b->TextFrame(0, PMRect(36, 36, 236, 136), "a\rb");
    // Index 1 is the second paragraph, "b".
    EXPECT_EQ(Utf8(WPPagesPrinter::GetParagraphStyle(R(one), 1)), "[Basic Paragraph]");
    UID two = b->TextFrame(0, PMRect(36, 36, 236, 136), "a\rb");
    cmd::ApplyParagraphStyle(b->DB(), b->StoryOf(two), 2, 2, Style(Kind::kParagraphStyle, "Other"));
    // Once the second paragraph has the style Other, index 1 gives an empty name while index 0
    // keeps the default.
    EXPECT_EQ(Utf8(WPPagesPrinter::GetParagraphStyle(R(two), 1)), "");
    EXPECT_EQ(Utf8(WPPagesPrinter::GetParagraphStyle(R(two), 0)), "[Basic Paragraph]");
    UID empty = b->TextFrame(0, PMRect(36, 36, 236, 136));
    // An empty story and a null reference both give an empty name.
    EXPECT_EQ(Utf8(WPPagesPrinter::GetParagraphStyle(R(empty), 0)), "");
    EXPECT_EQ(Utf8(WPPagesPrinter::GetParagraphStyle(UIDRef(), 0)), "");
}

// Checks the attributes, their order and the values of an anchored text frame, and the empty words
// of an anchored line and an empty graphic frame.
TEST_F(StoryMarkup, AnchoredObjects) {
    UID frame = b->TextFrame(0, PMRect(36, 36, 236, 136), "ab");
    UID story = b->StoryOf(frame);
    UID text = cmd::CreateInline(b->DB(), story, 1, 72, 36, FrameType::kText);
    ASSERT_NE(text, kInvalidUID);
    UID anchored = b->DB().Find(text)->children.front();
    cmd::InsertText(b->DB(), StoryOf(b->DB(), anchored), 0, PMString("inner"));
    // The values checked below are those this settings list is read into.
    SetRecord(*b, text, prop::kAnchorSettings, RealList{1, 72, 36, 0, 1, 0, 3, 2, 1, 0, 4, 8, 1});
    pugi::xml_document doc = ParseFragment(Markup(frame));
    auto in = doc.child("root").child("ParagraphStyle").child("Inline");
    ASSERT_TRUE(in);
    std::vector<std::string> names;
    for (auto a : in.attributes())
        names.push_back(a.name());
    // The order in which Inline attributes are written.
    EXPECT_EQ(names, (std::vector<std::string>{"Position",
                                               "YOffset",
                                               "XOffset",
                                               "SpaceBefore",
                                               "PreventManualPositioning",
                                               "RelativeToSpine",
                                               "Alignment",
                                               "AnchObjPtHor",
                                               "AnchObjPtVer",
                                               "AnchPosPtHor",
                                               "AnchPosPtVer",
                                               "XRelativeTo",
                                               "YRelativeTo",
                                               "BottomTopBoundries",
                                               "Type",
                                               "margin-left",
                                               "margin-top",
                                               "margin-right",
                                               "margin-bottom",
                                               "NrOfColumns",
                                               "ColumnGutter",
                                               "VerticalAlignment",
                                               "Width",
                                               "Height",
                                               "Opacity",
                                               "Transparency",
                                               "Name",
                                               "CornerRadius",
                                               "CornerType",
                                               "StrokeType",
                                               "Stroke",
                                               "StrokeThickness",
                                               "Rotation",
                                               "Background",
                                               "Skew",
                                               "HorizontalScale",
                                               "VerticalScale",
                                               "ObjectStyle"}));
    const std::pair<const char*, std::string> values[] = {{"Position", "Custom"},
                                                          {"XOffset", MMText(72)},
                                                          {"YOffset", MMText(36)},
                                                          {"PreventManualPositioning", "Yes"},
                                                          {"RelativeToSpine", "No"},
                                                          {"Alignment", "TextAlignment"},
                                                          {"AnchObjPtHor", "TextAlignment"},
                                                          {"AnchObjPtVer", "Bottom"},
                                                          {"AnchPosPtHor", "Center"},
                                                          {"AnchPosPtVer", "Top"},
                                                          {"XRelativeTo", "AnchorMarker"},
                                                          {"YRelativeTo", "LineTopLeading"},
                                                          {"BottomTopBoundries", "Yes"},
                                                          {"Type", "Text"},
                                                          {"Width", MMText(72)}};
    for (const auto& [name, value] : values)
        EXPECT_EQ(in.attribute(name).value(), value) << name;
    // The anchored frame's own story is written inside the Inline element, and the outer text
    // stays "ab" because TextOf skips Inline.
    EXPECT_EQ(TextOf(in.child("ParagraphStyle")), "inner");
    EXPECT_EQ(TextOf(doc.child("root").child("ParagraphStyle")), "ab");

    // Words outside the families are empty; a line has no type and no content.
    UID line = cmd::CreateInline(b->DB(), story, 0, 72, 0, FrameType::kUnassigned);
    // A shape kind and settings outside every family, so each word comes out empty.
    SetRecord(*b, b->DB().Find(line)->children.front(), prop::kShapeKind, int32(9));
    SetRecord(*b, line, prop::kAnchorSettings, RealList{3, 0, 0, 0, 0, 0, 4, 3, 4, 3, 5, 5, 0});
    // The inline printer is called directly on the anchored object.
    WPInlinePrinter printer(1);
    std::string lineMarkup = Utf8(printer.CollectInlineData(R(line)));
    EXPECT_NE(lineMarkup.find("<Inline Position=\"\" "), std::string::npos) << lineMarkup;
    EXPECT_NE(lineMarkup.find("YRelativeTo=\"\" BottomTopBoundries=\"No\" Type=\"\" Width="),
              std::string::npos);
    // The last 12 characters, a quote, a space, ">" and "</Inline>", show the element closes with
    // nothing inside.
    EXPECT_EQ(lineMarkup.substr(lineMarkup.size() - 12), "\" ></Inline>");
    // An empty graphic frame: "Graphic", an empty "Scaling", no content.
    UID graphic = cmd::CreateInline(b->DB(), story, 0, 72, 72, FrameType::kEmptyGraphic);
    std::string g = Utf8(printer.CollectInlineData(R(graphic)));
    // An empty graphic frame gets Type "Graphic" and an empty Scaling.
    EXPECT_NE(g.find("Type=\"Graphic\" Scaling=\"\" Width="), std::string::npos) << g;
    EXPECT_EQ(g.substr(g.size() - 12), "\" ></Inline>");
    // Objects that cannot be read give nothing.
    EXPECT_EQ(Utf8(printer.CollectInlineData(R(frame))), "");
    EXPECT_EQ(Utf8(printer.CollectInlineData(UIDRef())), "");
}

// Checks the Image element written inside an anchored graphic frame that holds a placed file.
TEST_F(StoryMarkup, AnAnchoredImage) {
    UID frame = b->TextFrame(0, PMRect(36, 36, 236, 136), "ab");
    UID in = cmd::CreateInline(b->DB(), b->StoryOf(frame), 1, 72, 72, FrameType::kEmptyGraphic);
    UID anchored = b->DB().Find(in)->children.front();
    ASSERT_EQ(cmd::PlaceIntoFrame(b->DB(), anchored, IDFile("/pics/x&y.png")), kSuccess);
    b->Label(anchored, "CorvantisMediaID", "{m}");
    WPInlinePrinter printer(1);
    std::string m = Utf8(printer.CollectInlineData(R(in)));
    EXPECT_NE(m.find("Type=\"Graphic\" Scaling=\"\""), std::string::npos);
    // The Image element follows the Inline start tag, with two spaces before Width.
    EXPECT_NE(m.find(" ><Image  Width=\""), std::string::npos) << m;
    pugi::xml_document doc = ParseFragment(m);
    auto image = doc.child("root").child("Inline").child("Image");
    std::vector<std::string> names;
    for (auto a : image.attributes())
        names.push_back(a.name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Width", "Height", "X", "Y", "Name", "LowResSrc",
                                        "HighResSrc", "Rotation", "Skew", "HorizontalScale",
                                        "VerticalScale", "ObjectStyle", "CorvantisMediaID"}));
    EXPECT_STREQ(image.attribute("LowResSrc").value(), "/pics/x&y.png");
    EXPECT_STREQ(image.attribute("HighResSrc").value(), "/pics/x&y.png");
    EXPECT_STREQ(image.attribute("CorvantisMediaID").value(), "{m}");
    // The last 13 characters, a quote, " />" and "</Inline>", show the Image closes itself and
    // ends the Inline.
    EXPECT_EQ(m.substr(m.size() - 13), "\" /></Inline>");
}

TEST_F(StoryMarkup, AFrameAnchoredInItsOwnStoryGetsNoContent) {
    UID frame = b->TextFrame(0, PMRect(36, 36, 236, 136), "ab");
    UID story = b->StoryOf(frame);
    UID in = cmd::CreateInline(b->DB(), story, 1, 72, 36, FrameType::kText);
    UID anchored = b->DB().Find(in)->children.front();
    // The anchored frame shows the very story it sits in.
    SetRecord(*b, TextColumnsOf(b->DB(), anchored), prop::kStory, story);
    // The Inline element is still written, but nothing is nested inside it, so the writer does not
    // go back into the story it is writing.
    std::string m = Markup(frame);
    pugi::xml_document doc = ParseFragment(m);
    auto inl = doc.child("root").child("ParagraphStyle").child("Inline");
    ASSERT_TRUE(inl);
    EXPECT_FALSE(inl.first_child()) << m;
}

// Checks that a very large story comes back whole and that non-numeric geometry is written as 0.
TEST_F(StoryMarkup, LargeStoriesAndAbsurdGeometry) {
    // A story of a megabyte in many paragraphs comes back whole.
    std::u32string text;
    // 20000 paragraphs of 48 characters plus a return each; with the tags the markup passes a
    // million bytes.
    for (int i = 0; i < 20000; ++i)
        text += U"Paragraph of some fifty characters of plain text\r";
    UID frame = b->TextFrame(0, PMRect(36, 36, 236, 136));
    cmd::InsertText(b->DB(), b->StoryOf(frame), 0, text);
    std::string m = Markup(frame);
    EXPECT_GT(m.size(), 1000000u);
    pugi::xml_document doc = ParseFragment(m);
    size_t paragraphs = 0;
    for (auto p : doc.child("root").children("ParagraphStyle"))
        paragraphs += p ? 1 : 0;
    EXPECT_EQ(paragraphs, 20001u); // the last, empty one included
    // Geometry that is not a number is written as 0.
    UID rect = b->Rect(0, PMRect(36, 36, 136, 136));
    // A NaN left edge and an infinite right edge.
    b->DB().Find(rect)->geometry->bounds = PMRect(std::nan(""), 0, INFINITY, 10);
    auto list = WPPagesPrinter::attList_Rectangle(b->Page(0), R(rect));
    // Width and X are both written as "0".
    EXPECT_EQ(Value(list, "Width"), "0");
    EXPECT_EQ(Value(list, "X"), "0");
}

TEST_F(StoryMarkup, ACharacterThatWritesNothingJoinsNoCDataEnd) {
    // "]" and "]>" around a variable anchor that writes no element must not
    // meet as "]]>" in one section.
    UID frame = b->TextFrame(0, PMRect(36, 36, 236, 136), "a]]>b");
    // The variable's value is empty, so it writes no text of its own.
    UID v = cmd::NewTextVariable(b->DB(), "V", 0x2C5, "");
    ASSERT_NE(cmd::InsertVariableInstance(b->DB(), b->StoryOf(frame), 2, v), kInvalidUID);
    // A variable without a name, as a damaged file may hold one.
    b->DB().Find(b->DB().Find(b->StoryOf(frame))->story->ownedItems.at(2))->name = PMString();
    b->DB().Rename(v, PMString());
    pugi::xml_document doc = ParseFragment(Markup(frame));
    // The text comes back whole, with "]]>" left as text.
    EXPECT_EQ(TextOf(doc.child("root").child("ParagraphStyle")), "a]]>b");
}

// Footnotes: each page numbers the "FN_" markers its flow frame shows and
// places their texts in its "footnotes" frame; the variables show the
// numbers or letters.
#include "PagesFixture.h"
#include "SampleMasters.h"
#include "TDocumentBuilder.h"

#include "host/model/Composition.h"

using namespace host::model;

// Fixture for the footnote tests: each test builds a whole document from an XML string, then reads
// the text placed in the page's "footnotes" layer and the text each marker's variable shows.
class FootnotesTest : public PagesTest {
protected:
    // The base SetUp must run first so that DB() exists. Then a master is added with one flow
    // frame and a footnote frame below it, both 300 points wide.
    void SetUp() override {
        PagesTest::SetUp();
        sample::FlowMaster m;
        // 300 by 300 points. The page-break test sizes its filler against this frame.
        m.flowFrames = {PMRect(36, 36, 336, 336)};
        m.footnoteFrame = PMRect(36, 400, 336, 700);
        fMaster = sample::AddFlowMaster(DB(), m);
    }
    // Wraps the given Flow and Footnotes elements in one Document root and builds it with the
    // fixture's folder as the builder's folder.
    void Build(const std::string& flows) {
        TDocumentBuilder(0, 0, PMString(Dir().string()))
            .Build(DocRef(), Import("<Document><Flows>" + flows + "</Flows></Document>"), 0);
    }
    // The flow asks for its master by prefix "B" and base "Flow". The test of a page without a
    // footnote frame sets its own prefix and base to reach a different master.
    static std::string Flow(const std::string& paragraphs) {
        return "<Flow MasterPrefix=\"B\" MasterBase=\"Flow\">" + paragraphs + "</Flow>";
    }
    // A marker's Value "*" is what its variable keeps when no footnote numbers it, as the
    // lost-marker and bare-master checks expect.
    static std::string Marker(const char* name) {
        return std::string("<InsertVar Name=\"") + name + "\" Value=\"*\"/>";
    }
    // A null style gives a bare ParagraphStyle element with no Style attribute. The case table
    // uses this to show that such a note places nothing.
    static std::string Note(const char* name, const std::string& attrs, const char* text,
                            const char* style = "Footnote") {
        std::string p = style ? std::string("<ParagraphStyle Style=\"") + style + "\">"
                              : std::string("<ParagraphStyle>");
        return std::string("<footnote Name=\"") + name + "\" " + attrs + ">" + p + text +
               "</ParagraphStyle></footnote>";
    }
    // The text of the page's footnote frame, without its final mark.
    std::string FootnoteText(int32 page) {
        // Only the first item on the page that sits in the "footnotes" layer is read. Each
        // paragraph end '\r' becomes '|', so "1Text|2Next|" reads as two paragraphs, and each
        // character is narrowed to one char, which is enough for the ASCII texts used here.
        for (UID item : ItemsOnPage(DB(), B().Page(page)))
            if (LayerOf(DB(), item) == FindLayer(DB(), "footnotes")) {
                std::u32string t = Obj(StoryOf(DB(), item))->story->text;
                t.pop_back();
                std::string out;
                for (char32_t c : t)
                    out += c == U'\r' ? '|' : static_cast<char>(c);
                return out;
            }
        // Returned when the page has no item on that layer, as with a master that has no footnote
        // frame.
        return "<none>";
    }
    std::string Variable(const char* name) {
        const Object* v = Obj(FindTextVariable(DB(), name));
        return v ? v->attrs.GetOr<PMString>(prop::kVariableText, {}).GetUTF8String() : "<none>";
    }
    UID fMaster;
};

// FN_a appears twice but gets one note and one number. Numbers follow the order of first
// appearance, so FN_a is 1 and FN_b is 2. "FN_A" and "fn_b" still match, and the Type value
// "numbers" matches in any case. The stray <other/> child adds nothing.
TEST_F(FootnotesTest, RepeatedMarkersArePlacedOnceAndNumberedInTextOrder) {
    Build(Flow("<ParagraphStyle Style=\"Body\">One" + Marker("FN_a") + " two" + Marker("FN_b") +
               " again" + Marker("FN_a") + "</ParagraphStyle>") +
          "<Footnotes>" + Note("FN_A", "Type=\"Numbers\" Prefix=\"(\" Suffix=\")\"", "First") +
          Note("fn_b", "Type=\"numbers\"", "Second") + "<other/></Footnotes>");
    // Prefix and suffix wrap only the first note's number ("(1)First"), and the second has none
    // ("2Second"). Each note ends with its own paragraph mark.
    EXPECT_EQ(FootnoteText(0), "(1)First|2Second|");
    EXPECT_EQ(Variable("FN_a"), "1");
    EXPECT_EQ(Variable("FN_b"), "2");
}

TEST_F(FootnotesTest, CasesOfOneFootnote) {
    struct Case {
        const char* attrs;
        const char* style; // of the first paragraph; null: none
        std::string text;
        std::string variable;
        std::string next; // the footnote after it
    } cases[] = {
        // Without a marker: the variable keeps its text and the index stays.
        {"Autonumber=\"false\" Type=\"Numbers\"", "Footnote", "Text|", "*", "1"},
        {"Type=\"Numbers\"", "Footnote", "1Text|", "1", "2"},
        // No number text: the marker is prefix and suffix; the index advances.
        {"Prefix=\"[\" Suffix=\"]\"", "Footnote", "[]Text|", "", "2"},
        {"Type=\"Roman\"", "Footnote", "Text|", "", "2"},
        // A first paragraph without a style places nothing, but the
        // variable has its number.
        {"Type=\"Numbers\"", nullptr, "", "1", "1"},
        // A style that does not exist is made.
        {"Type=\"Numbers\"", "Made here", "1Text|", "1", "2"},
    };
    for (const Case& c : cases) {
        // Restart drops the document and the master SetUp added, so each case adds the master
        // again before building.
        Restart();
        sample::FlowMaster m;
        m.flowFrames = {PMRect(36, 36, 336, 336)};
        m.footnoteFrame = PMRect(36, 400, 336, 700);
        sample::AddFlowMaster(DB(), m);
        Build(Flow("<ParagraphStyle>A" + Marker("FN_x") + " B" + Marker("FN_y") +
                   "</ParagraphStyle>") +
              "<Footnotes>" + Note("FN_x", c.attrs, "Text", c.style) +
              Note("FN_y", "Type=\"Numbers\"", "Next") + "</Footnotes>");
        // The frame holds FN_x's text, then FN_y's number and "Next|". For the autonumber-false
        // case that is "Text|" + "1" + "Next|": FN_x took no number, so FN_y is 1.
        EXPECT_EQ(FootnoteText(0), c.text + c.next + "Next|") << c.attrs;
        EXPECT_EQ(Variable("FN_x"), c.variable) << c.attrs;
        EXPECT_EQ(Variable("FN_y"), c.next) << c.attrs;
        // Only checked when a style was named. "Made here" shows that a missing paragraph style is
        // created rather than skipped.
        if (c.style)
            EXPECT_NE(FindStyle(DB(), Kind::kParagraphStyle, c.style), kInvalidUID);
    }
}

// FN_lost has no footnote, so its variable keeps "*" and takes no number, and FN_y is still 1.
TEST_F(FootnotesTest, AMarkerWithoutItsFootnoteOrAPageWithoutAFootnoteFrame) {
    Build(Flow("<ParagraphStyle>A" + Marker("FN_lost") + " B" + Marker("FN_y") +
               "</ParagraphStyle>") +
          "<Footnotes>" + Note("FN_y", "Type=\"Numbers\"", "Next") + "</Footnotes>");
    EXPECT_EQ(FootnoteText(0), "1Next|");
    EXPECT_EQ(Variable("FN_lost"), "*");

    // This master sets no footnote frame, so the marker's note has nowhere to go and its variable
    // keeps "*".
    Restart();
    sample::FlowMaster bare; // no footnote frame
    bare.prefix = "N";
    bare.baseName = "Bare";
    sample::AddFlowMaster(DB(), bare);
    Build("<Flow MasterPrefix=\"N\" MasterBase=\"Bare\"><ParagraphStyle>A" + Marker("FN_y") +
          "</ParagraphStyle></Flow><Footnotes>" + Note("FN_y", "Type=\"Numbers\"", "Next") +
          "</Footnotes>");
    EXPECT_EQ(FootnoteText(0), "<none>");
    EXPECT_EQ(Variable("FN_y"), "*");
}

// The Footnotes element may come before the Flow. The first paragraph has 950 filler characters
// plus two markers, which fills the 20 lines, so FN_3 opens the second page, where letters restart
// at A.
TEST_F(FootnotesTest, EachPagePlacesTheMarkersItsFrameShowsLettersStartingAgain) {
    // A frame of 300 by 300 points holds 50 characters a line and 20 lines:
    // the second paragraph's markers land on the second page.
    std::string filler(50 * 19, 'x');
    Build("<Footnotes>" + Note("FN_1", "Type=\"ALPHABETICAL\"", "p1 a") +
          Note("FN_2", "Type=\"Alphabetical\"", "p1 b") +
          Note("FN_3", "Type=\"Alphabetical\"", "p2 a") + "</Footnotes>" +
          Flow("<ParagraphStyle>" + Marker("FN_1") + Marker("FN_2") + filler +
               "</ParagraphStyle><ParagraphStyle>" + Marker("FN_3") + "</ParagraphStyle>"));
    ASSERT_EQ(Pages(DB()).size(), 2u);
    EXPECT_EQ(FootnoteText(0), "Ap1 a|Bp1 b|");
    EXPECT_EQ(FootnoteText(1), "Ap2 a|");
    EXPECT_EQ(Variable("FN_1"), "A");
    EXPECT_EQ(Variable("FN_2"), "B");
    EXPECT_EQ(Variable("FN_3"), "A");
}

// The letters count in base 26 with no zero digit. 28 is 1 × 26 + 2, giving A then B. 702 is 26 ×
// 26 + 26, giving ZZ. 703 is 676 + 26 + 1, giving AAA. An index of 0 or below gives an empty text.
TEST_F(FootnotesTest, NumberTexts) {
    struct Case {
        int32 index;
        bool alphabetical;
        const char* text;
    } cases[] = {{1, false, "1"},  {12, false, "12"}, {0, false, ""},     {1, true, "A"},
                 {26, true, "Z"},  {27, true, "AA"},  {28, true, "AB"},   {52, true, "AZ"},
                 {53, true, "BA"}, {702, true, "ZZ"}, {703, true, "AAA"}, {-3, true, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(TDocumentBuilder::FootnoteNumberText(c.index, c.alphabetical), PMString(c.text))
            << c.index;
}

// Twenty-eight markers in one paragraph all land on the first page, so the letters must carry into
// two places after Z.
TEST_F(FootnotesTest, ManyFootnotesOnOnePageGoOnPastZ) {
    std::string markers, notes;
    for (int i = 1; i <= 28; ++i) {
        std::string name = "FN_" + std::to_string(i);
        markers += Marker(name.c_str());
        notes += Note(name.c_str(), "Type=\"Alphabetical\"", "n");
    }
    Build(Flow("<ParagraphStyle>" + markers + "</ParagraphStyle>") + "<Footnotes>" + notes +
          "</Footnotes>");
    EXPECT_EQ(Variable("FN_26"), "Z");
    EXPECT_EQ(Variable("FN_27"), "AA");
    EXPECT_EQ(Variable("FN_28"), "AB");
}

// Text frames and sticky notes built from item XML: columns and gutter,
// vertical alignment, balanced columns, wrap ignore, fitting in and out of
// flows, labels, the overflow indicator of the third edition and the script
// that runs while a frame's text overflows.
#include "PagesFixture.h"
#include "TFunctions.h"
#include "TGeneric.h"
#include "host/model/Composition.h"
#include "host/output/Output.h"

#include <cstdio>
#include <fstream>
#include <regex>

using namespace host::model;

namespace {

// A text frame element: 40 x 10 mm (or points) centred on (50, 50), with
// paragraphs of text.
std::string Frame(const std::string& attrs, int paragraphs = 0, const char* tag = "TextFrame") {
    // X and Y are the element's centre, so 40 by 10 around (50, 50) spans 30 to 70 across and 45
    // to 55 down. Each paragraph child is a ParagraphStyle element holding "Paragraph number"
    // followed by its index.
    std::string xml = std::string("<") + tag +
                      " X=\"50\" Y=\"50\" Width=\"40\" Height=\"10\" Z-Index=\"0\" " + attrs + ">";
    for (int i = 0; i < paragraphs; ++i)
        xml += "<ParagraphStyle>Paragraph number " + std::to_string(i) + "</ParagraphStyle>";
    return xml + "</" + tag + ">";
}

// Runs a shell command with its error output discarded and answers everything it printed, or an
// empty string when the pipe cannot be opened.
std::string RunTool(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

} // namespace

class TextFrameTest : public PagesTest {
protected:
    // Answers the frame's text columns object, or null when it has none.
    const Object* Columns(const UIDRef& frame) { return Obj(TextColumnsOf(DB(), frame.GetUID())); }
    // Text frames made so far (their column items' frames), in UID order.
    std::vector<UID> TextFrames() {
        // A shape counts as a text frame only when it owns text columns, so other page items are
        // skipped.
        std::vector<UID> out;
        for (UID u : Shapes())
            if (TextColumnsOf(DB(), u) != kInvalidUID)
                out.push_back(u);
        return out;
    }
    // The label of an item, "<none>" when unset.
    std::string Label(const UIDRef& item, const char* key) {
        const Object* o = Item(item);
        if (!o || o->labels.count(PMString(key)) == 0)
            return "<none>";
        return o->GetLabel(PMString(key)).GetUTF8String();
    }
};

// Column counts of 0, -1 and "x" fall back to one column, and 2000000000 is capped at 100. The
// gutter defaults to 12 points in either unit, and an empty gutter keeps that default. A gutter of
// 5 reads as 5 mm (about 14.17 points) when the flag is 1 and as 5 points when it is 0.
TEST_F(TextFrameTest, ColumnsAndGutterInBothUnits) {
    struct Case {
        const char* attrs;
        int16 mm;
        int32 columns;
        double gutter; // points
    } cases[] = {
        {"", 1, 1, 12},
        {"NrOfColumns=\"0\"", 1, 1, 12},
        {"NrOfColumns=\"-1\"", 1, 1, 12},
        {"NrOfColumns=\"3\"", 1, 3, 12},
        {"NrOfColumns=\"3\"", 0, 3, 12},
        {"NrOfColumns=\"3\" ColumnGutter=\"\"", 1, 3, 12},
        {"NrOfColumns=\"3\" ColumnGutter=\"5\"", 1, 3, 5 * kMM},
        {"NrOfColumns=\"3\" ColumnGutter=\"5\"", 0, 3, 5},
        {"NrOfColumns=\"2000000000\"", 1, 100, 12},
        {"NrOfColumns=\"x\"", 1, 1, 12},
    };
    for (const Case& c : cases) {
        UIDRef frame = BuildItem(Frame(c.attrs), c.mm);
        ASSERT_TRUE(Item(frame)) << c.attrs;
        const Object* cols = Columns(frame);
        ASSERT_TRUE(cols) << c.attrs;
        EXPECT_EQ(cols->attrs.GetOr<int32>(prop::kColumnCount, -1), c.columns) << c.attrs;
        // A single column has no gutter to compare.
        if (c.columns > 1)
            EXPECT_NEAR(cols->attrs.GetOr<double>(prop::kGutter, -1), c.gutter, 1e-9) << c.attrs;
    }
    // The frame spans its rectangle on the page, on the layer named.
    UIDRef frame = BuildItem(Frame("LayerName=\"Copy\""), 0);
    // Read in points, the centre (50, 50) with a size of 40 by 10 gives this rectangle.
    EXPECT_EQ(OnPage(frame.GetUID(), B().Page(0)), PMRect(30, 45, 70, 55));
    EXPECT_EQ(LayerOf(DB(), frame.GetUID()), FindLayer(DB(), "Copy"));
}

// Alignment names match whatever their case, so "middle" gives 1 and "BOTTOM" gives 2, but only
// whole words match. "Center" and "Top " with a trailing space leave the value unset, as a missing
// attribute does, while an empty value counts as "Top".
TEST_F(TextFrameTest, VerticalAlignmentBalanceAndWrapIgnore) {
    struct Alignment {
        const char* value; // null: no attribute
        int32 code;        // -1: left as it was
    } alignments[] = {{nullptr, -1},  {"", 0},        {"Top", 0},      {"middle", 1},
                      {"BOTTOM", 2},  {"Justify", 3}, {"Invalid", 15}, {"NumValues", 16},
                      {"Center", -1}, {"Top ", -1}};
    for (const Alignment& a : alignments) {
        std::string attrs = a.value ? std::string("VerticalAlignment=\"") + a.value + "\"" : "";
        UIDRef frame = BuildItem(Frame(attrs));
        const Object* cols = Columns(frame);
        EXPECT_EQ(cols->attrs.Has(prop::kVerticalJustification), a.code >= 0) << attrs;
        EXPECT_EQ(cols->attrs.GetOr<int32>(prop::kVerticalJustification, -1), a.code) << attrs;
    }
    struct Balance {
        const char* value;
        int balanced; // -1: not set
    } balances[] = {{"", 0}, {"False", 0}, {"TRUE", 1}, {"true", 1}, {"yes", -1}, {nullptr, -1}};
    // Balance accepts "True" or "False" in any case, and an empty value means false; "yes" leaves
    // it unset.
    for (const Balance& b : balances) {
        std::string attrs = b.value ? std::string("BalCols=\"") + b.value + "\"" : "";
        const Object* cols = Columns(BuildItem(Frame(attrs)));
        EXPECT_EQ(cols->attrs.Has(prop::kBalanceColumns), b.balanced >= 0) << attrs;
        EXPECT_EQ(cols->attrs.GetOr<bool>(prop::kBalanceColumns, false), b.balanced == 1) << attrs;
    }
    struct Ignore {
        const char* value;
        int ignores;
    } ignores[] = {{"1", 1}, {"0", 0}, {"", 0}, {"true", 0}, {nullptr, -1}};
    // Only "1" makes wrap ignore true. "0", the empty value and even "true" set it false, and only
    // a missing attribute leaves it unset.
    for (const Ignore& i : ignores) {
        std::string attrs = i.value ? std::string("WIgnore=\"") + i.value + "\"" : "";
        const Object* o = Item(BuildItem(Frame(attrs)));
        EXPECT_EQ(o->attrs.Has(prop::kTextWrapIgnore), i.ignores >= 0) << attrs;
        EXPECT_EQ(o->attrs.GetOr<bool>(prop::kTextWrapIgnore, false), i.ignores == 1) << attrs;
    }
}

TEST_F(TextFrameTest, TextLabelsAndFitting) {
    // Each recognised attribute becomes a label of the same name; the empty item reference ID is
    // not checked.
    UIDRef frame = BuildItem(Frame("Name=\"n\" CorvantisID=\"{1}\" CorvantisFieldname=\"f\" "
                                   "ItemReferenceID=\"\" RenderingID=\"r\" "
                                   "ItemReferenceDisplayName=\"d\" CorvantisMediaID=\"m\"",
                                   3));
    EXPECT_EQ(Label(frame, "Name"), "n");
    EXPECT_EQ(Label(frame, "CorvantisID"), "{1}");
    EXPECT_EQ(Label(frame, "CorvantisFieldname"), "f");
    EXPECT_EQ(Label(frame, "RenderingID"), "r");
    EXPECT_EQ(Label(frame, "ItemReferenceDisplayName"), "d");
    EXPECT_EQ(Label(frame, "CorvantisMediaID"), "<none>"); // not a text frame's label
    EXPECT_EQ(Label(frame, "FlowName"), "<none>");
    EXPECT_EQ(Label(frame, "FitFrame"), "<none>");
    std::u32string text = B().Text(frame.GetUID());
    EXPECT_EQ(text.substr(0, 18), U"Paragraph number 0");
    EXPECT_EQ(std::count(text.begin(), text.end(), U'\r'), 3); // two separators and the mark

    // Outside a flow "FitFrame" fits the frame to its text at once, in any case.
    double plain = BoundsInPasteboard(DB(), frame.GetUID()).Height().Value();
    // Both spellings fit the frame at once: its height becomes the height of its text and nothing
    // is left overset, whereas "yes" keeps the set height.
    for (const char* fit : {"True", "TRUE"}) {
        UIDRef fitted = BuildItem(Frame(std::string("FitFrame=\"") + fit + "\"", 3));
        double height = BoundsInPasteboard(DB(), fitted.GetUID()).Height().Value();
        EXPECT_NE(height, plain) << fit;
        EXPECT_NEAR(height, ContentHeight(DB(), TextColumnsOf(DB(), fitted.GetUID())), 1e-6);
        EXPECT_FALSE(TFunctions().IsFrameOverset(fitted));
    }
    UIDRef notFitted = BuildItem(Frame("FitFrame=\"yes\"", 3));
    EXPECT_EQ(BoundsInPasteboard(DB(), notFitted.GetUID()).Height().Value(), plain);

    // Inside a flow it is labelled instead ("False" when missing) and left
    // for threading.
    UIDRef inFlow = BuildItem(Frame("FlowName=\"A\" FlowOrder=\"2\" FitFrame=\"True\"", 3));
    EXPECT_EQ(Label(inFlow, "FlowName"), "A");
    EXPECT_EQ(Label(inFlow, "FlowOrder"), "2");
    EXPECT_EQ(Label(inFlow, "FitFrame"), "True");
    EXPECT_EQ(BoundsInPasteboard(DB(), inFlow.GetUID()).Height().Value(), plain);
    EXPECT_EQ(Label(BuildItem(Frame("FlowName=\"A\"")), "FitFrame"), "False");
    // An empty "FlowName" is no flow: fitted at once, no "FitFrame" label.
    UIDRef emptyFlow = BuildItem(Frame("FlowName=\"\" FitFrame=\"True\"", 3));
    EXPECT_EQ(Label(emptyFlow, "FitFrame"), "<none>");
    EXPECT_NE(BoundsInPasteboard(DB(), emptyFlow.GetUID()).Height().Value(), plain);
}

TEST_F(TextFrameTest, StickyNotesTakeOnlyTheirShortList) {
    Mark();
    // The note keeps the ID label, the fill, the lock, the rotation and the layer. The column
    // count, alignment, name and field-name labels, flow, stroke and wrap given here are not
    // applied.
    UIDRef note = BuildItem(Frame("LayerName=\"Notes\" NrOfColumns=\"3\" Name=\"n\" "
                                  "CorvantisID=\"{2}\" CorvantisFieldname=\"f\" Stroke=\"Black\" "
                                  "StrokeThickness=\"3\" Background=\"Black\" Rotation=\"90\" "
                                  "HorizontalScale=\"2\" VerticalScale=\"2\" WMode=\"1\" "
                                  "VerticalAlignment=\"Middle\" margin-top=\"3\" Lock=\"True\" "
                                  "FitFrame=\"True\" FlowName=\"A\"",
                                  1, "StickyNote"));
    const Object* o = Item(note);
    ASSERT_TRUE(o);
    EXPECT_EQ(Columns(note)->attrs.GetOr<int32>(prop::kColumnCount, -1), 1);
    EXPECT_FALSE(Columns(note)->attrs.Has(prop::kVerticalJustification));
    EXPECT_EQ(Label(note, "CorvantisID"), "{2}");
    EXPECT_EQ(Label(note, "Name"), "<none>");
    EXPECT_EQ(Label(note, "CorvantisFieldname"), "<none>");
    EXPECT_EQ(Label(note, "FlowName"), "<none>");
    EXPECT_FALSE(o->attrs.Has(prop::kStrokeColor));
    EXPECT_FALSE(o->attrs.Has(prop::kStrokeWeight));
    EXPECT_FALSE(o->attrs.Has(prop::kTextWrap));
    EXPECT_TRUE(o->attrs.Has(prop::kFillColor));
    EXPECT_TRUE(o->attrs.GetOr<bool>(prop::kLocked, false));
    // Rotated by 90 degrees about its centre, never scaled: 10 x 40 mm.
    PMRect box = OnPage(note.GetUID(), B().Page(0));
    // A 40 by 10 mm frame turned a quarter turn is 10 mm wide and 40 mm high, which shows that
    // neither scale of 2 was applied.
    EXPECT_NEAR(box.Width(), 10 * kMM, 1e-6);
    EXPECT_NEAR(box.Height(), 40 * kMM, 1e-6);
    EXPECT_EQ(LayerOf(DB(), note.GetUID()), FindLayer(DB(), "Notes"));
    EXPECT_EQ(B().Text(note.GetUID()).substr(0, 9), U"Paragraph");
}

TEST_F(TextFrameTest, AFailedFrameCommandAnswersNullAndRunsNoStep) {
    host::Host::Get().FailCommandsOfClass(kNewTextFrameCmdBoss);
    Mark();
    // While the text frame command fails, both a frame and a sticky note answer the null
    // reference, leave no text frame behind and apply no name label.
    EXPECT_EQ(BuildItem(Frame("Name=\"x\" CorvantisID=\"1\"", 2)), UIDRef::gNull);
    EXPECT_EQ(BuildItem(Frame("CorvantisID=\"1\"", 2, "StickyNote")), UIDRef::gNull);
    EXPECT_TRUE(TextFrames().empty());
    EXPECT_EQ(Named("x"), kInvalidUID);
    // An element that does not instantiate answers the invalid reference.
    TPagesBuilder builder(1, 0, PMString());
    EXPECT_EQ(builder.CreateTextFrame(DocRef(), B().Page(0), XMLReference()), kInvalidUIDRef);
    EXPECT_EQ(builder.CreateStickyNote(DocRef(), B().Page(0), XMLReference()), kInvalidUIDRef);
}

// The overflow indicator ----------------------------------------------------

class OverflowIndicatorTest : public TextFrameTest {
protected:
    // Answers the first text frame, other than the given one, on the layer "OverFlow", or
    // kInvalidUID when that layer does not exist.
    UID IndicatorOf(UID frame) {
        UID layer = FindLayer(DB(), "OverFlow");
        for (UID u : TextFrames())
            if (u != frame && layer != kInvalidUID && LayerOf(DB(), u) == layer)
                return u;
        return kInvalidUID;
    }
};

TEST_F(OverflowIndicatorTest, OnlyTheThirdEditionMarksAnOversetFrameOutsideFlows) {
    DB(); // the style and swatch exist in the document
    cmd::NewStyle(DB(), Kind::kObjectStyle, "OverFlow", kInvalidUID, {});
    struct Case {
        int32 productFS;
        const char* attrs;
        int paragraphs;
        bool marked;
    } cases[] = {
        {0x100, "ShowOverflow=\"True\"", 6, false},
        {0x200, "ShowOverflow=\"True\"", 6, false},
        {0x400, "ShowOverflow=\"True\"", 6, true},
        {0xFFFF, "ShowOverflow=\"True\"", 6, true},
        {0x400, "ShowOverflow=\"True\"", 0, false}, // the text fits
        {0x400, "ShowOverflow=\"true\"", 6, false}, // exactly "True"
        {0x400, "", 6, false},
        {0x400, "ShowOverflow=\"True\" FlowName=\"A\"", 6, false},
    };
    // Each case starts from a fresh document, so the "OverFlow" object style is made again. Only
    // product values 0x400 and 0xFFFF mark the frame, and then only with the exact value "True",
    // text that overflows and a frame outside any flow.
    for (const Case& c : cases) {
        Restart();
        cmd::NewStyle(DB(), Kind::kObjectStyle, "OverFlow", kInvalidUID, {});
        host::Host::Get().GetSettings().productFS = c.productFS;
        UIDRef frame = BuildItem(Frame(c.attrs, c.paragraphs));
        UID indicator = IndicatorOf(frame.GetUID());
        EXPECT_EQ(indicator != kInvalidUID, c.marked) << c.productFS << " " << c.attrs;
        // Marking also strokes the frame itself, with the "OverFlow" swatch, so the frame has a
        // stroke exactly when an indicator exists.
        EXPECT_EQ(Item(frame)->attrs.Has(prop::kStrokeColor), c.marked) << c.attrs;
        if (!c.marked)
            continue;
        EXPECT_EQ(Item(frame)->attrs.GetOr<UID>(prop::kStrokeColor, kInvalidUID),
                  FindSwatch(DB(), "OverFlow"));
        EXPECT_EQ(Obj(indicator)->attrs.GetOr<UID>(prop::kObjectStyle, kInvalidUID),
                  FindStyle(DB(), Kind::kObjectStyle, "OverFlow"));
        // One paragraph in the style "OverFlow" holding the overset line count.
        int32 lines = TFunctions().NrOfOversetLines(frame);
        EXPECT_GT(lines, 0);
        std::u32string count;
        // The digits are widened one by one, so 12 becomes U"12".
        for (char ch : std::to_string(lines))
            count.push_back(static_cast<char32_t>(ch));
        EXPECT_EQ(B().Text(indicator), count + U"\r");
        UID story = B().StoryOf(indicator);
        EXPECT_EQ(Obj(story)->story->paragraphStyles.At(0, kInvalidUID),
                  FindStyle(DB(), Kind::kParagraphStyle, "OverFlow"));
    }
}

TEST_F(OverflowIndicatorTest, TouchesTheFramesBottomRightCornerInEitherUnit) {
    host::Host::Get().GetSettings().productFS = 0x400;
    // Built in millimetres, the indicator's top-left corner sits on the frame's bottom-right
    // corner and measures 14 by 6 mm, about 39.69 by 17.01 points.
    UIDRef mm = BuildItem(Frame("ShowOverflow=\"True\"", 6), 1);
    PMRect frame = OnPage(mm.GetUID(), B().Page(0));
    PMRect indicator = OnPage(IndicatorOf(mm.GetUID()), B().Page(0));
    EXPECT_NEAR(indicator.Left(), frame.Right(), 1e-6);
    EXPECT_NEAR(indicator.Top(), frame.Bottom(), 1e-6);
    EXPECT_NEAR(indicator.Width(), 14 * kMM, 1e-6);
    EXPECT_NEAR(indicator.Height(), 6 * kMM, 1e-6);

    Restart();
    host::Host::Get().GetSettings().productFS = 0x400;
    // Built in points, the frame centred on (100, 100) with a size of 60 by 14 spans 70 to 130
    // across and 93 to 107 down. The indicator starts at (130, 107) and is still 14 mm wide, so
    // its size does not follow the unit.
    UIDRef pt = BuildItem("<TextFrame X=\"100\" Y=\"100\" Width=\"60\" Height=\"14\" "
                          "ShowOverflow=\"True\"><ParagraphStyle>" +
                              std::string(400, 'x') + "</ParagraphStyle></TextFrame>",
                          0);
    frame = OnPage(pt.GetUID(), B().Page(0));
    indicator = OnPage(IndicatorOf(pt.GetUID()), B().Page(0));
    EXPECT_EQ(frame, PMRect(70, 93, 130, 107));
    EXPECT_NEAR(indicator.Left(), 130, 1e-6);
    EXPECT_NEAR(indicator.Top(), 107, 1e-6);
    EXPECT_NEAR(indicator.Width(), 14 * kMM, 1e-6);
}

TEST_F(OverflowIndicatorTest, APdfShowsTheCountAtTheFramesCorner) {
    // Without pdftotext installed, the check is skipped instead of failing.
    if (RunTool("command -v pdftotext").find("pdftotext") == std::string::npos)
        GTEST_SKIP() << "poppler-utils are not installed";
    host::Host::Get().GetSettings().productFS = 0x400;
    UIDRef frame = BuildItem(Frame("ShowOverflow=\"True\"", 8), 1);
    int32 lines = TFunctions().NrOfOversetLines(frame);
    ASSERT_GT(lines, 0);
    IDFile pdf(Dir() / "overflow.pdf");
    ASSERT_EQ(host::output::ExportPDF(B().Doc(), pdf), kSuccess);
    // pdftotext -bbox writes each word with its box in points from the page's top-left corner, and
    // "-" sends that output to standard output for the regex to search.
    std::string html = RunTool("pdftotext -bbox " + pdf.Path().string() + " -");
    // <word xMin="..." yMin="..." xMax="..." yMax="...">N</word>
    std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                    "yMax=\"([0-9.]+)\">" +
                    std::to_string(lines) + "</word>");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(html, m, word)) << html;
    // Only the middle of the word's box is compared, so a count drawn anywhere inside the
    // indicator passes.
    double x = (std::stod(m[1]) + std::stod(m[3])) / 2, y = (std::stod(m[2]) + std::stod(m[4])) / 2;
    PMRect box = OnPage(frame.GetUID(), B().Page(0));
    // The word's middle inside the 14 x 6 mm indicator at the frame's corner.
    EXPECT_GT(x, box.Right());
    EXPECT_LT(x, box.Right() + 14 * kMM);
    EXPECT_GT(y, box.Bottom());
    EXPECT_LT(y, box.Bottom() + 6 * kMM);
}

TEST_F(OverflowIndicatorTest, AnIndicatorThatCannotBeMadeEndsTheFramesSteps) {
    host::Host::Get().GetSettings().productFS = 0x400;
    const std::string attrs = "LayerName=\"Layer 1\" ShowOverflow=\"True\" Lock=\"True\" "
                              "HLink=\"True\" Animation=\"Fade In\" FitFrame=\"True\"";
    // In this first build every step runs, and the lock and animation show that these attributes
    // are otherwise applied.
    UIDRef marked = BuildItem(Frame(attrs, 6));
    EXPECT_TRUE(Item(marked)->attrs.GetOr<bool>(prop::kLocked, false));
    EXPECT_TRUE(Item(marked)->attrs.Has(prop::kAnimation));

    // No layer "OverFlow" can be made: the frame stays, overset and without
    // its later steps (animation, hyperlink, script, fitting, lock).
    Restart();
    host::Host::Get().GetSettings().productFS = 0x400;
    // Failing the layer command means the "OverFlow" layer cannot be made. The frame survives, but
    // no lock, animation, hyperlink or stroke follows, and no indicator frame exists.
    host::Host::Get().FailCommandsOfClass(kNewLayerCmdBoss);
    UIDRef frame = BuildItem(Frame(attrs, 6));
    ASSERT_TRUE(Item(frame));
    EXPECT_EQ(TextFrames().size(), 1u);
    EXPECT_FALSE(Item(frame)->attrs.GetOr<bool>(prop::kLocked, false));
    EXPECT_FALSE(Item(frame)->attrs.Has(prop::kAnimation));
    EXPECT_TRUE(DB().RootChildren(Kind::kHyperlink).empty());
    EXPECT_TRUE(TFunctions().IsFrameOverset(frame));
    EXPECT_FALSE(Item(frame)->attrs.Has(prop::kStrokeColor));
}

// The overflow script ---------------------------------------------------------

class ScriptOverflowTest : public TextFrameTest {
protected:
    // Each test gets a job folder holding "over.jsx", set as the job folder, and an empty script
    // record. TearDown clears both again, after which the base tear-down runs.
    void SetUp() override {
        TextFrameTest::SetUp();
        fJob = Dir() / "job";
        std::filesystem::create_directories(fJob);
        std::ofstream(fJob / "over.jsx") << "// shortens the story";
        TGeneric::SetJobFolder(IDFile(fJob));
        Application::Get().Scripts().Reset();
    }
    void TearDown() override {
        TGeneric::SetJobFolder(IDFile());
        Application::Get().Scripts().Reset();
        TextFrameTest::TearDown();
    }
    std::string Script() const { return (fJob / "over.jsx").string(); }
    size_t Runs() const { return Application::Get().Scripts().Calls().size(); }
    // Builds a frame of six one-line paragraphs in a frame of one line.
    UIDRef Build(const std::string& attrs) {
        // The imported element is kept so that a script action can change it between rebuilds; the
        // builder gets the temporary directory as its base folder.
        fElement = Import(Frame(attrs, 6));
        TPagesBuilder builder(1, 0, PMString(Dir().string()));
        return builder.CreatePageItem(DocRef(), B().Page(0), fElement);
    }
    // A script that takes the element's first paragraph away on every run.
    void ShortenOnEveryRun() {
        // The action removes the element's first child on each run and reports success. It
        // captures this fixture, and TearDown resets the scripts before the fixture goes away.
        Application::Get().Scripts().SetAction([this](const IDFile&) {
            InterfacePtr<IIDXMLElement> e(fElement.Instantiate());
            if (e && e->GetChildCount() > 0)
                DeleteXMLElement(DB(), e->GetNthChild(0).GetUID());
            return kSuccess;
        });
    }
    std::filesystem::path fJob;
    XMLReference fElement;
};

TEST_F(ScriptOverflowTest, NothingRunsWithoutAnAbsoluteFileOrAnOverflow) {
    // A real "over.jsx" in the base folder means the relative and outside cases point at an
    // existing file, so only the path rules stop them.
    std::ofstream(Dir() / "over.jsx") << "// in baseFolder";
    struct Case {
        std::string attrs;
        const char* why;
    } cases[] = {
        {"ScriptOverflow=\"" + (fJob / "missing.jsx").string() + "\"", "missing file"},
        {"ScriptOverflow=\"over.jsx\"", "relative: neither baseFolder nor the working directory"},
        {"ScriptOverflow=\"job/over.jsx\"", "relative below baseFolder"},
        {"ScriptOverflow=\"" + fJob.string() + "\"", "a folder"},
        {"ScriptOverflow=\"\"", "empty"},
        {"ScriptOverflow=\"" + (Dir() / "over.jsx").string() + "\"", "outside the job folder"},
    };
    // None of these paths runs the script, and each still leaves its frame built.
    for (const Case& c : cases) {
        UIDRef frame = Build(c.attrs);
        EXPECT_EQ(Runs(), 0u) << c.why;
        EXPECT_TRUE(Item(frame)) << c.why;
    }
    // A frame whose text fits runs nothing either.
    XMLReference fits = Import(Frame("ScriptOverflow=\"" + Script() + "\"", 1));
    // With a single paragraph the text fits, so even a valid script is not run.
    UIDRef frame = TPagesBuilder(1, 0, PMString()).CreatePageItem(DocRef(), B().Page(0), fits);
    EXPECT_EQ(Runs(), 0u);
    EXPECT_TRUE(Item(frame));
}

TEST_F(ScriptOverflowTest, RunOnceDeletesTheFrameAndAnswersNone) {
    // An empty RunOnce, "True" and a lower-case "false" all run the script once; of these values,
    // only "False" with a capital F rebuilds the frame.
    for (const char* runOnce : {"", "RunOnce=\"True\"", "RunOnce=\"false\""}) {
        Restart();
        UIDRef frame =
            Build("ScriptOverflow=\"" + Script() + "\" Lock=\"True\" " + std::string(runOnce));
        ASSERT_EQ(Runs(), 1u) << runOnce;
        const ScriptCall& call = Application::Get().Scripts().Calls().back();
        // The call carries three arguments, and the second is "arg2=" followed by the element's
        // sequence number.
        EXPECT_EQ(call.arguments.size(), 3u);
        EXPECT_EQ(
            call.arguments[1], PMString("arg2=") + [&] {
                PMString n;
                n.AppendNumber(fElement.GetSequence());
                return n;
            }());
        // Deleted, not built again, and nothing locked a deleted frame.
        EXPECT_EQ(frame, kInvalidUIDRef) << runOnce;
        EXPECT_TRUE(TextFrames().empty()) << runOnce;
    }
}

TEST_F(ScriptOverflowTest, RunOnceFalseBuildsAgainUntilTheTextFits) {
    ShortenOnEveryRun();
    UIDRef frame = Build("ScriptOverflow=\"" + Script() +
                         "\" RunOnce=\"False\" Lock=\"True\" "
                         "CorvantisID=\"{9}\"");
    // Six paragraphs, one line each, a frame of one line: five runs leave one.
    EXPECT_EQ(Runs(), 5u);
    // Only the last frame survives, so each overset frame was deleted before the next build. It
    // holds the sixth paragraph because the first five were removed.
    ASSERT_TRUE(Item(frame));
    EXPECT_EQ(TextFrames(), std::vector<UID>{frame.GetUID()});
    EXPECT_FALSE(TFunctions().IsFrameOverset(frame));
    EXPECT_EQ(B().Text(frame.GetUID()), U"Paragraph number 5\r");
    // The frame answered is the last one built, with its whole recipe.
    EXPECT_TRUE(Item(frame)->attrs.GetOr<bool>(prop::kLocked, false));
    EXPECT_EQ(Label(frame, "CorvantisID"), "{9}");
}

TEST_F(ScriptOverflowTest, TheRebuildsAreCappedAndFailuresKeepTheFrame) {
    // A script that never shortens anything: ten rebuilds, then the last
    // frame stays as it is, overset.
    UIDRef frame = Build("ScriptOverflow=\"" + Script() + "\" RunOnce=\"False\"");
    // Ten runs is the cap: the frame built after the tenth run is kept, still overset, and no
    // earlier frame remains.
    EXPECT_EQ(Runs(), 10u);
    ASSERT_TRUE(Item(frame));
    EXPECT_EQ(TextFrames(), std::vector<UID>{frame.GetUID()});
    EXPECT_TRUE(TFunctions().IsFrameOverset(frame));

    // A script that fails keeps the frame; so does a failed deletion.
    Restart();
    // A failing script stops the loop after its first run and keeps that frame.
    Application::Get().Scripts().SetOutcome(kFailure);
    frame = Build("ScriptOverflow=\"" + Script() + "\" RunOnce=\"False\"");
    EXPECT_EQ(Runs(), 1u);
    EXPECT_TRUE(Item(frame));
    EXPECT_EQ(TextFrames().size(), 1u);

    Restart();
    // With deletion failing, the loop also stops after one run, and the kept frame still gets its
    // lock.
    host::Host::Get().FailCommandsOfClass(kDeleteCmdBoss);
    frame = Build("ScriptOverflow=\"" + Script() + "\" RunOnce=\"False\" Lock=\"True\"");
    EXPECT_EQ(Runs(), 1u);
    ASSERT_TRUE(Item(frame));
    EXPECT_TRUE(Item(frame)->attrs.GetOr<bool>(prop::kLocked, false));
    EXPECT_EQ(TextFrames().size(), 1u);
}

// Anchored frames built from "Inline" elements inside story text: the
// anchored settings from their words, sizes in either unit, text frames with
// columns and fitting, placed images, shapes, locking, a failed command and
// the depth of anchored frames inside anchored frames.
#include "PagesFixture.h"
#include "TInlineBuilder.h"
#include "host/model/Composition.h"

#include <fstream>

using namespace host::model;

namespace {

// Positions in the anchored-settings record.
enum Setting : size_t {
    kPosition,
    kOffsetX,
    kOffsetY,
    kSpaceAbove,
    kLockPosition,
    kSpine,
    kObjectH,
    kObjectV,
    kAnchorH,
    kAnchorV,
    kReferenceH,
    kReferenceV,
    kPin,
    // kSettings is not a position but the record's length, 13, which TheDefaultsRow checks against
    // the size of the list it reads back.
    kSettings
};

} // namespace

// Each test starts from one fresh text frame at (36, 36, 400, 400), and every Build in a test adds
// to that frame's one story, so loops over cases stack their anchors one after another.
class InlineFrameTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        fFrame = B().TextFrame(0, PMRect(36, 36, 400, 400));
    }
    // Builds "a<Inline .../>b" into the frame's story; answers the inline
    // object on the anchor (kInvalidUID when none).
    UID Build(const std::string& inlineXml, int16 mm = 0, int16 highRes = 0) {
        // A new builder per call carries the unit flag (non-zero scales lengths by kMM), the
        // resolution flag, and the test directory, which relative image sources such as
        // "photo.png" are found against.
        TPagesBuilder builder(mm, highRes, PMString(Dir().string()));
        UID story = B().StoryOf(fFrame);
        // before is the index of the story's closing return. The new text lands ahead of it, so
        // its anchor sits one past the leading "a". For example, a story of just "\r" gives before
        // 0 and the anchor at 1.
        int32 before = static_cast<int32>(Obj(story)->story->text.size()) - 1;
        builder.SetText(B().Ref(fFrame), Import("<TextFrame><ParagraphStyle>a" + inlineXml +
                                                "b</ParagraphStyle></TextFrame>"));
        const auto& owned = Obj(story)->story->ownedItems;
        // ownedItems is keyed by text position, so a missing key means the anchor character went
        // in but no inline object was attached.
        auto it = owned.find(before + 1);
        return it == owned.end() ? kInvalidUID : it->second;
    }
    UID FrameOf(UID inlineObject) {
        // The anchored frame is the inline object's first child. The answer is kInvalidUID when
        // Obj gives null or the object has no children.
        const Object* o = Obj(inlineObject);
        return o && !o->children.empty() ? o->children.front() : kInvalidUID;
    }
    RealList Settings(UID inlineObject) {
        // An inline object without the record answers an empty list, so the size check in
        // TheDefaultsRow fails instead of reading stale values.
        return Obj(inlineObject)->attrs.GetOr<RealList>(prop::kAnchorSettings, {});
    }
    // The file holds only fixed header bytes and the two dimensions, which PlacedImages relies on
    // when it expects 200 as the "asis" content width.
    IDFile Png(const std::filesystem::path& path, uint32 w = 200, uint32 h = 100) {
        std::ofstream out(path, std::ios::binary);
        const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        out.write(reinterpret_cast<const char*>(head), sizeof head);
        // Width, then height, each as four bytes, high byte first. For example, 200 is written 0,
        // 0, 0, 200.
        for (uint32 v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8)
                out.put(static_cast<char>((v >> shift) & 0xFF));
        return IDFile(path);
    }
    int32 Count(Kind kind) {
        int32 n = 0;
        // This scans every object in the database, including those in nested stories, which the
        // depth test needs.
        DB().ForEach([&](const Object& o) { n += o.kind == kind ? 1 : 0; });
        return n;
    }
    UID fFrame;
};

TEST_F(InlineFrameTest, TheDefaultsRow) {
    UID in = Build("<Inline/>");
    ASSERT_NE(in, kInvalidUID);
    EXPECT_EQ(B().Text(fFrame), U"a\uFFFCb\r");
    RealList s = Settings(in);
    ASSERT_EQ(s.size(), size_t(kSettings));
    // In enum order: kObjectH and kAnchorH are 2, kReferenceH is 1, kReferenceV is 4, and every
    // other position is zero.
    EXPECT_EQ(s, (RealList{0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 1, 4, 0}));
    UID frame = FrameOf(in);
    ASSERT_NE(frame, kInvalidUID);
    // Without Width or Height the frame has zero size.
    EXPECT_EQ(Bounds(DB(), frame), PMRect(0, 0, 0, 0));
    EXPECT_EQ(Obj(frame)->attrs.GetOr<UID>(prop::kObjectStyle, kInvalidUID),
              FindStyle(DB(), Kind::kObjectStyle, "[Basic Graphics Frame]"));
    // No kind-specific step: no text, no content, the host's rectangle.
    EXPECT_EQ(TextColumnsOf(DB(), frame), kInvalidUID);
    EXPECT_EQ(ContentOf(DB(), frame), kInvalidUID);
    EXPECT_EQ(GetShapeKind(DB(), frame), ShapeKind::kRectangle);
    EXPECT_FALSE(Obj(frame)->attrs.GetOr<bool>(prop::kLocked, false));
}

// The matches are case-sensitive. "Right" gives 0 but "right" falls back to the default 2, and
// "PageEdge" gives 3 while "pageedge" gives the default 1. A non-empty Alignment decides kObjectH;
// an empty one leaves it to AnchObjPtHor. RelativeToSpine and BottomTopBoundries accept "yes" and
// "YES", while PreventManualPositioning leaves kLockPosition at 0 and locks the frame instead.
TEST_F(InlineFrameTest, WordsBecomeCodes) {
    struct Case {
        std::string attrs;
        Setting setting;
        double code;
    } cases[] = {
        {"Alignment=\"Center\" AnchObjPtHor=\"Right\"", kObjectH, 0},
        {"Alignment=\"TextAlignment\" AnchObjPtHor=\"TextAlignment\"", kObjectH, 3},
        {"Alignment=\"Justify\"", kObjectH, 2},
        {"Alignment=\"Right\"", kObjectH, 0},
        {"Alignment=\"\" AnchObjPtHor=\"Center\"", kObjectH, 1},
        {"Alignment=\"right\"", kObjectH, 2},
        {"RelativeToSpine=\"yes\"", kSpine, 1},
        {"RelativeToSpine=\"\"", kSpine, 0},
        {"BottomTopBoundries=\"YES\"", kPin, 1},
        {"Position=\"inline\"", kPosition, 0},
        {"Position=\"Custom\"", kPosition, 1},
        {"Position=\"AboveLine\"", kPosition, 2},
        {"XRelativeTo=\"PageEdge\"", kReferenceH, 3},
        {"XRelativeTo=\"pageedge\"", kReferenceH, 1},
        {"XRelativeTo=\"AnchorMarker\"", kReferenceH, 4},
        {"YRelativeTo=\"LineTopLeading\"", kReferenceV, 8},
        {"YRelativeTo=\"\"", kReferenceV, 4},
        {"AnchObjPtVer=\"Bottom\"", kObjectV, 2},
        {"AnchPosPtHor=\"TextAlignment\"", kAnchorH, 3},
        {"AnchPosPtHor=\"Middle\"", kAnchorH, 2},
        {"AnchPosPtVer=\"Center\"", kAnchorV, 1},
        {"PreventManualPositioning=\"Yes\"", kLockPosition, 0},
    };
    for (const Case& c : cases) {
        // Every case adds another anchored frame to the same story, so the UID from each Build
        // names a distinct object.
        UID in = Build("<Inline " + c.attrs + "/>");
        ASSERT_NE(in, kInvalidUID) << c.attrs;
        EXPECT_EQ(Settings(in).at(c.setting), c.code) << c.attrs;
    }
}

TEST_F(InlineFrameTest, LengthsInEitherUnit) {
    const std::string attrs =
        "Width=\"10\" Height=\"5\" XOffset=\"2\" YOffset=\"-3\" SpaceBefore=\"1\"";
    // Flag 1 reads every length as millimetres and stores points. For example, Width 10 becomes 10
    // * kMM, and YOffset -3 becomes -3 * kMM in the record.
    UID mm = Build("<Inline " + attrs + "/>", 1);
    UID pt = Build("<Inline " + attrs + "/>", 0);
    PMRect mmBox = Bounds(DB(), FrameOf(mm)), ptBox = Bounds(DB(), FrameOf(pt));
    EXPECT_NEAR(mmBox.Width(), 10 * kMM, 1e-6);
    EXPECT_NEAR(mmBox.Height(), 5 * kMM, 1e-6);
    EXPECT_EQ(ptBox, PMRect(0, 0, 10, 5));
    EXPECT_NEAR(Settings(mm)[kOffsetX], 2 * kMM, 1e-6);
    EXPECT_NEAR(Settings(mm)[kOffsetY], -3 * kMM, 1e-6);
    EXPECT_NEAR(Settings(mm)[kSpaceAbove], 1 * kMM, 1e-6);
    // With flag 0 the value is stored unchanged, sign included.
    EXPECT_EQ(Settings(pt)[kOffsetY], -3);
    // A size the model cannot hold builds nothing, and the text goes on.
    EXPECT_EQ(Build("<Inline Width=\"-5\"/>"), kInvalidUID);
    EXPECT_EQ(B().Text(fFrame).back(), U'\r');
}

// A column count below 1 or absent collapses to one column with a 0.5 gutter (0.5 * kMM in
// millimetres). In these cases FitFrame resizes the frame to its content only when one column
// results; with three columns the height stays at Height.
TEST_F(InlineFrameTest, TextFramesWithColumnsAndFitting) {
    // The style must exist before the build, since ParagraphStyle names are looked up in the
    // document.
    cmd::NewStyle(DB(), Kind::kParagraphStyle, "Caption", kInvalidUID, {});
    const std::string text = "<ParagraphStyle>" + std::string(200, 'x') + "</ParagraphStyle>";
    struct Case {
        const char* columns;
        int16 mm;
        int32 count;
        double gutter;
        bool fitted;
    } cases[] = {
        {"NrOfColumns=\"0\"", 0, 1, 0.5, true},
        {"NrOfColumns=\"-2\"", 1, 1, 0.5 * kMM, true},
        {"", 0, 1, 0.5, true},
        {"NrOfColumns=\"3\" ColumnGutter=\"5\"", 0, 3, 5, false},
        {"NrOfColumns=\"3\" ColumnGutter=\"5\"", 1, 3, 5 * kMM, false},
    };
    for (const Case& c : cases) {
        UID in =
            Build(std::string("<Inline Type=\"Text\" Width=\"60\" Height=\"20\" FitFrame=\"True\" "
                              "ParagraphStyle=\"Caption\" VerticalAlignment=\"Bottom\" "
                              "margin-top=\"2\" ") +
                      c.columns + ">" + text + "</Inline>",
                  c.mm);
        UID frame = FrameOf(in);
        UID columns = TextColumnsOf(DB(), frame);
        ASSERT_NE(columns, kInvalidUID) << c.columns;
        const Object* cols = Obj(columns);
        EXPECT_EQ(cols->attrs.GetOr<int32>(prop::kColumnCount, -1), c.count) << c.columns;
        EXPECT_NEAR(cols->attrs.GetOr<double>(prop::kGutter, -1), c.gutter, 1e-6) << c.columns;
        EXPECT_EQ(cols->attrs.GetOr<int32>(prop::kVerticalJustification, -1), 2);
        // margin-top sets the first inset and is scaled like every other length, giving 2 * kMM in
        // millimetres.
        EXPECT_NEAR(cols->attrs.GetOr<RealList>(prop::kInsets, {0})[0], c.mm ? 2 * kMM : 2, 1e-6);
        std::u32string inner = B().Text(frame);
        EXPECT_EQ(inner.substr(0, 3), U"xxx") << c.columns;
        double height = Bounds(DB(), frame).Height().Value();
        double base = c.mm ? 20 * kMM : 20;
        // Fitted frames match the columns' content height; the others keep the given Height of 20.
        if (c.fitted)
            EXPECT_NEAR(height, ContentHeight(DB(), columns), 1e-6) << c.columns;
        else
            EXPECT_NEAR(height, base, 1e-6) << c.columns;
    }
}

TEST_F(InlineFrameTest, TheParagraphStyleIsTheNewTextsFirst) {
    // Only an exact existing name resolves. An absent or empty ParagraphStyle gives [Basic
    // Paragraph], and an unknown name leaves position 0 with no style at all.
    UID caption = cmd::NewStyle(DB(), Kind::kParagraphStyle, "Caption", kInvalidUID, {});
    UID basic = FindStyle(DB(), Kind::kParagraphStyle, "[Basic Paragraph]");
    struct Case {
        const char* attrs;
        UID style;
    } cases[] = {{"ParagraphStyle=\"Caption\"", caption},
                 {"", basic},
                 {"ParagraphStyle=\"\"", basic},
                 {"ParagraphStyle=\"Missing\"", kInvalidUID}};
    for (const Case& c : cases) {
        // A Text inline with no children still gets its own story, so StoryOf on the frame must
        // answer one.
        UID frame = FrameOf(Build(std::string("<Inline Type=\"Text\" ") + c.attrs + "/>"));
        UID story = B().StoryOf(frame);
        ASSERT_NE(story, kInvalidUID) << c.attrs;
        EXPECT_EQ(Obj(story)->story->paragraphStyles.At(0, kInvalidUID), c.style) << c.attrs;
    }
}

TEST_F(InlineFrameTest, ShapesLockAndTheFrameSteps) {
    struct Case {
        const char* type;
        ShapeKind shape;
    } cases[] = {{"Ellipse", ShapeKind::kEllipse},
                 {"Rectangle", ShapeKind::kRectangle},
                 {"Path", ShapeKind::kPath},
                 {"ellipse", ShapeKind::kRectangle}};
    for (const Case& c : cases) {
        // Type names are case-sensitive, and an unrecognised one such as "ellipse" leaves the
        // host's rectangle.
        UID in = Build(std::string("<Inline Type=\"") + c.type + "\" Width=\"20\" Height=\"10\"/>");
        EXPECT_EQ(GetShapeKind(DB(), FrameOf(in)), c.shape) << c.type;
    }
    // For the frame's lock both spellings count, unlike the record's kLockPosition.
    for (const char* lock : {"Yes", "yes"}) {
        UID in = Build(std::string("<Inline PreventManualPositioning=\"") + lock + "\"/>");
        EXPECT_TRUE(Obj(FrameOf(in))->attrs.GetOr<bool>(prop::kLocked, false)) << lock;
    }
    UID in = Build("<Inline Type=\"Rectangle\" Width=\"20\" Height=\"10\" Name=\"n\" "
                   "Opacity=\"40\" Transparency=\"Multiply\" StrokeThickness=\"2\" "
                   "Background=\"Black\" Rotation=\"90\" ObjectStyle=\"Missing\"/>");
    const Object* f = Obj(FrameOf(in));
    EXPECT_EQ(f->GetLabel("Name"), PMString("n"));
    EXPECT_EQ(f->label, PMString()); // the keyed label, not the plain one
    EXPECT_EQ(f->attrs.GetOr<double>(prop::kOpacity, -1), 40.0);
    EXPECT_EQ(f->attrs.GetOr<int32>(prop::kBlendMode, -1), 1);
    EXPECT_EQ(f->attrs.GetOr<double>(prop::kStrokeWeight, -1), 2.0);
    EXPECT_EQ(f->attrs.GetOr<UID>(prop::kFillColor, kInvalidUID), FindSwatch(DB(), "Black"));
    // The rotation lives in the frame's inner-to-parent transform, not in an attribute.
    EXPECT_NEAR(InnerToParent(DB(), f->uid).GetRotationAngle(), 90, 1e-6);
    // An object style the document lacks: its default style.
    EXPECT_EQ(f->attrs.GetOr<UID>(prop::kObjectStyle, kInvalidUID),
              FindStyle(DB(), Kind::kObjectStyle, "[Basic Graphics Frame]"));
}

TEST_F(InlineFrameTest, PlacedImages) {
    // The file goes in the directory Build hands the builder as its base path.
    Png(Dir() / "photo.png", 200, 100);
    const std::string image = "LowResSrc=\"photo.png\" Width=\"40\" Height=\"20\" X=\"0\" "
                              "Y=\"0\" CorvantisMediaID=\"m1\"";
    struct Case {
        std::string inlineAttrs, imageAttrs;
        int16 highRes;
        bool placed;
        // This is measured in the content's parent space, not the frame's.
        double width; // the content's
    } cases[] = {
        {"Scaling=\"asis\"", image, 0, true, 200},
        {"", image, 0, true, 40},
        {"Scaling=\"Center Content\"", image, 0, true, 40},
        {"Scaling=\"fit content to frame\"", image, 0, true, 60},
        // Only the source of the resolution asked for.
        {"", image, 1, false, 0},
        {"", "HighResSrc=\"photo.png\" Width=\"40\" Height=\"20\"", 1, true, 40},
        {"", "LowResSrc=\"missing.png\"", 0, false, 0},
        {"", "LowResSrc=\"..\"", 0, false, 0},
    };
    // A frame is made even when no image is placed, so only the content varies between cases.
    for (const Case& c : cases) {
        UID in = Build("<Inline Type=\"Graphic\" Width=\"60\" Height=\"30\" " + c.inlineAttrs +
                           "><Image " + c.imageAttrs + "/></Inline>",
                       0, c.highRes);
        UID frame = FrameOf(in);
        ASSERT_NE(frame, kInvalidUID) << c.inlineAttrs << c.imageAttrs;
        UID content = ContentOf(DB(), frame);
        EXPECT_EQ(content != kInvalidUID, c.placed) << c.inlineAttrs << " " << c.imageAttrs;
        if (!c.placed)
            continue;
        PMRect box = BoundsUnder(DB(), content, InnerToParent(DB(), content));
        EXPECT_NEAR(box.Width(), c.width, 1e-6) << c.inlineAttrs;
    }
    UID in = Build("<Inline Type=\"Graphic\" Width=\"60\" Height=\"30\"><Image " + image +
                   "/></Inline>");
    // The media id attribute is copied onto the frame as a keyed label.
    EXPECT_EQ(Obj(FrameOf(in))->GetLabel("CorvantisMediaID"), PMString("m1"));
    // The first child must be named "Image".
    UID other = Build("<Inline Type=\"Graphic\"><Picture " + image + "/></Inline>");
    EXPECT_EQ(ContentOf(DB(), FrameOf(other)), kInvalidUID);
}

TEST_F(InlineFrameTest, AFailedCommandTouchesNothingAndTheAnchorStays) {
    cmd::NewStyle(DB(), Kind::kParagraphStyle, "Default", kInvalidUID, {});
    // From here, every command of this class issued through the host fails.
    host::Host::Get().FailCommandsOfClass(kCreateInlineCmdBoss);
    // Mark starts the command log that CommandsSinceMark reads.
    Mark();
    EXPECT_EQ(Build("<Inline Type=\"Text\" Name=\"n\" PreventManualPositioning=\"Yes\">"
                    "<ParagraphStyle>x</ParagraphStyle></Inline>"),
              kInvalidUID);
    // The anchor character was inserted before the failing command, and it stays.
    EXPECT_EQ(B().Text(fFrame), U"a\uFFFCb\r");
    // Nothing beyond import, text insertion, the failed create and style application was
    // attempted, so no name, lock or child story followed.
    for (ClassID cls : CommandsSinceMark())
        EXPECT_TRUE(cls == kImportXMLCmdBoss || cls == kInsertTextCmdBoss ||
                    cls == kCreateInlineCmdBoss || cls == kApplyParaStyleCmdBoss ||
                    cls == kApplyCharStyleCmdBoss)
            << std::hex << cls;
    EXPECT_EQ(Count(Kind::kInlineObject), 0);

    // Straight calls: another tag, no anchor at the position, a story that is
    // none: the position comes back and nothing is made.
    host::Host::Get().ClearCommandFailures();
    // A builder with both flags off and no base path, used without any XML import around it.
    TInlineBuilder builder{kFalse, kFalse, PMString()};
    UIDRef story = B().Ref(B().StoryOf(fFrame));
    // Every call answers the position it was given, whether or not it builds.
    EXPECT_EQ(builder.BuildInlineFrame(story, Import("<Anchored/>"), 2), 2);
    // The position is taken as just past the anchor. For example, 2 checks index 1, the anchor,
    // and 1 checks index 0, "a".
    EXPECT_EQ(builder.BuildInlineFrame(story, Import("<Inline/>"), 1), 1); // "a" is no anchor
    // A frame reference is not a story, so nothing is built.
    EXPECT_EQ(builder.BuildInlineFrame(B().Ref(fFrame), Import("<Inline/>"), 2), 2);
    EXPECT_EQ(builder.BuildInlineFrame(story, Import("<Inline/>"), 2), 2);
    EXPECT_EQ(Count(Kind::kInlineObject), 1);
    // The anchor is taken now: a second object is not put on it.
    EXPECT_EQ(builder.BuildInlineFrame(story, Import("<Inline/>"), 2), 2);
    EXPECT_EQ(Count(Kind::kInlineObject), 1);
}

TEST_F(InlineFrameTest, AnchoredTextInsideAnchoredTextStopsAtEightLevels) {
    std::string xml = "<ParagraphStyle>deepest</ParagraphStyle>";
    // Each pass wraps the previous XML, so the last wrapper is outermost and "deepest" ends twelve
    // levels down.
    for (int level = 0; level < 12; ++level)
        xml = "<ParagraphStyle>L<Inline Type=\"Text\" Width=\"50\" Height=\"50\">" + xml +
              "</Inline></ParagraphStyle>";
    TPagesBuilder builder(0, 0, PMString());
    builder.SetText(B().Ref(fFrame), Import("<TextFrame>" + xml + "</TextFrame>"));
    // Building stops after kMaxDepth levels, and deeper levels are never reached because their
    // stories are never made.
    EXPECT_EQ(Count(Kind::kInlineObject), TInlineBuilder::kMaxDepth);
    // Every level keeps its anchor character, built or not: eight stories
    // hold an anchor with an object, the ninth one without.
    int32 anchorsWithout = 0;
    // This walks every story, the frame's and each anchored frame's, counting anchors at positions
    // with no owned item.
    for (UID s : Stories(DB())) {
        const StoryData& d = *Obj(s)->story;
        for (size_t i = 0; i < d.text.size(); ++i)
            if (d.text[i] == U'\uFFFC' && d.ownedItems.count(static_cast<int32>(i)) == 0)
                ++anchorsWithout;
    }
    // Only the story of the last built level holds an unbuilt anchor; the levels below it have no
    // story at all.
    EXPECT_EQ(anchorsWithout, 1);
}

#include "ModelFixture.h"

#include "host/model/Composition.h"

using namespace host::model;

// The composition rule on a table of frame sizes and texts: at 12 pt a line
// holds floor(width / 6) characters and is 14.4 pt high.
TEST_F(ModelTest, CompositionTable) {
    struct Case {
        const char* text;
        double width, height;
        int32 columns;
        int32 lines;        // lines the story breaks into
        int32 oversetLines; // lines that do not fit
    };
    const Case cases[] = {
        {"", 60, 20, 1, 1, 0},                       // an empty story is never overset
        {"", 60, 5, 1, 1, 0},                        // not even in a tiny frame
        {"abcdefghij", 60, 20, 1, 1, 0},             // 10 characters fill one line
        {"abcdefghijk", 60, 20, 1, 2, 1},            // the 11th wraps and does not fit
        {"abcdefghijk", 60, 30, 1, 2, 0},            // two lines fit in 28.8 pt
        {"aaaa bbbb cccc", 60, 100, 1, 2, 0},        // breaks after the space
        {"one\rtwo\rthree", 60, 43.2, 1, 3, 0},      // a paragraph per line, exactly fitting
        {"one\rtwo\rthree", 60, 43.1, 1, 3, 1},      // just short of the third line
        {"one\rtwo\rthree\rfour", 132, 30, 2, 4, 0}, // two columns of 60 and a 12 pt gutter
        {"x\n y", 60, 100, 1, 2, 0},                 // a forced line break
    };
    for (const Case& c : cases) {
        DocumentBuilder b;
        UID f = b.TextFrame(0, PMRect(0, 0, c.width, c.height), c.text, {}, c.columns);
        Composition comp = Compose(b.DB(), b.StoryOf(f));
        EXPECT_EQ(static_cast<int32>(comp.lines.size()), c.lines) << c.text << " " << c.height;
        EXPECT_EQ(comp.oversetLines, c.oversetLines) << c.text << " " << c.height;
        EXPECT_EQ(comp.overset, c.oversetLines > 0) << c.text;
    }
}

TEST_F(ModelTest, CompositionFlowsThroughTheThreadAndFits) {
    DocumentBuilder b;
    Database& db = b.DB();
    // Three lines of ten characters.
    UID a = b.TextFrame(0, PMRect(0, 0, 60, 30), "aaaaaaaaaabbbbbbbbbbcccccccccc");
    UID c = b.TextFrame(0, PMRect(0, 100, 60, 115));
    UID s = b.StoryOf(a);
    EXPECT_TRUE(Compose(db, s).overset);
    ASSERT_EQ(cmd::LinkFrames(db, b.ColumnsOf(a), b.ColumnsOf(c)), kSuccess);
    Composition comp = Compose(db, s);
    EXPECT_FALSE(comp.overset);
    ASSERT_EQ(comp.frameRanges.size(), 2u);
    EXPECT_EQ(comp.frameRanges[0], std::make_pair(0, 20));
    EXPECT_EQ(comp.frameRanges[1], std::make_pair(20, 31));
    // Fitting the last frame grows or shrinks it to its lines.
    b.SetText(a, PMString("aaaaaaaaaabbbbbbbbbbccccccccccdddddddddd"));
    EXPECT_TRUE(Compose(db, s).overset);
    ASSERT_EQ(cmd::FitFrameToContent(b.List({c})), kSuccess);
    EXPECT_NEAR(Bounds(db, c).Height(), 2 * 14.4, 1e-9);
    EXPECT_FALSE(Compose(db, s).overset);
    // A larger point size takes more room: 24 pt gives 5 characters a line.
    AttributeList big;
    big.Set(attr::kTextAttrPointSize, 24.0);
    cmd::ApplyTextAttributes(db, s, 0, 1, big);
    EXPECT_TRUE(Compose(db, s).overset);
}

TEST_F(ModelTest, TablesTakeALinePerRow) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID f = b.TextFrame(0, PMRect(0, 0, 60, 14.4 * 4), "ab");
    cmd::InsertTable(db, b.StoryOf(f), 1, 3, 2);
    Composition comp = Compose(db, b.StoryOf(f));
    // "a", three table rows, then "b".
    EXPECT_EQ(comp.lines.size(), 5u);
    EXPECT_EQ(comp.oversetLines, 1);
}

// A composer kept while frames of different widths join the end of the
// thread answers what a fresh composition answers at every step, and starts
// over when the text's length changes or the thread is reordered.
TEST_F(ModelTest, AComposerKeptWhileTheThreadGrowsAgreesWithAFreshComposition) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID first = b.TextFrame(0, PMRect(0, 0, 60, 30),
                            "aaaa bbbb cccc dddd eeee\rffffffffffffffff gggg\r\rhhhh iiii jjjj kk");
    UID s = b.StoryOf(first);
    StoryComposer composer(db, s);
    auto same = [&](const char* step) {
        const Composition& kept = composer.Update();
        Composition fresh = Compose(db, s);
        EXPECT_EQ(kept.frameRanges, fresh.frameRanges) << step;
        EXPECT_EQ(kept.overset, fresh.overset) << step;
        EXPECT_EQ(kept.oversetLines, fresh.oversetLines) << step;
    };
    same("one frame");
    // Widths 60, 60, 90, 30 (one line of 5), 132 in two columns, then a frame
    // too small for a line.
    const PMRect boxes[] = {PMRect(0, 100, 60, 130), PMRect(0, 200, 90, 230),
                            PMRect(0, 300, 30, 315), PMRect(0, 400, 132, 430),
                            PMRect(0, 500, 60, 505)};
    UID last = first;
    std::vector<UID> added;
    for (const PMRect& box : boxes) {
        UID next = b.TextFrame(0, box, {}, {}, box.Width() > 100 ? 2 : 1);
        ASSERT_EQ(cmd::LinkFrames(db, b.ColumnsOf(last), b.ColumnsOf(next)), kSuccess);
        same("a frame added");
        added.push_back(next);
        last = next;
    }
    EXPECT_FALSE(composer.Update().overset);
    // Linking a frame with text of its own lengthens the story.
    UID texted = b.TextFrame(0, PMRect(0, 600, 60, 615), "zz");
    ASSERT_EQ(cmd::LinkFrames(db, b.ColumnsOf(last), b.ColumnsOf(texted)), kSuccess);
    same("text brought along");
    // A frame of the thread linked again right after the first.
    ASSERT_EQ(cmd::LinkFrames(db, b.ColumnsOf(first), b.ColumnsOf(added[2])), kSuccess);
    same("the thread reordered");
    // Without the story, nothing is composed.
    StoryComposer none(db, kInvalidUID);
    EXPECT_TRUE(none.Update().frameRanges.empty());
    EXPECT_FALSE(none.Update().overset);
    // Taking the composition gives the lines as Compose does.
    EXPECT_EQ(composer.Take().lines.size(), Compose(db, s).lines.size());
}

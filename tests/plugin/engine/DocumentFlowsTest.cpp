// Flows: a page per "Flow", its master's "flow" frame filled and run on over
// added pages, and the page builder's overrun that reuses the following
// pages, the master's named frames or copies of the flow's own frames. Every
// overrun ends, also when a page takes none of the text.
#include "PagesFixture.h"
#include "SampleMasters.h"
#include "TCommands.h"
#include "TDocumentBuilder.h"

#include "host/model/Composition.h"

using namespace host::model;

class DocumentFlowsTest : public PagesTest {
protected:
    // A body frame of 120 by 72 points holds 20 characters a line and 5
    // lines: some 100 characters.
    static constexpr double kFrameW = 120, kFrameH = 72;
    UID Master(const char* prefix, const char* base,
               std::vector<PMRect> frames = {PMRect(36, 36, 36 + kFrameW, 36 + kFrameH)},
               const char* itemName = "") {
        sample::FlowMaster m;
        m.prefix = prefix;
        m.baseName = base;
        m.flowFrames = std::move(frames);
        m.flowItemName = itemName;
        return sample::AddFlowMaster(DB(), m);
    }
    TDocumentBuilder Builder() { return TDocumentBuilder(0, 0, PMString(Dir().string())); }
    void Build(const std::string& xml) { Builder().Build(DocRef(), Import(xml), 0); }
    // A paragraph of n characters in words of four letters.
    static std::string Words(int n) {
        std::string s;
        while (static_cast<int>(s.size()) < n)
            s += "word ";
        s.resize(static_cast<size_t>(n));
        return s;
    }
    static std::string Flow(const std::string& attrs, const std::string& text) {
        return "<Flow " + attrs + "><ParagraphStyle>" + text + "</ParagraphStyle></Flow>";
    }
    int32 PageCount() { return static_cast<int32>(Pages(DB()).size()); }
    UID MasterOf(UID page) { return Obj(page)->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID); }
    // The frames (page items) of the story's thread, in order.
    std::vector<UID> Thread(UID story) {
        std::vector<UID> out;
        for (UID columns : Obj(story)->story->frames)
            out.push_back(FrameOfColumns(DB(), columns));
        return out;
    }
    // The story of the first frame on the page's "flow" layer.
    UID FlowStory(int32 page) {
        UIDRef frame = Builder().GetFrame(DocRef(), B().Page(page), "flow");
        return frame == UIDRef() ? kInvalidUID : StoryOf(DB(), frame.GetUID());
    }
};

TEST_F(DocumentFlowsTest, EachFlowTakesAPageOfItsOwn) {
    UID master = Master("B", "Flow");
    Build("<Document><Flows>" + Flow("MasterPrefix=\"B\" MasterBase=\"Flow\"", "one") +
          Flow("MasterPrefix=\"B\" MasterBase=\"Flow\"", "two") +
          Flow("MasterPrefix=\"B\" MasterBase=\"Flow\"", "three") + "</Flows></Document>");
    ASSERT_EQ(PageCount(), 3);
    const char* texts[] = {"one\r", "two\r", "three\r"};
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(MasterOf(B().Page(i)), master);
        UID story = FlowStory(i);
        ASSERT_NE(story, kInvalidUID) << i;
        EXPECT_EQ(Obj(story)->story->text, std::u32string(texts[i], texts[i] + strlen(texts[i])));
    }
}

TEST_F(DocumentFlowsTest, FlowsWithoutAMasterOrWithoutAFlowFrame) {
    UID bare = Master("E", "Empty", {});
    Build("<Document><Flows>" + Flow("MasterPrefix=\"B\"", "no base") +
          Flow("MasterPrefix=\"E\" MasterBase=\"Empty\"", "no frame") +
          Flow("MasterPrefix=\"B\" MasterBase=\"Missing\"", "no such master") +
          "</Flows></Document>");
    // Every flow takes or adds its page; none gets text.
    ASSERT_EQ(PageCount(), 3);
    EXPECT_EQ(MasterOf(B().Page(1)), bare);
    for (int32 i = 0; i < 3; ++i)
        EXPECT_EQ(FlowStory(i), kInvalidUID) << i;
}

TEST_F(DocumentFlowsTest, OverrunAddsPagesUntilTheTextFits) {
    struct Case {
        int chars;
        int32 pages;
    } cases[] = {{60, 1}, {250, 3}};
    for (const Case& c : cases) {
        Restart();
        UID master = Master("B", "Flow");
        Build("<Document><Flows>" + Flow("MasterPrefix=\"B\" MasterBase=\"Flow\"", Words(c.chars)) +
              "</Flows></Document>");
        ASSERT_EQ(PageCount(), c.pages) << c.chars;
        UID story = FlowStory(0);
        ASSERT_NE(story, kInvalidUID);
        EXPECT_FALSE(Compose(DB(), story).overset);
        // One frame a page, threaded in page order, each page on the master.
        std::vector<UID> thread = Thread(story);
        ASSERT_EQ(static_cast<int32>(thread.size()), c.pages);
        for (int32 i = 0; i < c.pages; ++i) {
            EXPECT_EQ(PageOf(DB(), thread[static_cast<size_t>(i)]), B().Page(i));
            EXPECT_EQ(MasterOf(B().Page(i)), master);
        }
    }
}

TEST_F(DocumentFlowsTest, AFrameTooSmallForALineStopsTheOverrun) {
    // 4 points high: no line of 12-point text fits, so every page the
    // overrun would add takes nothing.
    Master("S", "Small", {PMRect(36, 36, 156, 40)});
    Build("<Document><Flows>" + Flow("MasterPrefix=\"S\" MasterBase=\"Small\"", Words(50)) +
          "</Flows></Document>");
    EXPECT_LE(PageCount(), 2);
    UID story = FlowStory(0);
    ASSERT_NE(story, kInvalidUID);
    EXPECT_TRUE(Compose(DB(), story).overset);
}

TEST_F(DocumentFlowsTest, OverrunIntoASmallerFrameStopsWhereTheTextStopsMoving) {
    // The first frame takes part of the text; the master's frames take none.
    Master("S", "Small", {PMRect(36, 36, 156, 40)});
    UID frame = B().TextFrame(0, PMRect(36, 36, 156, 108), PMString(Words(400).c_str()), "flow");
    XMLReference flow = Import("<Flow MasterPrefix=\"S\" MasterBase=\"Small\"/>");
    Builder().DoFlowOverrun(DocRef(), B().Ref(frame), flow);
    EXPECT_EQ(PageCount(), 2);
    // Without the master attributes nothing is added.
    XMLReference bare = Import("<Flow MasterPrefix=\"S\"/>");
    Builder().DoFlowOverrun(DocRef(), B().Ref(frame), bare);
    EXPECT_EQ(PageCount(), 2);
}

TEST_F(DocumentFlowsTest, FlowsStandBeforeThePagesTheyPrecede) {
    Master("B", "Flow");
    Build("<Document><Flows>" + Flow("MasterPrefix=\"B\" MasterBase=\"Flow\"", Words(250)) +
          "</Flows><Pages><Page/></Pages></Document>");
    // The flow is built first: its three pages lead the document, and the
    // page element builds after them.
    UID story = FlowStory(0);
    ASSERT_NE(story, kInvalidUID);
    std::vector<UID> thread = Thread(story);
    ASSERT_EQ(thread.size(), 3u);
    for (size_t i = 0; i < thread.size(); ++i)
        EXPECT_EQ(PageOf(DB(), thread[i]), B().Page(static_cast<int32>(i)));
    EXPECT_GE(PageCount(), 3);
}

// The page builder's overrun ------------------------------------------------

class DocumentFlowOverrunNewTest : public DocumentFlowsTest {
protected:
    // A frame on page 0 holding the text; its thread is the flow.
    UID StartFrame(int chars, const PMRect& r = PMRect(36, 36, 36 + kFrameW, 36 + kFrameH)) {
        B().Layer("flow");
        return B().TextFrame(0, r, PMString(Words(chars).c_str()), "flow");
    }
    void RunNew(UID frame, UID page, UID master, const char* flowName = "Story") {
        XMLReference flow = Import("<Flow FlowName=\"Story\"/>");
        UIDList frames(&DB());
        frames.Append(frame);
        Builder().DoFlowOverrunNew(DocRef(), B().Ref(frame), frames, flow, flowName, page,
                                   master == kInvalidUID ? UIDRef() : B().Ref(master));
    }
};

TEST_F(DocumentFlowOverrunNewTest, ExistingPagesComeBeforeNewOnes) {
    UID named = Master("N", "Named", {PMRect(36, 36, 36 + kFrameW, 36 + kFrameH)}, "Story");
    UID other = Master("O", "Other", {PMRect(36, 36, 36 + kFrameW, 36 + kFrameH)}, "Story");
    B().AddPage();
    B().AddPage();
    cmd::ApplyMaster(DB(), B().Page(1), named);
    cmd::ApplyMaster(DB(), B().Page(2), named);
    UID frame = StartFrame(350);
    RunNew(frame, B().Page(1), other);
    ASSERT_EQ(PageCount(), 4);
    // The page added last carries the master given for new pages.
    EXPECT_EQ(MasterOf(B().Page(3)), other);
    std::vector<UID> thread = Thread(StoryOf(DB(), frame));
    ASSERT_EQ(thread.size(), 4u);
    for (size_t i = 0; i < thread.size(); ++i)
        EXPECT_EQ(PageOf(DB(), thread[i]), B().Page(static_cast<int32>(i)));
    EXPECT_FALSE(TCommands::IsOverset(B().Ref(frame)));
}

TEST_F(DocumentFlowOverrunNewTest, TheMastersNamedFramesAreUsedInOrderWhileTextIsLeft) {
    UID master = Master(
        "N", "Named",
        {PMRect(36, 36, 36 + kFrameW, 36 + kFrameH), PMRect(36, 400, 36 + kFrameW, 400 + kFrameH)},
        "story"); // names compare without regard to case
    B().AddPage();
    cmd::ApplyMaster(DB(), B().Page(1), master);
    UID frame = StartFrame(150);
    RunNew(frame, B().Page(1), kInvalidUID);
    EXPECT_EQ(PageCount(), 2);
    std::vector<UID> thread = Thread(StoryOf(DB(), frame));
    ASSERT_EQ(thread.size(), 2u);
    // Both master frames are on the page; the second took no text and
    // stays out of the thread.
    int32 overridden = 0;
    for (UID item : ItemsOnPage(DB(), B().Page(1)))
        if (Obj(item)->attrs.Has(prop::kOverridden))
            ++overridden;
    EXPECT_EQ(overridden, 2);
    EXPECT_FALSE(TCommands::IsOverset(B().Ref(frame)));
}

TEST_F(DocumentFlowOverrunNewTest, WithoutNamedFramesTheFlowsFramesAreCopied) {
    // The default master has no frame named like the flow.
    UID frame = StartFrame(250, PMRect(50, 60, 50 + kFrameW, 60 + kFrameH));
    cmd::SetColumns(DB(), B().ColumnsOf(frame), 1, 12);
    RunNew(frame, kInvalidUID, kInvalidUID);
    ASSERT_EQ(PageCount(), 3);
    std::vector<UID> thread = Thread(StoryOf(DB(), frame));
    ASSERT_EQ(thread.size(), 3u);
    for (size_t i = 1; i < thread.size(); ++i) {
        UID page = B().Page(static_cast<int32>(i));
        EXPECT_EQ(PageOf(DB(), thread[i]), page);
        // Same size and the same place on its page.
        PMRect r = OnPage(thread[i], page);
        EXPECT_NEAR(r.Left(), 50, 1e-6);
        EXPECT_NEAR(r.Top(), 60, 1e-6);
        EXPECT_NEAR(r.Width(), kFrameW, 1e-6);
        EXPECT_EQ(LayerOf(DB(), thread[i]), FindLayer(DB(), "flow"));
    }
    EXPECT_FALSE(TCommands::IsOverset(B().Ref(frame)));
}

TEST_F(DocumentFlowOverrunNewTest, ACopyTooSmallForALineEndsTheOverrun) {
    UID frame = StartFrame(250, PMRect(36, 36, 156, 40));
    RunNew(frame, kInvalidUID, kInvalidUID);
    EXPECT_LE(PageCount(), 2);
    // Fits already: nothing happens.
    UID fits = B().TextFrame(0, PMRect(200, 36, 500, 300), "short", "flow");
    RunNew(fits, kInvalidUID, kInvalidUID);
    EXPECT_LE(PageCount(), 2);
}

TEST_F(DocumentFlowsTest, AnOverrunEndsAtItsPageLimit) {
    // Each page's frame shows one character: the text would need 2,500 pages.
    Master("O", "One", {PMRect(36, 36, 42, 51)});
    Build("<Document><Flows>" +
          Flow("MasterPrefix=\"O\" MasterBase=\"One\"", std::string(2500, 'x')) +
          "</Flows></Document>");
    EXPECT_EQ(PageCount(), 1 + TDocumentBuilder::kMaxOverrunPages);
    EXPECT_TRUE(Compose(DB(), FlowStory(0)).overset);
}

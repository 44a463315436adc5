// The frames fixture: flows across pages, groups, image frames, anchored
// frames, states and a button, built by the page builder and checked on the
// model; it saves and reads back the same and exports a PDF qpdf finds sound.
#include "PagesFixture.h"
#include "TFunctions.h"
#include "host/model/DocumentFile.h"
#include "host/output/Output.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace host::model;

TEST_F(PagesTest, FramesFlowsGroupsStatesAndAnchoredFrames) {
    // The image is found by its name in the builder's folder.
    std::ofstream png(Dir() / "photo.png", std::ios::binary);
    const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                  'I',  'H', 'D', 'R', 0,    0,    0,    90,   0, 0, 0, 60};
    png.write(reinterpret_cast<const char*>(head), sizeof head);
    png.close();
    std::ifstream in(std::string(LAYONIX_SOURCE_DIR) + "/tests/plugin/engine/fixtures/Frames.xml");
    std::stringstream text;
    text << in.rdbuf();
    XMLReference root = Import(text.str());
    TPagesBuilder(1, 0, PMString(Dir().string())).DoPages(DocRef(), root);

    auto pages = Pages(DB());
    ASSERT_EQ(pages.size(), 4u);
    // The flow runs 1, 2, 3 across the pages; the last frame is fitted.
    UID story = StoryOf(DB(), TextColumnsOf(DB(), Named("story-1")));
    std::vector<UID> thread;
    for (UID columns : Obj(story)->story->frames)
        thread.push_back(FrameOfColumns(DB(), columns));
    EXPECT_EQ(thread, (std::vector<UID>{Named("story-1"), Named("story-2"), Named("story-3")}));
    EXPECT_EQ(PageOf(DB(), Named("story-1")), pages[1]);
    EXPECT_EQ(PageOf(DB(), Named("story-2")), pages[0]);
    EXPECT_FALSE(TFunctions().IsFrameOverset(B().Ref(Named("story-3"))));
    EXPECT_EQ(Obj(TextColumnsOf(DB(), Named("story-2")))->attrs.GetOr<int32>(prop::kColumnCount, 0),
              2);

    // The text frame and the image frame of "top" form one group.
    UID group = Obj(Named("story-2"))->parent;
    EXPECT_TRUE(IsGroup(DB(), group));
    EXPECT_EQ(Obj(Named("photo"))->parent, group);
    UID content = ContentOf(DB(), Named("photo"));
    ASSERT_NE(content, kInvalidUID);
    EXPECT_EQ(Obj(content)->attrs.GetOr<PMString>(prop::kLinkURI, {}),
              PMString(("file://" + (Dir() / "photo.png").string()).c_str()));
    EXPECT_EQ(Obj(content)->GetLabel("Name"), PMString("photo content"));
    EXPECT_EQ(cmd::GetFittingOptions(*Obj(Named("photo"))).referencePoint, 4);

    // Two anchored frames in the caption: a fitted text and a locked picture.
    UID caption = StoryOf(DB(), TextColumnsOf(DB(), Named("caption")));
    const auto& owned = Obj(caption)->story->ownedItems;
    ASSERT_EQ(owned.size(), 2u);
    UID note = Obj(owned.begin()->second)->children.front();
    UID picture = Obj(owned.rbegin()->second)->children.front();
    EXPECT_EQ(B().Text(note), U"inside\r");
    EXPECT_NE(ContentOf(DB(), picture), kInvalidUID);
    EXPECT_TRUE(Obj(picture)->attrs.GetOr<bool>(prop::kLocked, false));

    // The switch: three states named in order; the button links out.
    UID mso = Obj(Obj(Named("switch"))->parent)->parent;
    ASSERT_EQ(Obj(mso)->kind, Kind::kMultiStateObject);
    std::vector<UID> states = cmd::States(DB(), mso);
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(Obj(states[2])->name, PMString("State 3"));
    EXPECT_EQ(Obj(Obj(Named("off"))->parent)->parent, mso);
    EXPECT_EQ(Obj(Obj(Obj(Named("button"))->parent)->parent)->kind, Kind::kButton);
    bool linked = false;
    for (UID h : DB().RootChildren(Kind::kHyperlink)) {
        UID destination = Obj(h)->attrs.GetOr<UID>(prop::kHyperlinkDestination, kInvalidUID);
        if (Obj(h)->attrs.GetOr<UID>(prop::kHyperlinkSource, kInvalidUID) == Named("button") &&
            destination != kInvalidUID)
            linked = Obj(destination)->attrs.GetOr<PMString>(prop::kDestinationLinkTo, {}) ==
                     PMString("https://example.org/offer?id=7&lang=en");
    }
    EXPECT_TRUE(linked);

    // The "Flow" took the third page; its text went on on the fourth.
    EXPECT_EQ(Obj(pages[2])->GetLabel("CorvantisID"), PMString("{flow}"));
    UID flowing = StoryOf(DB(), TextColumnsOf(DB(), Named("flowing")));
    ASSERT_EQ(Obj(flowing)->story->frames.size(), 2u);
    EXPECT_EQ(PageOf(DB(), FrameOfColumns(DB(), Obj(flowing)->story->frames[1])), pages[3]);
    EXPECT_FALSE(TFunctions().IsFrameOverset(B().Ref(Named("flowing"))));

    std::string saved = WriteDatabaseText(DB());
    std::unique_ptr<Database> back = ReadDatabaseText(saved);
    ASSERT_TRUE(back);
    EXPECT_EQ(WriteDatabaseText(*back), saved);
    IDFile pdf(Dir() / "frames.pdf");
    ASSERT_EQ(host::output::ExportPDF(B().Doc(), pdf), kSuccess);
    std::string check = "qpdf --check '" + pdf.Path().string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

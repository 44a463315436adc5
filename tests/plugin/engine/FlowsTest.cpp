// Flows and groups: text frames threaded by "FlowName" in "FlowOrder"
// across pages, fitted after threading, chains split by "Flow" elements;
// page items grouped by "GroupID" per spread once all pages are built.
#include "PagesFixture.h"
#include "TFunctions.h"
#include "WPPagesPrinter.h"
#include "host/model/Composition.h"

#include <pugixml.hpp>

using namespace host::model;

namespace {

std::string TextFrame(const char* name, const std::string& attrs, const char* text = "text") {
    return std::string("<TextFrame Name=\"") + name +
           "\" Z-Index=\"0\" X=\"50\" Y=\"50\" Width=\"40\" Height=\"10\" " + attrs +
           "><ParagraphStyle>" + text + "</ParagraphStyle></TextFrame>";
}

std::string Rect(const char* name, const std::string& attrs) {
    return std::string("<Rectangle Name=\"") + name +
           "\" Z-Index=\"0\" X=\"10\" Y=\"10\" Width=\"5\" Height=\"5\" " + attrs + "/>";
}

} // namespace

class FlowsTest : public PagesTest {
protected:
    // The names of the frames of the named frame's thread, in thread order.
    std::vector<std::string> Thread(const char* name) {
        std::vector<std::string> out;
        UID frame = Named(name);
        const Object* story = Obj(StoryOf(DB(), TextColumnsOf(DB(), frame)));
        if (!story)
            return out;
        for (UID columns : story->story->frames)
            out.push_back(Obj(FrameOfColumns(DB(), columns))->GetLabel("Name").GetUTF8String());
        return out;
    }
    using Names = std::vector<std::string>;
};

TEST_F(FlowsTest, FramesAreThreadedByOrderAcrossPages) {
    BuildPages("<Pages>"
               "<Page>" +
               TextFrame("two", "FlowName=\"A\" FlowOrder=\"2\"") +
               "</Page>"
               "<Page>" +
               TextFrame("one", "FlowName=\"A\" FlowOrder=\"1\"") +
               TextFrame("zero", "FlowName=\"B\"") +
               "</Page>"
               "<Page>" +
               TextFrame("three", "FlowName=\"A\" FlowOrder=\"3\"") +
               TextFrame("minus", "FlowName=\"B\" FlowOrder=\"-4\"") +
               "</Page>"
               "</Pages>");
    EXPECT_EQ(Pages(DB()).size(), 3u);
    EXPECT_EQ(Thread("two"), (Names{"one", "two", "three"}));
    // A missing order is 0.
    EXPECT_EQ(Thread("zero"), (Names{"minus", "zero"}));
    // The texts of a thread join the first frame's story in thread order.
    EXPECT_EQ(B().Text(Named("one")).substr(0, 4), U"text");
}

TEST_F(FlowsTest, ThreadedFramesKeepTheirOwnFormatting) {
    BuildPages(
        "<Pages><Page>" + TextFrame("one", "FlowName=\"A\" FlowOrder=\"1\"", "plain") +
        TextFrame("two", "FlowName=\"A\" FlowOrder=\"2\"", "<Format Bold=\"True\">bold</Format>") +
        "</Page></Pages>");
    ASSERT_EQ(Thread("two"), (Names{"one", "two"}));
    // The writer writes the joined story once, from its first frame: each
    // text in the "Format" run of its own frame.
    WideString out;
    WPPagesPrinter(DocRef(), 1).CollectContent(UIDRef(DocRef().GetDataBase(), Named("one")), &out);
    std::string markup = "<r>" + PMString(out).GetUTF8String() + "</r>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(markup.c_str())) << markup;
    std::map<std::string, std::string> boldOf;
    for (pugi::xpath_node n : doc.select_nodes("//Format"))
        boldOf[n.node().text().get()] = n.node().attribute("Bold").value();
    EXPECT_EQ(boldOf["bold"], "True") << markup;
    EXPECT_NE(boldOf["plain"], "True") << markup;
}

TEST_F(FlowsTest, EqualOrdersFollowUIDsAndNamesDifferInCase) {
    // The Z-Index makes "a" first, so it has the lower UID.
    BuildPages("<Pages><Page>"
               "<TextFrame Name=\"b\" Z-Index=\"2\" FlowName=\"A\" FlowOrder=\"7\" X=\"1\" "
               "Y=\"1\" Width=\"9\" Height=\"9\"/>"
               "<TextFrame Name=\"a\" Z-Index=\"1\" FlowName=\"A\" FlowOrder=\"7\" X=\"1\" "
               "Y=\"1\" Width=\"9\" Height=\"9\"/>"
               "<TextFrame Name=\"c\" Z-Index=\"3\" FlowName=\"a\" FlowOrder=\"1\" X=\"1\" "
               "Y=\"1\" Width=\"9\" Height=\"9\"/>"
               "</Page></Pages>");
    ASSERT_LT(Named("a").Get(), Named("b").Get());
    EXPECT_EQ(Thread("b"), (Names{"a", "b"}));
    EXPECT_EQ(Thread("c"), (Names{"c"}));
}

TEST_F(FlowsTest, FitFrameAppliesAfterThreadingEvenToASingleFrame) {
    std::string longText(300, 'x');
    BuildPages("<Pages><Page>" +
               TextFrame("alone", "FlowName=\"S\" FitFrame=\"True\"", longText.c_str()) +
               TextFrame("kept", "FlowName=\"K\" FitFrame=\"TRUE\"", longText.c_str()) +
               "</Page></Pages>");
    UID alone = Named("alone");
    EXPECT_EQ(Thread("alone"), (Names{"alone"}));
    EXPECT_NEAR(BoundsInPasteboard(DB(), alone).Height().Value(),
                ContentHeight(DB(), TextColumnsOf(DB(), alone)), 1e-6);
    EXPECT_FALSE(TFunctions().IsFrameOverset(B().Ref(alone)));
    // Threading fits only the exact label "True".
    EXPECT_NEAR(BoundsInPasteboard(DB(), Named("kept")).Height().Value(), 10 * kMM, 1e-6);
}

TEST_F(FlowsTest, AFlowElementSplitsChainsAndThreadsItsOwnFrames) {
    B().AddPage();
    BuildPages("<Pages>"
               "<Page Number=\"1\">" +
               TextFrame("before", "FlowName=\"A\" FlowOrder=\"1\"") +
               "</Page>"
               "<Flow CorvantisID=\"flow\">" +
               TextFrame("f2", "FlowName=\"A\" FlowOrder=\"2\"") +
               TextFrame("f1", "FlowName=\"A\" FlowOrder=\"1\"") +
               "</Flow>"
               "<Page Number=\"2\">" +
               TextFrame("after", "FlowName=\"A\" FlowOrder=\"3\"") +
               "</Page>"
               "</Pages>");
    EXPECT_EQ(Thread("before"), (Names{"before"}));
    EXPECT_EQ(Thread("f2"), (Names{"f1", "f2"}));
    EXPECT_EQ(Thread("after"), (Names{"after"}));
    // The flow took a page of its own, and so did the "Page" after it: its
    // "Number" no longer finds a page.
    auto pages = Pages(DB());
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(Obj(pages[2])->GetLabel("CorvantisID"), PMString("flow"));
    EXPECT_EQ(PageOf(DB(), Named("f1")), pages[2]);
    EXPECT_EQ(PageOf(DB(), Named("after")), pages[3]);
}

TEST_F(FlowsTest, ASnippetRecordsFlowsWithoutThreadingAndStillGroups) {
    XMLReference root = Import("<Snippet>" + TextFrame("s1", "FlowName=\"A\" GroupID=\"g\"") +
                               TextFrame("s2", "FlowName=\"A\" GroupID=\"g\"") + "</Snippet>");
    TPagesBuilder builder(1, 0, PMString());
    builder.DoItems(DocRef(), B().Page(0), root);
    builder.GroupAllItems();
    EXPECT_EQ(Thread("s1"), (Names{"s1"}));
    EXPECT_EQ(Thread("s2"), (Names{"s2"}));
    UID group = Obj(Named("s1"))->parent;
    EXPECT_TRUE(IsGroup(DB(), group));
    EXPECT_EQ(Obj(Named("s2"))->parent, group);
}

// Groups -------------------------------------------------------------------

TEST_F(FlowsTest, GroupsPerSpreadAcrossLayersWithoutRepeats) {
    B().AddPage();
    BuildPages("<Pages>"
               "<Page Number=\"1\">" +
               Rect("a1", "GroupID=\"g\"") + Rect("a2", "GroupID=\"g\"") +
               Rect("alone", "GroupID=\"h\"") + Rect("free", "") +
               Rect("top", "GroupID=\"x\" LayerName=\"Top\"") + Rect("bottom", "GroupID=\"x\"") +
               "</Page>"
               "<Page Number=\"2\">" +
               Rect("b1", "GroupID=\"g\"") + Rect("b2", "GroupID=\"g\"") +
               "</Page>"
               "</Pages>");
    auto parent = [&](const char* name) { return Obj(Named(name))->parent; };
    EXPECT_TRUE(IsGroup(DB(), parent("a1")));
    EXPECT_EQ(parent("a1"), parent("a2"));
    // The same ID on another spread is a group of its own.
    EXPECT_TRUE(IsGroup(DB(), parent("b1")));
    EXPECT_EQ(parent("b1"), parent("b2"));
    EXPECT_NE(parent("a1"), parent("b1"));
    EXPECT_EQ(Obj(parent("alone"))->kind, Kind::kSpreadLayer);
    EXPECT_EQ(Obj(parent("free"))->kind, Kind::kSpreadLayer);
    // Two layers: grouped on the layer of the topmost item.
    EXPECT_TRUE(IsGroup(DB(), parent("top")));
    EXPECT_EQ(parent("top"), parent("bottom"));
    EXPECT_EQ(LayerOf(DB(), parent("top")), FindLayer(DB(), "Top"));

    // An item recorded twice is listed once; one deleted since is passed over.
    Restart();
    TPagesBuilder builder(0, 0, PMString());
    XMLReference e = Import("<Rectangle GroupID=\"g\"/>");
    UID r1 = B().Rect(0, PMRect(0, 0, 5, 5)), r2 = B().Rect(0, PMRect(9, 9, 15, 15));
    UID gone = B().Rect(0, PMRect(20, 20, 25, 25));
    for (UID u : {r1, r1, r2, gone})
        builder.StoreItemsGroups(B().Ref(u), e);
    cmd::Delete(B().List({gone}));
    builder.GroupAllItems();
    UID group = Obj(r1)->parent;
    ASSERT_TRUE(IsGroup(DB(), group));
    EXPECT_EQ(Obj(group)->children, (std::vector<UID>{r1, r2}));
    // The records are gone with the grouping.
    builder.GroupAllItems();
    EXPECT_EQ(Obj(r1)->parent, group);
}

// "Flow" elements whose text overflows -----------------------------------------

TEST_F(FlowsTest, AnOverflowingFlowGoesOnOnPagesFromItsFlowMaster) {
    // Four lines of text in a frame of one line: three more pages.
    const std::string text(18 * 4 - 2, 'x');
    struct Case {
        const char* masters;
        bool fromFlowMaster; // else the page master
    } cases[] = {
        {"MasterPrefix=\"A\" MasterBase=\"Master\" FlowMasterPrefix=\"B\" FlowMasterBase=\"Flow\"",
         true},
        {"MasterPrefix=\"A\" MasterBase=\"Master\" FlowMasterPrefix=\"B\"", false},
        {"MasterPrefix=\"A\" MasterBase=\"Master\" FlowMasterPrefix=\"\" FlowMasterBase=\"Flow\"",
         false},
    };
    for (const Case& c : cases) {
        Restart();
        UID flowMaster = cmd::NewMasterSpread(DB(), "B", "Flow");
        UID pageMaster = FindMasterSpread(DB(), "A", "Master");
        ASSERT_NE(pageMaster, kInvalidUID);
        BuildPages(std::string("<Pages><Flow CorvantisID=\"f\" ") + c.masters + ">" +
                   TextFrame("first", "FlowName=\"S\"", text.c_str()) + "</Flow></Pages>");
        auto pages = Pages(DB());
        ASSERT_EQ(pages.size(), 4u) << c.masters;
        EXPECT_EQ(Obj(pages[0])->GetLabel("CorvantisID"), PMString("f"));
        EXPECT_EQ(Obj(pages[0])->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID), pageMaster);
        for (size_t i = 1; i < pages.size(); ++i)
            EXPECT_EQ(Obj(pages[i])->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID),
                      c.fromFlowMaster ? flowMaster : pageMaster)
                << c.masters << " page " << i;
        EXPECT_EQ(Thread("first").size(), 4u) << c.masters;
        EXPECT_FALSE(TFunctions().IsFrameOverset(B().Ref(Named("first")))) << c.masters;
    }
    // A flow whose text fits adds only its own page.
    Restart();
    BuildPages("<Pages><Flow>" + TextFrame("short", "FlowName=\"S\"", "fits") + "</Flow></Pages>");
    EXPECT_EQ(Pages(DB()).size(), 1u);
}

TEST_F(FlowsTest, AFlowThatCanNeverFitEnds) {
    // A frame lower than one line of its text: no page ever takes a line.
    BuildPages("<Pages><Flow><TextFrame Name=\"tiny\" Z-Index=\"0\" X=\"50\" Y=\"50\" "
               "Width=\"40\" Height=\"1\" FlowName=\"S\"><ParagraphStyle>" +
               std::string(500, 'x') + "</ParagraphStyle></TextFrame></Flow></Pages>");
    auto pages = Pages(DB());
    EXPECT_GE(pages.size(), 2u);
    EXPECT_LE(pages.size(), 3u);
    EXPECT_TRUE(TFunctions().IsFrameOverset(B().Ref(Named("tiny"))));
}

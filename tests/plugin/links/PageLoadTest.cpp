// Loading a page and a folder of pages from the loopback server's rendering:
// everything on the page is replaced once the rendering has arrived, and
// nothing changes when it has not.
#include "MTPage.h"
#include "PagesFixture.h"
#include "TJobLimits.h"
#include "host/model/Commands.h"
#include "host/model/XMLStructure.h"

#include <algorithm>
#include <set>

using namespace host::model;

namespace {

// Panel and tree widgets passed to every load; the panel's value also appears as the prefix of
// each expected alert string.
constexpr WidgetID kPanel = 0x149700, kTree = 0x149709;

class PageLoadTest : public PagesTest {
protected:
    // The project item is set and the tree refreshed before each test, then the request log is
    // cleared so each test counts only the requests its own load makes.
    void SetUp() override {
        PagesTest::SetUp();
        TestHost::Set("ProjectItemID", FixtureItem(0x601));
        RefreshTree();
        server.ClearRequests();
    }
};

// The labels of the page's items (groups resolved), sorted; "-" for none.
std::vector<std::string> Labels(DocumentBuilder& b, int32 pageIndex) {
    // A group contributes its children's labels, not its own; sorting makes the result independent
    // of the order items were created.
    std::vector<std::string> out;
    for (UID u : ItemsOnPage(b.DB(), b.Page(pageIndex))) {
        const Object* o = b.DB().Find(u);
        if (o->kind == Kind::kGroup) {
            for (UID c : o->children) {
                std::string l = Str(b.DB().Find(c)->GetLabel("CorvantisID"));
                out.push_back(l.empty() ? "-" : l);
            }
            continue;
        }
        std::string l = Str(o->GetLabel("CorvantisID"));
        out.push_back(l.empty() ? "-" : l);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Passing true to ItemsOnPage lets guides be listed too; the bool comparison adds 1 for each guide
// and 0 for everything else.
int32 Guides(DocumentBuilder& b, int32 pageIndex) {
    int32 n = 0;
    for (UID u : ItemsOnPage(b.DB(), b.Page(pageIndex), true))
        n += b.DB().Find(u)->kind == Kind::kGuide;
    return n;
}

// Tags of the root XML element's children.
std::vector<std::string> XMLChildren(DocumentBuilder& b) {
    // An empty result covers both no root element and a root without children; the load tests
    // expect it empty after every load.
    std::vector<std::string> out;
    UID root = XMLRootElement(b.DB());
    if (root == kInvalidUID)
        return out;
    for (UID c : b.DB().Find(root)->children)
        out.push_back(Str(b.DB().Find(c)->name));
    return out;
}

// A page linked to the item, with a group, an unlinked frame and a guide;
// its second page holds a rectangle that no load may touch.
struct OldPage {
    // Page 0 carries the page item's label. Of the two grouped rectangles only r1 is linked; the
    // text frame stays unlinked; the guide is horizontal (orientation 0) at position 0. The
    // rectangle on page 1 must outlive every load.
    explicit OldPage(const std::string& pageItem, int32 pages = 2) : b({.pages = pages}) {
        b.Label(b.Page(0), "CorvantisID", PMString(pageItem));
        UID r1 = b.Rect(0, PMRect(10, 10, 40, 40));
        UID r2 = b.Rect(0, PMRect(50, 10, 80, 40));
        b.Label(r1, "CorvantisID", PMString(FixtureItem(0x608)));
        group = b.Group({r1, r2});
        text = b.TextFrame(0, PMRect(10, 100, 200, 150), "old text");
        Database& db = b.DB();
        // The guide goes onto the spread layer that SpreadLayerFor returns for Layer 1 on spread
        // 0.
        guide = cmd::NewGuide(db, SpreadLayerFor(db, b.Spread(0), FindLayer(db, "Layer 1"), true),
                              0, 0.0, b.Page(0));
        old = {r1, r2, group, text, guide};
        other = b.Rect(1, PMRect(10, 10, 40, 40));
    }
    // Checks only that all five old items and the page-1 rectangle still exist, not that they are
    // unchanged.
    bool Untouched() const {
        for (UID u : old)
            if (!b.DB().Find(u))
                return false;
        return b.DB().Find(other) != nullptr;
    }
    DocumentBuilder b;
    UID group, text, guide, other;
    std::vector<UID> old;
};

} // namespace

TEST_F(PageLoadTest, APageIsReplacedByItsRendering) {
    OldPage page(FixtureItem(0x604));
    // Set before the load, because the request's useHighRes field follows this setting.
    TestHost::Set("UseHighRes", "TRUE");
    EXPECT_TRUE(MTPage().LoadPage(PMString(FixtureItem(0x604)), kPanel, kTree));

    // Every old item is gone, the guide and both group members included, while the item on page 1
    // stays.
    for (UID u : page.old)
        EXPECT_EQ(page.b.DB().Find(u), nullptr) << "old item " << u.Get() << " is left";
    EXPECT_NE(page.b.DB().Find(page.other), nullptr);
    // The rendered shapes stand on the page, linked as the rendering says.
    std::vector<std::string> labels = Labels(page.b, 0);
    // One unlinked item and both linked fixture items come from the rendering.
    for (const std::string& l : {std::string("-"), FixtureItem(0x608), FixtureItem(0x609)})
        EXPECT_NE(std::find(labels.begin(), labels.end(), l), labels.end()) << l;
    EXPECT_EQ(Guides(page.b, 0), 2); // one horizontal and one vertical from the rendering
    // The page keeps its link to the item it was loaded from.
    EXPECT_EQ(Str(page.b.DB().Find(page.b.Page(0))->GetLabel("CorvantisID")), FixtureItem(0x604));
    EXPECT_TRUE(XMLChildren(page.b).empty());

    // Exactly one rendering request for the page.
    auto render = RequestsOf("BuildPublishXml");
    ASSERT_EQ(render.size(), 1u);
    EXPECT_EQ(Field(render[0], "itemID"), FixtureItem(0x604));
    // With UseHighRes "TRUE" this field is not empty; the next test expects it empty for any other
    // value.
    EXPECT_EQ(Field(render[0], "useHighRes"), "\x01");
    EXPECT_EQ(Field(render[0], "fromLibraryBrowser"), "true");
}

TEST_F(PageLoadTest, LowResolutionUnlessUseHighResIsTrue) {
    // "false", "yes" and the empty string all count as not TRUE. Each round builds its own
    // document, clears the request log and resets the application at the end.
    for (const char* value : {"false", "yes", ""}) {
        OldPage page(FixtureItem(0x604));
        TestHost::Set("UseHighRes", value);
        server.ClearRequests();
        EXPECT_TRUE(MTPage().LoadPage(PMString(FixtureItem(0x604)), kPanel, kTree));
        auto render = RequestsOf("BuildPublishXml");
        ASSERT_EQ(render.size(), 1u);
        EXPECT_EQ(Field(render[0], "useHighRes"), "") << value;
        Application::Get().Reset();
    }
}

// Each case prepares the server or a file and returns the item to load; every case must end with
// the old page intact and a single alert.
TEST_F(PageLoadTest, AFailedRenderingLeavesThePageAsItWas) {
    struct Case {
        const char* what;
        std::function<std::string(PagesTest&)> item;
    };
    const Case cases[] = {
        {"no URL",
         [](PagesTest& t) {
             // The next rendering call answers with an empty string in place of a URL.
             t.NextResult("BuildPublishXml", "\"\"");
             return FixtureItem(0x604);
         }},
        {"fault",
         [](PagesTest& t) {
             t.NextFault("BuildPublishXml");
             return FixtureItem(0x604);
         }},
        {"file missing",
         [](PagesTest& t) {
             // Points the item at a publish file that is never written.
             return t.AddItem(t.fProject, "P_Page", "Gone",
                              R"({"publish": "render/links20-missing.xml"})");
         }},
        {"not well-formed",
         [](PagesTest& t) {
             // The rendering breaks off in the middle of an element.
             t.PutFile("render/links20-broken.xml", "<Page Number=\"1\"><Rectangle");
             return t.AddItem(t.fProject, "P_Page", "Broken",
                              R"({"publish": "render/links20-broken.xml"})");
         }},
        {"no page in it",
         [](PagesTest& t) {
             // Well-formed, but the root is a Snippet and there is no Page element.
             t.PutFile("render/links20-snippet.xml",
                       "<Snippet><Rectangle X=\"1\" Y=\"1\" Width=\"5\" Height=\"5\" "
                       "Z-Index=\"1\"/></Snippet>");
             return t.AddItem(t.fProject, "P_Page", "Wrong",
                              R"({"publish": "render/links20-snippet.xml"})");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The item is made before OldPage, so the page carries its label.
        std::string item = c.item(*this);
        OldPage page(item);
        ClearAlerts();
        // Starts as kLoaded, so the expectation below proves that LoadPage wrote the outcome.
        MTLoadOutcome outcome = MTLoadOutcome::kLoaded;
        EXPECT_FALSE(MTPage().LoadPage(PMString(item), kPanel, kTree, &outcome));
        EXPECT_EQ(outcome, MTLoadOutcome::kNotLoaded);
        EXPECT_TRUE(page.Untouched());
        EXPECT_TRUE(XMLChildren(page.b).empty());
        // The load says so itself, once.
        EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kMTLoadFailedStringKey"});
        Application::Get().Reset();
    }
}

// A rendering the builder makes no page item of is told once: nothing to
// load for a page item without children, could not be loaded for one whose
// frames lack "Z-Index"; a rendering beyond the limits changes nothing.
TEST_F(PageLoadTest, ARenderingThatBuildsNoItemSaysWhyOnce) {
    // Shared frame attributes. The loop runs up to and including kMaxItemsPerPage, so many holds
    // one rectangle more than the limit: with a limit of 100 it would hold 101.
    const std::string frame = " X=\"50\" Y=\"50\" Width=\"40\" Height=\"20\"";
    std::string many = "<Page Number=\"1\" Width=\"210\" Height=\"297\">";
    for (size_t i = 0; i <= TJobLimits::kMaxItemsPerPage; ++i)
        many += "<Rectangle Z-Index=\"1\"" + frame + "/>";
    many += "</Page>";
    struct Case {
        const char* what;
        std::string rendering;
        bool children; // the page item has a child in the tree
        MTLoadOutcome outcome;
        std::string alert;
        // Only the case beyond the limits is refused before the page is cleared; the other two
        // clear the page and then build nothing, so their old items are gone.
        bool untouched;
    } cases[] = {
        {"frames without Z-Index",
         "<Page Number=\"1\" Width=\"210\" Height=\"297\"><TextFrame" + frame +
             "/><Rectangle Z-Index=\"\"" + frame + "/></Page>",
         true, MTLoadOutcome::kNotLoaded, "warning 0x149700kMTLoadFailedStringKey", false},
        {"an empty page", "<Page Number=\"1\" Width=\"210\" Height=\"297\"/>", false,
         MTLoadOutcome::kNothingToLoad, "warning 0x149700kNothingToLoadStringKey", false},
        {"beyond the limits", many, true, MTLoadOutcome::kTooLarge,
         "warning 0x149700kRenderingTooLargeStringKey", true},
    };
    // Numbers the files so that every case writes and publishes its own rendering.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = "render/links20-builds-nothing-" + std::to_string(++n) + ".xml";
        PutFile(file, c.rendering);
        std::string item = AddItem(fProject, "P_Page", c.what, "{\"publish\": \"" + file + "\"}");
        // Only the empty page's item gets no child in the tree; that case, and no other, expects
        // kNothingToLoad.
        if (c.children)
            AddItem(item, "P_TextFrame", "Headline");
        // The tree is refreshed after the new items are added, so the page item and its child are
        // in it before the load.
        TestHost::Set("ProjectItemID", fProject);
        RefreshTree();
        OldPage page(item);
        ClearAlerts();
        MTLoadOutcome outcome = MTLoadOutcome::kLoaded;
        EXPECT_FALSE(MTPage().LoadPage(PMString(item), kPanel, kTree, &outcome));
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(page.Untouched(), c.untouched);
        EXPECT_TRUE(XMLChildren(page.b).empty());
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
        Application::Get().Reset();
    }
}

TEST_F(PageLoadTest, ARenderingPastTheLimitsIsRefusedWithAWarning) {
    // Concatenates s n times; n = 0 gives an empty string.
    auto repeat = [](size_t n, const std::string& s) {
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += s;
        return out;
    };
    const std::string rect = "<Rectangle X=\"1\" Y=\"1\" Width=\"5\" Height=\"5\" Z-Index=\"1\"/>";
    struct Case {
        const char* what;
        std::string rendering;
        bool refused;
    } cases[] = {
        {"a page of too many elements",
         "<Page Number=\"1\">" + rect + repeat(TJobLimits::kMaxElementsPerPage, "<E/>") + "</Page>",
         true},
        {"too many documents",
         "<Page Number=\"1\">" + rect + repeat(TJobLimits::kMaxDocuments + 1, "<Document/>") +
             "</Page>",
         true},
        {"Z-Index in a text is no item",
         "<Page Number=\"1\">" + rect + "<Note>" +
             repeat(TJobLimits::kMaxItemsPerPage + 1, "Z-Index=1 ") + "</Note></Page>",
         false},
    };
    const std::vector<std::string> warned{"warning 0x149700kRenderingTooLargeStringKey"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutFile("render/limits.xml", c.rendering);
        std::string item =
            AddItem(fProject, "P_Page", "Large", R"({"publish": "render/limits.xml"})");
        OldPage page(item);
        ClearAlerts();
        // A refused rendering makes LoadPage return false and leaves the page untouched; an
        // accepted one replaces the old items.
        EXPECT_EQ(MTPage().LoadPage(PMString(item), kPanel, kTree), !c.refused);
        EXPECT_EQ(page.Untouched(), c.refused);
        // Only a refusal raises the warning; a load that goes ahead raises no alert.
        EXPECT_EQ(Alerts(), c.refused ? warned : std::vector<std::string>{});
        Application::Get().Reset();
    }
}

TEST_F(PageLoadTest, NoDocumentNoCallAndAPageNotInTheDocument) {
    // With no document open, the load fails before any rendering is requested.
    EXPECT_FALSE(MTPage().LoadPage(PMString(FixtureItem(0x604)), kPanel, kTree));
    EXPECT_TRUE(RequestsOf("BuildPublishXml").empty());

    // The document has no page of the item: nothing is deleted, the page
    // builder places the rendering by its page number.
    OldPage page("{NOT-THIS-PAGE}");
    EXPECT_TRUE(MTPage().LoadPage(PMString(FixtureItem(0x604)), kPanel, kTree));
    for (UID u : page.old)
        EXPECT_NE(page.b.DB().Find(u), nullptr);
}

TEST_F(PageLoadTest, AFolderClearsEveryPageBelowItOnceThenBuildsOneRendering) {
    // Page 0 is labelled with an item in the folder and page 1 with one in its sub-folder; page 2
    // has no label and keeps its rectangle.
    DocumentBuilder b({.pages = 3});
    b.Label(b.Page(0), "CorvantisID", PMString(FixtureItem(0x604)));
    b.Label(b.Page(1), "CorvantisID", PMString(FixtureItem(0x60B))); // in the sub-folder
    std::vector<UID> old = {b.Rect(0, PMRect(0, 0, 10, 10)), b.Rect(0, PMRect(20, 0, 30, 10)),
                            b.Rect(1, PMRect(0, 0, 10, 10))};
    UID kept = b.Rect(2, PMRect(0, 0, 10, 10));
    Mark();
    EXPECT_TRUE(MTPage().LoadPagesFolder(PMString(FixtureItem(0x603)), kPanel, kTree));
    for (UID u : old)
        EXPECT_EQ(b.DB().Find(u), nullptr);
    EXPECT_NE(b.DB().Find(kept), nullptr);
    // After the load page 0 holds only the item linked to 0x608, and page 1 holds one unlinked
    // item.
    EXPECT_EQ(Labels(b, 0), std::vector<std::string>{FixtureItem(0x608)});
    EXPECT_EQ(Labels(b, 1), std::vector<std::string>{"-"});
    // One delete command for each old item: every page was cleared once.
    EXPECT_EQ(Deletes(), 3);
    // The whole folder is built from a single rendering request.
    EXPECT_EQ(RequestsOf("BuildPublishXml").size(), 1u);
    EXPECT_TRUE(XMLChildren(b).empty());
}

TEST_F(PageLoadTest, AFolderWhoseRenderingHoldsNoPagesClearsNothing) {
    // The Page sits inside a Document root; the folder load treats such a rendering as holding no
    // pages.
    PutFile("render/links20-nopages.xml", "<Document><Page Number=\"1\"/></Document>");
    std::string folder =
        AddItem(fProject, "Pages folder", "Odd", R"({"publish": "render/links20-nopages.xml"})");
    AddItem(folder, "P_Page", "Odd page");
    RefreshTree();
    DocumentBuilder b;
    UID item = b.Rect(0, PMRect(0, 0, 10, 10));
    // The load fails, the unrelated rectangle stays, and one load-failed warning is raised.
    EXPECT_FALSE(MTPage().LoadPagesFolder(PMString(folder), kPanel, kTree));
    EXPECT_NE(b.DB().Find(item), nullptr);
    EXPECT_TRUE(XMLChildren(b).empty());
    EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kMTLoadFailedStringKey"});
}

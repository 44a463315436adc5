// Snippets against the loopback server: loading the fixtures' grid snippet
// with its groups remembered or rebuilt and its flow threaded, finding its
// page items, saving, adding, a load that cannot be had or builds nothing,
// and one that builds only some of the children.
#include "MTObject.h"
#include "MTSnippet.h"
#include "MTUIIDs.h"
#include "PagesFixture.h"
#include "TJobLimits.h"
#include "host/model/Application.h"
#include "host/model/XMLStructure.h"

using namespace host::model;
using host::ui::ScriptedUser;

namespace {

// Panel and tree widget IDs passed to every MTSnippet call; kSnippet is the fixtures' grid snippet
// item.
constexpr WidgetID kPanel = 0x149700, kTree = 0x149709;
const PMString kSnippet(FixtureItem(0x60C));

class SnippetTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        // Roots the tree at fixture project 0x601 instead of the test's own, so that the grid
        // snippet and its children are found. Tests that add their own snippets set fProject again
        // before refreshing.
        TestHost::Set("ProjectItemID", FixtureItem(0x601));
        RefreshTree();
        server.ClearRequests();
    }
};

class InCopySnippetTest : public SnippetTest {
protected:
    // Runs with host edition 0x200 instead of the base 0x100; the tests under this fixture show
    // that old frames lose their group membership on load.
    int32 Edition() const override { return 0x200; }
};

// The page items linked to the fixture item n.
std::vector<UID> LinkedTo(DocumentBuilder& b, int n) {
    // Visits every object and keeps the page items whose CorvantisID label equals the fixture ID,
    // in the order ForEach visits them.
    std::vector<UID> out;
    std::string id = FixtureItem(n);
    b.DB().ForEach([&](const Object& o) {
        if (IsPageItemKind(o.kind) && Str(o.GetLabel("CorvantisID")) == id)
            out.push_back(o.uid);
    });
    return out;
}

UID OnlyLinkedTo(DocumentBuilder& b, int n) {
    auto all = LinkedTo(b, n);
    // A count other than one is a non-fatal failure. None gives kInvalidUID, several give the
    // first.
    EXPECT_EQ(all.size(), 1u) << "items linked to " << FixtureItem(n);
    return all.empty() ? kInvalidUID : all.front();
}

// Old frames of the snippet's children on the first page: the lead and its
// follower in a group (with an unlinked rectangle when keepGroup), the box
// loose.
struct OldSnippet {
    // b is constructed before the body runs, so the frames go into a fresh document. With
    // keepGroup, the group also holds an unlinked rectangle, which lets it outlive its linked
    // members.
    explicit OldSnippet(bool keepGroup) {
        lead = b.Rect(0, PMRect(10, 10, 40, 40));
        follow = b.Rect(0, PMRect(50, 10, 80, 40));
        box = b.Rect(0, PMRect(10, 100, 40, 130));
        b.Label(lead, "CorvantisID", PMString(FixtureItem(0x60D)));
        b.Label(follow, "CorvantisID", PMString(FixtureItem(0x60E)));
        b.Label(box, "CorvantisID", PMString(FixtureItem(0x60F)));
        if (keepGroup) {
            other = b.Rect(0, PMRect(100, 10, 130, 40));
            group = b.Group({lead, follow, other});
        } else {
            group = b.Group({lead, follow});
        }
    }
    DocumentBuilder b;
    UID lead, follow, box, other, group;
};

UID Parent(DocumentBuilder& b, UID u) {
    // An object that is gone has no parent, so kInvalidUID is returned.
    const Object* o = b.DB().Find(u);
    return o ? o->parent : kInvalidUID;
}

} // namespace

TEST_F(SnippetTest, ReloadedMembersGoBackIntoTheirRememberedGroup) {
    OldSnippet old(true);
    EXPECT_TRUE(MTSnippet().Load(kSnippet, kPanel, kTree));
    // Loading replaces all three old frames, so their UIDs no longer resolve.
    for (UID u : {old.lead, old.follow, old.box})
        EXPECT_EQ(old.b.DB().Find(u), nullptr);
    // Each of the three fixture children ends up with exactly one linked frame.
    UID lead = OnlyLinkedTo(old.b, 0x60D), follow = OnlyLinkedTo(old.b, 0x60E);
    UID box = OnlyLinkedTo(old.b, 0x60F);
    // The old group survived through its unlinked member and takes the new
    // lead and follower as its last members; no regrouping happens.
    ASSERT_NE(old.b.DB().Find(old.group), nullptr);
    // The new members come after other, lead before follow.
    EXPECT_EQ(old.b.DB().Find(old.group)->children, (std::vector<UID>{old.other, lead, follow}));
    EXPECT_NE(Parent(old.b, box), old.group);
    EXPECT_FALSE(IsGroup(old.b.DB(), Parent(old.b, box)));
    // The flow is threaded: one story runs through both frames.
    EXPECT_EQ(StoryOf(old.b.DB(), lead), StoryOf(old.b.DB(), follow));
    // The ternary avoids looking up a missing XML root; either way the structure must hold no
    // elements.
    EXPECT_EQ(XMLRootElement(old.b.DB()) == kInvalidUID
                  ? 0u
                  : old.b.DB().Find(XMLRootElement(old.b.DB()))->children.size(),
              0u);
    // One rendering request per load, flagged as coming from the library browser.
    auto render = RequestsOf("BuildPublishXml");
    ASSERT_EQ(render.size(), 1u);
    EXPECT_EQ(Field(render[0], "fromLibraryBrowser"), "true");
}

TEST_F(SnippetTest, AVanishedGroupMakesTheBuilderGroupByGroupID) {
    // Runs once with an old group that goes with its frames and once on a bare document. Both must
    // end with lead and follower grouped and the box loose.
    for (bool withOldFrames : {true, false}) {
        SCOPED_TRACE(withOldFrames ? "old group vanished" : "no old frames");
        // Only one of the two builders is made. b points at whichever it is, and the unique_ptrs
        // keep it alive for the iteration.
        std::unique_ptr<OldSnippet> old;
        std::unique_ptr<DocumentBuilder> bare;
        DocumentBuilder* b;
        if (withOldFrames) {
            old = std::make_unique<OldSnippet>(false);
            b = &old->b;
        } else {
            bare = std::make_unique<DocumentBuilder>();
            b = bare.get();
        }
        EXPECT_TRUE(MTSnippet().Load(kSnippet, kPanel, kTree));
        UID lead = OnlyLinkedTo(*b, 0x60D), follow = OnlyLinkedTo(*b, 0x60E);
        // The builder's group is found as the lead's parent.
        UID group = Parent(*b, lead);
        EXPECT_TRUE(IsGroup(b->DB(), group));
        EXPECT_EQ(Parent(*b, follow), group);
        if (withOldFrames)
            EXPECT_EQ(b->DB().Find(old->group), nullptr);
        EXPECT_FALSE(IsGroup(b->DB(), Parent(*b, OnlyLinkedTo(*b, 0x60F))));
        // Resets the model so that the next iteration starts with no document.
        Application::Get().Reset();
    }
}

TEST_F(SnippetTest, ChildrenLinkedTwiceKeepTheirOldFrames) {
    DocumentBuilder b;
    UID one = b.Rect(0, PMRect(10, 10, 40, 40));
    UID two = b.Rect(0, PMRect(50, 10, 80, 40));
    b.Label(one, "CorvantisID", PMString(FixtureItem(0x60F)));
    b.Label(two, "CorvantisID", PMString(FixtureItem(0x60F)));
    // Both old frames carry the ID of fixture item 0x60F.
    EXPECT_TRUE(MTSnippet().Load(kSnippet, kPanel, kTree));
    EXPECT_NE(b.DB().Find(one), nullptr);
    EXPECT_NE(b.DB().Find(two), nullptr);
    // Both old frames survive and the load adds one new frame, so three items carry the ID.
    EXPECT_EQ(LinkedTo(b, 0x60F).size(), 3u);
}

// A load that builds nothing leaves the document as it was and tells the
// user once why: the rendering could not be had or built, the snippet holds
// nothing, or the rendering is beyond the builders' limits.
TEST_F(SnippetTest, ALoadThatBuildsNothingChangesNothingAndSaysWhyOnce) {
    const std::string failed = "warning 0x149700kMTLoadFailedStringKey";
    const std::string nothing = "warning 0x149700kNothingToLoadStringKey";
    const std::string tooLarge = "warning 0x149700kRenderingTooLargeStringKey";
    const std::string frame = " X=\"10\" Y=\"10\" Width=\"20\" Height=\"20\"";
    std::string many = "<Grid>";
    // The loop runs kMaxItemsPerPage + 1 times, putting one rectangle past the limit.
    for (size_t i = 0; i <= TJobLimits::kMaxItemsPerPage; ++i)
        many += "<Rectangle Z-Index=\"1\"" + frame + "/>";
    many += "</Grid>";
    struct Row {
        const char* what;
        std::string rendering; // "" : the grid snippet, its rendering refused
        bool children;         // the snippet has a child in the tree
        MTLoadOutcome outcome;
        std::string alert;
    } rows[] = {
        {"fault", "", true, MTLoadOutcome::kNotLoaded, failed},
        {"no items, an empty snippet", "<Grid><Note/></Grid>", false, MTLoadOutcome::kNothingToLoad,
         nothing},
        {"an empty grid, an empty snippet", "<Grid/>", false, MTLoadOutcome::kNothingToLoad,
         nothing},
        {"no items of its children", "<Grid/>", true, MTLoadOutcome::kNotLoaded, failed},
        {"frames without Z-Index",
         "<Grid><TextFrame" + frame + "/><ImageFrame" + frame + "/><Rectangle Z-Index=\"\"" +
             frame + "/></Grid>",
         true, MTLoadOutcome::kNotLoaded, failed},
        {"beyond the limits", many, true, MTLoadOutcome::kTooLarge, tooLarge},
    };
    // n numbers the rendering files so that each row has its own path.
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string snippet = FixtureItem(0x60C);
        std::string child;
        // An empty rendering means loading the grid snippet with its rendering request faulted.
        // Every other row makes its own snippet, whose publish file holds the row's rendering.
        if (r.rendering.empty()) {
            NextFault("BuildPublishXml");
        } else {
            std::string file = "render/links20-nothing-" + std::to_string(++n) + ".xml";
            PutFile(file, r.rendering);
            snippet = AddItem(fProject, "P_Snippet", r.what, "{\"publish\": \"" + file + "\"}");
            // The child decides between two outcomes of the same empty grid: without it the
            // snippet is empty, with it the build has failed.
            if (r.children)
                child = AddItem(snippet, "P_Rectangle", "Box");
            // fProject is set again so that the refreshed tree shows the row's new snippet.
            TestHost::Set("ProjectItemID", fProject);
            RefreshTree();
        }
        OldSnippet old(false);
        // An extra frame linked to the row's child, which must survive just like the old snippet's
        // frames.
        UID childFrame = old.b.Rect(0, PMRect(100, 100, 140, 140));
        old.b.Label(childFrame, "CorvantisID", PMString(child));
        auto pageItems = [&] {
            size_t count = 0;
            old.b.DB().ForEach([&](const Object& o) { count += IsPageItemKind(o.kind); });
            return count;
        };
        // Page items are counted before and after the load, so that no frame may be added or
        // removed.
        const size_t before = pageItems();
        ClearAlerts();
        // Starts from kLoaded, so the check below proves that Load wrote the row's outcome.
        MTLoadOutcome outcome = MTLoadOutcome::kLoaded;
        // Every row fails to build anything, so Load returns false.
        EXPECT_FALSE(MTSnippet().Load(PMString(snippet), kPanel, kTree, &outcome));
        EXPECT_EQ(outcome, r.outcome);
        for (UID u : {old.lead, old.follow, old.box, old.group, childFrame})
            EXPECT_NE(old.b.DB().Find(u), nullptr);
        EXPECT_EQ(pageItems(), before);
        // Exactly one alert, and it must be the one the row names.
        EXPECT_EQ(Alerts(), std::vector<std::string>{r.alert});
        Application::Get().Reset();
    }
}

// A child that the rendering builds nothing of keeps its old frame; the
// children built are replaced, and the user is told the snippet was loaded
// only in part.
TEST_F(SnippetTest, AChildTheBuildMadeNothingOfKeepsItsFrames) {
    const std::string frame = " X=\"10\" Y=\"10\" Width=\"20\" Height=\"20\"";
    struct Row {
        const char* what;
        std::string second; // B's element; {b} stands for B's ID
        bool secondBuilt;
    } rows[] = {
        {"B's Z-Index empty", "<Rectangle Z-Index=\"\" CorvantisID=\"{b}\"" + frame + "/>", false},
        {"B's element missing", "", false},
        {"B built without an ID", "<Rectangle Z-Index=\"2\"" + frame + "/>", false},
        {"B built under another ID",
         "<Rectangle Z-Index=\"2\" CorvantisID=\"{A1B2C3D4-0000-4000-8000-0000000FFFFF}\"" + frame +
             "/>",
         false},
        {"B of an unknown tag", "<Note Z-Index=\"2\" CorvantisID=\"{b}\"" + frame + "/>", false},
        {"both built", "<Rectangle Z-Index=\"2\" CorvantisID=\"{b}\"" + frame + "/>", true},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string file = "render/links20-part-" + std::to_string(++n) + ".xml";
        // Each row makes a snippet with children A and B. The rendering always builds A at Z-Index
        // 1 and holds B's element as the row gives it.
        std::string snippet =
            AddItem(fProject, "P_Snippet", r.what, "{\"publish\": \"" + file + "\"}");
        std::string a = AddItem(snippet, "P_Rectangle", "A");
        std::string bID = AddItem(snippet, "P_Rectangle", "B");
        std::string second = r.second;
        // Only the first {b} is replaced; a row with none, such as the missing element, is used as
        // written.
        if (size_t at = second.find("{b}"); at != std::string::npos)
            second.replace(at, 3, bID);
        PutFile(file, "<Grid><Rectangle Z-Index=\"1\" CorvantisID=\"" + a + "\"" + frame + "/>" +
                          second + "</Grid>");
        TestHost::Set("ProjectItemID", fProject);
        RefreshTree();
        DocumentBuilder b;
        UID oldA = b.Rect(0, PMRect(100, 100, 140, 140));
        UID oldB = b.Rect(0, PMRect(150, 100, 190, 140));
        b.Label(oldA, "CorvantisID", PMString(a));
        b.Label(oldB, "CorvantisID", PMString(bID));
        ClearAlerts();
        // Starts from kNotLoaded, so that either kLoaded or kPartlyLoaded must have been written
        // by Load.
        MTLoadOutcome outcome = MTLoadOutcome::kNotLoaded;
        // Load returns true only when both children were built.
        EXPECT_EQ(MTSnippet().Load(PMString(snippet), kPanel, kTree, &outcome), r.secondBuilt);
        EXPECT_EQ(outcome, r.secondBuilt ? MTLoadOutcome::kLoaded : MTLoadOutcome::kPartlyLoaded);
        auto linked = [&](const std::string& id) {
            std::vector<UID> out;
            b.DB().ForEach([&](const Object& o) {
                if (IsPageItemKind(o.kind) && Str(o.GetLabel("CorvantisID")) == id)
                    out.push_back(o.uid);
            });
            return out;
        };
        // A is replaced whatever became of B.
        EXPECT_EQ(b.DB().Find(oldA), nullptr);
        EXPECT_EQ(linked(a).size(), 1u);
        if (r.secondBuilt) {
            EXPECT_EQ(b.DB().Find(oldB), nullptr);
            EXPECT_EQ(linked(bID).size(), 1u);
            EXPECT_TRUE(Alerts().empty());
        } else {
            // B keeps its old frame, and only that one.
            EXPECT_EQ(linked(bID), std::vector<UID>{oldB});
            EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kMTLoadFailedStringKey"});
        }
        Application::Get().Reset();
    }
}

TEST_F(SnippetTest, OldFramesGoOnlyWhenTheRenderingBuildsAnItem) {
    // Each rendering holds the child's new frame as the element the
    // placeholder names; {id} is the child's ID.
    const std::string box = "X=\"10\" Y=\"10\" Width=\"20\" Height=\"20\" CorvantisID=\"{id}\"";
    struct Row {
        const char* what;
        std::string rendering;
        bool replaced;
    } rows[] = {
        {"empty Z-Index", "<Grid><Rectangle Z-Index=\"\" " + box + "/></Grid>", false},
        {"negative Z-Index", "<Grid><Rectangle Z-Index=\"-1\" " + box + "/></Grid>", false},
        {"unknown tag", "<Grid><Note Z-Index=\"0\" " + box + "/></Grid>", false},
        {"only bad items",
         "<Grid><Note Z-Index=\"0\"/><Rectangle Z-Index=\"-3\" " + box + "/></Grid>", false},
        {"nested grids", "<Grid><Grid><Rectangle Z-Index=\"0\" " + box + "/></Grid></Grid>", true},
        {"one good among bad",
         "<Grid><Note Z-Index=\"0\"/><Rectangle Z-Index=\"\"/><Rectangle Z-Index=\"-2\"/>"
         "<Rectangle Z-Index=\"4\" " +
             box + "/></Grid>",
         true},
        {"an item as the root", "<Rectangle Z-Index=\"0\" " + box + "/>", true},
    };
    // Set once before the loop: each row's snippet is added under fProject and becomes visible
    // after its RefreshTree.
    TestHost::Set("ProjectItemID", fProject);
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string file = "render/snippet-load-case-" + std::to_string(++n) + ".xml";
        std::string snippet =
            AddItem(fProject, "P_Snippet", r.what, "{\"publish\": \"" + file + "\"}");
        std::string child = AddItem(snippet, "P_Rectangle", "Box");
        std::string xml = r.rendering;
        // Every rendering holds {id} exactly once, so find always locates it here.
        xml.replace(xml.find("{id}"), 4, child);
        PutFile(file, xml);
        RefreshTree();
        DocumentBuilder b;
        UID old = b.Rect(0, PMRect(100, 100, 140, 140));
        b.Label(old, "CorvantisID", PMString(child));
        // The rows show what counts as built. A known tag with a non-negative, non-empty Z-Index
        // is built, whether inside nested grids or as the root. An empty or negative Z-Index or an
        // unknown tag is not.
        EXPECT_EQ(MTSnippet().Load(PMString(snippet), kPanel, kTree), r.replaced);
        std::vector<UID> linked;
        b.DB().ForEach([&](const Object& o) {
            if (IsPageItemKind(o.kind) && Str(o.GetLabel("CorvantisID")) == child)
                linked.push_back(o.uid);
        });
        // Exactly one frame stays linked either way: the new one when replaced, the old one
        // otherwise.
        EXPECT_EQ(linked.size(), 1u);
        if (linked.size() == 1 && r.replaced)
            EXPECT_NE(linked[0], old);
        else if (linked.size() == 1)
            EXPECT_EQ(linked[0], old);
        // A rendering that built nothing of the child says so, once.
        EXPECT_EQ(Alerts(),
                  r.replaced ? std::vector<std::string>{}
                             : std::vector<std::string>{"warning 0x149700kMTLoadFailedStringKey"});
        ClearAlerts();
        Application::Get().Reset();
    }
}

TEST_F(InCopySnippetTest, InCopyDeletesWithoutRememberingAndRegroups) {
    OldSnippet old(true);
    // Loads the same snippet over the same old frames as the remembered-group test, but under
    // edition 0x200.
    EXPECT_TRUE(MTSnippet().Load(kSnippet, kPanel, kTree));
    UID lead = OnlyLinkedTo(old.b, 0x60D);
    // The old group keeps only its unlinked member; the new frames form a
    // group of their own.
    EXPECT_EQ(old.b.DB().Find(old.group)->children, std::vector<UID>{old.other});
    EXPECT_TRUE(IsGroup(old.b.DB(), Parent(old.b, lead)));
    EXPECT_NE(Parent(old.b, lead), old.group);
}

TEST_F(SnippetTest, ItemsOfASnippetAndDeletingThem) {
    // Without a document, the list is empty and the user is warned to open the master first.
    EXPECT_TRUE(MTSnippet().GetListOfSnippetItems(kSnippet, kPanel, kTree).IsEmpty());
    EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kOpenMasterFirstStringKey"});
    OldSnippet old(true);
    UIDList items = MTSnippet().GetListOfSnippetItems(kSnippet, kPanel, kTree);
    // Only linked frames are listed, in the order they were made; the unlinked other is left out.
    EXPECT_EQ(std::vector<UID>(items.begin(), items.end()),
              (std::vector<UID>{old.lead, old.follow, old.box}));
    // Deletes the listed frames and leaves the group's unlinked member in place.
    MTSnippet().DeleteFrameOfItem(kSnippet, kPanel, kTree);
    for (UID u : {old.lead, old.follow, old.box})
        EXPECT_EQ(old.b.DB().Find(u), nullptr);
    EXPECT_NE(old.b.DB().Find(old.other), nullptr);
}

TEST_F(SnippetTest, SavingAsksWhatToSaveAndSaysWhetherItWorked) {
    OldSnippet old(false);
    // Queued before Save, so that the save dialog is answered with OK when it opens.
    Answer(kMTSaveItemDialogRsrcID, [](ScriptedUser& u) { u.Press(kOKButtonWidgetID); });
    // Save returns 0 here, and the save sends one attribute batch naming all three linked frames
    // and no content batch.
    EXPECT_EQ(MTSnippet().Save(kPanel, kTree, kSnippet), 0);
    auto batches = RequestsOf("SetItemsByXml");
    ASSERT_EQ(batches.size(), 1u);
    for (int n : {0x60D, 0x60E, 0x60F})
        EXPECT_NE(Field(batches[0], "itemsXml").find(FixtureItem(n)), std::string::npos);
    EXPECT_TRUE(RequestsOf("SetItemsContentByXml").empty());
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"information 0x149700kItemsSavedRemindMasterStringKey"});

    // A refused batch is told as such.
    ClearAlerts();
    // The fault hits only the next SetItemsByXml, so the attribute batch is refused and an error
    // alert follows.
    NextFault("SetItemsByXml");
    Answer(kMTSaveItemDialogRsrcID, [](ScriptedUser& u) { u.Press(kOKButtonWidgetID); });
    MTSnippet().Save(kPanel, kTree, kSnippet);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"error 0x149700kItemsNotSavedStringKey"});

    // Cancelled: nothing sent.
    ClearAlerts();
    server.ClearRequests();
    // Cancelling the dialog sends nothing and shows no alert.
    Answer(kMTSaveItemDialogRsrcID, [](ScriptedUser& u) { u.Press(kCancelButton_WidgetID); });
    MTSnippet().Save(kPanel, kTree, kSnippet);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(SnippetTest, SavingWithoutFramesOrDocumentWarns) {
    Answer(kMTSaveItemDialogRsrcID, [](ScriptedUser& u) { u.Press(kOKButtonWidgetID); });
    // With no document, Save warns twice: once to open the master first, once that there are no
    // frames.
    MTSnippet().Save(kPanel, kTree, kSnippet);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"warning 0x149700kOpenMasterFirstStringKey",
                                                  "warning 0x149700kNoFramesToSaveStringKey"}));
    EXPECT_TRUE(RequestsOf("SetItemsByXml").empty());

    // Unlinked items only: an empty attribute batch, no content batch.
    DocumentBuilder b;
    UIDList loose = b.List({b.TextFrame(0, PMRect(10, 10, 100, 40), "text")});
    // SaveSnippetItems is called directly with one unlinked text frame; it still sends an
    // attribute batch, which holds no items.
    EXPECT_TRUE(MTSnippet().SaveSnippetItems(kPanel, kTree, 1, 1, loose));
    auto batches = RequestsOf("SetItemsByXml");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(Field(batches[0], "itemsXml"), "<Items></Items>");
    EXPECT_TRUE(RequestsOf("SetItemsContentByXml").empty());
}

TEST_F(InCopySnippetTest, InCopySavesTheContentOnlyAfterOK) {
    DocumentBuilder b;
    UID text = b.TextFrame(0, PMRect(10, 10, 100, 40), "Lead text");
    b.Label(text, "CorvantisID", PMString(FixtureItem(0x60D)));
    // With alert answer 2, Save sends nothing.
    AnswerAlert(2);
    MTSnippet().Save(kPanel, kTree, kSnippet);
    EXPECT_TRUE(server.Requests().empty());
    // With alert answer 1, Save sends only the content batch, which stores contentXml for the item
    // linked to the text frame.
    AnswerAlert(1);
    MTSnippet().Save(kPanel, kTree, kSnippet);
    EXPECT_TRUE(RequestsOf("SetItemsByXml").empty());
    auto contents = RequestsOf("SetItemsContentByXml");
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_NE(Stored(FixtureItem(0x60D)).get("contentXml", ""), "");
}

TEST_F(SnippetTest, AddingASnippetOrAMasterSnippet) {
    // The selected item becomes the parent of the new snippet.
    TestHost::Set("SelectedItemID", fProject);
    // Checks the dialog's default name, then types a name and a display name, which must appear in
    // the AddItem request.
    Answer(kMTRenameDialogRsrcID, [](ScriptedUser& u) {
        EXPECT_EQ(Str(u.TextOf(kMTEditBoxWidgetID)), "New snippet");
        u.Type(kMTEditBoxWidgetID, PMString("Promo"));
        u.Type(kMTDisplayNameWidgetID, PMString("Promo offer"));
        u.Press(kOKButtonWidgetID);
    });
    EXPECT_TRUE(MTSnippet().AddSnippetToParent(kPanel, kTree, 0));
    auto added = RequestsOf("AddItem");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(Field(added[0], "mastername"), "P_Snippet");
    EXPECT_EQ(Field(added[0], "itemName"), "Promo");
    EXPECT_EQ(Field(added[0], "itemDisplayName"), "Promo offer");
    EXPECT_EQ(Field(added[0], "parentID"), fProject);

    // A master snippet needs a document; it sends the page's left and top
    // margins in millimetres.
    ClearAlerts();
    // A master snippet with no document open fails with an error alert.
    EXPECT_FALSE(MTSnippet().AddSnippetToParent(kPanel, kTree, 1));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"error 0x149700kMTSnippet1StringKey"});
    // Margins in points. diffX = left 36 × 25.4 / 72 = 12.7 mm, and diffY = top 72 × 25.4 / 72 =
    // 25.4 mm.
    DocumentBuilder b({.margins = {72, 36, 18, 9}}); // top, left, bottom, right
    Answer(kMTMasterSnippetDialogRsrcID, [](ScriptedUser& u) {
        EXPECT_EQ(Str(u.TextOf(kMTValue1WidgetID)), "New master snippet");
        u.Press(kOKButtonWidgetID);
    });
    EXPECT_TRUE(MTSnippet().AddSnippetToParent(kPanel, kTree, 1));
    auto masters = RequestsOf("AddMasterSnippetItem");
    ASSERT_EQ(masters.size(), 1u);
    EXPECT_NEAR(std::stod(Field(masters[0], "diffX")), 36 * 25.4 / 72, 1e-9);
    EXPECT_NEAR(std::stod(Field(masters[0], "diffY")), 72 * 25.4 / 72, 1e-9);
    EXPECT_EQ(Field(masters[0], "itemName"), "New master snippet");

    // A name the server refuses, and a cancelled dialog.
    ClearAlerts();
    server.ClearRequests();
    // The server's name check answers false once, so the first add is refused with a warning. The
    // second add is cancelled and shows no alert.
    NextResult("IsItemNameValid", "false");
    Answer(kMTRenameDialogRsrcID, [](ScriptedUser& u) { u.Press(kOKButtonWidgetID); });
    EXPECT_FALSE(MTSnippet().AddSnippetToParent(kPanel, kTree, 0));
    Answer(kMTRenameDialogRsrcID, [](ScriptedUser& u) { u.Press(kCancelButton_WidgetID); });
    EXPECT_FALSE(MTSnippet().AddSnippetToParent(kPanel, kTree, 0));
    // Neither attempt sends an AddItem.
    EXPECT_TRUE(RequestsOf("AddItem").empty());
    EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kNoValidNameStringKey"});
}

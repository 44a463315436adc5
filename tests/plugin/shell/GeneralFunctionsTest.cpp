/*
 * Exercises MTGeneralFunctions against small documents made with DocumentBuilder in the DocsTest
 * fixture. The areas covered are collecting items through groups, pages, spreads and masters;
 * filtering items by their labels; selecting items and pages by ID; threading, unthreading and
 * fitting text frames; deleting frames and text; insert locks; collecting tags; and relinking
 * images. Mark and CommandsSinceMark capture the command class IDs issued between the two calls,
 * so a test can check which commands ran, in what order and how many. Item lists are turned into
 * UID vectors, so both content and order are compared.
 */
#include "DocsFixture.h"

#include "MTGeneralFunctions.h"
#include "host/Unicode.h"
#include "host/model/Composition.h"

#include <fstream>

using namespace host::model;

namespace {
// Builds a PMString list from C strings, for ID lists given to the filters and for comparing their
// results.
K2Vector<PMString> Ids(std::initializer_list<const char*> ids) {
    K2Vector<PMString> out;
    for (const char* s : ids)
        out.push_back(s);
    return out;
}
// Copies a UIDList into a std::vector so EXPECT_EQ compares the order as well as the members.
std::vector<UID> UIDs(const UIDList& l) {
    return std::vector<UID>(l.begin(), l.end());
}
} // namespace

TEST_F(DocsTest, GroupItemsAreTheLeavesDepthFirst) {
    DocumentBuilder b;
    UID r1 = b.Rect(0, PMRect(0, 0, 10, 10));
    UID r2 = b.Rect(0, PMRect(20, 0, 30, 10));
    UID t = b.TextFrame(0, PMRect(0, 50, 100, 100));
    UID inner = b.Group({r1, r2});
    UID outer = b.Group({inner, t});
    MTGeneralFunctions f;
    // Nested groups are flattened depth-first: the inner group's r1 and r2 come before t. An item
    // that is not a group yields an empty list.
    EXPECT_EQ(UIDs(f.GetGroupItems(b.Ref(outer))), (std::vector<UID>{r1, r2, t}));
    EXPECT_TRUE(f.GetGroupItems(b.Ref(t)).IsEmpty());
}

TEST_F(DocsTest, AllItemsSpreadsThenMastersWithTheLayerTest) {
    DocumentBuilder b({.pages = 2});
    Database& db = b.DB();
    UID a = b.Rect(1, PMRect(0, 0, 10, 10));
    UID g1 = b.Rect(0, PMRect(0, 0, 10, 10));
    UID g2 = b.Rect(0, PMRect(20, 0, 30, 10));
    b.Group({g1, g2});
    UID hiddenLayer = b.Layer("Hidden");
    UID h = b.Rect(0, PMRect(0, 0, 5, 5), "Hidden");
    db.Find(hiddenLayer)->attrs.Set(prop::kLayerIncluded, false);
    // Places the master item on the master spread's own layer for "Layer 1".
    UID masterLayer = SpreadLayerFor(db, MasterSpreads(db)[0], FindLayer(db, "Layer 1"));
    UID m = cmd::NewSpline(db, masterLayer, ShapeKind::kRectangle, PMRect(0, 0, 5, 5));
    MTGeneralFunctions f;
    // The expected order is page 0 (the group's members), then page 1 (a), then the master item m.
    // With kFalse, h is left out because its layer has kLayerIncluded set to false.
    EXPECT_EQ(UIDs(f.GetListOfAllItems(b.Ref(db.RootUID()), kFalse)),
              (std::vector<UID>{g1, g2, a, m}));
    // With kTrue, h is included, in its place on page 0 after the group members.
    EXPECT_EQ(UIDs(f.GetListOfAllItems(b.Ref(db.RootUID()), kTrue)),
              (std::vector<UID>{g1, g2, h, a, m}));
}

TEST_F(DocsTest, ItemsOnPageWithAndWithoutGroups) {
    DocumentBuilder b({.pages = 2});
    UID g1 = b.Rect(0, PMRect(0, 0, 10, 10));
    UID g2 = b.Rect(0, PMRect(20, 0, 30, 10));
    UID g = b.Group({g1, g2});
    b.Rect(1, PMRect(0, 0, 10, 10));
    MTGeneralFunctions f;
    UIDRef doc = b.Ref(b.DB().RootUID());
    // By default a group is replaced by its members; with kFalse the group itself is returned.
    // Either way the rectangle on page 1 is excluded.
    EXPECT_EQ(UIDs(f.GetListOfItemsOnPage(b.Page(0), doc)), (std::vector<UID>{g1, g2}));
    EXPECT_EQ(UIDs(f.GetListOfItemsOnPage(b.Page(0), doc, kFalse)), (std::vector<UID>{g}));
    // An invalid page or a null document reference gives an empty list, not an error.
    EXPECT_TRUE(f.GetListOfItemsOnPage(kInvalidUID, doc).IsEmpty());
    EXPECT_TRUE(f.GetListOfItemsOnPage(b.Page(0), UIDRef()).IsEmpty());
}

TEST_F(DocsTest, FiltersByLinkLabels) {
    DocumentBuilder b;
    UID a = b.Rect(0, PMRect(0, 0, 10, 10));
    UID c = b.Rect(0, PMRect(0, 0, 10, 10));
    UID d = b.Rect(0, PMRect(0, 0, 10, 10));
    UID e = b.Rect(0, PMRect(0, 0, 10, 10));
    b.Label(a, "CorvantisID", "{A}");
    b.Label(c, "CorvantisID", "{C}");
    b.Label(d, "CorvantisID", "{D}");
    // Overwriting d's ID with an empty string makes d count as an item without an ID.
    b.Label(d, "CorvantisID", ""); // cleared
    b.Label(a, "FlowName", "Body");
    b.Label(e, "FlowName", "body");
    UIDList all = b.List({a, c, d, e});
    MTGeneralFunctions f;
    auto wanted = Ids({"{C}", "{X}", "{A}"});
    auto none = Ids({});
    K2Vector<PMString> found;
    EXPECT_EQ(UIDs(f.FilterCorvantisFrames(&all)), (std::vector<UID>{a, c}));
    // "{X}" matches nothing. found receives the matched IDs in the order of the items (A before
    // C), not in the order of wanted.
    EXPECT_EQ(UIDs(f.FilterCorvantisFrames(&all, &wanted, &found)), (std::vector<UID>{a, c}));
    EXPECT_EQ(found, Ids({"{A}", "{C}"}));
    // An empty wanted list selects nothing; it does not act as "no filter".
    EXPECT_TRUE(f.FilterCorvantisFrames(&all, &none).IsEmpty());
    EXPECT_EQ(UIDs(f.FilterNoneCorvantisFrames(&all)), (std::vector<UID>{d, e}));
    // The flow-name match is case sensitive: e's "body" does not match "Body".
    EXPECT_EQ(UIDs(f.FilterConnectedFrames(&all, "Body")), (std::vector<UID>{a}));
    // An empty name matches no item.
    EXPECT_TRUE(f.FilterConnectedFrames(&all, "").IsEmpty());
    EXPECT_TRUE(f.FilterCorvantisFrames(nullptr).IsEmpty());
    // GetIndex returns the first matching position, 1 here even though "b" appears twice, and -1
    // when nothing matches.
    EXPECT_EQ(f.GetIndex(Ids({"a", "b", "b"}), "b"), 1);
    EXPECT_EQ(f.GetIndex(Ids({"a"}), "B"), -1);
}

TEST_F(DocsTest, PageIdsSkipPagesWithoutOne) {
    DocumentBuilder b({.pages = 3});
    b.Label(b.Page(0), "CorvantisID", "{P1}");
    b.Label(b.Page(2), "CorvantisID", "{P3}");
    MTGeneralFunctions f;
    // Pages without an ID are skipped, and the remaining IDs keep page order.
    EXPECT_EQ(f.GetAllPagesOnDocument(b.Doc()), Ids({"{P1}", "{P3}"}));
    EXPECT_TRUE(f.GetAllPagesOnDocument(nullptr).empty());
}

TEST_F(DocsTest, SelectingByIdAndTheAmbiguousId) {
    DocumentBuilder b;
    UID a = b.Rect(0, PMRect(0, 0, 10, 10));
    UID c = b.Rect(0, PMRect(0, 0, 10, 10));
    UID d = b.Rect(0, PMRect(0, 0, 10, 10));
    b.Label(a, "CorvantisID", "{A}");
    b.Label(c, "CorvantisID", "{C}");
    b.Label(d, "CorvantisID", "{C}");
    MTGeneralFunctions f;
    UIDRef ref = f.GetCvPageItemUidRef("{A}");
    // A lookup also selects the item and switches to the pointer tool, as the next checks show.
    EXPECT_EQ(ref, b.Ref(a));
    EXPECT_EQ(Application::Get().LastSelectScroll(), 1); // looked up, not brought into view
    EXPECT_EQ(UIDs(f.CheckSelection()), (std::vector<UID>{a}));
    EXPECT_EQ(Application::Get().ActiveTool(), kPointerToolBoss);
    UIDRef ambiguous = f.GetCvPageItemUidRef("{C}");
    // Two items carry "{C}", so the lookup returns an empty reference: a null database and
    // kInvalidUID.
    EXPECT_EQ(ambiguous.GetDataBase(), nullptr);
    EXPECT_EQ(ambiguous.GetUID(), kInvalidUID);
    // Unknown IDs and a nil list leave nothing selected.
    f.GetCvPageItemUidRef("{none}");
    // After the ambiguous and unknown lookups, the earlier selection of a is gone.
    EXPECT_TRUE(f.CheckSelection().IsEmpty());
    f.SelectPageItems(nullptr, kTrue);
    EXPECT_TRUE(f.CheckSelection().IsEmpty());
    f.SelectPageItemByUIDRef(b.List({c, d}), kTrue);
    // Selecting a list selects every item in it; the recorded scroll value here is 2, where the
    // lookup recorded 1.
    EXPECT_EQ(f.CheckSelection().Length(), 2);
    EXPECT_EQ(Application::Get().LastSelectScroll(), 2);
    f.DeselectAll();
    EXPECT_TRUE(f.CheckSelection().IsEmpty());
}

TEST_F(DocsTest, SelectingAPageByItsId) {
    DocumentBuilder b({.pages = 3});
    b.Label(b.Page(1), "CorvantisID", "{P2}");
    MTGeneralFunctions f;
    EXPECT_EQ(f.GetActivePageUID(), b.Page(0));
    Mark();
    // Switching the page issues exactly one SetPageCmd, and the labelled page becomes the active
    // one.
    EXPECT_EQ(f.SelectPageByItemId("{P2}"), b.Page(1));
    EXPECT_EQ(f.GetActivePageUID(), b.Page(1));
    EXPECT_EQ(CommandsSinceMark(), (std::vector<ClassID>{kSetPageCmdBoss}));
    // An ID no page carries returns kInvalidUID.
    EXPECT_EQ(f.SelectPageByItemId("{P9}"), kInvalidUID);
    // Without a layout view nothing becomes current.
    Application::Get().SetLayoutView(b.Doc(), false);
    f.SelectPage(b.Ref(b.DB().RootUID()), b.Page(2));
    // Without a layout view, SelectPage leaves no page active.
    EXPECT_EQ(f.GetActivePageUID(), kInvalidUID);
}

TEST_F(DocsTest, ThreadingAFlowByOrderWithTiesByUID) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID two = b.TextFrame(0, PMRect(0, 0, 60, 15), "twotwotwotwo");
    UID oneA = b.TextFrame(0, PMRect(0, 20, 60, 35), "first");
    UID oneB = b.TextFrame(0, PMRect(0, 40, 60, 100), "second");
    for (auto [frame, order] : {std::pair{two, "2"}, std::pair{oneA, "1"}, std::pair{oneB, "1"}}) {
        b.Label(frame, "FlowName", "Body");
        b.Label(frame, "FlowOrder", order);
    }
    b.Label(oneA, "CorvantisID", "{F}");
    b.Label(two, "FitFrame", "true");
    MTGeneralFunctions f;
    Mark();
    // The ID of any one frame in the flow is enough to find the whole flow. Frames are ordered by
    // FlowOrder, and the tie between the two "1" frames is settled by UID, giving oneA, oneB, two.
    f.ConnectTextFrames("{F}", b.Doc());
    auto cmds = CommandsSinceMark();
    // Three frames need two link commands. Only the frame labelled FitFrame "true" is fitted, so
    // there is one fit command.
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), kLinkTextFramesCmdBoss), 2);
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), kFitFrameToContentCmdBoss), 1);
    UID story = b.StoryOf(oneA);
    const StoryData& s = *db.Find(story)->story;
    EXPECT_EQ(s.frames, (std::vector<UID>{b.ColumnsOf(oneA), b.ColumnsOf(oneB), b.ColumnsOf(two)}));
    // The threaded story joins the frames' texts in flow order, each ending in \r.
    EXPECT_EQ(s.text, unicode::Utf8ToUtf32("first\rsecond\rtwotwotwotwo\r"));
    EXPECT_FALSE(Compose(db, story).overset); // the last frame was fitted
}

TEST_F(DocsTest, FlowsThatAreNotThreaded) {
    DocumentBuilder b;
    UID lone = b.TextFrame(0, PMRect(0, 0, 60, 15), "a");
    b.Label(lone, "FlowName", "Solo");
    b.Label(lone, "FitFrame", "True");
    b.Label(lone, "CorvantisID", "{S}");
    UID x = b.TextFrame(0, PMRect(0, 0, 60, 15));
    UID y = b.TextFrame(0, PMRect(0, 0, 60, 15));
    for (UID u : {x, y}) {
        b.Label(u, "FlowName", "Twice");
        b.Label(u, "CorvantisID", "{T}");
    }
    MTGeneralFunctions f;
    Mark();
    // A flow of one frame is neither linked nor fitted, even though it is labelled FitFrame
    // "True".
    f.ConnectTextFrames("{S}", b.Doc()); // a flow of one frame
    // An ID that two items share threads nothing.
    f.ConnectTextFrames("{T}", b.Doc()); // an ID two items carry
    // A null document is ignored.
    f.ConnectTextFrames("{S}", nullptr);
    auto cmds = CommandsSinceMark();
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), kLinkTextFramesCmdBoss), 0);
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), kFitFrameToContentCmdBoss), 0);
}

TEST_F(DocsTest, DisconnectingAFrameFromItsThread) {
    DocumentBuilder b;
    UID a = b.TextFrame(0, PMRect(0, 0, 60, 15), "a");
    UID c = b.TextFrame(0, PMRect(0, 20, 60, 35));
    cmd::LinkFrames(b.DB(), b.ColumnsOf(a), b.ColumnsOf(c));
    b.Label(c, "CorvantisID", "{C}");
    MTGeneralFunctions f;
    f.DisconnectTextFrames("{C}");
    // After the disconnect, the two frames no longer share a story.
    EXPECT_NE(b.StoryOf(a), b.StoryOf(c));
    Mark();
    // A frame that is already alone issues no commands at all.
    f.DisconnectTextFrames("{C}"); // alone now: nothing to leave
    EXPECT_TRUE(CommandsSinceMark().empty());
}

TEST_F(DocsTest, DeletingFramesOneCommandEachAndText) {
    DocumentBuilder b;
    UID a = b.Rect(0, PMRect(0, 0, 10, 10));
    UID c = b.Rect(0, PMRect(0, 0, 10, 10));
    UID t = b.TextFrame(0, PMRect(0, 0, 100, 100), "some text");
    UID empty = b.TextFrame(0, PMRect(0, 0, 100, 100));
    MTGeneralFunctions f;
    UIDList both = b.List({a, c});
    Mark();
    f.DeleteFrames(&both);
    // Each item in the list is deleted with its own command, and both items are gone from the
    // database.
    EXPECT_EQ(CommandsSinceMark(), (std::vector<ClassID>{kDeleteCmdBoss, kDeleteCmdBoss}));
    EXPECT_EQ(b.DB().Find(a), nullptr);
    EXPECT_EQ(b.DB().Find(c), nullptr);
    EXPECT_TRUE(f.DeleteTextContent(b.Ref(t)));
    // Deleting the text leaves only the story's final \r.
    EXPECT_EQ(b.Text(t), std::u32string(U"\r"));
    Mark();
    // Even an empty story issues one DeleteTextCmd, over the range 0 to 0.
    EXPECT_TRUE(f.DeleteTextContent(b.Ref(empty))); // the empty range 0 to 0
    EXPECT_EQ(CommandsSinceMark(), (std::vector<ClassID>{kDeleteTextCmdBoss}));
    // A frame without text returns false.
    EXPECT_FALSE(f.DeleteTextContent(b.Ref(b.Rect(0, PMRect(0, 0, 1, 1)))));
    host::Host::Get().FailCommandsOfClass(kDeleteTextCmdBoss);
    // When the delete command fails, DeleteTextContent returns false.
    EXPECT_FALSE(f.DeleteTextContent(b.Ref(empty)));
}

TEST_F(DocsTest, InsertLockOnItemsAndTheirStories) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID t = b.TextFrame(0, PMRect(0, 0, 100, 100), "x");
    UID r = b.Rect(0, PMRect(0, 0, 10, 10));
    MTGeneralFunctions f;
    // With the third argument 1, the lock also sets the frame's opacity to the given 40; the story
    // is locked as well.
    EXPECT_TRUE(f.SetInsertLock(b.Ref(t), kTrue, 1, 40.0));
    EXPECT_TRUE(db.Find(t)->attrs.GetOr<bool>(prop::kInsertLock, false));
    EXPECT_TRUE(db.Find(b.StoryOf(t))->story->locked);
    EXPECT_EQ(db.Find(t)->attrs.GetOr<double>(prop::kOpacity, 100), 40.0);
    // A frame without a story returns false, yet it still gets the insert-lock attribute. With 0
    // as the third argument, no opacity is set.
    EXPECT_FALSE(f.SetInsertLock(b.Ref(r), kTrue, 0, 40.0));
    EXPECT_TRUE(db.Find(r)->attrs.GetOr<bool>(prop::kInsertLock, false));
    EXPECT_FALSE(db.Find(r)->attrs.Has(prop::kOpacity));
    EXPECT_TRUE(f.SetInsertLock(b.Ref(t), kFalse, 1, 100.0));
    // Unlocking a text frame clears its story's lock.
    EXPECT_FALSE(db.Find(b.StoryOf(t))->story->locked);
    // A page has no lock data: nothing changes.
    Mark();
    EXPECT_FALSE(f.SetInsertLock(b.Ref(b.Page(0)), kTrue, 1, 10.0));
    EXPECT_TRUE(CommandsSinceMark().empty());
}

TEST_F(DocsTest, RetrieveTagsKeepsItemsWithFieldAndReference) {
    DocumentBuilder b({.pages = 2});
    UID both = b.Rect(1, PMRect(0, 0, 10, 10));
    UID fieldOnly = b.Rect(0, PMRect(0, 0, 10, 10));
    UID g1 = b.Rect(0, PMRect(20, 0, 30, 10));
    UID g2 = b.Rect(0, PMRect(40, 0, 50, 10));
    b.Group({g1, g2});
    b.Label(both, "CorvantisFieldname", "Price");
    b.Label(both, "ItemReferenceID", "{R}");
    b.Label(both, "ItemReferenceDisplayName", "Item R");
    b.Label(fieldOnly, "CorvantisFieldname", "Title");
    b.Label(g2, "CorvantisFieldname", "Name");
    b.Label(g2, "ItemReferenceID", "{G}");
    MTGeneralFunctions f;
    auto tags = f.RetrieveTags(b.Doc());
    ASSERT_EQ(tags.size(), 2u);
    // Only items labelled with both a field name and an item reference are kept, so fieldOnly is
    // dropped. g2 is found inside its group, and page 0 is reported before page 1.
    EXPECT_EQ(tags[0].ItemReference, PMString("{G}")); // page 1 first, group resolved
    EXPECT_EQ(tags[1].ItemField, PMString("Price"));
    EXPECT_EQ(tags[1].ItemReferenceDisplayName, PMString("Item R"));
    // ItemRef points at the labelled item itself, and the display name is copied from its label.
    EXPECT_EQ(tags[1].ItemRef, b.Ref(both));
    EXPECT_TRUE(f.RetrieveTags(nullptr).empty());
}

TEST_F(DocsTest, RelinkingAGraphicFrame) {
    DocumentBuilder b;
    Database& db = b.DB();
    TempDir dir;
    std::ofstream(dir.Path() / "old.png") << "old";
    std::ofstream(dir.Path() / "new.png") << "new";
    UID frame = b.Image(0, PMRect(0, 0, 50, 50), IDFile(dir.Path() / "old.png"));
    UID image = ContentOf(db, frame);
    MTGeneralFunctions f;
    Mark();
    EXPECT_TRUE(f.RelinkGraphicFrame(b.Ref(frame), IDFile(dir.Path() / "new.png")));
    EXPECT_EQ(db.Find(image)->attrs.GetOr<PMString>(prop::kLinkURI, {}),
              PMString("file://" + (dir.Path() / "new.png").string()));
    EXPECT_TRUE(f.RelinkGraphicFrame(b.Ref(frame), IDFile(dir.Path() / "new.png")));
    // The two relinks together issue one relink command and one update-link command.
    EXPECT_EQ(CommandsSinceMark(), (std::vector<ClassID>{kRelinkCmdBoss, kUpdateLinkCmdBoss}));
    // A missing file fails and leaves the link as it was.
    EXPECT_FALSE(f.RelinkGraphicFrame(b.Ref(frame), IDFile(dir.Path() / "gone.png")));
    EXPECT_EQ(db.Find(image)->attrs.GetOr<PMString>(prop::kLinkURI, {}),
              PMString("file://" + (dir.Path() / "new.png").string()));
    // A frame without an image cannot be relinked and returns false.
    EXPECT_FALSE(
        f.RelinkGraphicFrame(b.Ref(b.Rect(0, PMRect(0, 0, 5, 5))), IDFile(dir.Path() / "new.png")));
}

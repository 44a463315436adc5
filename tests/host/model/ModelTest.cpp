/*
 * Exercises the document model: pages, spreads and layers, the command log and failure injection,
 * change listeners and the document subject, story text runs, linking and merging stories, groups,
 * transforms, tables, styles, tables of contents and XML import. Each test builds a fresh document
 * through DocumentBuilder on the ModelTest fixture and changes it through the cmd functions or
 * CmdUtils commands, then reads the result back from the Database. Application::Get() and
 * host::Host::Get() hold state that reaches across documents: the command log, injected command
 * failures, listeners and the script runner. Once FailCommandsOfClass is called, that class keeps
 * failing until ClearCommandFailures is called.
 */
#include "ModelFixture.h"

#include "host/Subject.h"
#include "host/Unicode.h"
#include "host/model/Composition.h"
#include "host/model/XMLStructure.h"

using namespace host::model;

namespace {
// Story text is stored as std::u32string, so expected texts are turned from UTF-8 into UTF-32 and
// compared directly.
std::u32string U32(const char* s) {
    return unicode::Utf8ToUtf32(s);
}
} // namespace

TEST_F(ModelTest, NewDocumentHasInternalLayerPagesAndMaster) {
    DocumentBuilder b({.pages = 3});
    Database& db = b.DB();
    auto layers = Layers(db);
    // Two layers: the internal one comes first, then the single user layer "Layer 1".
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_TRUE(db.Find(layers[0])->attrs.GetOr<bool>(prop::kInternal, false));
    EXPECT_EQ(db.Find(layers[1])->name, PMString("Layer 1"));
    // Name look-ups never find the internal layer.
    EXPECT_EQ(FindLayer(db, "Pages"), kInvalidUID);
    EXPECT_EQ(FindLayer(db, "Layer 1"), layers[1]);
    EXPECT_EQ(Pages(db).size(), 3u);
    EXPECT_EQ(Spreads(db).size(), 3u);
    UID master = FindMasterSpread(db, "A", "Master");
    ASSERT_NE(master, kInvalidUID);
    // Every new page starts on the "A-Master" spread, recorded as an attribute of the page.
    EXPECT_EQ(db.Find(b.Page(0))->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID), master);
    // Each spread has a content and a guide layer per user layer.
    UID spread = b.Spread(1);
    EXPECT_NE(SpreadLayerFor(db, spread, layers[1], false), kInvalidUID);
    EXPECT_NE(SpreadLayerFor(db, spread, layers[1], true), kInvalidUID);
    // PageNumber counts from 1, so the page at index 2 answers 3.
    EXPECT_EQ(PageNumber(db, b.Page(2)), 3);
    EXPECT_EQ(Application::Get().FrontDocument(), b.Doc());
    // A new document comes to the front, with its first page as the current page.
    EXPECT_EQ(Application::Get().CurrentPage(b.Doc()), b.Page(0));
}

TEST_F(ModelTest, FacingPagesPairAfterTheFirst) {
    DocumentBuilder b({.pages = 4, .facingPages = true});
    Database& db = b.DB();
    auto spreads = Spreads(db);
    // Four facing pages make 1 + 2 + 1 = 3 spreads: the first page alone, then pairs.
    ASSERT_EQ(spreads.size(), 3u);
    EXPECT_EQ(PagesOfSpread(db, spreads[0]).size(), 1u);
    EXPECT_EQ(PagesOfSpread(db, spreads[1]).size(), 2u);
    // Facing pages meet at the spread's origin.
    auto pair = PagesOfSpread(db, spreads[1]);
    // The left page of a pair ends at x = 0, and the right page starts there.
    EXPECT_EQ(BoundsInSpread(db, pair[0]).Right(), PMReal(0));
    EXPECT_EQ(BoundsInSpread(db, pair[1]).Left(), PMReal(0));
    // A page alone is centred.
    EXPECT_EQ(BoundsInSpread(db, b.Page(0)).Left(), PMReal(-306));
    // A fifth page pairs with the fourth on the last spread, so the spread count stays at 3.
    UID added = b.AddPage();
    EXPECT_EQ(added, b.Page(4));
    EXPECT_EQ(Spreads(db).size(), 3u);
}

TEST_F(ModelTest, SpreadsStackDownThePasteboard) {
    DocumentBuilder b({.pages = 2});
    Database& db = b.DB();
    PMRect p0 = BoundsInPasteboard(db, b.Page(0));
    PMRect p1 = BoundsInPasteboard(db, b.Page(1));
    EXPECT_EQ(p0.Top(), PMReal(0));
    // The second spread starts one page height (792) plus kSpreadGap lower down the pasteboard.
    EXPECT_EQ(p1.Top(), PMReal(792 + kSpreadGap));
    UID r = b.Rect(1, PMRect(10, 20, 110, 70));
    // The item's bounds on the page are shifted by its page's place on the pasteboard: -306
    // across, and 792 + kSpreadGap down.
    EXPECT_EQ(BoundsInPasteboard(db, r),
              PMRect(-306 + 10, 792 + kSpreadGap + 20, -306 + 110, 792 + kSpreadGap + 70));
    EXPECT_EQ(PageOf(db, r), b.Page(1));
    auto items = ItemsOnPage(db, b.Page(1));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], r);
    EXPECT_TRUE(ItemsOnPage(db, b.Page(0)).empty());
}

TEST_F(ModelTest, CommandsAreLoggedAndAFailedCommandChangesNothing) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID r = b.Rect(0, PMRect(0, 0, 10, 10));
    // The log size is taken now, so only the two deletes below are counted and not the builder's
    // earlier commands.
    size_t before = host::Host::Get().CommandLog().size();
    // From here every command of the delete class fails, and the failed command must leave the
    // item in the database.
    host::Host::Get().FailCommandsOfClass(kDeleteCmdBoss);
    EXPECT_EQ(cmd::Delete(b.List({r})), kFailure);
    EXPECT_NE(db.Find(r), nullptr);
    // Without clearing the failure, the second delete would fail as well.
    host::Host::Get().ClearCommandFailures();
    EXPECT_EQ(cmd::Delete(b.List({r})), kSuccess);
    EXPECT_EQ(db.Find(r), nullptr);
    auto log = CommandClasses();
    // The failed delete is logged too, with its kFailure result, so the log grows by 2.
    ASSERT_EQ(log.size(), before + 2);
    EXPECT_EQ(log[before], kDeleteCmdBoss);
    EXPECT_EQ(host::Host::Get().CommandLog()[before].result, kFailure);
    // The creating operations answer kInvalidUID when their command fails.
    host::Host::Get().FailCommandsOfClass(kNewLayerCmdBoss);
    EXPECT_EQ(cmd::NewLayer(db, "X", true, false), kInvalidUID);
    EXPECT_EQ(FindLayer(db, "X"), kInvalidUID);
}

TEST_F(ModelTest, ProcessorRunsListOnlyCommandsMadeByTheCaller) {
    DocumentBuilder b;
    UID a = b.Rect(0, PMRect(0, 0, 10, 10));
    UID c = b.Rect(0, PMRect(20, 0, 30, 10));
    // Registration makes the delete class creatable through CmdUtils::CreateCommand.
    RegisterModelCommands();
    InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeleteCmdBoss));
    ASSERT_TRUE(del);
    // One command object is processed twice, each time with a new item list, and each run deletes
    // only the item it was given.
    for (UID u : {a, c}) {
        del->SetItemList(b.List({u}));
        EXPECT_EQ(CmdUtils::ProcessCommand(del), kSuccess);
    }
    EXPECT_EQ(b.DB().Find(a), nullptr);
    EXPECT_EQ(b.DB().Find(c), nullptr);
}

TEST_F(ModelTest, ChangeListenersHearProcessedCommands) {
    DocumentBuilder b;
    std::vector<ClassID> heard;
    // The listener is called once for each processed command, with the document, the command's
    // class and the items.
    Application::Get().AddChangeListener([&](IDocument* doc, ClassID change, const UIDList&) {
        EXPECT_EQ(doc, b.Doc());
        heard.push_back(change);
    });
    UID r = b.Rect(0, PMRect(0, 0, 10, 10));
    b.Label(r, "CorvantisID", "{1}");
    // Creating the rectangle and labelling it are heard in that order, as two command classes.
    EXPECT_EQ(heard, (std::vector<ClassID>{kNewPageItemCmdBoss, kSetLabelCmdBoss}));
}

namespace {
// Records what a subject tells it.
class Recorder : public IObserver {
public:
    // No interfaces and no reference counting: the Recorder lives on the stack and is detached
    // before it goes out of scope.
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    // Records every change class it hears, and checks that each one arrives on the document-change
    // protocol with a non-null changedBy.
    void Update(ClassID change, ISubject*, PMIID protocol, void* changedBy) override {
        heard.push_back(change);
        EXPECT_EQ(protocol, kDocumentChangeProtocol);
        EXPECT_NE(changedBy, nullptr);
    }
    std::vector<ClassID> heard;
};
} // namespace

TEST_F(ModelTest, TheDocumentSubjectBroadcastsCommands) {
    DocumentBuilder b;
    ISubject* subject = b.Doc()->GetSubject();
    ASSERT_NE(subject, nullptr);
    Recorder r;
    // The observer is only attached around the first rectangle and the delete, so the rectangle
    // made after detaching is not heard.
    subject->AttachObserver(&r, kDocumentChangeProtocol);
    UID item = b.Rect(0, PMRect(0, 0, 10, 10));
    cmd::Delete(b.List({item}));
    subject->DetachObserver(&r, kDocumentChangeProtocol);
    b.Rect(0, PMRect(0, 0, 10, 10));
    // Making a page item is heard as its command followed by kItemsAddedChange; the delete is
    // heard as its command only.
    EXPECT_EQ(r.heard,
              (std::vector<ClassID>{kNewPageItemCmdBoss, kItemsAddedChange, kDeleteCmdBoss}));
}

TEST_F(ModelTest, LabelsReadEmptyWhenNeverSetAndClearToEmpty) {
    DocumentBuilder b;
    UID r = b.Rect(0, PMRect(0, 0, 10, 10));
    const Object* o = b.DB().Find(r);
    // A key that was never set reads as the empty string.
    EXPECT_EQ(o->GetLabel("CorvantisID"), PMString());
    b.Label(r, "CorvantisID", "{A}");
    EXPECT_EQ(o->GetLabel("CorvantisID"), PMString("{A}"));
    // Label keys must match exactly, letter case included.
    EXPECT_EQ(o->GetLabel("corvantisid"), PMString());
    // Setting an empty value clears the label, so it reads the same as one never set.
    b.Label(r, "CorvantisID", "");
    EXPECT_EQ(o->GetLabel("CorvantisID"), PMString());
}

TEST_F(ModelTest, TextEditsKeepRunsOwnedItemsAndTheFinalMark) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID f = b.TextFrame(0, PMRect(0, 0, 200, 200), "Hello world");
    UID s = b.StoryOf(f);
    UID bold = cmd::NewStyle(db, Kind::kCharacterStyle, "Bold", kInvalidUID, {});
    // Offsets 6 to 10 are "world".
    ASSERT_EQ(cmd::ApplyCharacterStyle(db, s, 6, 5, bold), kSuccess);
    UID var = cmd::NewTextVariable(db, "FN:Title", kTextVariableBoss, "T");
    // The instance goes in at offset 11, after "world" and before the final mark, and takes one
    // character of its own.
    UID inst = cmd::InsertVariableInstance(db, s, 11, var);
    ASSERT_NE(inst, kInvalidUID);
    StoryData& st = *db.Find(s)->story;
    EXPECT_EQ(st.text, U32("Hello world\x18\r"));
    EXPECT_EQ(st.ownedItems.at(11), inst);
    // Inserting before moves the runs and the owned item.
    ASSERT_EQ(cmd::InsertText(db, s, 0, PMString(">> ")), kSuccess);
    // The three inserted characters move the bold run from 6 to 9; offset 8 is the space, which
    // stays unstyled.
    EXPECT_EQ(st.characterStyles.At(9, kInvalidUID), bold);
    EXPECT_EQ(st.characterStyles.At(8, kInvalidUID), kInvalidUID);
    EXPECT_EQ(st.ownedItems.at(14), inst);
    // Deleting everything keeps the final mark and takes the owned item along.
    ASSERT_EQ(cmd::DeleteText(db, s, 0, 1000), kSuccess);
    EXPECT_EQ(st.text, U32("\r"));
    EXPECT_TRUE(st.ownedItems.empty());
    EXPECT_EQ(db.Find(inst), nullptr);
    // Past the final mark nothing can be inserted.
    EXPECT_EQ(cmd::InsertText(db, s, 1, PMString("x")), kFailure);
}

TEST_F(ModelTest, LocalOverridesMergePerRun) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID f = b.TextFrame(0, PMRect(0, 0, 200, 200), "abcdef");
    UID s = b.StoryOf(f);
    AttributeList big, red;
    big.Set(attr::kTextAttrPointSize, 20.0);
    red.Set(attr::kTextAttrFillColor, FindSwatch(db, "Magenta"));
    // The size covers [0,4) and the colour [2,6). Offsets 0-1 get size only, 2-3 get both, 4-5 get
    // colour only, and 6, the final mark, gets neither.
    cmd::ApplyTextAttributes(db, s, 0, 4, big);
    cmd::ApplyTextAttributes(db, s, 2, 4, red);
    const StoryData& st = *db.Find(s)->story;
    // Maps an offset to its override list, with -1 meaning no list for that run.
    auto at = [&](int32 i) {
        int32 k = st.overrides.At(i, -1);
        return k < 0 ? AttributeList() : st.overrideLists[k];
    };
    EXPECT_TRUE(at(1).Has(attr::kTextAttrPointSize) && !at(1).Has(attr::kTextAttrFillColor));
    EXPECT_TRUE(at(3).Has(attr::kTextAttrPointSize) && at(3).Has(attr::kTextAttrFillColor));
    EXPECT_TRUE(!at(5).Has(attr::kTextAttrPointSize) && at(5).Has(attr::kTextAttrFillColor));
    EXPECT_TRUE(at(6).IsEmpty());
    EXPECT_EQ(PointSizeAt(db, s, 0), 20.0);
    // Offset 5 has no size override, so it falls back to the default of 12 pt.
    EXPECT_EQ(PointSizeAt(db, s, 5), 12.0);
}

TEST_F(ModelTest, LinkingFramesMergesStoriesAndUnlinkingSplitsThem) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID a = b.TextFrame(0, PMRect(0, 0, 100, 50), "first");
    UID c = b.TextFrame(0, PMRect(0, 100, 100, 150), "second");
    UID sa = b.StoryOf(a), sc = b.StoryOf(c);
    // The second frame joins the first story: its text is appended after the first story's final
    // mark, and its own story is deleted.
    ASSERT_EQ(cmd::LinkFrames(db, b.ColumnsOf(a), b.ColumnsOf(c)), kSuccess);
    EXPECT_EQ(b.StoryOf(c), sa);
    EXPECT_EQ(db.Find(sc), nullptr);
    EXPECT_EQ(db.Find(sa)->story->text, U32("first\rsecond\r"));
    EXPECT_EQ(db.Find(sa)->story->frames, (std::vector<UID>{b.ColumnsOf(a), b.ColumnsOf(c)}));
    // Unlinking gives the frame a new empty story, and all the text stays with the first story.
    ASSERT_EQ(cmd::UnlinkFrame(db, b.ColumnsOf(c)), kSuccess);
    EXPECT_NE(b.StoryOf(c), sa);
    EXPECT_EQ(db.Find(b.StoryOf(c))->story->text, U32("\r"));
    EXPECT_EQ(db.Find(sa)->story->text, U32("first\rsecond\r"));
    // Deleting a story's last frame deletes the story.
    UID sc2 = b.StoryOf(c);
    // This deletes the frame's new story, which now has no frame left.
    cmd::Delete(b.List({c}));
    EXPECT_EQ(db.Find(sc2), nullptr);
}

// Threading as the host does it: the text utilities' merge command first,
// then the link; or the link alone, which carries the text itself. Both
// roads end with the same story.
TEST_F(ModelTest, LinkingKeepsTheFormattingOfBothStories) {
    // The same checks run both ways: the link alone, and the merge command followed by the link.
    for (bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "merge, then link" : "link alone");
        DocumentBuilder b;
        Database& db = b.DB();
        UID head = cmd::NewStyle(db, Kind::kParagraphStyle, "Head", kInvalidUID, {});
        UID em = cmd::NewStyle(db, Kind::kCharacterStyle, "Em", kInvalidUID, {});
        UID a = b.TextFrame(0, PMRect(0, 0, 100, 50), "First");
        UID c = b.TextFrame(0, PMRect(0, 100, 100, 150), "Bold second");
        UID sa = b.StoryOf(a), sc = b.StoryOf(c);
        AttributeList small, large;
        small.Set(attr::kTextAttrPointSize, 12.0);
        large.Set(attr::kTextAttrPointSize, 30.0);
        // "Head" goes on the first paragraph, and 12 pt only on "Fi" (offsets 0-1).
        ASSERT_EQ(cmd::ApplyParagraphStyle(db, sa, 0, 1, head), kSuccess);
        ASSERT_EQ(cmd::ApplyTextAttributes(db, sa, 0, 2, small), kSuccess);
        // "Em" and 30 pt go on "Bold" (offsets 0-3 of the second story).
        ASSERT_EQ(cmd::ApplyCharacterStyle(db, sc, 0, 4, em), kSuccess);
        ASSERT_EQ(cmd::ApplyTextAttributes(db, sc, 0, 4, large), kSuccess);
        // The second story's own paragraph style must differ from "Head", or the paragraph check
        // further down would prove nothing.
        UID basic = db.Find(sc)->story->paragraphStyles.At(0, kInvalidUID);
        ASSERT_NE(basic, head);
        if (merged) {
            InterfacePtr<ICommand> merge(
                TextUtils::CreateMergeStoryCommand(b.Ref(sc), b.Ref(sa), 0));
            ASSERT_TRUE(merge);
            ASSERT_EQ(CmdUtils::ProcessCommand(merge), kSuccess);
            // The merge empties the source story down to its final mark.
            EXPECT_EQ(db.Find(sc)->story->text, U32("\r"));
        }
        ASSERT_EQ(cmd::LinkFrames(db, b.ColumnsOf(a), b.ColumnsOf(c)), kSuccess);
        const StoryData& s = *db.Find(sa)->story;
        ASSERT_EQ(s.text, U32("First\rBold second\r"));
        // Gives the point-size override at an offset, or 0 where there is no list or no size in
        // it.
        auto size = [&](int32 i) {
            int32 list = s.overrides.At(i, -1);
            return list < 0 ? 0.0
                            : s.overrideLists[list].GetOr<double>(attr::kTextAttrPointSize, 0.0);
        };
        // The first story's text keeps its own formatting.
        EXPECT_EQ(s.paragraphStyles.At(0, kInvalidUID), head);
        // "First\r" takes 6 characters, so the second story's text starts at 6. Offset 2 is
        // outside the 12 pt range of 0-1.
        EXPECT_EQ(size(0), 12.0);
        EXPECT_EQ(size(2), 0.0);
        EXPECT_EQ(s.characterStyles.At(0, kInvalidUID), kInvalidUID);
        // "Bold" (from 6) keeps its character style and its own override list,
        // though the first story's list 0 is another one; " second" has neither.
        // The moved paragraph keeps its own paragraph style, not the first's.
        for (int32 i = 6; i < 10; ++i) {
            EXPECT_EQ(s.characterStyles.At(i, kInvalidUID), em) << i;
            EXPECT_EQ(size(i), 30.0) << i;
        }
        for (int32 i = 10; i < static_cast<int32>(s.text.size()); ++i) {
            EXPECT_EQ(s.characterStyles.At(i, kInvalidUID), kInvalidUID) << i;
            EXPECT_EQ(size(i), 0.0) << i;
        }
        for (int32 i = 6; i < static_cast<int32>(s.text.size()); ++i)
            EXPECT_EQ(s.paragraphStyles.At(i, kInvalidUID), basic) << i;
        EXPECT_EQ(db.Find(sc), nullptr);
        EXPECT_EQ(s.frames, (std::vector<UID>{b.ColumnsOf(a), b.ColumnsOf(c)}));
    }
}

TEST_F(ModelTest, TheMergeCommandMovesTextAndAnchoredItems) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID a = b.TextFrame(0, PMRect(0, 0, 100, 50));
    UID c = b.TextFrame(0, PMRect(0, 100, 100, 150), "xy");
    // The inline frame is anchored at offset 1 of "xy", between the two letters.
    UID inlineFrame = b.InlineFrame(c, 1, 10, 10, FrameType::kEmptyGraphic);
    UID sa = b.StoryOf(a), sc = b.StoryOf(c);
    ASSERT_EQ(db.Find(sc)->story->ownedItems.size(), 1u);
    // The anchor's offset is noted here and checked again after the merge.
    int32 anchor = db.Find(sc)->story->ownedItems.begin()->first;
    InterfacePtr<ICommand> merge(TextUtils::CreateMergeStoryCommand(b.Ref(sc), b.Ref(sa), 0));
    ASSERT_TRUE(merge);
    const UIDList* items = merge->GetItemList();
    // The item list holds the source story first, then the target.
    ASSERT_EQ(items->Length(), 2);
    EXPECT_EQ((*items)[0], sc);
    EXPECT_EQ((*items)[1], sa);
    size_t logged = host::Host::Get().CommandLog().size();
    ASSERT_EQ(CmdUtils::ProcessCommand(merge), kSuccess);
    EXPECT_EQ(host::Host::Get().CommandLog().back().classID, kMergeStoryCmdBoss);
    // Processing the merge logs exactly one command and nothing besides it.
    EXPECT_EQ(host::Host::Get().CommandLog().size(), logged + 1);
    // An empty story takes the text as it stands, with no break before it;
    // the frames stay apart, each with its own story.
    const StoryData& s = *db.Find(sa)->story;
    EXPECT_EQ(s.text.size(), 4u); // "x", the anchor, "y" and the final mark
    EXPECT_EQ(db.Find(sc)->story->text, U32("\r"));
    EXPECT_TRUE(db.Find(sc)->story->ownedItems.empty());
    ASSERT_EQ(s.ownedItems.size(), 1u);
    // The target story was empty, so nothing comes before the moved text and the anchor keeps its
    // offset.
    EXPECT_EQ(s.ownedItems.begin()->first, anchor);
    EXPECT_NE(db.Find(s.ownedItems.begin()->second), nullptr);
    EXPECT_NE(db.Find(inlineFrame), nullptr);
    EXPECT_NE(b.StoryOf(a), b.StoryOf(c));

    // One story given twice (frames of one thread) moves nothing.
    InterfacePtr<ICommand> same(TextUtils::CreateMergeStoryCommand(b.Ref(sa), b.Ref(sa), 0));
    ASSERT_TRUE(same);
    std::u32string before = s.text;
    ASSERT_EQ(CmdUtils::ProcessCommand(same), kSuccess);
    EXPECT_EQ(s.text, before);

    // No command for what is not two stories of one database, or for
    // options the stand-in does not know.
    DocumentBuilder other;
    UID elsewhere = other.StoryOf(other.TextFrame(0, PMRect(0, 0, 100, 50), "z"));
    // Each pair is refused: a frame given in place of a story, either side an empty UIDRef, or two
    // stories from different databases.
    const std::pair<UIDRef, UIDRef> refused[] = {
        {b.Ref(a), b.Ref(sa)},
        {b.Ref(sc), b.Ref(c)},
        {b.Ref(sc), UIDRef()},
        {UIDRef(), b.Ref(sa)},
        {b.Ref(sc), other.Ref(elsewhere)},
    };
    for (const auto& [story, into] : refused)
        EXPECT_EQ(TextUtils::CreateMergeStoryCommand(story, into, 0), nullptr);
    // An options value other than 0 gets no command.
    EXPECT_EQ(TextUtils::CreateMergeStoryCommand(b.Ref(sc), b.Ref(sa), 1), nullptr);
}

TEST_F(ModelTest, GroupsResolveBoundsAndUngroupKeepsPlaces) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID r1 = b.Rect(0, PMRect(10, 10, 20, 20));
    UID r2 = b.Rect(0, PMRect(50, 40, 60, 80));
    UID g = b.Group({r1, r2});
    ASSERT_NE(g, kInvalidUID);
    EXPECT_TRUE(IsGroup(db, g));
    EXPECT_EQ(db.Find(r1)->parent, g);
    PMRect gb = BoundsInSpread(db, g);
    // The group's bounds are the union of its members: (10,10) to (60,80) on the page.
    EXPECT_EQ(gb, b.OnPage(0, PMRect(10, 10, 60, 80)));
    cmd::TransformItems(b.List({g}), Transform::kPasteboardCoordinates, PMPoint(0, 0),
                        Transform::kPasteboardCoordinates, PMMatrix(1, 0, 0, 1, 5, 7));
    PMRect moved = BoundsInSpread(db, r2);
    // Ungrouping leaves r2 where the move put it, instead of where it stood before.
    ASSERT_EQ(cmd::Ungroup(db, g), kSuccess);
    EXPECT_EQ(BoundsInSpread(db, r2), moved);
    EXPECT_EQ(db.Find(g), nullptr);
    // Items on two layers of one spread group on the topmost item's layer,
    // each keeping its place; items of two spreads do not group.
    UID other = b.Rect(0, PMRect(0, 0, 1, 1), b.DB().Find(b.Layer("Top"))->name);
    PMRect r1Box = BoundsInSpread(db, r1);
    UID both = cmd::Group(db, b.List({r1, other}));
    ASSERT_NE(both, kInvalidUID);
    // The new group sits on the layer of its topmost member, which is "Top".
    EXPECT_EQ(LayerOf(db, both), b.Layer("Top"));
    EXPECT_EQ(db.Find(r1)->parent, both);
    EXPECT_EQ(BoundsInSpread(db, r1), r1Box);
    b.AddPage();
    UID here = b.Rect(0, PMRect(0, 0, 1, 1));
    UID there = b.Rect(1, PMRect(0, 0, 1, 1));
    // After a page is added the two items are on different spreads, and grouping them gives
    // kInvalidUID.
    EXPECT_EQ(cmd::Group(db, b.List({here, there})), kInvalidUID);
}

// Transforms about a point in each coordinate space, checked against the
// plain formulas.
TEST_F(ModelTest, TransformsAboutAPointInEachSpace) {
    struct Case {
        int32 space;
        double angle;
    };
    for (Case c :
         {Case{Transform::kPasteboardCoordinates, 30}, Case{Transform::kSpreadCoordinates, -45},
          Case{Transform::kParentCoordinates, 90}, Case{Transform::kInnerCoordinates, 60}}) {
        DocumentBuilder b({.pages = 2});
        Database& db = b.DB();
        UID r = b.Rect(1, PMRect(100, 100, 200, 150));
        // A first turn, so inner and parent coordinates differ.
        cmd::TransformItems(b.List({r}), Transform::kInnerCoordinates, PMPoint(150, 125),
                            Transform::kInnerCoordinates, PMMatrix().Rotate(20));
        PMMatrix before = InnerToPasteboard(db, r);
        PMPoint ref(120, 110); // given in the case's space
        PMMatrix spaceToPb;
        // spaceToPb maps the case's space to the pasteboard. In the inner case that is the item's
        // own matrix before the turn. The parent and spread cases use the spread's matrix, because
        // the item lies straight on a spread layer. The pasteboard case keeps the
        // default-constructed matrix and needs no conversion.
        switch (c.space) {
        case Transform::kInnerCoordinates:
            spaceToPb = before;
            break;
        case Transform::kParentCoordinates:
        case Transform::kSpreadCoordinates:
            spaceToPb = SpreadToPasteboard(db, b.Spread(1));
            break;
        default:
            break;
        }
        ASSERT_EQ(
            cmd::TransformItems(b.List({r}), c.space, ref, c.space, PMMatrix().Rotate(c.angle)),
            kSuccess);
        PMMatrix after = InnerToPasteboard(db, r);
        // Expected: each inner point, seen in the space, turns about ref.
        double rad = c.angle * 3.14159265358979323846 / 180;
        // Three corners that do not lie on one line fix an affine map, so they cover the whole
        // result.
        for (PMPoint p : {PMPoint(100, 100), PMPoint(200, 100), PMPoint(200, 150)}) {
            // Each inner point is taken to the pasteboard with the old matrix, then into the
            // case's space, where the rotation about ref is worked by hand.
            PMPoint inSpace = spaceToPb.Inverse().Transform(before.Transform(p));
            double dx = inSpace.X() - ref.X(), dy = inSpace.Y() - ref.Y();
            PMPoint turned(ref.X() + dx * std::cos(rad) - dy * std::sin(rad),
                           ref.Y() + dx * std::sin(rad) + dy * std::cos(rad));
            PMPoint expected = spaceToPb.Transform(turned);
            PMPoint got = after.Transform(p);
            EXPECT_NEAR(got.X(), expected.X(), 1e-6) << "space " << c.space;
            EXPECT_NEAR(got.Y(), expected.Y(), 1e-6) << "space " << c.space;
        }
    }
}

TEST_F(ModelTest, ResizeKeepsTheReferencePoint) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID r = b.Rect(0, PMRect(100, 100, 200, 150));
    // The bottom-right corner of the rectangle, (200,150) on the page, seen on the pasteboard.
    PMPoint ref = BoundsInPasteboard(db, r).GetPoint(PMRect::kBottomRight);
    // With the bottom-right corner held, the new 50 by 100 box grows upward and shrinks from the
    // left.
    ASSERT_EQ(cmd::ResizeItems(b.List({r}), ref, 50, 100), kSuccess);
    PMRect after = BoundsInPasteboard(db, r);
    EXPECT_EQ(after.Width(), PMReal(50));
    EXPECT_EQ(after.Height(), PMReal(100));
    EXPECT_EQ(after.RightBottom(), ref);
}

TEST_F(ModelTest, LayersCreateVisibleLockedAndSpreadLayers) {
    DocumentBuilder b({.pages = 2});
    Database& db = b.DB();
    // The two flags ask for a hidden, locked layer, as the attribute checks below confirm.
    UID l = cmd::NewLayer(db, "Notes", false, true);
    ASSERT_NE(l, kInvalidUID);
    // A second layer with the same name is refused.
    EXPECT_EQ(cmd::NewLayer(db, "Notes", true, false), kInvalidUID);
    EXPECT_FALSE(db.Find(l)->attrs.GetOr<bool>(prop::kLayerVisible, true));
    EXPECT_TRUE(db.Find(l)->attrs.GetOr<bool>(prop::kLayerLocked, false));
    // The new layer gets a spread layer on every spread and on every master spread.
    for (UID s : Spreads(db))
        EXPECT_NE(SpreadLayerFor(db, s, l), kInvalidUID);
    for (UID s : MasterSpreads(db))
        EXPECT_NE(SpreadLayerFor(db, s, l), kInvalidUID);
    EXPECT_EQ(cmd::ShowLayers(b.List({l}), true), kSuccess);
    EXPECT_TRUE(db.Find(l)->attrs.GetOr<bool>(prop::kLayerVisible, false));
    UID item = b.Rect(1, PMRect(0, 0, 5, 5), "Notes");
    EXPECT_EQ(LayerOf(db, item), l);
}

TEST_F(ModelTest, DeletingAPageTakesItsItems) {
    DocumentBuilder b({.pages = 2});
    Database& db = b.DB();
    UID keep = b.Rect(0, PMRect(0, 0, 5, 5));
    UID gone = b.Rect(1, PMRect(0, 0, 5, 5));
    UID page1 = b.Page(1);
    // Each of the two pages has its own spread, so deleting a page takes its spread and the items
    // on it.
    ASSERT_EQ(cmd::DeletePage(db, page1), kSuccess);
    EXPECT_EQ(Pages(db).size(), 1u);
    EXPECT_EQ(db.Find(gone), nullptr);
    EXPECT_NE(db.Find(keep), nullptr);
    EXPECT_EQ(Spreads(db).size(), 1u);
}

TEST_F(ModelTest, TablesMergeOnlyWholeCells) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID f = b.TextFrame(0, PMRect(0, 0, 300, 300), "ab");
    UID t = cmd::InsertTable(db, b.StoryOf(f), 1, 3, 3, 1, 0);
    ASSERT_NE(t, kInvalidUID);
    // The table takes a single character at offset 1, between "a" and "b".
    EXPECT_EQ(db.Find(b.StoryOf(f))->story->text, U32("a\x16"
                                                      "b\r"));
    ASSERT_EQ(cmd::SetCellText(db, t, 1, 1, "x"), kSuccess);
    // The arguments are row, column, row count and column count, so this merges rows 1-2 and
    // columns 1-2. Any of the four positions then finds the one cell that starts at row 1 with a
    // row span of 2.
    ASSERT_EQ(cmd::MergeCells(db, t, 1, 1, 2, 2), kSuccess);
    const TableData& td = *db.Find(t)->table;
    const Cell* c = td.CellAt(2, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->row, 1);
    EXPECT_EQ(c->rowSpan, 2);
    // The merged cell keeps the text of its top-left cell.
    EXPECT_EQ(CellText(db, *c), U32("x"));
    // An area cutting through the merged cell cannot merge.
    EXPECT_EQ(cmd::MergeCells(db, t, 0, 0, 2, 2), kFailure);
    EXPECT_EQ(cmd::InsertTable(db, b.StoryOf(f), 0, 2, 2, 2, 1), kInvalidUID);
}

TEST_F(ModelTest, ScriptRunnerRecordsAndAnswersTheChosenOutcome) {
    ScriptRunner& r = Application::Get().Scripts();
    // The runner records every call and answers success until SetOutcome changes that.
    EXPECT_EQ(r.RunFile(IDFile("/tmp/a.jsx"), {"x"}), kSuccess);
    r.SetOutcome(kFailure);
    EXPECT_EQ(r.RunFile(IDFile("/tmp/b.jsx")), kFailure);
    ASSERT_EQ(r.Calls().size(), 2u);
    EXPECT_EQ(r.Calls()[0].arguments.size(), 1u);
    EXPECT_EQ(r.Calls()[1].result, kFailure);
}

TEST_F(ModelTest, DocumentListFrontAndClose) {
    auto& app = Application::Get();
    IDocument* a = app.NewDocument();
    IDocument* b = app.NewDocument();
    // The newest document comes to the front.
    EXPECT_EQ(app.FrontDocument(), b);
    EXPECT_EQ(app.Documents().size(), 2u);
    std::vector<ClassID> signals;
    app.AddSignalListener([&](ClassID s, IDocument*, const UIDList&) { signals.push_back(s); });
    EXPECT_EQ(app.CloseDocument(b), kSuccess);
    EXPECT_EQ(app.FrontDocument(), a);
    // Closing sends kBeforeCloseDocSignal, once.
    EXPECT_EQ(signals, (std::vector<ClassID>{kBeforeCloseDocSignal}));
    // A document that is already closed cannot be closed again.
    EXPECT_EQ(app.CloseDocument(b), kFailure);
    EXPECT_EQ(app.SaveDocument(a), kFailure); // never saved: no file
}

TEST_F(ModelTest, DuplicatesCarryTheirContent) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID t = b.TextFrame(0, PMRect(0, 0, 100, 50), "copied text");
    b.Label(t, "CorvantisID", "{T}");
    // The copy is moved 100 pt down, and it keeps the label and the text.
    UIDList copies = cmd::Duplicate(b.List({t}), b.SpreadLayer(0), PMMatrix(1, 0, 0, 1, 0, 100));
    ASSERT_EQ(copies.Length(), 1);
    UID c = copies[0];
    EXPECT_EQ(db.Find(c)->GetLabel("CorvantisID"), PMString("{T}"));
    EXPECT_NE(b.StoryOf(c), b.StoryOf(t));
    EXPECT_EQ(b.Text(c), b.Text(t));
    EXPECT_EQ(BoundsInSpread(db, c).Top(), PMReal(BoundsInSpread(db, t).Top() + 100));
    // The copy's story is its own.
    b.SetText(c, "changed");
    EXPECT_EQ(b.Text(t), unicode::Utf8ToUtf32("copied text\r"));
}

TEST_F(ModelTest, MasterItemsAreOverriddenOnce) {
    DocumentBuilder b({.pages = 2});
    Database& db = b.DB();
    UID master = FindMasterSpread(db, "A", "Master");
    UID mp = PagesOfSpread(db, master)[0];
    UID layer = FindLayer(db, "Layer 1");
    // The master page's inner-to-parent matrix places the rectangle at (10,10) to (60,40) on the
    // master page.
    PMMatrix m = InnerToParent(db, mp);
    UID item = cmd::NewSpline(db, SpreadLayerFor(db, master, layer), ShapeKind::kRectangle,
                              PMRect(m.Transform(PMPoint(10, 10)), m.Transform(PMPoint(60, 40))));
    // The override makes a copy on page 1 that records the master item under kOverridden. It sits
    // at the same place and on the same layer.
    UIDList first = cmd::OverrideMasterItems(db, b.Page(1));
    ASSERT_EQ(first.Length(), 1);
    EXPECT_EQ(db.Find(first[0])->attrs.GetOr<UID>(prop::kOverridden, kInvalidUID), item);
    EXPECT_EQ(BoundsInSpread(db, first[0]), b.OnPage(1, PMRect(10, 10, 60, 40)));
    EXPECT_EQ(LayerOf(db, first[0]), layer);
    // An item already overridden on a page is not overridden there again, though page 0 can still
    // override it.
    EXPECT_TRUE(cmd::OverrideMasterItems(db, b.Page(1)).IsEmpty());
    EXPECT_EQ(cmd::OverrideMasterItems(db, b.Page(0)).Length(), 1);
}

TEST_F(ModelTest, VariableInstancesTurnIntoText) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID f = b.TextFrame(0, PMRect(0, 0, 200, 50), "ab");
    UID var = cmd::NewTextVariable(db, "TOC_1", kTextVariableBoss, "xyz");
    UID inst = cmd::InsertVariableInstance(db, b.StoryOf(f), 1, var);
    ASSERT_EQ(cmd::ConvertVariableToText(db, inst), kSuccess);
    // The instance's single character is replaced by the variable's text "xyz".
    EXPECT_EQ(b.Text(f), unicode::Utf8ToUtf32("axyzb\r"));
    EXPECT_TRUE(db.Find(b.StoryOf(f))->story->ownedItems.empty());
    EXPECT_EQ(db.Find(inst), nullptr);
}

TEST_F(ModelTest, HitTestFindsTheTopmostVisibleItem) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID below = b.Rect(0, PMRect(0, 0, 100, 100));
    UID above = b.Rect(0, PMRect(50, 50, 150, 150));
    // The rectangle on the hidden "Off" layer covers both probe points but is never hit.
    b.Layer("Off", false);
    b.Rect(0, PMRect(0, 0, 200, 200), "Off");
    UID spread = b.Spread(0);
    PMRect r = b.OnPage(0, PMRect(60, 60, 61, 61));
    // (60,60) lies inside both rectangles, and the one made later, which is on top, wins.
    EXPECT_EQ(HitTest(db, spread, r.LeftTop()), above);
    EXPECT_EQ(HitTest(db, spread, b.OnPage(0, PMRect(10, 10, 11, 11)).LeftTop()), below);
    EXPECT_EQ(HitTest(db, spread, b.OnPage(0, PMRect(300, 300, 301, 301)).LeftTop()), kInvalidUID);
}

TEST_F(ModelTest, TableOfContentsListsStyledParagraphsWithPages) {
    DocumentBuilder b({.pages = 3});
    Database& db = b.DB();
    UID head = b.ParagraphStyle("Head", 12);
    UID entry = b.ParagraphStyle("TOC Head", 10);
    UID f1 = b.TextFrame(1, PMRect(0, 0, 300, 200), "Chapter one\rbody");
    UID f2 = b.TextFrame(2, PMRect(0, 0, 300, 200), "text\rChapter two");
    // A length of 0 styles the paragraph that holds the offset; offset 5 is where "Chapter two"
    // begins, after "text\r".
    cmd::ApplyParagraphStyle(db, b.StoryOf(f1), 0, 0, head);
    cmd::ApplyParagraphStyle(db, b.StoryOf(f2), 5, 0, head);
    UID toc = b.TextFrame(0, PMRect(0, 0, 300, 200), "old contents");
    ASSERT_EQ(cmd::UpdateTableOfContents(db, b.StoryOf(toc), {head}, {entry}), kSuccess);
    // Pages at indexes 1 and 2 are numbered 2 and 3, and each entry ends with a tab, its page
    // number and a paragraph end.
    EXPECT_EQ(b.Text(toc), unicode::Utf8ToUtf32("Chapter one\t2\rChapter two\t3\r"));
    const StoryData& s = *db.Find(b.StoryOf(toc))->story;
    EXPECT_EQ(s.paragraphStyles.At(0, kInvalidUID), entry);
    // "Chapter one\t2\r" takes 14 characters, so offset 16 falls inside the second entry.
    EXPECT_EQ(s.paragraphStyles.At(16, kInvalidUID), entry);
}

TEST_F(ModelTest, TableCellsHoldStoriesOfTheirOwn) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID f = b.TextFrame(0, PMRect(0, 0, 300, 300), "ab");
    // 2 rows by 3 columns, anchored at offset 1.
    UID t = cmd::InsertTable(db, b.StoryOf(f), 1, 2, 3);
    ASSERT_NE(t, kInvalidUID);
    // Cell stories belong to the table, not to the document's story list.
    UID s00 = cmd::CellStory(db, t, 0, 0);
    ASSERT_NE(s00, kInvalidUID);
    EXPECT_EQ(db.Find(s00)->parent, t);
    EXPECT_EQ(Stories(db), std::vector<UID>{b.StoryOf(f)});
    // A cell's story takes text like any story.
    ASSERT_EQ(cmd::InsertText(db, s00, 0, PMString("one")), kSuccess);
    ASSERT_EQ(cmd::SetCellText(db, t, 0, 1, "two"), kSuccess);
    UID gone = cmd::CellStory(db, t, 0, 1);
    // Row 0, columns 0-1 become one cell. The second column's story is deleted, and its text is
    // added to the first's, giving "onetwo".
    ASSERT_EQ(cmd::MergeCells(db, t, 0, 0, 1, 2), kSuccess);
    EXPECT_EQ(cmd::CellStory(db, t, 0, 1), s00);
    EXPECT_EQ(CellText(db, *db.Find(t)->table->CellAt(0, 1)), U32("onetwo"));
    EXPECT_EQ(db.Find(gone), nullptr);
    // There is no row 5 in a table of 2 rows.
    EXPECT_EQ(cmd::CellStory(db, t, 5, 0), kInvalidUID);

    // Row, column, table and cell settings.
    AttributeList row;
    row.Set(attr::kRowAttrMinHeight, 20.0);
    // Row 1 of the 2 rows exists and row 2 does not. The rows' heights become the default 10 and
    // the 20 minimum.
    EXPECT_EQ(cmd::SetRowAttributes(db, t, 1, 1, row), kSuccess);
    EXPECT_EQ(cmd::SetRowAttributes(db, t, 2, 1, row), kFailure);
    EXPECT_EQ(db.Find(t)->table->rowHeights, (std::vector<double>{10, 20}));
    // Column 2 is the last of 3 columns, so column 3 is refused.
    EXPECT_EQ(cmd::SetColumnWidth(db, t, 2, 120), kSuccess);
    EXPECT_EQ(cmd::SetColumnWidth(db, t, 3, 120), kFailure);
    UID cs = cmd::NewStyle(db, Kind::kCellStyle, "C", kInvalidUID, {});
    // Row 0, column 1 lies inside the merged cell, so the style lands on the cell that starts at
    // (0,0) and leaves row 1 alone.
    EXPECT_EQ(cmd::ApplyCellStyle(db, t, 0, 1, 1, 1, cs), kSuccess); // the merged cell
    EXPECT_EQ(db.Find(t)->table->CellAt(0, 0)->style, cs);
    EXPECT_EQ(db.Find(t)->table->CellAt(1, 1)->style, kInvalidUID);

    // Copies get stories of their own with the same text.
    UIDList copies = cmd::Duplicate(b.List({f}), b.SpreadLayer(0));
    ASSERT_EQ(copies.Length(), 1);
    const Object* copyStory = db.Find(StoryOf(db, copies[0]));
    ASSERT_TRUE(copyStory && copyStory->story);
    // The copy's story owns one item, its table, and the table's cells have new stories holding
    // the same text.
    ASSERT_EQ(copyStory->story->ownedItems.size(), 1u);
    UID copyTable = copyStory->story->ownedItems.begin()->second;
    UID copyCell = cmd::CellStory(db, copyTable, 0, 0);
    EXPECT_NE(copyCell, s00);
    EXPECT_EQ(db.Find(copyCell)->parent, copyTable);
    EXPECT_EQ(CellText(db, *db.Find(copyTable)->table->CellAt(0, 0)), U32("onetwo"));

    // Limits, and the style a table starts with.
    EXPECT_EQ(cmd::InsertTable(db, b.StoryOf(f), 0, 2000, 600), kInvalidUID);
    UID grid = cmd::NewStyle(db, Kind::kTableStyle, "Grid", kInvalidUID, {});
    UID styled = cmd::InsertTable(db, b.StoryOf(f), 0, 1, 1, 0, 0, 10, 10, grid);
    EXPECT_EQ(db.Find(styled)->table->style, grid);
    // A cell style is not accepted as a table's starting style.
    EXPECT_EQ(cmd::InsertTable(db, b.StoryOf(f), 0, 1, 1, 0, 0, 10, 10, cs), kInvalidUID);
}

TEST_F(ModelTest, EachKindOfStyleHasItsCommandsAndRootStylesStay) {
    DocumentBuilder b;
    Database& db = b.DB();
    // Only the table-style command class fails; cell and character styles are still created.
    host::Host::Get().FailCommandsOfClass(kNewTableStyleCmdBoss);
    EXPECT_EQ(cmd::NewStyle(db, Kind::kTableStyle, "T", kInvalidUID, {}), kInvalidUID);
    EXPECT_NE(cmd::NewStyle(db, Kind::kCellStyle, "C", kInvalidUID, {}), kInvalidUID);
    EXPECT_NE(cmd::NewStyle(db, Kind::kCharacterStyle, "K", kInvalidUID, {}), kInvalidUID);
    host::Host::Get().ClearCommandFailures();
    UID t = cmd::NewStyle(db, Kind::kTableStyle, "T", kInvalidUID, {});
    ASSERT_NE(t, kInvalidUID);
    AttributeList a;
    a.Set(0xB662, 4.0);
    EXPECT_EQ(cmd::EditStyle(db, t, a), kSuccess);
    // Editing a table style is logged under its own edit command class.
    EXPECT_EQ(CommandClasses().back(), kEditTableStyleCmdBoss);
    // A root style is the host's own.
    UID root = RootStyle(db, Kind::kCharacterStyle);
    // A root style refuses edits, and the attribute is not stored on it.
    EXPECT_EQ(cmd::EditStyle(db, root, a), kFailure);
    EXPECT_FALSE(db.Find(root)->attrs.Has(0xB662));
    // A page is no style, so editing it fails.
    EXPECT_EQ(cmd::EditStyle(db, b.Page(0), a), kFailure);
}

TEST_F(ModelTest, XMLImportRefusesNestingDeeperThan256) {
    DocumentBuilder b;
    // Builds depth nested elements, all opened first and then all closed.
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<e>";
        for (int i = 0; i < depth; ++i)
            s += "</e>";
        return s;
    };
    // The structure's root is the first level.
    EXPECT_EQ(ImportXMLText(b.DB(), nested(255)), kSuccess);
    EXPECT_EQ(ImportXMLText(b.DB(), nested(256)), kFailure);
    // Very deep input is refused as well.
    EXPECT_EQ(ImportXMLText(b.DB(), nested(100000)), kFailure);
}

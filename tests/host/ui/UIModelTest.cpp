// The host's user-interface model with implementations of the test's own:
// lazy tree expansion, synchronous selection, the pressing rules, dialogs
// left without an answer, feedback records, drag and drop.
#include "UIFixture.h"
#include "host/ui/Feedback.h"

#include <map>
#include <set>

using host::ui::ScriptedUser;

namespace {

// Implementation IDs registered in SetUp, one per test class.
constexpr ImplementationID kAdapterImpl = 0x7F0001, kMgrImpl = 0x7F0002, kObserverImpl = 0x7F0003,
                           kSourceImpl = 0x7F0004, kTargetImpl = 0x7F0005, kHandlerImpl = 0x7F0006;
// The tree, source and target boss IDs appear as class attributes in kLayout and must match it.
constexpr ClassID kTreeBoss = 0x7F0100, kSourceBoss = 0x7F0101, kTargetBoss = 0x7F0102,
                  kHandlerBoss = 0x7F0103;
// kRowText is the statictext in row resource 9001. The rest are the panel's ids in kLayout.
constexpr WidgetID kPanel = 0x7100, kTree = 0x7102, kDisabled = 0x7103, kHidden = 0x7104,
                   kButton = 0x7105, kSource = 0x7106, kTarget = 0x7107, kRowText = 0x7101;
constexpr PMFlavor kTestFlavor = 0x54455354; // 'TEST'

// A fixed hierarchy of paths; the test counts how often each node's children are asked for.
std::map<std::string, std::vector<std::string>> gChildren = {
    {"", {"a", "b"}}, {"a", {"a1", "a2"}}, {"a1", {"a1x"}}, {"a2", {}}, {"b", {}}, {"a1x", {}}};
// Keyed by path. GetNumChildren adds one for each call, so a test can see which nodes the tree
// asked for their children.
std::map<std::string, int> gCountCalls;
// One entry per selection-change notice, holding the selected paths joined by commas.
std::vector<std::string> gSelectionSeen;
// One entry per accepted drop: the x coordinate, the modifier keys, and whether a target handler
// held data.
std::vector<std::string> gDrops;

class PathNode : public NodeIDClass {
public:
    explicit PathNode(std::string p) : path(std::move(p)) {}
    int32 GetNodeType() const override { return 1; }
    // Orders by path string, so two separate nodes with the same path compare equal.
    int32 Compare(const NodeIDClass* o) const override {
        auto& other = static_cast<const PathNode*>(o)->path;
        return path < other ? -1 : path > other ? 1 : 0;
    }
    NodeIDClass* Clone() const override { return new PathNode(path); }
    // Nothing is persisted, so a stream round trip keeps no path.
    void Read(IPMStream*) override {}
    void Write(IPMStream*) const override {}
    std::string path;
};

std::string PathOf(const NodeID& n) {
    // Gives "?" when the NodeID holds no PathNode.
    return TreeNodePtr<PathNode>(n) ? TreeNodePtr<PathNode>(n)->path : "?";
}

class Adapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
public:
    explicit Adapter(IPMUnknown* boss) : CPMUnknown(boss) {}
    NodeID_rv GetRootNode() const override { return new PathNode(""); }
    NodeID_rv GetParentNode(const NodeID& n) const override {
        // Searches every parent list in ascending key order and returns the first parent that
        // lists the path. So "s", listed under both "a" and "b", reports "a". The root and unknown
        // paths give an empty NodeID.
        for (auto& [p, kids] : gChildren)
            for (auto& k : kids)
                if (k == PathOf(n))
                    return new PathNode(p);
        return NodeID();
    }
    int32 GetNumChildren(const NodeID& n) const override {
        ++gCountCalls[PathOf(n)];
        // operator[] adds an empty entry for an unknown path, which then reports zero children.
        return static_cast<int32>(gChildren[PathOf(n)].size());
    }
    NodeID_rv GetNthChild(const NodeID& n, const int32& i) const override {
        // Throws std::out_of_range when the index exceeds the child list.
        return new PathNode(gChildren[PathOf(n)].at(static_cast<size_t>(i)));
    }
    int32 GetChildIndex(const NodeID& p, const NodeID& n) const override {
        auto& kids = gChildren[PathOf(p)];
        auto it = std::find(kids.begin(), kids.end(), PathOf(n));
        // Gives -1 when the node is not among the parent's children.
        return it == kids.end() ? -1 : static_cast<int32>(it - kids.begin());
    }
    NodeID_rv GetGenericNodeID() const override { return new PathNode(""); }
};

class Mgr : public CTreeViewWidgetMgr {
public:
    explicit Mgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss) {}
    // The row style uses resource 9001, the row that kLayout defines with the kRowText statictext.
    void RegisterStyles() override { RegisterStyleWidget(2, 9001, 0); }
    bool16 ApplyDataToWidget(const NodeID& n, IPanelControlData* row, int32) const override {
        InterfacePtr<ITextControlData> text(row->FindWidget(kRowText), IID_ITEXTCONTROLDATA);
        PMString t(PathOf(n));
        // Not translatable, so the row shows the raw path that Rows and the tests compare against.
        t.SetTranslatable(kFalse);
        text->SetString(t);
        return kTrue;
    }
};

// Reads the selection at the moment it is told of a change.
class SelectionObserver : public CObserver {
public:
    explicit SelectionObserver(IPMUnknown* boss) : CObserver(boss) {}
    void AutoAttach() override {
        InterfacePtr<ISubject> s(this, IID_ISUBJECT);
        // Attaches to the boss's own subject on the tree view controller protocol. AutoDetach
        // removes exactly this attachment.
        s->AttachObserver(this, IID_ITREEVIEWCONTROLLER);
    }
    void AutoDetach() override {
        InterfacePtr<ISubject> s(this, IID_ISUBJECT);
        s->DetachObserver(this, IID_ITREEVIEWCONTROLLER);
    }
    void Update(ClassID change, ISubject*, PMIID, void*) override {
        // Any other change is ignored.
        if (change != kListSelectionChangedMessage)
            return;
        // The selection is read from the controller during the notice. gSelectionSeen therefore
        // shows whether the new selection was already in place when the observer was told.
        InterfacePtr<ITreeViewController> c(this, IID_ITREEVIEWCONTROLLER);
        NodeIDList sel;
        c->GetSelectedItems(sel);
        std::string seen;
        for (auto& n : sel)
            seen += (seen.empty() ? "" : ",") + PathOf(n);
        gSelectionSeen.push_back(seen);
    }
};

class Handler : public CDataExchangeHandlerFor {
public:
    // Only fixes the flavor. Everything else comes from the base handler.
    explicit Handler(IPMUnknown* boss) : CDataExchangeHandlerFor(boss, kTestFlavor) {}
};

class Source : public CDragDropSource {
public:
    explicit Source(IPMUnknown* boss) : CDragDropSource(boss) {}
    bool16 WillDrag(IEvent*) const override { return kTrue; }
    // Without a handler for kTestFlavor, no content is added and the drag fails.
    bool16 DoAddDragContent(IDragDropController* c) override {
        InterfacePtr<IDataExchangeHandler> h(c->QueryHandler(kTestFlavor));
        if (!h)
            return kFalse;
        c->SetSourceHandler(h);
        c->AddDragItem(1);
        c->AddFlavor(kTestFlavor);
        return kTrue;
    }
};

class Target : public CDragDropTarget {
public:
    explicit Target(IPMUnknown* boss) : CDragDropTarget(boss) {}
    DragDrop::TargetResponse CouldAcceptTypes(DataObjectIterator* it, const IDragDropSource*,
                                              const IDragDropController*) const override {
        // Accepts only when every dragged object offers kTestFlavor. The button at kButton has no
        // target at all.
        if (it->FlavorExistsWithPriorityInAllObjects(kTestFlavor) != DragDrop::kMatch)
            return kWontAcceptTargetResponse;
        return DragDrop::TargetResponse(DragDrop::kMatch, 1, 0, 1, 0);
    }
    ErrorCode ProcessDragDropCommand(IDragDropController* c, DragDrop::eCommandType type) override {
        // Only the drop command is processed. Any other command type, or a failed internalize,
        // returns kFailure and records nothing.
        if (type != DragDrop::kDropCommand ||
            c->InternalizeDrag(kTestFlavor, kTestFlavor) != kSuccess)
            return kFailure;
        InterfacePtr<IDataExchangeHandler> h(c->QueryTargetHandler());
        // The x coordinate is truncated to an int. A drop at (40,50) with kOptionKey is expected
        // to record "40,4,data".
        gDrops.push_back(std::to_string(int(c->GetDragMouseLocation().X().Value())) + "," +
                         std::to_string(c->GetModifierKeys()) + (h ? ",data" : ",none"));
        return kSuccess;
    }
};

template <class T> void Register(ImplementationID id) {
    host::Host::Get().Objects().RegisterImplementation(id, host::ImplementationRecord::Of<T>());
}

// The tree uses kTreeBoss. The plain buttons cover the disabled, hidden and pressable cases.
// Button 0x7109 sits in a disabled group. The list area's frame is 400 tall.
const char* kLayout = R"(<resources>
  <panel id="0x7100" title="Test panel">
    <tree id="0x7102" class="0x7F0100"/>
    <button id="0x7103" enabled="false"/>
    <button id="0x7104" visible="false"/>
    <button id="0x7105" text="Go"/>
    <button id="0x7106" class="0x7F0101"/>
    <button id="0x7107" class="0x7F0102"/>
    <group id="0x7108" enabled="false"><button id="0x7109"/></group>
    <password id="0x710A"/>
    <listarea id="0x710B" frame="0 0 100 400"/>
  </panel>
  <row rsrc="9001"><statictext id="0x7101"/></row>
</resources>)";

class ModelTest : public UITest {
protected:
    void SetUp() override {
        StartHost();
        Register<Adapter>(kAdapterImpl);
        Register<Mgr>(kMgrImpl);
        Register<SelectionObserver>(kObserverImpl);
        Register<Source>(kSourceImpl);
        Register<Target>(kTargetImpl);
        Register<Handler>(kHandlerImpl);
        auto& om = host::Host::Get().Objects();
        om.DefineBoss({kTreeBoss,
                       kInvalidClass,
                       "kTestTreeBoss",
                       {{IID_ITREEVIEWHIERARCHYADAPTER, kAdapterImpl},
                        {IID_ITREEVIEWWIDGETMGR, kMgrImpl},
                        {IID_IOBSERVER, kObserverImpl}}});
        om.DefineBoss(
            {kSourceBoss, kInvalidClass, "kTestSourceBoss", {{IID_IDRAGDROPSOURCE, kSourceImpl}}});
        om.DefineBoss(
            {kTargetBoss, kInvalidClass, "kTestTargetBoss", {{IID_IDRAGDROPTARGET, kTargetImpl}}});
        om.DefineBoss({kHandlerBoss,
                       kInvalidClass,
                       "kTestHandlerBoss",
                       {{IID_IDATAEXCHANGEHANDLER, kHandlerImpl}}});
        const char* texts[] = {kLayout, nullptr};
        std::string error;
        ASSERT_TRUE(host::ui::LoadViewResources(texts, &error)) << error;
        host::ui::AddPanel(host::ui::BuildWidget(host::ui::FindPanelView(kPanel)->root));
        // The globals are cleared per test, but gChildren is not, so tests that change it restore
        // it themselves.
        gCountCalls.clear();
        gSelectionSeen.clear();
        gDrops.clear();
    }
    host::ui::Widget* TreeWidget() { return fUser.Find(kTree); }
    ITreeViewMgr* TreeMgr() {
        // The tree manager face of the tree widget, cast from what HostFace returns.
        return static_cast<ITreeViewMgr*>(TreeWidget()->HostFace(IID_ITREEVIEWMGR));
    }
};

TEST_F(ModelTest, TreeExpandsLazilyAndReportsSelectionAtOnce) {
    // Showing the panel builds the tree's first level.
    ASSERT_TRUE(fUser.OpenPanel(kPanel));
    EXPECT_EQ(Rows(kTree), (std::vector<std::string>{"a", "b"}));
    // The shown rows are asked whether they have children; nothing deeper.
    EXPECT_EQ(gCountCalls, (std::map<std::string, int>{{"", 1}, {"a", 1}, {"b", 1}}));

    // Each tree level is indented by two more spaces in Rows.
    EXPECT_TRUE(fUser.ExpandRow(kTree, "a"));
    EXPECT_EQ(Rows(kTree), (std::vector<std::string>{"a", "  a1", "  a2", "b"}));
    // a1 is shown but not expanded, so its child a1x is never asked for its children.
    EXPECT_EQ(gCountCalls.count("a1x"), 0u);
    EXPECT_FALSE(fUser.ExpandRow(kTree, "b")); // nothing to expand
    // Drains the failure recorded by the refused expand, so later failure counts start clean.
    host::ui::TakeFailuresSince(0);

    // A path selects through collapsed rows, expanding on the way; the
    // observer already sees the new selection when it is told.
    EXPECT_TRUE(fUser.SelectRow(kTree, "a/a1/a1x"));
    // true adds "b" to the existing selection instead of replacing it.
    EXPECT_TRUE(fUser.SelectRow(kTree, "b", true));
    EXPECT_EQ(gSelectionSeen, (std::vector<std::string>{"a1x", "a1x,b"}));
    EXPECT_EQ(Str(fUser.SelectedRowsOf(kTree).at(1)), "b");

    // A deleted node leaves the selection, and the observer hears of it.
    TreeMgr()->BeforeNodeDeleted(new PathNode("a1x"));
    EXPECT_EQ(gSelectionSeen.back(), "b");
    TreeMgr()->ClearTree(kTrue);
    EXPECT_TRUE(Rows(kTree).empty());
    // Clearing the tree records ChangeRoot as its first tree view call.
    EXPECT_EQ(host::ui::TreeViewCalls(*TreeWidget()).front(), "ChangeRoot");
}

// A level longer than a view holds: the host fills the rows it shows and
// makes each further row when something asks for it, so every way of reading
// the tree still sees every row.
TEST_F(ModelTest, ALongLevelMakesItsFurtherRowsWhenAsked) {
    constexpr size_t kMany = 300;
    const auto saved = gChildren;
    // Restores gChildren at scope exit, even when an ASSERT returns early.
    struct Restore {
        const std::map<std::string, std::vector<std::string>>& saved;
        ~Restore() { gChildren = saved; }
    } restore{saved};
    for (size_t i = 0; i < kMany; ++i)
        gChildren["m"].push_back("m" + std::to_string(i));
    // "m" is appended after "a" and "b". So the rows read a, b, m, then m's children, and rows[3]
    // is "  m0".
    gChildren[""].push_back("m");
    for (const auto& kid : gChildren["m"])
        gChildren[kid];

    ASSERT_TRUE(fUser.OpenPanel(kPanel));
    ASSERT_TRUE(fUser.ExpandRow(kTree, "m"));
    // Every node is known, but not every row is made yet, and a node is
    // asked for its children only when its row is made.
    EXPECT_EQ(gCountCalls.count("m" + std::to_string(kMany - 1)), 0u);
    const int32 filled = fUser.CountsOf(kTree).fills;
    EXPECT_LT(filled, static_cast<int32>(kMany));
    EXPECT_LT(gCountCalls.size(), kMany);

    // The row of one node far down, asked for by the plug-in.
    const std::string far = "m" + std::to_string(kMany - 3);
    // Asking for a far node's widget makes its row on demand. Its children are therefore asked for
    // exactly once.
    InterfacePtr<IControlView> row(TreeMgr()->QueryWidgetFromNode(new PathNode(far)));
    ASSERT_TRUE(row);
    InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData> text(cells->FindWidget(kRowText), IID_ITEXTCONTROLDATA);
    EXPECT_EQ(Str(text->GetString()), far);
    EXPECT_EQ(gCountCalls[far], 1);

    // The tree's widget list holds a row for every shown node, in any order.
    auto* list = static_cast<IPanelControlData*>(TreeWidget()->HostFace(IID_IPANELCONTROLDATA));
    // a, b and m plus 300 children make 303 rows. Each one must be present once asked for, in any
    // order.
    ASSERT_EQ(list->Length(), static_cast<int32>(kMany + 3));
    std::set<std::string> texts;
    for (int32 i = 0; i < list->Length(); ++i) {
        InterfacePtr<IPanelControlData> r(list->GetWidget(i), IID_IPANELCONTROLDATA);
        InterfacePtr<ITextControlData> t(r->FindWidget(kRowText), IID_ITEXTCONTROLDATA);
        texts.insert(Str(t->GetString()));
    }
    EXPECT_EQ(texts.size(), kMany + 3);
    EXPECT_EQ(texts.count("m0") + texts.count(far) + texts.count("b"), 3u);
    // Each row was filled once, and "m" again when it opened.
    EXPECT_EQ(fUser.CountsOf(kTree).fills, static_cast<int32>(kMany + 4));

    // The scripted user's reading shows them in display order.
    std::vector<std::string> rows = Rows(kTree);
    ASSERT_EQ(rows.size(), kMany + 3);
    EXPECT_EQ(rows[3], "  m0");
    EXPECT_EQ(rows.back(), "  m" + std::to_string(kMany - 1));
}

// An item listed under two parents stands in the tree twice: the tree finds
// it where it is shown first, whichever place was made first, and forgets a
// place whose rows go.
TEST_F(ModelTest, ANodeShownTwiceIsFoundWhereItIsShownFirst) {
    const auto saved = gChildren;
    struct Restore {
        const std::map<std::string, std::vector<std::string>>& saved;
        ~Restore() { gChildren = saved; }
    } restore{saved};
    // "s" follows a1 and a2 under "a", is the only child of "b", and has the single leaf child s1.
    gChildren["a"].push_back("s");
    gChildren["b"] = {"s"};
    gChildren["s"] = {"s1"};
    gChildren["s1"];

    ASSERT_TRUE(fUser.OpenPanel(kPanel));
    // "b" is expanded first, so b's "s" row is made before a's. Even so, the first shown place is
    // the one under "a".
    ASSERT_TRUE(fUser.ExpandRow(kTree, "b"));
    ASSERT_TRUE(fUser.ExpandRow(kTree, "a"));
    // ExpandNode acts on the first shown place, which is under "a" per the rows expected next.
    TreeMgr()->ExpandNode(new PathNode("s"), kFalse);
    EXPECT_EQ(Rows(kTree),
              (std::vector<std::string>{"a", "  a1", "  a2", "  s", "    s1", "b", "  s"}));
    // Collapsing "a" drops its rows, so "s" is then found under "b".
    TreeMgr()->CollapseNode(new PathNode("a"), kFalse);
    TreeMgr()->ExpandNode(new PathNode("s"), kFalse);
    EXPECT_EQ(Rows(kTree), (std::vector<std::string>{"a", "b", "  s", "    s1"}));
    // Deleting "s" removes its row and its expanded state. "b" stays expanded.
    TreeMgr()->BeforeNodeDeleted(new PathNode("s"));
    EXPECT_EQ(Rows(kTree), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(TreeMgr()->IsNodeExpanded(new PathNode("s")));
    EXPECT_TRUE(TreeMgr()->IsNodeExpanded(new PathNode("b")));
}

TEST_F(ModelTest, PressingNeedsAnOpenEnabledVisibleWidget) {
    struct Case {
        WidgetID id;
        bool open;
        const char* error;
    };
    // The first case runs before any OpenPanel, so its panel is not open yet. The next case opens
    // it.
    const Case cases[] = {
        {kButton, false, "widget 0x7105 is in a panel that is not open"},
        {kButton, true, ""},
        {kDisabled, true, "widget 0x7103 is disabled"},
        {kHidden, true, "widget 0x7104 is hidden"},
        {0x7109, true, "widget 0x7109 is disabled"}, // its group is
        {0x7999, true, "no widget 0x7999 in any panel"},
    };
    for (const Case& c : cases) {
        if (c.open)
            fUser.OpenPanel(kPanel);
        bool ok = fUser.Press(c.id);
        EXPECT_EQ(ok, std::string(c.error).empty()) << std::hex << c.id;
        EXPECT_EQ(fUser.Error(), c.error);
    }
    // Five of the six cases fail and each records a failure. The successful press records none.
    EXPECT_EQ(host::ui::TakeFailuresSince(0).size(), 5u);
}

TEST_F(ModelTest, DialogsWithoutAnswersAreFailures) {
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IDialogMgr> mgr(app->QueryDialogMgr());
    // Resource 252 is the same ID that QueueDialogAnswer uses further down.
    RsrcSpec spec{PMLocaleId(), 0x149700, kViewRsrcType, 252, kTrue};
    {
        InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(spec, IDialog::kMovableModal));
        ASSERT_TRUE(dialog);
        dialog->Open();
        // With no queued answer, waiting returns with the dialog closed. It is logged as
        // "unanswered" and counted as one failure.
        dialog->WaitForDialog();
        EXPECT_FALSE(dialog->IsOpen());
    }
    EXPECT_EQ(host::ui::DialogLog().back().outcome, "unanswered");
    EXPECT_EQ(host::ui::TakeFailuresSince(0).size(), 1u);
    {
        // Nested bars: the second and third from now cancel at their own steps.
        host::ui::CancelProgressAtStep(1, 2);
        // Bar index 1 (inner) cancels at step 2, and bar index 2 (second) at step 1. So inner's
        // second Advance and second's first Advance report the cancellation, while outer never
        // does.
        host::ui::CancelProgressAtStep(2, 1);
        TaskProgressBar outer(PMString("Outer"), 2);
        outer.Advance();
        {
            TaskProgressBar inner(PMString(), 3);
            inner.Advance();
            EXPECT_FALSE(inner.WasCancelled());
            inner.Advance();
            EXPECT_TRUE(inner.WasCancelled());
        }
        TaskProgressBar second(PMString(), 2);
        EXPECT_FALSE(second.WasCancelled());
        second.Advance();
        EXPECT_TRUE(second.WasCancelled());
        EXPECT_FALSE(outer.WasCancelled());
    }
    // An answer nobody used is a failure too.
    host::ui::QueueDialogAnswer(252, [] {});
    // The answer queued for 252 went unused, so this reports one failure.
    host::ui::CheckAnswersUsed();
    EXPECT_EQ(host::ui::TakeFailuresSince(0).size(), 1u);
}

TEST_F(ModelTest, PasswordIsNeverPrinted) {
    fUser.OpenPanel(kPanel);
    EXPECT_TRUE(fUser.Type(0x710A, PMString("hunter2")));
    std::string state = host::ui::DescribeState();
    // The typed text must not appear anywhere in the described state. The field shows only as
    // filled.
    EXPECT_EQ(state.find("hunter2"), std::string::npos);
    EXPECT_NE(state.find("password 0x710A (filled)"), std::string::npos);
}

TEST_F(ModelTest, FeedbackIsRecorded) {
    {
        AcquireWaitCursor busy;
        // The cursor depth is 1 while busy is alive and back to 0 when the scope ends.
        EXPECT_EQ(host::ui::WaitCursorDepth(), 1);
        // The next bar cancels at step 2: the first Advance is not cancelled, the second is.
        host::ui::CancelNextProgressAtStep(2);
        TaskProgressBar bar(PMString("Loading"), 3);
        bar.Advance(PMString("one"));
        EXPECT_FALSE(bar.WasCancelled());
        bar.Advance(PMString("two"));
        EXPECT_TRUE(bar.WasCancelled());
    }
    EXPECT_EQ(host::ui::WaitCursorDepth(), 0);
    // The first bar's log entry holds the two steps advanced.
    EXPECT_EQ(host::ui::ProgressLog().at(0).steps.size(), 2u);
    {
        TaskProgressBar bar(PMString("Short"), 1);
        bar.Advance();
        bar.Advance(); // past its tasks: a fault of the caller
    }
    EXPECT_EQ(host::ui::TakeFailuresSince(0).size(), 1u);

    // URLs: http and https only, recorded, never through a shell.
    EXPECT_TRUE(host::ui::OpenURL(PMString("https://cms.example.com/x")));
    // A non-http scheme is refused.
    EXPECT_FALSE(host::ui::OpenURL(PMString("file:///etc/passwd")));
    EXPECT_FALSE(host::ui::OpenURL(PMString("http://x.example/a b;rm -rf")));
    // Only the https URL was accepted and recorded.
    EXPECT_EQ(host::ui::OpenedURLs().size(), 1u);

    // The folder chooser takes the scripted answer; without one it is a failure.
    SDKFolderChooser chooser;
    host::ui::QueueFolderChoice(IDFile("/tmp/chosen"));
    // Takes the queued folder choice.
    chooser.ShowDialog();
    EXPECT_TRUE(chooser.IsChosen());
    EXPECT_EQ(Str(chooser.GetPath()), "/tmp/chosen");
    // No choice is queued now, so the chooser reports nothing chosen and records one failure.
    chooser.ShowDialog();
    EXPECT_FALSE(chooser.IsChosen());
    EXPECT_EQ(host::ui::TakeFailuresSince(0).size(), 1u);
}

TEST_F(ModelTest, PanoramaStaysWithinItsContent) {
    host::ui::Widget* w = fUser.Find(0x710B);
    auto* pan = static_cast<IPanorama*>(w->HostFace(IID_IPANORAMA));
    ASSERT_NE(pan, nullptr);
    // 1000 units of content in a 400-tall frame allow 600 of scroll. ScrollBy(700) stops there,
    // and the negated offset reads -600.
    w->fPanoramaBounds = PMRect(0, 0, 100, 1000);
    pan->ScrollBy(PMPoint(0, 700));
    EXPECT_DOUBLE_EQ(pan->GetScrollOffset_neg().Y().Value(), -600.0);
    // Scrolling to a negated offset of 20 lies above the top and stops at 0.
    pan->ScrollTo_neg(PMPoint(0, 20));
    EXPECT_DOUBLE_EQ(pan->GetScrollOffset_neg().Y().Value(), 0.0);
    // Content shorter than the view never scrolls below its top.
    w->fPanoramaBounds = PMRect(0, 0, 100, 300);
    // 300 units of content in a 400-tall view leaves no scroll range, so the offset stays 0.
    pan->ScrollBy(PMPoint(0, 50));
    EXPECT_DOUBLE_EQ(pan->GetScrollOffset_neg().Y().Value(), 0.0);
}

TEST_F(ModelTest, DragAndDrop) {
    fUser.OpenPanel(kPanel);
    EXPECT_FALSE(fUser.Drag(kButton)); // nothing to drag there
    EXPECT_TRUE(fUser.Drag(kSource));
    EXPECT_FALSE(fUser.Hover(kButton).Accepts());
    EXPECT_TRUE(fUser.Hover(kTarget).Accepts());
    // Drops at (40,50) holding the option key. The target records the x coordinate, the key state
    // and its data.
    EXPECT_TRUE(fUser.Drop(kTarget, PMString(), PMPoint(40, 50), kOptionKey));
    EXPECT_EQ(gDrops, std::vector<std::string>{"40,4,data"});
    // A refused drop does nothing.
    EXPECT_TRUE(fUser.Drag(kSource));
    // The refused drop reports the target's refusal and adds nothing to gDrops.
    EXPECT_FALSE(fUser.Drop(kButton));
    EXPECT_EQ(fUser.Error(), "the target refuses the drop");
    EXPECT_EQ(gDrops.size(), 1u);
}

} // namespace

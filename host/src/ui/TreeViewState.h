// The rows of a tree-view widget: nodes from the plug-in's adapter, expanded
// lazily, each shown node with a row widget made by the plug-in's widget manager.
// As a real tree view makes the rows of what it shows, the host makes the
// first kRowsMadeAtOnce rows at once and any further row when something asks
// for it: the node's row, the shown rows, the tree widget's children, or a
// search of them for a widget ID a row holds.
#pragma once
#include "host/RecordLog.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widget.h"

#include <map>
#include <string>

namespace host::ui {

class TreeView {
public:
    explicit TreeView(Widget& owner) : fOwner(owner) {}
    // The index's order counts into the tree's own counter.
    TreeView(const TreeView&) = delete;
    TreeView& operator=(const TreeView&) = delete;

    struct Node {
        NodeID id;
        Node* parent = nullptr;
        int32 depth = 0;
        bool expanded = false;
        bool childrenKnown = false;
        bool hasChildren = false;
        Widget* row = nullptr; // a child widget of the tree
        size_t index = 0;      // its place among its parent's children
        bool indexed = false;  // in the index, else waiting to go in
        bool leaving = false;  // dropped while waiting
        std::vector<std::unique_ptr<Node>> children;
    };

    // ITreeViewMgr
    void ClearTree(bool16 clearRoot);
    // Builds the rows the first time the tree is shown, as the host does, or
    // draws those a closed panel's tree put off.
    void EnsureBuilt() {
        if (!fBuilt)
            ChangeRoot(kFalse);
        else
            DrawWaiting();
    }
    void ChangeRoot(bool16 keepSelection);
    void NodeChanged(const NodeID& node, bool16 recursive, int32 message);
    void BeforeNodeDeleted(const NodeID& node);
    void NodeDeleted(const NodeID& node);
    void NodeAdded(const NodeID& node);
    void ExpandNode(const NodeID& node, bool16 recursive);
    void CollapseNode(const NodeID& node, bool16 recursive);
    bool16 IsNodeExpanded(const NodeID& node) const;
    void ScrollToNode(const NodeID& node, int32 mode);
    // The node's row, made now when it was waiting.
    Widget* RowOf(const NodeID& node);
    // Rows of shown nodes the host made at once; the others wait until asked.
    static constexpr size_t kRowsMadeAtOnce = 64;
    // Makes every waiting row, in display order.
    void MakeWaitingRows();
    // Some shown node's row waits to be made.
    bool RowsWaiting() const { return (fRowsWaiting || fRootRowWaiting) && !fMakingRows; }
    // A row made so far holds a widget with the ID (so a waiting one may too).
    bool RowsHold(WidgetID id) const;

    // ITreeViewController
    const NodeIDList& Selection() const { return fSelection; }
    NodeIDList SelectionInDisplayOrder() const;
    int32 Select(const NodeID& node, bool16 notify, bool16 scroll);
    void Deselect(const NodeID& node, bool16 notify);
    void DeselectAll(bool16 notify);
    bool16 IsSelected(const NodeID& node) const;

    // Shown nodes in display order (the root is not shown), every row made.
    std::vector<Node*> ShownNodes();
    // The text a row shows.
    static PMString RowText(const Widget& row);
    // The picture a row's icon widget shows; 0 when it has none.
    static RsrcID RowIcon(const Widget& row);
    Node* FindShownByText(const PMString& text);
    // The node of the ID (the first in display order when several nodes
    // compare equal to it), found by its ID as the host's tree finds it.
    Node* Find(const NodeID& id) const;
    // Records of the calls made, for tests ("ChangeRoot", "ExpandNode <row>" ...).
    // The calls made on the tree, the newest kCallsKept kept (a tree that
    // lives as long as its panel would otherwise grow with every refresh).
    static constexpr size_t kCallsKept = 64;
    RecordLog<std::string>& Log() { return fLog; }
    const RecordLog<std::string>& Log() const { return fLog; }
    // Counts of the adapter's calls.
    int32 ChildCountCalls() const { return fChildCountCalls; }
    int32 NthChildCalls() const { return fNthChildCalls; }
    // How many times a row was given to the widget manager to fill.
    int32 FillCalls() const { return fFillCalls; }
    // How many node IDs the tree compared to find nodes by their IDs.
    int64 LookupComparisons() const { return fLookupComparisons; }
    // The answer Select gives next (once), for tests of the scroll branches.
    std::optional<int32> fNextSelectAnswer;
    bool fShowRoot = false;

private:
    ITreeViewHierarchyAdapter* Adapter() const;
    ITreeViewWidgetMgr* WidgetMgr() const;
    void EnsureStyles();
    // The panel or dialog holding the tree is open.
    bool OwnerShown() const;
    // Builds the rows a closed panel's root change put off.
    void BuildDeferred();
    // Makes the root's node (and row, when shown) and its children's rows.
    void BuildRoot(const NodeIDList& kept);
    void LoadChildren(Node& n);
    // The row goes at the given place among the tree widget's children (-1: last).
    void MakeRow(Node& n, int32 at = -1);
    // The root's row a closed panel put off, first among the rows.
    void MakeRootRow();
    // Makes the rows a closed panel put off, as many as the view shows at once.
    void DrawWaiting();
    void NoteRowIDs(const Widget& w);
    std::vector<Node*> NodesInDisplayOrder() const;
    void ApplyData(Node& n, int32 message);
    void DropRows(Node& n);
    void DropChildRows(Node& n);
    void RemoveNode(Node* n);
    void Collect(const Node& n, std::vector<Node*>& out) const;
    // Nodes come and go only through these, which keep the index.
    Node& AddChildNode(Node& parent, const NodeID& id);
    void DropChildren(Node& n);
    void DropRoot();
    // Takes the node and those below it out of the index; ForgetLeaving then
    // takes those that were still waiting off the waiting list.
    void Unindex(Node& n);
    void ForgetLeaving();
    void IndexWaiting() const;
    // a comes before b in display order.
    static bool ShownBefore(const Node* a, const Node* b);
    void Notify();
    // The node's row text for the log ("?" without a node).
    std::string Describe(Node* n);
    Widget* RowOf(Node* n);

    // Orders node IDs by type, then by the plug-in's comparison, counting
    // the comparisons.
    struct NodeIDLess {
        int64* count;
        bool operator()(const NodeID& a, const NodeID& b) const;
    };

    Widget& fOwner;
    std::unique_ptr<Node> fRoot;
    mutable int64 fLookupComparisons = 0;
    // Every node of the tree under its ID, IDs that compare equal sharing an
    // entry. Nodes made since the last look-up wait outside it, so that rows
    // shown without any look-up cost no ordering.
    mutable std::map<NodeID, std::vector<Node*>, NodeIDLess> fIndex{
        NodeIDLess{&fLookupComparisons}};
    mutable std::vector<Node*> fWaiting;
    size_t fWaitingLeaving = 0;
    NodeIDList fSelection;
    bool fStylesRegistered = false;
    bool fBuilt = false;
    bool fDeferred = false; // a root change waits for the panel to show
    size_t fRowsMade = 0;
    bool fRowsWaiting = false;    // a shown node may have no row yet
    bool fRootRowWaiting = false; // the root's row, put off in a closed panel
    bool fMakingRows = false;
    std::vector<WidgetID> fRowIDs; // the widget IDs the rows made hold
    RecordLog<std::string> fLog{kCallsKept};
    mutable int32 fChildCountCalls = 0;
    mutable int32 fNthChildCalls = 0;
    int32 fFillCalls = 0;
};

} // namespace host::ui

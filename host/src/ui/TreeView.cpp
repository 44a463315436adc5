/*
 * Models a tree view: Node records mirror what a plug-in's hierarchy adapter reports, and row
 * widgets are made through the plug-in's widget manager and filled by ApplyData. Work is lazy. A
 * closed panel defers the whole build, children are asked only when a node is expanded, and rows
 * past kRowsMadeAtOnce wait until something lists or looks up rows. Lookups by NodeID go through
 * fIndex, which new nodes reach only when IndexWaiting runs, so removal must also clear nodes
 * still in fWaiting. The plug-in's change notifications rebuild or trim subtrees, keep the
 * selection to nodes that still exist and broadcast when it shrinks.
 */
#include "TreeViewState.h"

#include "UIState.h"
#include "host/Host.h"
#include "host/ui/Events.h"

#include <algorithm>

// ListTreeViewAdapter: a root whose children are the list's rows.
NodeID_rv ListTreeViewAdapter::GetParentNode(const NodeID& node) const {
    // A flat list: the root has no parent, and every other node's parent is the root.
    NodeID root = GetRootNode();
    return node == root ? NodeID() : root;
}

int32 ListTreeViewAdapter::GetNumChildren(const NodeID& node) const {
    return node == GetRootNode() ? GetNumListItems() : 0;
}

NodeID_rv ListTreeViewAdapter::GetNthChild(const NodeID& node, const int32& nth) const {
    // Any node but the root, or an index outside the list, gives an empty NodeID.
    if (!(node == GetRootNode()) || nth < 0 || nth >= GetNumListItems())
        return NodeID();
    return GetNthListItem(nth);
}

int32 ListTreeViewAdapter::GetChildIndex(const NodeID& parent, const NodeID& node) const {
    if (!(parent == GetRootNode()))
        return -1;
    // Linear search; -1 when the node is not in the list or the parent is not the root.
    for (int32 i = 0, n = GetNumListItems(); i < n; ++i)
        if (GetNthListItem(i) == node)
            return i;
    return -1;
}

namespace host::ui {

ITreeViewHierarchyAdapter* TreeView::Adapter() const {
    return static_cast<ITreeViewHierarchyAdapter*>(
        fOwner.PlugInFace(IID_ITREEVIEWHIERARCHYADAPTER));
}

ITreeViewWidgetMgr* TreeView::WidgetMgr() const {
    return static_cast<ITreeViewWidgetMgr*>(fOwner.PlugInFace(IID_ITREEVIEWWIDGETMGR));
}

void TreeView::EnsureStyles() {
    // Styles are registered once per tree, before the first row is made.
    if (fStylesRegistered)
        return;
    fStylesRegistered = true;
    if (auto* mgr = WidgetMgr())
        mgr->RegisterStyles();
}

std::string TreeView::Describe(Node* n) {
    if (Widget* row = RowOf(n))
        return RowText(*row).GetUTF8String();
    return "?";
}

void TreeView::ClearTree(bool16 clearRoot) {
    fLog.push_back("ClearTree");
    if (fRoot)
        DropRows(*fRoot);
    // The rows always go. With clearRoot, or with no root at all, the whole model and its build
    // state are reset. Otherwise the root stays and its children are marked unknown. The selection
    // is emptied either way.
    if (clearRoot || !fRoot) {
        DropRoot();
        fBuilt = false;
        fDeferred = false;
    } else {
        DropChildren(*fRoot);
        fRoot->childrenKnown = false;
    }
    fSelection.clear();
}

void TreeView::DropChildRows(Node& n) {
    // Last made first: a row sits after its parent's and its elder siblings'
    // rows, and the owner finds the child it removes from the back.
    for (auto c = n.children.rbegin(); c != n.children.rend(); ++c)
        DropRows(**c);
}

void TreeView::DropRows(Node& n) {
    DropChildRows(n);
    if (n.row) {
        // fRowsMade goes down with each row removed, so the cap on rows made counts only live
        // rows.
        Retire(fOwner.RemoveChild(n.row));
        n.row = nullptr;
        --fRowsMade;
    }
}

void TreeView::ChangeRoot(bool16 keepSelection) {
    fLog.push_back("ChangeRoot");
    // The selection is copied before it is cleared. BuildRoot restores only the IDs it can still
    // find, and a deferred build restores none.
    NodeIDList kept = keepSelection ? fSelection : NodeIDList();
    if (fRoot)
        DropRows(*fRoot);
    DropRoot();
    fSelection.clear();
    // A tree in a closed panel asks its adapter nothing: the rows are built
    // when the panel is shown (EnsureBuilt), as the host draws them then, or
    // when the plug-in selects or expands one of its nodes.
    fBuilt = OwnerShown();
    // fBuilt and fDeferred are opposites here. BuildDeferred later flips them when the tree is
    // first needed.
    fDeferred = !fBuilt;
    if (fBuilt)
        BuildRoot(kept);
}

void TreeView::BuildRoot(const NodeIDList& kept) {
    ITreeViewHierarchyAdapter* adapter = Adapter();
    if (!adapter)
        return;
    EnsureStyles();
    DropRoot();
    NodeID rootID = adapter->GetRootNode();
    // An empty root ID leaves the tree empty, with no root node.
    if (!rootID)
        return;
    fRoot = std::make_unique<Node>();
    fRoot->id = rootID;
    // Depth -1 puts the root's children at depth 0, the unindented level.
    fRoot->depth = -1;
    fRoot->expanded = true;
    // The root goes into fWaiting like every new node, and is indexed on the first Find.
    fWaiting.push_back(fRoot.get());
    // The adapter's generic node stands for no item at all: an empty tree
    // shows no row for it.
    const bool rootRow = fShowRoot && !(fRoot->id == adapter->GetGenericNodeID());
    // A closed panel draws no row: a node the plug-in selects or expands
    // there is known, and its rows are drawn when the panel is shown.
    const bool shown = OwnerShown();
    // A root row owed while the panel is closed is made later by MakeRootRow.
    fRootRowWaiting = rootRow && !shown;
    if (rootRow && shown)
        MakeRow(*fRoot);
    LoadChildren(*fRoot);
    // The root's row learns only now whether it has children to show.
    if (rootRow && shown)
        ApplyData(*fRoot, 0);
    for (const auto& id : kept)
        if (Find(id))
            fSelection.push_back(id);
}

bool TreeView::OwnerShown() const {
    // A tree outside any panel or dialog (a test's own widget) counts as shown.
    Widget* top = fOwner.Root();
    return top == &fOwner || top->fWindowOpen;
}

void TreeView::LoadChildren(Node& n) {
    ITreeViewHierarchyAdapter* adapter = Adapter();
    if (!adapter)
        return;
    ++fChildCountCalls;
    // The count is asked before the old children go. A negative count reserves nothing and adds
    // nothing.
    int32 count = adapter->GetNumChildren(n.id);
    DropChildren(n);
    n.children.reserve(static_cast<size_t>(std::max<int32>(count, 0)));
    // Whether a child can expand is asked when its row is drawn (MakeRow),
    // its children only when it is expanded.
    for (int32 i = 0; i < count; ++i) {
        // Skipped positions and null children leave gaps, so a child's index is its position among
        // the kept children, not i.
        if (!adapter->ShouldAddNthChild(n.id, i))
            continue;
        ++fNthChildCalls;
        NodeID child = adapter->GetNthChild(n.id, i);
        if (!child)
            continue;
        AddChildNode(n, child);
    }
    n.childrenKnown = true;
    n.hasChildren = !n.children.empty();
    // A child's row is made now while the view shows it and has room, else
    // when the panel is shown or something asks for it.
    const bool shown = OwnerShown();
    for (auto& c : n.children) {
        // fRowsMade counts rows across the whole tree, so the cap is shared by all expansions.
        if (shown && fRowsMade < kRowsMadeAtOnce)
            MakeRow(*c);
        else
            fRowsWaiting = true;
    }
}

void TreeView::MakeRootRow() {
    if (!fRootRowWaiting || !fRoot)
        return;
    fRootRowWaiting = false;
    // The root's row goes at position 0 so it sits first among the owner's children.
    MakeRow(*fRoot, 0);
}

void TreeView::DrawWaiting() {
    // Unlike MakeWaitingRows, this pass stops at the cap and leaves fRowsWaiting set for the rest.
    if (!RowsWaiting())
        return;
    // fMakingRows keeps RowOf, called by plug-in code during filling, from making rows itself
    // mid-pass.
    fMakingRows = true;
    MakeRootRow();
    bool left = false;
    for (Node* n : NodesInDisplayOrder()) {
        if (n->row)
            continue;
        if (fRowsMade < kRowsMadeAtOnce)
            MakeRow(*n);
        else
            left = true;
    }
    fMakingRows = false;
    fRowsWaiting = left;
}

void TreeView::MakeWaitingRows() {
    if (!RowsWaiting())
        return;
    // Filling a row runs the plug-in, which may look through this tree's
    // widgets again: those see the rows made so far.
    fMakingRows = true;
    MakeRootRow();
    for (Node* n : NodesInDisplayOrder())
        if (!n->row && n != fRoot.get())
            MakeRow(*n);
    fMakingRows = false;
    fRowsWaiting = false;
}

bool TreeView::RowsHold(WidgetID id) const {
    return std::find(fRowIDs.begin(), fRowIDs.end(), id) != fRowIDs.end();
}

// Records every widget ID in the row's subtree once, duplicates skipped, so RowsHold can tell the
// rows' widgets apart.
void TreeView::NoteRowIDs(const Widget& w) {
    if (!RowsHold(w.ID()))
        fRowIDs.push_back(w.ID());
    for (const auto& c : w.ChildrenAsMade())
        NoteRowIDs(*c);
}

void TreeView::MakeRow(Node& n, int32 at) {
    ITreeViewWidgetMgr* mgr = WidgetMgr();
    std::unique_ptr<Widget> row;
    if (mgr) {
        RsrcID rsrc = 0;
        PluginID plugin = 0;
        if (mgr->GetStyleResource(mgr->GetWidgetTypeForNode(n.id), rsrc, plugin))
            row = CreateWidgetFromResource(rsrc);
    }
    // A resource that is missing or not a tree node is wrapped in a new tree node. Without any
    // resource the row gets a plain static-text child.
    if (!row || row->Kind() != WidgetKind::kTreeNode) {
        auto node = std::make_unique<Widget>(WidgetKind::kTreeNode, kInvalidWidgetID);
        if (row)
            node->AddChild(std::move(row));
        else
            node->AddChild(std::make_unique<Widget>(WidgetKind::kStaticText, kInvalidWidgetID));
        row = std::move(node);
    }
    // An expander is inserted as the first child if the row has none.
    if (!row->Find(kTreeNodeExpanderWidgetID))
        row->AddChild(std::make_unique<Widget>(WidgetKind::kExpander, kTreeNodeExpanderWidgetID),
                      0);
    auto* data = static_cast<ITreeNodeIDData*>(row->HostFace(IID_ITREENODEIDDATA));
    data->Set(n.id);
    // The host asks only about the rows it draws: whether this one can
    // expand, unless its children are known.
    if (n.childrenKnown) {
        n.hasChildren = !n.children.empty();
    } else if (ITreeViewHierarchyAdapter* adapter = Adapter()) {
        ++fChildCountCalls;
        n.hasChildren = adapter->GetNumChildren(n.id) > 0;
    }
    n.row = fOwner.AddChild(std::move(row), at);
    ++fRowsMade;
    // The row's widgets are attached before the first ApplyData, so they can react to it.
    n.row->AutoAttachAll();
    ApplyData(n, 0);
    NoteRowIDs(*n.row);
}

void TreeView::ApplyData(Node& n, int32 message) {
    if (!n.row)
        return;
    if (Widget* exp = n.row->Find(kTreeNodeExpanderWidgetID, 1))
        exp->SetVisible(n.hasChildren);
    if (ITreeViewWidgetMgr* mgr = WidgetMgr()) {
        auto* panel = static_cast<IPanelControlData*>(n.row->HostFace(IID_IPANELCONTROLDATA));
        ++fFillCalls;
        mgr->ApplyDataToWidget(n.id, panel, message);
    }
}

bool TreeView::NodeIDLess::operator()(const NodeID& a, const NodeID& b) const {
    // Every comparison bumps *count. Nodes order by type first, then by the NodeID's own Compare.
    ++*count;
    const NodeType ta = a->GetNodeType(), tb = b->GetNodeType();
    if (ta != tb)
        return ta < tb;
    return a->Compare(b.Get()) < 0;
}

TreeView::Node& TreeView::AddChildNode(Node& parent, const NodeID& id) {
    auto c = std::make_unique<Node>();
    c->id = id;
    c->parent = &parent;
    c->depth = parent.depth + 1;
    // index is the node's position among its siblings; ShownBefore orders by it.
    c->index = parent.children.size();
    Node& added = *c;
    parent.children.push_back(std::move(c));
    fWaiting.push_back(&added);
    return added;
}

void TreeView::IndexWaiting() const {
    for (Node* n : fWaiting) {
        // One ID may map to several nodes when the same item appears in more than one place.
        fIndex[n->id].push_back(n);
        n->indexed = true;
    }
    fWaiting.clear();
}

void TreeView::Unindex(Node& n) {
    // Children go first. A node still in fWaiting is only flagged and counted; ForgetLeaving then
    // removes all of them in one pass, so fWaiting keeps no pointers to freed nodes.
    for (auto& c : n.children)
        Unindex(*c);
    if (!n.indexed) {
        n.leaving = true;
        ++fWaitingLeaving;
        return;
    }
    auto it = fIndex.find(n.id);
    if (it == fIndex.end())
        return;
    std::erase(it->second, &n);
    if (it->second.empty())
        fIndex.erase(it);
}

void TreeView::ForgetLeaving() {
    if (fWaitingLeaving == 0)
        return;
    std::erase_if(fWaiting, [](const Node* n) { return n->leaving; });
    fWaitingLeaving = 0;
}

void TreeView::DropChildren(Node& n) {
    // Every node below is taken out of fIndex and fWaiting before it is freed.
    for (auto& c : n.children)
        Unindex(*c);
    ForgetLeaving();
    n.children.clear();
}

void TreeView::DropRoot() {
    // Every node is below the root.
    fRootRowWaiting = false;
    // The whole index goes because every node sits below the root.
    fIndex.clear();
    fWaiting.clear();
    fWaitingLeaving = 0;
    fRoot.reset();
}

// Compares the two ancestor paths from the root down. With a under x (index 2) and b under y
// (index 0), both x and y children of the root, the paths part at x and y, and 2 < 0 is false, so
// b comes first. An ancestor comes before its descendants.
bool TreeView::ShownBefore(const Node* a, const Node* b) {
    std::vector<const Node*> above, aboveB;
    for (const Node* p = a; p; p = p->parent)
        above.push_back(p);
    for (const Node* p = b; p; p = p->parent)
        aboveB.push_back(p);
    // From the root down to where the two paths part.
    auto x = above.rbegin(), y = aboveB.rbegin();
    while (x != above.rend() && y != aboveB.rend() && *x == *y)
        ++x, ++y;
    if (y == aboveB.rend())
        return false; // the same node, or b holds a
    if (x == above.rend())
        return true; // a holds b
    return (*x)->index < (*y)->index;
}

TreeView::Node* TreeView::Find(const NodeID& id) const {
    if (!fRoot || !id)
        return nullptr;
    IndexWaiting();
    auto it = fIndex.find(id);
    if (it == fIndex.end())
        return nullptr;
    // The same item may stand in several places; the first one shown wins,
    // as a walk of the rows would find it.
    return *std::min_element(it->second.begin(), it->second.end(), ShownBefore);
}

void TreeView::NodeChanged(const NodeID& node, bool16 recursive, int32 message) {
    Node* n = Find(node);
    fLog.push_back(std::string("NodeChanged ") + Describe(n) + (recursive ? " recursive" : ""));
    if (!n)
        return;
    n->id = node; // the plug-in may hand in a fresher copy
    // An expanded node, or the root, reloads its children and rows. The selection is then cut to
    // nodes that still exist, with a broadcast if it shrank.
    if (recursive && (n->expanded || n == fRoot.get())) {
        NodeIDList kept = fSelection;
        DropChildRows(*n);
        LoadChildren(*n);
        std::erase_if(fSelection, [&](const NodeID& s) { return !Find(s); });
        if (fSelection.size() != kept.size())
            Notify();
    } else if (recursive) {
        // A collapsed node forgets its children. Its expander is re-asked only if it has a row; a
        // rowless node is asked when its row is made.
        DropChildRows(*n);
        DropChildren(*n);
        n->childrenKnown = false;
        // A node without a row is asked when its row is made.
        ITreeViewHierarchyAdapter* adapter = Adapter();
        if (n->row && adapter) {
            ++fChildCountCalls;
            n->hasChildren = adapter->GetNumChildren(n->id) > 0;
        }
    }
    ApplyData(*n, message);
}

void TreeView::BeforeNodeDeleted(const NodeID& node) {
    Node* n = Find(node);
    fLog.push_back("BeforeNodeDeleted " + Describe(n));
    // The root is never removed this way.
    if (!n || n == fRoot.get())
        return;
    RemoveNode(n);
}

void TreeView::RemoveNode(Node* n) {
    bool selectionChanged = false;
    // True for selection entries at or below n.
    auto inside = [&](const NodeID& s) {
        for (Node* f = Find(s); f; f = f->parent)
            if (f == n)
                return true;
        return false;
    };
    size_t before = fSelection.size();
    std::erase_if(fSelection, inside);
    selectionChanged = before != fSelection.size();
    DropRows(*n);
    Node* parent = n->parent;
    Unindex(*n);
    ForgetLeaving();
    std::erase_if(parent->children, [&](const std::unique_ptr<Node>& c) { return c.get() == n; });
    // The remaining siblings are renumbered so ShownBefore stays right. parent is never null,
    // since the root is excluded.
    for (size_t i = 0; i < parent->children.size(); ++i)
        parent->children[i]->index = i;
    parent->hasChildren = !parent->children.empty();
    ApplyData(*parent, 0);
    if (selectionChanged)
        Notify();
}

void TreeView::NodeDeleted(const NodeID& node) {
    Node* n = Find(node);
    fLog.push_back("NodeDeleted " + Describe(n));
    if (n && n != fRoot.get())
        RemoveNode(n);
}

void TreeView::NodeAdded(const NodeID& node) {
    fLog.push_back("NodeAdded");
    ITreeViewHierarchyAdapter* adapter = Adapter();
    if (!adapter)
        return;
    // The adapter names the new node's parent; an unknown parent means nothing shown changes.
    Node* parent = Find(adapter->GetParentNode(node));
    if (!parent)
        return;
    // An expanded parent, or the root, reloads all its children. A collapsed parent only becomes
    // expandable, and its children are asked when it opens.
    if (parent->expanded || parent == fRoot.get()) {
        DropChildRows(*parent);
        LoadChildren(*parent);
    } else {
        parent->hasChildren = true;
    }
    ApplyData(*parent, 0);
}

void TreeView::BuildDeferred() {
    if (!fDeferred)
        return;
    fDeferred = false;
    fBuilt = true;
    BuildRoot(NodeIDList());
}

void TreeView::ExpandNode(const NodeID& node, bool16 recursive) {
    // Building first lets a plug-in expand nodes in a tree whose panel is still closed.
    BuildDeferred();
    Node* n = Find(node);
    fLog.push_back("ExpandNode " + Describe(n));
    if (!n)
        return;
    if (!n->expanded) {
        n->expanded = true;
        // Children are reloaded when unknown or empty, so a node that gained children since it was
        // last asked shows them.
        if (!n->childrenKnown || n->children.empty())
            LoadChildren(*n);
        ApplyData(*n, 0);
    }
    if (recursive)
        for (size_t i = 0; i < n->children.size(); ++i)
            ExpandNode(n->children[i]->id, kTrue);
}

void TreeView::CollapseNode(const NodeID& node, bool16 recursive) {
    Node* n = Find(node);
    fLog.push_back("CollapseNode " + Describe(n));
    // The root cannot be collapsed.
    if (!n || n == fRoot.get())
        return;
    n->expanded = false;
    // Rows of a collapsed node go; the host asks again when it is re-expanded.
    size_t before = fSelection.size();
    // Drops selection entries strictly below n: some node on the entry's path has n as its parent.
    std::erase_if(fSelection, [&](const NodeID& s) {
        for (Node* f = Find(s); f; f = f->parent)
            if (f->parent == n)
                return true;
        return false;
    });
    DropChildRows(*n);
    DropChildren(*n);
    n->childrenKnown = false;
    (void)recursive;
    ApplyData(*n, 0);
    if (before != fSelection.size())
        Notify();
}

bool16 TreeView::IsNodeExpanded(const NodeID& node) const {
    Node* n = Find(node);
    return n && n->expanded;
}

void TreeView::ScrollToNode(const NodeID& node, int32 mode) {
    fLog.push_back("ScrollToNode " + Describe(Find(node)) + " " + std::to_string(mode));
}

Widget* TreeView::RowOf(const NodeID& node) {
    return RowOf(Find(node));
}

Widget* TreeView::RowOf(Node* n) {
    if (!n)
        return nullptr;
    // A shown node waiting for its row gets it (the root's row is made with
    // the root, when its panel is shown, or not at all).
    if (!n->row && !fMakingRows) {
        if (n == fRoot.get())
            MakeRootRow();
        else
            MakeRow(*n);
    }
    return n->row;
}

// Preorder, descending only into expanded nodes, which is the order rows appear on screen.
void TreeView::Collect(const Node& n, std::vector<Node*>& out) const {
    for (const auto& c : n.children) {
        out.push_back(c.get());
        if (c->expanded)
            Collect(*c, out);
    }
}

std::vector<TreeView::Node*> TreeView::ShownNodes() {
    // Every waiting row is made first, ignoring the cap, so callers can read every shown row.
    MakeWaitingRows();
    return NodesInDisplayOrder();
}

std::vector<TreeView::Node*> TreeView::NodesInDisplayOrder() const {
    std::vector<Node*> out;
    if (!fRoot)
        return out;
    if (fRoot->row)
        out.push_back(fRoot.get());
    Collect(*fRoot, out);
    return out;
}

// Returns the first non-empty static or edit text, searching nested panels depth-first; empty when
// there is none.
PMString TreeView::RowText(const Widget& row) {
    for (const auto& c : row.Children()) {
        if ((c->Kind() == WidgetKind::kStaticText || c->Kind() == WidgetKind::kEditText) &&
            !c->Text().IsEmpty())
            return c->DisplayText();
        if (c->Kind() == WidgetKind::kPanel) {
            PMString inner = RowText(*c);
            if (!inner.IsEmpty())
                return inner;
        }
    }
    return PMString();
}

// Same search as RowText, for the first non-zero picture ID.
RsrcID TreeView::RowIcon(const Widget& row) {
    for (const auto& c : row.Children()) {
        if (c->Kind() == WidgetKind::kPicture && c->PictureID() != 0)
            return c->PictureID();
        if (c->Kind() == WidgetKind::kPanel)
            if (RsrcID inner = RowIcon(*c))
                return inner;
    }
    return 0;
}

TreeView::Node* TreeView::FindShownByText(const PMString& text) {
    for (Node* n : ShownNodes())
        if (n->row && RowText(*n->row) == text)
            return n;
    return nullptr;
}

NodeIDList TreeView::SelectionInDisplayOrder() const {
    NodeIDList out;
    for (Node* n : NodesInDisplayOrder())
        if (IsSelected(n->id))
            out.push_back(n->id);
    return out;
}

void TreeView::Notify() {
    fOwner.Broadcast(kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER);
}

int32 TreeView::Select(const NodeID& node, bool16 notify, bool16 scroll) {
    // A scripted answer is used up by each call, even when the node is not found. It replaces the
    // return value only when the node is selected.
    std::optional<int32> scripted = std::exchange(fNextSelectAnswer, std::nullopt);
    BuildDeferred();
    Node* n = Find(node);
    if (!n)
        return ITreeViewController::kNotSelectable;
    // Selecting a node opens the nodes above it, as the host does.
    for (Node* p = n->parent; p && p != fRoot.get(); p = p->parent)
        if (!p->expanded)
            ExpandNode(p->id, kFalse);
    // Selecting a node that is already selected neither adds a duplicate nor notifies.
    if (!IsSelected(node)) {
        fSelection.push_back(node);
        if (notify)
            Notify();
    }
    if (scripted)
        return *scripted;
    return scroll ? ITreeViewController::kSelectedAndScrolled : ITreeViewController::kSelected;
}

void TreeView::Deselect(const NodeID& node, bool16 notify) {
    size_t before = fSelection.size();
    std::erase_if(fSelection, [&](const NodeID& s) { return s == node; });
    if (notify && before != fSelection.size())
        Notify();
}

void TreeView::DeselectAll(bool16 notify) {
    bool had = !fSelection.empty();
    fSelection.clear();
    if (notify && had)
        Notify();
}

bool16 TreeView::IsSelected(const NodeID& node) const {
    return std::any_of(fSelection.begin(), fSelection.end(),
                       [&](const NodeID& s) { return s == node; });
}

} // namespace host::ui

namespace host::ui {

namespace {

// The host's default handling of a tree row's events.
class TreeNodeEventHandler : public CEventHandler {
public:
    explicit TreeNodeEventHandler(IPMUnknown* boss) : CEventHandler(boss) {}

    bool16 ButtonDblClk(IEvent*) override {
        Widget* row = Row();
        Widget* tree = row ? row->Enclosing(WidgetKind::kTreeView) : nullptr;
        if (!tree || !tree->Tree())
            return kFalse;
        auto* data = static_cast<ITreeNodeIDData*>(row->HostFace(IID_ITREENODEIDDATA));
        NodeID node = data->Get();
        TreeView& view = *tree->Tree();
        TreeView::Node* n = view.Find(node);
        // Returning false for a node without children lets the event go on to the outer handlers.
        if (!n || !n->hasChildren)
            return kFalse;
        if (view.IsNodeExpanded(node))
            view.CollapseNode(node, kFalse);
        else
            view.ExpandNode(node, kFalse);
        return kTrue;
    }

    // Right-button-up is logged with the row's text and always counts as handled.
    bool16 RButtonUp(IEvent*) override {
        Widget* row = Row();
        Widget* tree = row ? row->Enclosing(WidgetKind::kTreeView) : nullptr;
        if (tree && tree->Tree())
            tree->Tree()->Log().push_back("RButtonUp " + TreeView::RowText(*row).GetUTF8String());
        return kTrue;
    }

private:
    Widget* Row() const {
        Widget* w = Widget::From(Boss());
        if (!w)
            return nullptr;
        // The handler's boss may be the row itself or a widget inside it.
        return w->Kind() == WidgetKind::kTreeNode ? w : w->Enclosing(WidgetKind::kTreeNode);
    }
};

} // namespace

void RegisterTreeViewImplementations() {
    host::ObjectModel& om = host::Host::Get().Objects();
    // Registers only once, however often it is called.
    if (om.FindImplementation(kTreeNodeEventHandlerImpl))
        return;
    om.RegisterImplementation(kTreeNodeEventHandlerImpl,
                              host::ImplementationRecord::Of<TreeNodeEventHandler>());
}

} // namespace host::ui

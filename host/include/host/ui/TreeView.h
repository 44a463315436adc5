// Tree views: the plug-in supplies the node IDs, the hierarchy adapter and the
// widget manager; the host keeps the rows, expands them lazily (it asks the
// adapter for a node's children only when the node is shown or expanded) and
// reports selection changes to observers at once.
#pragma once
#include "host/CPMUnknown.h"
#include "host/IPMStream.h"
#include "host/ui/Widgets.h"

#include <map>
#include <memory>
#include <vector>

// One node's identity, written by the plug-in.
class NodeIDClass {
public:
    virtual ~NodeIDClass() = default;
    virtual int32 GetNodeType() const = 0;
    // -1, 0 or 1; called only with a node of the same type.
    virtual int32 Compare(const NodeIDClass* other) const = 0;
    virtual NodeIDClass* Clone() const = 0;
    virtual void Read(IPMStream* stream) = 0;
    virtual void Write(IPMStream* stream) const = 0;
};

// A shared handle on a node's identity; null when it names no node.
class NodeID {
public:
    NodeID() = default;
    NodeID(NodeIDClass* owned) : fNode(owned) {} // NOLINT: the SDK converts implicitly
    // A node made together with its count (one allocation).
    explicit NodeID(std::shared_ptr<NodeIDClass> node) : fNode(std::move(node)) {}
    NodeIDClass* Get() const { return fNode.get(); }
    NodeIDClass* operator->() const { return fNode.get(); }
    bool16 IsValid() const { return fNode != nullptr; }
    explicit operator bool() const { return fNode != nullptr; }
    friend bool operator==(const NodeID& a, const NodeID& b) {
        if (!a.fNode || !b.fNode)
            return !a.fNode && !b.fNode;
        return a.fNode->GetNodeType() == b.fNode->GetNodeType() &&
               a.fNode->Compare(b.fNode.get()) == 0;
    }

private:
    std::shared_ptr<NodeIDClass> fNode;
};
using NodeID_rv = NodeID;
using NodeIDList = std::vector<NodeID>;
using NodeType = int32;

// The plug-in's node class behind a NodeID, or null when it is of another class.
template <class T> class TreeNodePtr {
public:
    explicit TreeNodePtr(const NodeID& node) : fNode(dynamic_cast<T*>(node.Get())) {}
    T* operator->() const { return fNode; }
    T* get() const { return fNode; }
    explicit operator bool() const { return fNode != nullptr; }

private:
    T* fNode;
};

class ITreeViewHierarchyAdapter : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITREEVIEWHIERARCHYADAPTER };
    virtual NodeID_rv GetRootNode() const = 0;
    virtual NodeID_rv GetParentNode(const NodeID& node) const = 0;
    virtual int32 GetNumChildren(const NodeID& node) const = 0;
    virtual NodeID_rv GetNthChild(const NodeID& node, const int32& nth) const = 0;
    virtual int32 GetChildIndex(const NodeID& parent, const NodeID& node) const = 0;
    virtual NodeID_rv GetGenericNodeID() const = 0;
    virtual bool16 ShouldAddNthChild(const NodeID&, const int32&) const { return kTrue; }
};

// Adapter of a one-level list: a root and its rows.
class ListTreeViewAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
public:
    explicit ListTreeViewAdapter(IPMUnknown* boss) : CPMUnknown<ITreeViewHierarchyAdapter>(boss) {}
    virtual int32 GetNumListItems() const = 0;
    virtual NodeID_rv GetNthListItem(const int32& nth) const = 0;

    NodeID_rv GetParentNode(const NodeID& node) const override;
    int32 GetNumChildren(const NodeID& node) const override;
    NodeID_rv GetNthChild(const NodeID& node, const int32& nth) const override;
    int32 GetChildIndex(const NodeID& parent, const NodeID& node) const override;
    NodeID_rv GetGenericNodeID() const override { return GetRootNode(); }
};

class ITreeViewWidgetMgr : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITREEVIEWWIDGETMGR };
    virtual void RegisterStyles() = 0;
    // The style (registered by RegisterStyles) of the node's row.
    virtual WidgetID GetWidgetTypeForNode(const NodeID& node) const = 0;
    // Fills the row's widgets from the node; message tells why (0 new row).
    virtual bool16 ApplyDataToWidget(const NodeID& node, IPanelControlData* widgetList,
                                     int32 message) const = 0;
    virtual PMReal GetIndentForNode(const NodeID& node) const = 0;
    virtual void RegisterStyleWidget(WidgetID style, RsrcID rsrc, PluginID plugin) = 0;
    // The row resource registered for a style; false when none.
    virtual bool16 GetStyleResource(WidgetID style, RsrcID& rsrc, PluginID& plugin) const = 0;
};

class CTreeViewWidgetMgr : public CPMUnknown<ITreeViewWidgetMgr> {
public:
    explicit CTreeViewWidgetMgr(IPMUnknown* boss, int32 options = 0)
        : CPMUnknown<ITreeViewWidgetMgr>(boss), fOptions(options) {}
    void RegisterStyles() override {}
    WidgetID GetWidgetTypeForNode(const NodeID&) const override {
        return fStyles.empty() ? kInvalidWidgetID : fStyles.begin()->first;
    }
    bool16 ApplyDataToWidget(const NodeID&, IPanelControlData*, int32) const override {
        return kTrue;
    }
    PMReal GetIndentForNode(const NodeID&) const override { return 0.0; }
    void RegisterStyleWidget(WidgetID style, RsrcID rsrc, PluginID plugin) override {
        fStyles[style] = {rsrc, plugin};
    }
    bool16 GetStyleResource(WidgetID style, RsrcID& rsrc, PluginID& plugin) const override {
        auto it = fStyles.find(style);
        if (it == fStyles.end())
            return kFalse;
        rsrc = it->second.first;
        plugin = it->second.second;
        return kTrue;
    }
    int32 GetOptions() const { return fOptions; }

private:
    int32 fOptions;
    std::map<WidgetID, std::pair<RsrcID, PluginID>> fStyles;
};

// The rows the host shows. Every call is recorded for tests.
class ITreeViewMgr : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITREEVIEWMGR };
    // Drops every row (and with the flag the root too).
    virtual void ClearTree(bool16 clearRoot = kTrue) = 0;
    // Rebuilds the rows from the adapter's root; the selection goes unless kept.
    virtual void ChangeRoot(bool16 keepSelection = kFalse) = 0;
    // Re-applies the node's data (and its children's, and re-reads its children
    // when recursive).
    virtual void NodeChanged(const NodeID& node, bool16 recursive = kFalse, int32 message = 0) = 0;
    virtual void BeforeNodeDeleted(const NodeID& node) = 0;
    virtual void NodeDeleted(const NodeID& node) = 0;
    virtual void NodeAdded(const NodeID& node) = 0;
    virtual void ExpandNode(const NodeID& node, bool16 recursive = kFalse) = 0;
    virtual void CollapseNode(const NodeID& node, bool16 recursive = kFalse) = 0;
    virtual bool16 IsNodeExpanded(const NodeID& node) const = 0;
    virtual void ScrollToNode(const NodeID& node, int32 mode = 2) = 0;
    // The row widget of a shown node (a reference added), or null.
    virtual IControlView* QueryWidgetFromNode(const NodeID& node) const = 0;
};

// Selection of a tree. Changes broadcast kListSelectionChangedMessage on the
// protocol IID_ITREEVIEWCONTROLLER of the tree widget's subject, synchronously.
class ITreeViewController : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITREEVIEWCONTROLLER };
    enum SelectResult { kSelected = 0, kNotSelectable = 1, kSelectedAndScrolled = 2 };
    virtual void GetSelectedItems(NodeIDList& out) const = 0;
    virtual void GetSelectedItemsDisplayOrdered(NodeIDList& out) const = 0;
    virtual int32 Select(const NodeID& node, bool16 notify = kTrue, bool16 scrollTo = kTrue) = 0;
    virtual void Deselect(const NodeID& node, bool16 notify = kTrue) = 0;
    virtual void DeselectAll(bool16 notify = kTrue, bool16 invalidate = kTrue) = 0;
    virtual bool16 IsSelected(const NodeID& node) const = 0;
};

// The host's own event handler of a tree row, which a row's boss can keep
// under an interface of its own so that the plug-in's handler passes events
// on to it: a click selects the row, a double click expands or collapses it,
// a right-button-up is recorded in the tree's log.
enum TreeViewImplementationID : ImplementationID {
    kTreeNodeEventHandlerImpl = 0x2F010,
};
namespace host::ui {
// Registers the host's tree-view implementations (done when the UI starts).
void RegisterTreeViewImplementations();
} // namespace host::ui

// The node a row widget shows.
class ITreeNodeIDData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITREENODEIDDATA };
    virtual NodeID_rv Get() const = 0;
    virtual void Set(const NodeID& node) = 0;
};

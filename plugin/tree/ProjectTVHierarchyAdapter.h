// Tells the host's tree view the shape of a server-item tree, from the model
// on the same boss; asking it for a node's children makes the model load them.
#pragma once
#include "host/CPMUnknown.h"
#include "host/ui/TreeView.h"

class ProjectTVHierarchyAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
public:
    explicit ProjectTVHierarchyAdapter(IPMUnknown* boss)
        : CPMUnknown<ITreeViewHierarchyAdapter>(boss) {}
    NodeID_rv GetRootNode() const override;
    NodeID_rv GetParentNode(const NodeID& node) const override;
    int32 GetNumChildren(const NodeID& node) const override;
    bool16 ShouldAddNthChild(const NodeID&, const int32&) const override { return kTrue; }
    NodeID_rv GetNthChild(const NodeID& node, const int32& nth) const override;
    int32 GetChildIndex(const NodeID& parent, const NodeID& node) const override;
    NodeID_rv GetGenericNodeID() const override;
};

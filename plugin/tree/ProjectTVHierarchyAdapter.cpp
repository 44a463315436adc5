#include "ProjectTVHierarchyAdapter.h"

#include "IProjectTVDataModel.h"
#include "LayonixID.h"
#include "ProjectTVNodeID.h"

// The host's invalid node ID.
static const NodeID kInvalidNodeID;

NodeID_rv ProjectTVHierarchyAdapter::GetRootNode() const {
    InterfacePtr<IProjectTVDataModel> model(this, IID_IPROJECTTVDATAMODEL);
    return ProjectTVNodeID::Create(model ? model->GetRootItemID() : PMString());
}

NodeID_rv ProjectTVHierarchyAdapter::GetParentNode(const NodeID& node) const {
    PMString id;
    if (!ProjectTVNodeID::IDOf(node, id))
        return kInvalidNodeID;
    InterfacePtr<IProjectTVDataModel> model(this, IID_IPROJECTTVDATAMODEL);
    if (!model || id == model->GetRootItemID())
        return kInvalidNodeID;
    return ProjectTVNodeID::Create(model->GetParentItemID(id));
}

// The host asks the two below for every row it shows: they read the node's
// item ID in place.
int32 ProjectTVHierarchyAdapter::GetNumChildren(const NodeID& node) const {
    const PMString* id = ProjectTVNodeID::IDIn(node);
    if (!id)
        return 0;
    InterfacePtr<IProjectTVDataModel> model(this, IID_IPROJECTTVDATAMODEL);
    // The first count of a node whose children are not loaded loads them.
    return model ? model->GetChildCount(*id) : 0;
}

NodeID_rv ProjectTVHierarchyAdapter::GetNthChild(const NodeID& node, const int32& nth) const {
    const PMString* id = ProjectTVNodeID::IDIn(node);
    if (!id)
        return kInvalidNodeID;
    InterfacePtr<IProjectTVDataModel> model(this, IID_IPROJECTTVDATAMODEL);
    if (!model)
        return kInvalidNodeID;
    // A child list that named more items than the server sent (or a load
    // that failed) leaves no nth item: no row, rather than the generic node.
    PMString child = model->GetNthChildItemID(*id, nth);
    return child.IsEmpty() ? kInvalidNodeID : ProjectTVNodeID::Create(std::move(child));
}

int32 ProjectTVHierarchyAdapter::GetChildIndex(const NodeID& parent, const NodeID& node) const {
    PMString parentID, childID;
    if (!ProjectTVNodeID::IDOf(parent, parentID) || !ProjectTVNodeID::IDOf(node, childID))
        return -1;
    InterfacePtr<IProjectTVDataModel> model(this, IID_IPROJECTTVDATAMODEL);
    return model ? model->GetChildIndexFor(parentID, childID) : -1;
}

NodeID_rv ProjectTVHierarchyAdapter::GetGenericNodeID() const {
    return ProjectTVNodeID::Create(PMString());
}

CREATE_PMINTERFACE(ProjectTVHierarchyAdapter, kProjectTVHierarchyAdapterImpl)

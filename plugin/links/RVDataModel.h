// The document links tree: the page items of one document that show fields
// of server content items, under one group per content item, built at once
// from the document's link labels. It never asks the server for children.
//
// Three levels: a root with a new random ID at each rebuild; a group per
// content item (its ID the item reference), in the order of its first page
// item; a node per page item (its ID the item's "CorvantisID", or "tempID" and
// its UID), in document order. A page item whose ID the map already holds
// gets a node the model still owns, outside the map; it is listed under its
// group only when the map's node of that ID is an item node (so a group never
// comes back below itself).
#pragma once
#include "ProjectTVDataModel.h"
#include "RVDataNode.h"

#include <memory>
#include <vector>

class RVDataModel : public ProjectTVDataModel {
public:
    explicit RVDataModel(IPMUnknown* boss) : ProjectTVDataModel(boss) {}
    ~RVDataModel() override = default;

    // Replaces the tree by the document's; a null document empties it.
    void Rebuild(IDocument* document) override;
    void UpdateSingleNode(const PMString&) override {}
    void GetChildren(const PMString&) override {}
    void Rebuild(const PMString&, bool, bool, int32, bool) override {}
    void ClearTree() override;
    using ProjectTVDataModel::ClearTree;

    // The document links node of the item ID, or null.
    RVDataNode* GetRVNode(const PMString& id) const {
        return dynamic_cast<RVDataNode*>(GetNode(id));
    }

private:
    // Nodes of IDs the map already held when they were made.
    std::vector<std::unique_ptr<RVDataNode>> fUnmapped;
};

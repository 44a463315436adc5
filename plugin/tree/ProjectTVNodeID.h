// The node identity the host's tree views hold for every server-item tree:
// the server item ID. Node IDs compare without regard to letter case.
#pragma once
#include "ProjectTreeIDs.h"
#include "host/PMString.h"
#include "host/ui/TreeView.h"

#include <memory>

class ProjectTVNodeID final : public NodeIDClass {
    struct Made {}; // only Create makes one

public:
    static NodeID_rv Create(PMString id) {
        return NodeID(std::make_shared<ProjectTVNodeID>(Made{}, std::move(id)));
    }
    // The item ID of a node ID of these trees; false for any other node ID.
    static bool IDOf(const NodeID& node, PMString& id);
    // The same without a copy: the node's own item ID, or null.
    static const PMString* IDIn(const NodeID& node);

    ProjectTVNodeID(Made, PMString id) : fID(std::move(id)) {}

    ~ProjectTVNodeID() override = default;
    int32 GetNodeType() const override { return kProjectTVNodeType; }
    int32 Compare(const NodeIDClass* other) const override;
    NodeIDClass* Clone() const override { return new ProjectTVNodeID(Made{}, fID); }
    void Read(IPMStream* stream) override;
    void Write(IPMStream* stream) const override;
    PMString GetDescription() const { return PMString(); }

    const PMString& GetID() const { return fID; }

private:
    PMString fID;
};

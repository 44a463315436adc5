// The node identity the host's tree views hold for every server-item tree:
// the server item ID. Node IDs compare without regard to letter case.
#pragma once
#include "ProjectTreeIDs.h"
#include "host/PMString.h"
#include "host/ui/TreeView.h"

class ProjectTVNodeID : public NodeIDClass {
public:
    static NodeID_rv Create(const PMString& id) { return NodeID(new ProjectTVNodeID(id)); }
    // The item ID of a node ID of these trees; false for any other node ID.
    static bool IDOf(const NodeID& node, PMString& id);

    ~ProjectTVNodeID() override = default;
    int32 GetNodeType() const override { return kProjectTVNodeType; }
    int32 Compare(const NodeIDClass* other) const override;
    NodeIDClass* Clone() const override { return new ProjectTVNodeID(fID); }
    void Read(IPMStream* stream) override;
    void Write(IPMStream* stream) const override;
    PMString GetDescription() const { return PMString(); }

    const PMString& GetID() const { return fID; }

private:
    explicit ProjectTVNodeID(const PMString& id) : fID(id) {}
    PMString fID;
};

/*
 * Reads, compares and streams the item ID that node IDs of the server-item trees carry. IDIn
 * checks the node type before casting, so a node ID of any other kind gives null from IDIn and
 * false from IDOf.
 */
#include "ProjectTVNodeID.h"

bool ProjectTVNodeID::IDOf(const NodeID& node, PMString& id) {
    const PMString* own = IDIn(node);
    if (!own)
        return false;
    id = *own;
    return true;
}

const PMString* ProjectTVNodeID::IDIn(const NodeID& node) {
    if (!node || node->GetNodeType() != kProjectTVNodeType)
        return nullptr;
    TreeNodePtr<ProjectTVNodeID> p(node);
    return p ? &p->GetID() : nullptr;
}

int32 ProjectTVNodeID::Compare(const NodeIDClass* other) const {
    auto* o = dynamic_cast<const ProjectTVNodeID*>(other);
    // Any other kind of node ID sorts after this one.
    if (!o)
        return 1;
    return fID.Compare(kFalse, o->fID);
}

void ProjectTVNodeID::Read(IPMStream* stream) {
    fID.ReadWrite(stream);
}

void ProjectTVNodeID::Write(IPMStream* stream) const {
    PMString copy(fID);
    copy.ReadWrite(stream);
}

#include "ProjectTVNodeID.h"

bool ProjectTVNodeID::IDOf(const NodeID& node, PMString& id) {
    if (!node || node->GetNodeType() != kProjectTVNodeType)
        return false;
    TreeNodePtr<ProjectTVNodeID> p(node);
    if (!p)
        return false;
    id = p->GetID();
    return true;
}

int32 ProjectTVNodeID::Compare(const NodeIDClass* other) const {
    auto* o = dynamic_cast<const ProjectTVNodeID*>(other);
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

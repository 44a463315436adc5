/*
 * Rows compare by index alone, so two rows with the same index are equal whatever their text.
 */
#include "MTConnectionsNodeID.h"

#include "MTUIIDs.h"

int32 MTConnectionsNodeID::GetNodeType() const {
    return kMTConnectionsNodeType;
}

int32 MTConnectionsNodeID::Compare(const NodeIDClass* other) const {
    const auto* o = static_cast<const MTConnectionsNodeID*>(other);
    if (fIndex < o->fIndex)
        return -1;
    return fIndex > o->fIndex ? 1 : 0;
}

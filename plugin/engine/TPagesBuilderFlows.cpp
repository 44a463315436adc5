// Flows, frame threading and item groups. The page walk and the item recipe
// call these; until they are built they record nothing.
#include "TPagesBuilder.h"

void TPagesBuilder::StoreLinkTextFrames(const UIDRef&, const XMLReference&) {}
void TPagesBuilder::ConnectAllTextFrames() {}
void TPagesBuilder::DoFlowNewTest(const UIDRef&, const XMLReference&) {}
void TPagesBuilder::StoreItemsGroups(const UIDRef&, const XMLReference&) {}
void TPagesBuilder::GroupAllItems() {}

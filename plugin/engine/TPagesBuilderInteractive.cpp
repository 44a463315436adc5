// Object styles, hyperlinks, buttons and states. The recipe calls these;
// until they are built they change nothing.
#include "TPagesBuilder.h"

void TPagesBuilder::SetObjectStyle(const UIDRef&, const UIDRef&, const XMLReference&) {}
void TPagesBuilder::SetHyperlink(const UIDRef&, const XMLReference&) {}
void TPagesBuilder::AddButtonOrStates(const UIDRef&, UID, const XMLReference&, const UIDRef&) {}

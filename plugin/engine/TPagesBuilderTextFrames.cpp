// Text frames and sticky notes. The item dispatch and the recipe call these;
// until they are built a "TextFrame" or "StickyNote" makes nothing.
#include "TPagesBuilder.h"

UIDRef TPagesBuilder::CreateTextFrame(const UIDRef&, UID, const XMLReference&) {
    return kInvalidUIDRef;
}
UIDRef TPagesBuilder::CreateStickyNote(const UIDRef&, UID, const XMLReference&) {
    return kInvalidUIDRef;
}
void TPagesBuilder::SetVerticalAlignment(const UIDRef&, const XMLReference&) {}
void TPagesBuilder::SetTextWrapIgnore(const UIDRef&, const UIDRef&, const XMLReference&) {}
void TPagesBuilder::SetBalanceColumns(const UIDRef&, const UIDRef&, const XMLReference&) {}
void TPagesBuilder::SetFitFrame(const UIDRef&, const XMLReference&) {}
void TPagesBuilder::DoScriptOverflow(const UIDRef&, UID, const UIDRef&, XMLReference) {}
void TPagesBuilder::SetFlowLabels(const UIDRef&, const XMLReference&) {}
void TPagesBuilder::SetOverflowIndicator(const UIDRef&, UID, const UIDRef&, const XMLReference&) {}

// Image and empty graphic frames. The item dispatch and the recipe call
// these; until they are built an "ImageFrame" makes nothing.
#include "TPagesBuilder.h"

UIDRef TPagesBuilder::CreateImage(const UIDRef&, UID, const XMLReference&) {
    return kInvalidUIDRef;
}
void TPagesBuilder::SetFittingOptions(const UIDRef&, const XMLReference&) {}
void TPagesBuilder::SetDimensions(const UIDRef&, const PMReal&, const PMReal&) {}

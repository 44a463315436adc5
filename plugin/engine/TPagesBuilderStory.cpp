// Story text and special characters. The recipe calls SetText; until the
// story operations are built it leaves the frame's story empty.
#include "TPagesBuilder.h"

void TPagesBuilder::FillSpecialCharacters() {}
void TPagesBuilder::SetText(const UIDRef&, const XMLReference&) {}

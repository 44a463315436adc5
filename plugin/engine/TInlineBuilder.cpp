#include "TInlineBuilder.h"

// The frame itself is not built yet: the anchor character stays as the story
// builder inserted it, and the text goes on after it.
int32 TInlineBuilder::BuildInlineFrame(const UIDRef&, const XMLReference&, int32 position) {
    return position;
}

// The anchored-object builder: makes the anchored object an "Inline" element
// of story XML describes, on the anchor character the story builder put in.
// A plain object its user fills and keeps on the stack for one build.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"
#include "host/model/XMLStructure.h"

class TInlineBuilder {
public:
    // Builds the object on the anchor character just before position (the
    // range position - 1 to position) and answers position unchanged.
    int32 BuildInlineFrame(const UIDRef& story, const XMLReference& inlineElement, int32 position);

    bool16 mmFlag = kFalse;
    bool16 useHighRes = kFalse;
    PMString baseFolder;
};

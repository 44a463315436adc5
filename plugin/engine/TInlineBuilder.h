// The anchored-object builder: makes the anchored object an "Inline" element
// of story XML describes, on the anchor character the story builder put in:
// a text frame with its own paragraphs, a graphic frame with a placed image,
// or an ellipse, rectangle or path. A plain object its user fills and keeps on
// the stack for one build.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"
#include "host/model/Database.h"
#include "host/model/XMLStructure.h"

class TInlineBuilder {
public:
    // Builds the object on the anchor character just before position (the
    // range position - 1 to position) and answers position unchanged, built
    // or not. Anchored text frames inside anchored text frames are built
    // kMaxDepth levels deep; deeper ones keep their anchor and build nothing.
    int32 BuildInlineFrame(const UIDRef& story, const XMLReference& inlineElement, int32 position);
    // Places the file the "Image" child names into the new frame and sizes,
    // places and fits it as the elements say.
    void PlaceImage(const UIDRef& frame, const XMLReference& inlineElement);
    // Gives the frame another outline: rectangle, ellipse or path.
    void ConvertShape(const UIDRef& frame, host::model::ShapeKind shape);
    // Locks the item's position.
    void LockItem(const UIDRef& item);

    static constexpr int32 kMaxDepth = 8;

    bool16 mmFlag = kFalse;
    bool16 useHighRes = kFalse;
    PMString baseFolder;
};

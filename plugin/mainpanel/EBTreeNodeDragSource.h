// Drags an item of the extensions browser's tree: a rendering ("Xml
// Rendering") in the extensions-browser item flavor with its ID in the
// payload, any other item as page items without a payload.
#pragma once
#include "MTTreeNodeDragSource.h"

class EBTreeNodeDragSource : public MTTreeNodeDragSource {
public:
    explicit EBTreeNodeDragSource(IPMUnknown* boss) : MTTreeNodeDragSource(boss) {}
    bool16 DoAddDragContent(IDragDropController* controller) override;
};

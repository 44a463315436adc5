// Drags an item of the content browser's item tree in the content-browser
// item flavor, its ID and display name in the payload; groups on a layout
// and the main panel's tree take it.
#pragma once
#include "MTTreeNodeDragSource.h"

class CBTreeNodeDragSource : public MTTreeNodeDragSource {
public:
    explicit CBTreeNodeDragSource(IPMUnknown* boss) : MTTreeNodeDragSource(boss) {}
    bool16 DoAddDragContent(IDragDropController* controller) override;
};

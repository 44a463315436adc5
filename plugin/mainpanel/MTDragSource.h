// The drag source of the item trees' rows (main panel, library browser,
// workbox). A library-browser master snippet travels in the project-tree
// item flavor with its ID in the handler's drag data; anything else as the
// host's page items, with no data: its drops read "dragItemId". Workbox rows
// are never dragged.
#pragma once
#include "host/ui/DragDrop.h"

class MTDragSource : public CDragDropSource {
public:
    explicit MTDragSource(IPMUnknown* boss) : CDragDropSource(boss) {}
    bool16 WillDrag(IEvent* e) const override;
    bool16 DoAddDragContent(IDragDropController* controller) override;
    // The row's item ID, also written to "dragItemId"; false (the argument
    // unchanged) when the row names no server item.
    bool16 GetDragItemId(PMString& id) const;
};

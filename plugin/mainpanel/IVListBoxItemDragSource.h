// Drags a thumbnail of the image viewer in the image-viewer thumbnail flavor,
// the media item's ID in the payload. The ID is the string data of the
// thumbnail widget, as the thumbnail list stores it.
#pragma once
#include "host/ui/DragDrop.h"

class IVListBoxItemDragSource : public CDragDropSource {
public:
    explicit IVListBoxItemDragSource(IPMUnknown* boss) : CDragDropSource(boss) {}
    // A thumbnail without an item ID is not dragged.
    bool16 WillDrag(IEvent* e) const override;
    bool16 DoAddDragContent(IDragDropController* controller) override;
};

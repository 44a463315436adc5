// Drags a field of the content browser's fields tree in the content-browser
// field flavor: the payload names the field (ID and name) and the content
// item selected in the item tree (ID and display name).
#pragma once
#include "host/PMString.h"
#include "host/ui/DragDrop.h"

class CBFieldsTreeNodeDragSource : public CDragDropSource {
public:
    explicit CBFieldsTreeNodeDragSource(IPMUnknown* boss) : CDragDropSource(boss) {}
    // Needs a content item selected in the item tree; a "Template Section"
    // is not dragged (its ID is noted in "dragItemId" all the same).
    bool16 WillDrag(IEvent* e) const override;
    bool16 DoAddDragContent(IDragDropController* controller) override;
    bool16 GetDragItemId(PMString& id) const;
};

// Base of the drag sources on the rows of the content browser's item tree and
// of the extensions browser's tree: a row names its server item, except the
// tree's root, which is never dragged.
#pragma once
#include "host/PMString.h"
#include "host/ui/DragDrop.h"

class MTTreeNodeDragSource : public CDragDropSource {
public:
    explicit MTTreeNodeDragSource(IPMUnknown* boss) : CDragDropSource(boss) {}
    // True when the row names an item other than its tree's root; the ID is
    // then noted in "dragItemId", so it names the dragged item even when the
    // drag goes no further.
    bool16 WillDrag(IEvent* e) const override;
    bool16 GetDragItemId(PMString& id) const;
};

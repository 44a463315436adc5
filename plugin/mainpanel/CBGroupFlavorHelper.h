// The layout's drop helper for content items of the content browser dropped
// onto a group: every frame of the group bound to a content field is filled
// anew from the item (text rendered by the server, images from the item's
// media), and the frames point at the item ("ItemReferenceID",
// "ItemReferenceDisplayName"). Frames are matched to fields by the field
// names they carry; the drop writes none.
#pragma once
#include "host/ui/DragDrop.h"

class CBGroupFlavorHelper : public CDragDropTargetFlavorHelper {
public:
    explicit CBGroupFlavorHelper(IPMUnknown* boss) : CDragDropTargetFlavorHelper(boss) {}
    // Refused in InCopy and off groups; makes the spread under the mouse
    // current while the drag is tracked.
    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget* target, DataObjectIterator* iterator,
                                              const IDragDropSource* source,
                                              const IDragDropController* controller) const override;
    ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                     DragDrop::eCommandType type) override;
};

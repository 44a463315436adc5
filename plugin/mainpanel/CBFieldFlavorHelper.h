// The layout's drop helper for fields of the content browser: a text field
// is rendered by the server into the text frame under the drop point (or
// into a new one), an image field's media goes into the graphic frame there
// (or into a new one). The frame is bound to the field ("CorvantisFieldname",
// "ItemReferenceID", "ItemReferenceDisplayName") or, for a plain image,
// linked to the media item ("CorvantisMediaID").
#pragma once
#include "host/ui/DragDrop.h"

class CBFieldFlavorHelper : public CDragDropTargetFlavorHelper {
public:
    explicit CBFieldFlavorHelper(IPMUnknown* boss) : CDragDropTargetFlavorHelper(boss) {}
    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget* target, DataObjectIterator* iterator,
                                              const IDragDropSource* source,
                                              const IDragDropController* controller) const override;
    ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                     DragDrop::eCommandType type) override;
};

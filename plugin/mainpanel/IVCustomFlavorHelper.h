// The layout's drop helper for thumbnails of the image viewer: the media
// item's image goes into the graphic frame under the drop point or into a
// new frame there, and the frame is linked to the media item
// ("CorvantisMediaID").
#pragma once
#include "host/ui/DragDrop.h"

class IVCustomFlavorHelper : public CDragDropTargetFlavorHelper {
public:
    explicit IVCustomFlavorHelper(IPMUnknown* boss) : CDragDropTargetFlavorHelper(boss) {}
    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget* target, DataObjectIterator* iterator,
                                              const IDragDropSource* source,
                                              const IDragDropController* controller) const override;
    ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                     DragDrop::eCommandType type) override;
};

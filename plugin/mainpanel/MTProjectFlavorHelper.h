// The layout's drop helper for the project-tree item flavor: a master
// snippet dragged from the library browser lands as a fresh, unlinked copy
// of its page items with the top left of their bounds at the drop point. One
// command sequence per drop.
#pragma once
#include "host/ui/DragDrop.h"

class MTProjectFlavorHelper : public CDragDropTargetFlavorHelper {
public:
    explicit MTProjectFlavorHelper(IPMUnknown* boss) : CDragDropTargetFlavorHelper(boss) {}
    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget* target, DataObjectIterator* iterator,
                                              const IDragDropSource* source,
                                              const IDragDropController* controller) const override;
    ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                     DragDrop::eCommandType type) override;

private:
    ErrorCode Drop(IDragDropTarget* target, IDragDropController* controller,
                   DragDrop::eCommandType type);
};

// The layout's drop helper for renderings of the extensions browser: the
// server renders the text frame under the drop point with the rendering, the
// frame's text is replaced by the result and the frame notes the rendering
// ("RenderingID"). Only a text frame that starts its thread (or has none)
// takes a rendering.
#pragma once
#include "host/ui/DragDrop.h"

class EBFlavorHelper : public CDragDropTargetFlavorHelper {
public:
    explicit EBFlavorHelper(IPMUnknown* boss) : CDragDropTargetFlavorHelper(boss) {}
    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget* target, DataObjectIterator* iterator,
                                              const IDragDropSource* source,
                                              const IDragDropController* controller) const override;
    ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                     DragDrop::eCommandType type) override;
};

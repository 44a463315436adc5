// The drop target of the main tree's rows. Page items dragged from the
// layout onto a page or snippet row join that server item; a tree item
// dropped onto a row is reported to the server, whose drop action code
// (MTDropActions.def) says what follows. "dragItemId" names the dragged
// tree item; it is emptied once a drop reached the server.
#pragma once
#include "host/ui/DragDrop.h"

class MTDropTarget : public CDragDropTarget {
public:
    explicit MTDropTarget(IPMUnknown* boss) : CDragDropTarget(boss) {}
    DragDrop::TargetResponse CouldAcceptTypes(DataObjectIterator* iterator,
                                              const IDragDropSource* source,
                                              const IDragDropController* controller) const override;
    void DoDragEnter() override;
    ErrorCode ProcessDragDropCommand(IDragDropController* controller,
                                     DragDrop::eCommandType type) override;
    // Whether the drag brings page items from a layout.
    bool16 IsDragFromPage(IDragDropController* controller);
    // The action of a drop action code; 0, or 1 when placing (code 26) failed.
    static ErrorCode CarryOutDropAction(int32 code, const PMString& dragged,
                                        const PMString& target);

private:
    ErrorCode DropPageItems(const PMString& target);
    ErrorCode DropTreeItem(const PMString& target);
};

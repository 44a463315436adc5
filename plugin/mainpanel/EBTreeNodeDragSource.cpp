/*
 * Fills the drag for an extensions-browser tree row. A row whose template matches "Xml Rendering"
 * carries its ID in the extensions-browser flavor. Any other row is offered as a page-item drag of
 * one item without a payload.
 */
#include "EBTreeNodeDragSource.h"

#include "MTDragContent.h"
#include "MTDragFlavors.h"
#include "MTPanelTree.h"
#include "ProjectTVHelper.h"

bool16 EBTreeNodeDragSource::DoAddDragContent(IDragDropController* controller) {
    PMString id;
    if (!MTDragRow::ItemID(this, id))
        return kFalse;
    if (!SameTemplate(ProjectTVHelper::GetItemsMasterName(id, kEBPanelWID, kEBTreeWID),
                      "Xml Rendering")) {
        // Returning kTrue here still lets the drag start, but with nothing in the payload.
        controller->AddDragItem(1);
        controller->AddFlavor(kPageItemFlavor, 1);
        return kTrue;
    }
    MTDragContent content(controller, kEBTreeNodeFlavor);
    if (!content.Ready())
        return kFalse;
    {
        MTDragContent::Transaction t(content);
        content.Data()->SetDragItemID(id);
    }
    content.Promise();
    // Nothing reads it; "dragItemId" already holds the ID since WillDrag.
    MTSetSessionValue(kDragSrcFlavorKey, id);
    return kTrue;
}

CREATE_PMINTERFACE(EBTreeNodeDragSource, kEBTreeNodeDragSourceImpl)

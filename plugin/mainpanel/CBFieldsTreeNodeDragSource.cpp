/*
 * Lets a field of the content browser's fields tree be dragged: WillDrag checks the drag,
 * DoAddDragContent fills the field-flavor payload, and both store the dragged ID in the session
 * under kDragItemIdKey.
 */
#include "CBFieldsTreeNodeDragSource.h"

#include "MTDragContent.h"
#include "MTDragFlavors.h"
#include "MTPanelTree.h"
#include "ProjectTVHelper.h"

bool16 CBFieldsTreeNodeDragSource::GetDragItemId(PMString& id) const {
    if (!MTDragRow::ItemID(this, id))
        return kFalse;
    MTSetSessionValue(kDragItemIdKey, id);
    return kTrue;
}

bool16 CBFieldsTreeNodeDragSource::WillDrag(IEvent*) const {
    PMString id;
    // A row without an ID, or with an empty one, is not dragged.
    if (!GetDragItemId(id) || id.IsEmpty())
        return kFalse;
    const PMString selected = ProjectTVHelper::GetSelectedTreeItemId(kCBPanelWID, kCBTreeWID);
    if (selected.IsEmpty())
        return kFalse;
    if (SameTemplate(ProjectTVHelper::GetItemsMasterName(id, kCBPanelWID, kCBFieldsTreeWID),
                     "Template Section"))
        return kFalse;
    // "SelectedItemID" is set only for a drag that goes ahead.
    MTSetSessionValue("SelectedItemID", selected);
    return kTrue;
}

bool16 CBFieldsTreeNodeDragSource::DoAddDragContent(IDragDropController* controller) {
    MTDragContent content(controller, kCBFieldFlavor);
    if (!content.Ready())
        return kFalse;
    PMString id;
    if (!MTDragRow::ItemID(this, id))
        return kFalse;
    // The selection is not checked here; WillDrag has refused drags with none.
    const PMString selected = ProjectTVHelper::GetSelectedTreeItemId(kCBPanelWID, kCBTreeWID);
    {
        // All writes happen while the transaction object lives, which ends at the block's close,
        // the early return included.
        MTDragContent::Transaction t(content);
        content.Data()->SetDragItemID(id);
        content.Data()->SetItemReferenceID(selected);
        // The two fields above stay set when the field's node is gone.
        ProjectTVDataNode* node = ProjectTVHelper::GetDataNode(id, kCBPanelWID, kCBFieldsTreeWID);
        if (!node)
            return kFalse;
        content.Data()->SetItemReferenceDisplayName(
            ProjectTVHelper::GetItemsDisplayName(selected, kCBPanelWID, kCBTreeWID));
        content.Data()->SetItemFieldName(node->GetName());
    }
    // The content is promised only once the payload is complete.
    content.Promise();
    MTSetSessionValue(kDragItemIdKey, id);
    return kTrue;
}

CREATE_PMINTERFACE(CBFieldsTreeNodeDragSource, kCBFieldsTreeNodeDragSourceImpl)

/*
 * Fills the drag payload in the content-browser item flavor with the dragged row's item ID and
 * display name, then promises the flavor and records the ID in the session under kDragItemIdKey.
 */
#include "CBTreeNodeDragSource.h"

#include "MTDragContent.h"
#include "MTDragFlavors.h"
#include "MTPanelTree.h"

bool16 CBTreeNodeDragSource::DoAddDragContent(IDragDropController* controller) {
    PMString id;
    if (!MTDragRow::ItemID(this, id))
        return kFalse;
    InterfacePtr<IProjectTVDataModel> model(MTDragRow::QueryModel(this));
    if (!model)
        return kFalse;
    MTDragContent content(controller, kCBTreeNodeFlavor);
    if (!content.Ready())
        return kFalse;
    // WillDrag has refused the root already.
    ProjectTVDataNode* node = model->GetNode(id);
    if (!node)
        return kFalse;
    {
        // The payload is written inside this scope's transaction, and Promise is called only after
        // the transaction has ended at the closing brace.
        MTDragContent::Transaction t(content);
        content.Data()->SetDragItemID(id);
        content.Data()->SetItemReferenceDisplayName(node->GetDisplayName());
    }
    content.Promise();
    MTSetSessionValue(kDragItemIdKey, id);
    return kTrue;
}

CREATE_PMINTERFACE(CBTreeNodeDragSource, kCBTreeNodeDragSourceImpl)

/*
 * Decides whether a tree row may start a drag: the row's item ID and its tree's model are looked
 * up, and a row with no ID, no model or the root's ID is refused.
 */
#include "MTTreeNodeDragSource.h"

#include "MTDragContent.h"
#include "MTDragFlavors.h"
#include "MTPanelTree.h"

bool16 MTTreeNodeDragSource::WillDrag(IEvent*) const {
    PMString id;
    return GetDragItemId(id) && !id.IsEmpty();
}

bool16 MTTreeNodeDragSource::GetDragItemId(PMString& id) const {
    PMString item;
    if (!MTDragRow::ItemID(this, item))
        return kFalse;
    InterfacePtr<IProjectTVDataModel> model(MTDragRow::QueryModel(this));
    if (!model || item == model->GetRootItemID())
        return kFalse;
    id = item;
    MTSetSessionValue(kDragItemIdKey, id);
    return kTrue;
}

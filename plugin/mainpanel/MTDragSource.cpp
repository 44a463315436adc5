/*
 * Implements the drag source of the item trees' rows. WillDrag refuses workbox rows and rows with
 * no server item. DoAddDragContent picks the flavor by the dragged item's library-browser master.
 * GetDragItemId (called from WillDrag) and the master-snippet path of DoAddDragContent both write
 * the item ID under kDragItemIdKey, which the drop targets read back.
 */
#include "MTDragSource.h"

#include "IMTDragData.h"
#include "MTDragFlavors.h"
#include "MTPanelTree.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "ProjectTreeIDs.h"
#include "host/model/Database.h"
#include "host/ui/TreeView.h"

namespace {

// The item ID of the row's node; false when it is no server item.
bool RowItem(const IPMUnknown* row, PMString& id) {
    InterfacePtr<ITreeNodeIDData> data(row, IID_ITREENODEIDDATA);
    return data && ProjectTVNodeID::IDOf(data->Get(), id);
}

} // namespace

bool16 MTDragSource::GetDragItemId(PMString& id) const {
    // The ID is looked up into a local, so id stays untouched when the row names no server item.
    PMString item;
    if (!RowItem(this, item))
        return kFalse;
    id = item;
    // Writing the ID here records the row's item as soon as a drag is considered, even when
    // DoAddDragContent later adds no payload.
    MTSetSessionValue(kDragItemIdKey, id);
    return kTrue;
}

bool16 MTDragSource::WillDrag(IEvent*) const {
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    if (!parent)
        return kFalse;
    InterfacePtr<IPMUnknown> tree(parent->QueryParentFor(IID_ITREEVIEWMGR));
    InterfacePtr<IControlView> view(tree, IID_ICONTROLVIEW);
    if (!view)
        return kFalse;
    // Workbox rows are refused before any item lookup.
    if (view->GetWidgetID() == kWBTreeWID)
        return kFalse;
    PMString id;
    // An ID that resolves but is empty also refuses the drag.
    return GetDragItemId(id) && !id.IsEmpty();
}

bool16 MTDragSource::DoAddDragContent(IDragDropController* controller) {
    PMString id;
    if (!controller || !RowItem(this, id))
        return kFalse;
    PMString master = ProjectTVHelper::GetItemsMasterName(id, kLBPanelWID, kLBTreeWID);
    // Any other master, including an empty one, is sent as the host's page-item flavor with no
    // payload or source handler.
    if (!SameTemplate(master, "P_MasterSnippet")) {
        controller->AddDragItem(1);
        controller->AddFlavor(kPageItemFlavor, 1);
        return kTrue;
    }
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kMTProjectFlavor));
    if (!handler)
        return kFalse;
    InterfacePtr<IPageItemScrapData> scrap(handler, IID_IPAGEITEMSCRAPDATA);
    InterfacePtr<IMTDragData> data(handler, IID_IMTDRAGDATA);
    if (!scrap || !data)
        return kFalse;
    // The transaction's database is the one that holds the scrap's root node. When it is not a
    // host Database, the ID is still set, just outside a transaction.
    auto* db = dynamic_cast<host::model::Database*>(scrap->GetRootNode().GetDataBase());
    if (db)
        db->BeginTransaction();
    data->SetDragItemID(id);
    if (db)
        db->EndTransaction();
    handler->Clear(); // empties the scrap, keeps the drag data
    controller->SetSourceHandler(handler);
    controller->AddDragItem(1);
    controller->AddFlavor(kMTProjectFlavor, 1);
    MTSetSessionValue(kDragItemIdKey, id);
    return kTrue;
}

CREATE_PMINTERFACE(MTDragSource, kPnlTrvDragDropSourceImpl)

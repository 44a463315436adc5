/*
 * Gathers, for one private flavor, the controller's exchange handler and the payload and page-item
 * scrap interfaces it carries, so that a drag source can fill the payload and promise the flavor.
 * A caller builds the object, checks Ready(), sets the payload while a Transaction lives, then
 * calls Promise(). Promise dereferences the handler and the controller, so it needs Ready() to be
 * true first.
 */
#include "MTDragContent.h"

#include "ProjectTVNodeID.h"
#include "host/model/Database.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"

MTDragContent::MTDragContent(IDragDropController* controller, PMFlavor flavor)
    : fController(controller), fFlavor(flavor) {
    if (!controller)
        return;
    fHandler.reset(controller->QueryHandler(flavor));
    // Without a handler, fData and fScrap stay null, so Ready() stays false.
    if (!fHandler)
        return;
    fData = InterfacePtr<IMTDragData>(fHandler, IID_IMTDRAGDATA);
    fScrap = InterfacePtr<IPageItemScrapData>(fHandler, IID_IPAGEITEMSCRAPDATA);
}

// With no scrap, fDB stays null, and both the constructor and the destructor do nothing.
MTDragContent::Transaction::Transaction(const MTDragContent& content)
    : fDB(content.fScrap ? host::model::ModelDB(content.fScrap->GetRootNode()) : nullptr) {
    if (fDB)
        fDB->BeginTransaction();
}

MTDragContent::Transaction::~Transaction() {
    if (fDB)
        fDB->EndTransaction();
}

void MTDragContent::Promise() {
    // The handler is cleared before it becomes the source handler; this empties only the scrap, so
    // the payload set inside the transaction survives.
    fHandler->Clear();
    fController->SetSourceHandler(fHandler);
    fController->AddDragItem(1);
    fController->AddFlavor(fFlavor, 1);
}

bool MTDragRow::ItemID(const IPMUnknown* row, PMString& id) {
    InterfacePtr<ITreeNodeIDData> data(row, IID_ITREENODEIDDATA);
    return data && ProjectTVNodeID::IDOf(data->Get(), id);
}

IProjectTVDataModel* MTDragRow::QueryModel(const IPMUnknown* row) {
    InterfacePtr<IWidgetParent> parent(row, IID_IWIDGETPARENT);
    // The tree is the row's widget parent that has a tree-view manager.
    InterfacePtr<IPMUnknown> tree(parent ? parent->QueryParentFor(IID_ITREEVIEWMGR) : nullptr);
    return tree ? static_cast<IProjectTVDataModel*>(tree->QueryInterface(IID_IPROJECTTVDATAMODEL))
                : nullptr;
}

/*
 * Manages the page-item scrap behind a data exchange. CreateScrapStorage gives the scrap data a
 * new root node in its own database, Clear empties the scrap and its layer data, and IsEmpty
 * reports the scrap's state. The included definitions expand one handler per flavor, each passing
 * its flavor to this base.
 */
#include "MTDataExchangeHandler.h"

#include "LayonixID.h"
#include "MTDragFlavors.h"
#include "host/model/Commands.h"
#include "host/model/Database.h"

void MTDataExchangeHandler::CreateScrapStorage() {
    InterfacePtr<IPageItemScrapData> scrap(this, IID_IPAGEITEMSCRAPDATA);
    host::model::Database* db = scrap ? scrap->GetDataBase() : nullptr;
    if (!db)
        return;
    const UID root = host::model::cmd::NewScrapRoot(*db);
    // An invalid new root leaves the scrap's root unset.
    if (root != kInvalidUID)
        scrap->SetRootNode(UIDRef(db, root));
}

void MTDataExchangeHandler::Clear() {
    InterfacePtr<IPageItemScrapData> scrap(this, IID_IPAGEITEMSCRAPDATA);
    if (scrap)
        scrap->Clear();
    InterfacePtr<IPageItemLayerData> layers(this, IID_IPAGEITEMLAYERDATA);
    if (layers)
        layers->Clear();
}

bool16 MTDataExchangeHandler::IsEmpty() const {
    InterfacePtr<IPageItemScrapData> scrap(this, IID_IPAGEITEMSCRAPDATA);
    // Missing scrap data counts as empty.
    return !scrap || scrap->IsEmpty();
}

#define MT_DATA_EXCHANGE_HANDLER(Handler, Impl, Flavor)                                            \
    Handler::Handler(IPMUnknown* boss) : MTDataExchangeHandler(boss, Flavor) {}                    \
    CREATE_PMINTERFACE(Handler, Impl)
#include "MTDataExchangeHandler.def"

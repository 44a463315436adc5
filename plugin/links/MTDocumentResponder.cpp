/*
 * Acts on the document signals. After a document is made or opened, it attaches the document
 * observer and each item's observer and clears the link labels. Before a close, it detaches those
 * observers. The items are the ones GetListOfAllItems gives without all layers, so items on layers
 * whose document layer is not included are neither cleared nor watched.
 */
#include "MTDocumentResponder.h"

#include "LayonixID.h"
#include "MTGeneralFunctions.h"
#include "MTObject.h"
#include "MTTrackingIDs.h"
#include "host/Subject.h"
#include "host/model/Document.h"

CREATE_PMINTERFACE(MTDocumentResponder, kMTDocumentResponderImpl)

namespace {

// Instantiates the interface on the object's own boss; null when the reference has no database.
InterfacePtr<IObserver> ObserverOf(const UIDRef& object, PMIID iid) {
    IDataBase* db = object.GetDataBase();
    return InterfacePtr<IObserver>(
        db ? static_cast<IObserver*>(db->Instantiate(object.GetUID(), iid)) : nullptr);
}

// A link is cleared only where there is one, so that opening a document
// without links leaves it unchanged.
void ClearLink(const MTObject& object, const UIDRef& item) {
    if (!object.GetCorvantisID(item).IsEmpty())
        object.SetScriptTagValue(item, "CorvantisID", "");
}

} // namespace

void MTDocumentResponder::Respond(ISignalMgr* signalMgr) {
    if (!signalMgr)
        return;
    const ServiceID signal = signalMgr->GetSignal();
    InterfacePtr<IDocumentSignalData> data(
        static_cast<IDocumentSignalData*>(signalMgr->QueryInterface(IID_IDOCUMENTSIGNALDATA)));
    if (!data)
        return;
    const UIDRef document = data->GetDocument();
    IDataBase* db = document.GetDataBase();
    // A document without a database gets nothing, not even its document observer.
    if (!db)
        return;
    const MTObject object;
    MTGeneralFunctions general;
    switch (signal) {
    case kMTAfterNewDocSignal:
    case kMTAfterOpenDocSignal: {
        if (InterfacePtr<IObserver> observer = ObserverOf(document, IID_IMTDOCUMENTOBSERVER))
            observer->AutoAttach();
        // A document carries links only for what is loaded into it from now on.
        ClearLink(object, document);
        const UIDList items = general.GetListOfAllItems(document, kFalse);
        for (int32 i = 0; i < items.Length(); ++i) {
            const UIDRef item = items.GetRef(i);
            ClearLink(object, item);
            if (InterfacePtr<IObserver> observer = ObserverOf(item, IID_IMTPAGEITEMOBSERVER))
                observer->AutoAttach();
        }
        // Pages are cleared too, because GetAllPagesOnDocument and SelectPageByItemId find pages
        // by this same label; pages get no observer.
        if (host::model::Database* model = host::model::ModelDB(document))
            for (UID page : host::model::Pages(*model))
                ClearLink(object, UIDRef(db, page));
        break;
    }
    case kMTBeforeCloseDocSignal: {
        if (InterfacePtr<IObserver> observer = ObserverOf(document, IID_IMTDOCUMENTOBSERVER))
            observer->AutoDetach();
        // The list is taken afresh at close, so it also holds items that were added after the
        // open.
        const UIDList items = general.GetListOfAllItems(document, kFalse);
        for (int32 i = 0; i < items.Length(); ++i)
            if (InterfacePtr<IObserver> observer =
                    ObserverOf(items.GetRef(i), IID_IMTPAGEITEMOBSERVER))
                observer->AutoDetach();
        break;
    }
    default:
        break;
    }
}

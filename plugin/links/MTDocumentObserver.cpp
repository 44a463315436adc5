/*
 * Watches one document's subject on the page-items protocol. The document responder calls
 * AutoAttach after a document is made or opened, and AutoDetach before it closes. Update attaches
 * a page-item observer to each page item that an added-items command brings in. For a paste from
 * the scrap, it also clears the copies' link labels through HandlePageItemUpdate. LazyUpdate
 * rebuilds the links panel only while this document is the front one.
 */
#include "MTDocumentObserver.h"

#include "LayonixID.h"
#include "MTObject.h"
#include "MTTrackingIDs.h"
#include "RVButtonEvents.h"
#include "host/Command.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"

CREATE_PMINTERFACE(MTDocumentObserver, kMTDocumentObserverImpl)

void MTDocumentObserver::AutoAttach() {
    // The base attach runs first; the IDocument is then taken from this observer's own boss.
    CObserver::AutoAttach();
    InterfacePtr<IDocument> document(this, IID_IDOCUMENT);
    if (document)
        AttachDocument(document);
}

void MTDocumentObserver::AutoDetach() {
    CObserver::AutoDetach();
    InterfacePtr<IDocument> document(this, IID_IDOCUMENT);
    if (document)
        DetachDocument(document);
}

void MTDocumentObserver::AttachDocument(IDocument* document) {
    ISubject* subject = document ? document->GetSubject() : nullptr;
    // The IsAttached test keeps a second AutoAttach from attaching twice.
    if (subject && !subject->IsAttached(this, kMTPageItemsProtocol, IID_IMTDOCUMENTOBSERVER))
        subject->AttachObserver(this, kMTPageItemsProtocol, IID_IMTDOCUMENTOBSERVER);
}

void MTDocumentObserver::DetachDocument(IDocument* document) {
    ISubject* subject = document ? document->GetSubject() : nullptr;
    if (subject && subject->IsAttached(this, kMTPageItemsProtocol, IID_IMTDOCUMENTOBSERVER))
        subject->DetachObserver(this, kMTPageItemsProtocol, IID_IMTDOCUMENTOBSERVER);
}

void MTDocumentObserver::Update(ClassID theChange, ISubject*, PMIID protocol, void* changedBy) {
    // changedBy is read as a command only for the items-added change on this protocol.
    if (protocol != kMTPageItemsProtocol || theChange != kMTItemsAddedChange || !changedBy)
        return;
    auto* command = static_cast<ICommand*>(changedBy);
    const UIDList* list = command->GetItemList();
    if (!list)
        return;
    const UIDList items = *list;
    // New page items are watched like the ones the document opened with.
    for (int32 i = 0; i < items.Length(); ++i) {
        IDataBase* db = items.GetDataBase();
        InterfacePtr<IObserver> observer(
            db ? static_cast<IObserver*>(db->Instantiate(items[i], IID_IMTPAGEITEMOBSERVER))
               : nullptr);
        if (observer)
            observer->AutoAttach();
    }
    // Pasted copies are new items: they carry no link of their originals.
    if (::GetClass(command) != kMTPasteCmdClass || items.IsEmpty())
        return;
    InterfacePtr<host::model::IPasteData> paste(command, kMTPasteDataIID);
    const host::model::IPasteData::Source* source = paste ? paste->GetSource() : nullptr;
    // Only a paste whose source is the scrap class with value 0 counts; pastes from any other
    // source keep their labels.
    if (source && source->cls == kMTScrapClass && source->value == 0)
        HandlePageItemUpdate(command);
}

void MTDocumentObserver::HandlePageItemUpdate(void* command) {
    const UIDList* list = command ? static_cast<ICommand*>(command)->GetItemList() : nullptr;
    if (!list || list->IsEmpty())
        return;
    const UIDList items = *list;
    const MTObject object;
    // Each label is cleared through MTObject's label writer, one item at a time, starting from the
    // last item.
    for (int32 i = items.Length() - 1; i >= 0; --i)
        object.SetScriptTagValue(items.GetRef(i), "CorvantisID", "");
}

void MTDocumentObserver::LazyUpdate(ISubject*, PMIID protocol, const void*) {
    if (protocol != kMTPageItemsProtocol)
        return;
    InterfacePtr<IDocument> own(this, IID_IDOCUMENT);
    // The documents are compared by reference, so a change in a background document leaves the
    // panel as it is.
    IDocument* front = host::model::Application::Get().FrontDocument();
    // Only the front document's changes show in the panel.
    if (front && own && front->GetRef() == own->GetRef())
        RVButtonEvents().RefreshProjectContext(front);
}

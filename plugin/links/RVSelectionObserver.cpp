/*
 * Keeps the document links panel following the host's front document and selection, but only on
 * the main tree or the document links tree widget. AutoAttach subscribes to the active-context
 * subject and checks the front document at once; AutoDetach undoes both and drops the document
 * subscription. Context changes reported as document changes go through ActiveDocChange, which
 * moves the subscription from the remembered document (fDocument) to the new front one and has
 * RVButtonEvents refresh the project context. Selection changes set the select-in-tree buttons of
 * both panels and attach the page-item observer of each selected item.
 */
#include "RVSelectionObserver.h"

#include "ISelectionSuite.h"
#include "LayonixID.h"
#include "ProjectTVHelper.h"
#include "RVButtonEvents.h"
#include "RVPanelIDs.h"
#include "TGenericWidgets.h"
#include "host/model/Application.h"
#include "host/model/Document.h"
#include "host/ui/Panels.h"

CREATE_PMINTERFACE(RVSelectionObserver, kRVSelectionObserverImpl)

namespace {

// The host's active-context subject; every caller checks it for null.
ISubject* ContextSubject() {
    return host::model::ActiveContextSubject();
}

} // namespace

RVSelectionObserver::RVSelectionObserver(IPMUnknown* boss) : ActiveSelectionObserver(boss) {}

// Touches nothing: at the host's end the documents may be gone before the
// widgets, and no document tells anything on the context protocol.
RVSelectionObserver::~RVSelectionObserver() = default;

bool RVSelectionObserver::Serves() const {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view)
        return false;
    const WidgetID id = view->GetWidgetID();
    // A boss without a control view, or any other widget, is not served, so AutoAttach attaches
    // nothing.
    return id == kMTTreeWID || id == kRVTreeWID;
}

void RVSelectionObserver::AutoAttach() {
    if (!Serves())
        return;
    ActiveSelectionObserver::AutoAttach();
    fAttached = true;
    ISubject* context = ContextSubject();
    // The IsAttached test keeps a repeated AutoAttach from subscribing twice.
    if (context && !context->IsAttached(this, kActiveContextProtocol, IID_IACTIVESELECTIONOBSERVER))
        context->AttachObserver(this, kActiveContextProtocol, IID_IACTIVESELECTIONOBSERVER);
    // Picks up a document already open when the widget attaches, without waiting for a context
    // change.
    ActiveDocChange();
}

void RVSelectionObserver::AutoDetach() {
    // Runs without the Serves test: each detach is guarded by IsAttached or a null document, so on
    // a widget that never attached nothing is detached.
    ActiveSelectionObserver::AutoDetach();
    fAttached = false;
    ISubject* context = ContextSubject();
    if (context && context->IsAttached(this, kActiveContextProtocol, IID_IACTIVESELECTIONOBSERVER))
        context->DetachObserver(this, kActiveContextProtocol, IID_IACTIVESELECTIONOBSERVER);
    DetachFromDoc();
}

void RVSelectionObserver::Update(ClassID theChange, ISubject* theSubject, PMIID protocol,
                                 void* changedBy) {
    ActiveSelectionObserver::Update(theChange, theSubject, protocol, changedBy);
    // changedBy is read as a PMIID only when non-null; other context changes reach only the base
    // handler above.
    if (protocol == kActiveContextProtocol && changedBy &&
        *static_cast<const PMIID*>(changedBy) == IID_IDOCUMENT)
        ActiveDocChange();
}

// Example: closing the last document gives front null and fDocument D, so D is detached, nothing
// is attached and the context is refreshed with null; a front equal to a non-null fDocument does
// nothing.
void RVSelectionObserver::ActiveDocChange() {
    IDocument* front = host::model::Application::Get().FrontDocument();
    if (front != fDocument) {
        DetachFromDoc();
        AttachToNewFrontDoc(front);
        RVButtonEvents().RefreshProjectContext(front);
    } else if (!front) {
        RVButtonEvents().RefreshProjectContext(nullptr);
    }
}

void RVSelectionObserver::AttachToNewFrontDoc(IDocument* document) {
    if (!document)
        return;
    fDocument = document;
    ISubject* subject = document->GetSubject();
    if (subject && !subject->IsAttached(this, kActiveContextProtocol, IID_IACTIVESELECTIONOBSERVER))
        subject->AttachObserver(this, kActiveContextProtocol, IID_IACTIVESELECTIONOBSERVER);
}

void RVSelectionObserver::DetachFromDoc() {
    if (!fDocument)
        return;
    ISubject* subject = fDocument->GetSubject();
    if (subject && subject->IsAttached(this, kActiveContextProtocol, IID_IACTIVESELECTIONOBSERVER))
        subject->DetachObserver(this, kActiveContextProtocol, IID_IACTIVESELECTIONOBSERVER);
    fDocument = nullptr;
}

void RVSelectionObserver::HandleSelectionChanged(const ISelectionMessage*) {
    InterfacePtr<ISelectionSuite> suite(
        static_cast<ISelectionSuite*>(QueryAbstractSelection(IID_ISELECTIONSUITE)));
    if (!suite) {
        TGenericWidgets::EnableControl(kMTSelectInTreeButtonWID, kFalse, kMTPanelWID);
        TGenericWidgets::EnableControl(kRVSelectInTreeButtonWID, kFalse, kRVPanelWID);
        return;
    }
    const UIDList selection = suite->GetSelection();
    // With no item or several items selected the buttons keep their state; one item enables a
    // panel's button only if that panel's tree has rows.
    if (selection.Length() == 1) {
        if (!ProjectTVHelper::IsEmpty(kRVPanelWID, kRVTreeWID))
            TGenericWidgets::EnableControl(kRVSelectInTreeButtonWID, kTrue, kRVPanelWID);
        if (!ProjectTVHelper::IsEmpty(kMTPanelWID, kMTTreeWID))
            TGenericWidgets::EnableControl(kMTSelectInTreeButtonWID, kTrue, kMTPanelWID);
    }
    // Later label changes on a selected item rebuild the panel.
    IDataBase* db = selection.GetDataBase();
    for (int32 i = 0; db && i < selection.Length(); ++i) {
        InterfacePtr<IObserver> observer(
            static_cast<IObserver*>(db->Instantiate(selection[i], IID_IMTPAGEITEMOBSERVER)));
        if (observer)
            observer->AutoAttach();
    }
}

void RVSelectionObserver::HandleSelectionAttributeChanged(const ISelectionMessage* message) {
    if (message && message->WasSuiteAffected(IID_ISELECTIONSUITE))
        HandleSelectionChanged(nullptr);
}

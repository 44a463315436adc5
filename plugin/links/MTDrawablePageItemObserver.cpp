/*
 * Watches one page item's own subject on the script-label protocol. The document responder and the
 * document observer attach it. Its only work is in LazyUpdate, which rebuilds the links panel for
 * the front document once a link-label command has changed the item.
 */
#include "MTDrawablePageItemObserver.h"

#include "LayonixID.h"
#include "MTTrackingIDs.h"
#include "RVButtonEvents.h"
#include "host/model/Application.h"

CREATE_PMINTERFACE(MTDrawablePageItemObserver, kMTDrawablePageItemObserverImpl)

void MTDrawablePageItemObserver::AutoAttach() {
    CObserver::AutoAttach();
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    // The IsAttached test keeps the repeated attaches, from open and from added-items updates,
    // from doubling.
    if (subject && !subject->IsAttached(this, kMTScriptLabelProtocol, IID_IMTPAGEITEMOBSERVER))
        subject->AttachObserver(this, kMTScriptLabelProtocol, IID_IMTPAGEITEMOBSERVER);
}

void MTDrawablePageItemObserver::AutoDetach() {
    CObserver::AutoDetach();
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject && subject->IsAttached(this, kMTScriptLabelProtocol, IID_IMTPAGEITEMOBSERVER))
        subject->DetachObserver(this, kMTScriptLabelProtocol, IID_IMTPAGEITEMOBSERVER);
}

void MTDrawablePageItemObserver::LazyUpdate(ISubject*, PMIID protocol, const void* data) {
    if (protocol != kMTScriptLabelProtocol || !data)
        return;
    // On this protocol only the link-label command notifies lazily, with a
    // list of class IDs.
    const auto* changes = dynamic_cast<const ListLazyNotificationData<ClassID>*>(
        static_cast<const LazyNotificationData*>(data));
    if (!changes)
        return;
    K2Vector<ClassID> added, deleted;
    changes->BreakoutChanges(&added, &deleted, nullptr);
    // Only the first added and the first deleted class ID are checked against the label command.
    const bool labelled = (!added.empty() && added.front() == kMTSetScriptTagCmdBoss) ||
                          (!deleted.empty() && deleted.front() == kMTSetScriptTagCmdBoss);
    // An item whose reference has lost its database refreshes nothing.
    if (!labelled || !::GetUIDRef(this).GetDataBase())
        return;
    // The panel follows the front document, whichever document the item is in.
    RVButtonEvents().RefreshProjectContext(host::model::Application::Get().FrontDocument());
}

/*
 * Runs one drop onto a layout view as a scoped object. The constructor opens a command sequence,
 * and Start moves to the spread under the mouse, internalizes the drag in the rule's flavor, and
 * takes the target handler, its IMTDragData payload and the front layout view's helper. The
 * destructor sets the global error code on failure when the rules ask for it, ends the sequence,
 * and can clear dragItemId. Accept separately answers whether every dragged object carries a given
 * flavor.
 */
#include "MTLayoutDrop.h"

#include "MTDragFlavors.h"
#include "MTPanelTree.h"
#include "host/Command.h"
#include "host/model/Commands.h"
#include "host/model/Database.h"
#include "host/model/Document.h"
#include "host/ui/LayoutView.h"

DragDrop::TargetResponse MTLayoutDrop::Accept(DataObjectIterator* iterator, PMFlavor flavor) {
    if (!iterator)
        return kWontAcceptTargetResponse;
    const DragDrop::DataExchangeResponse r = iterator->FlavorExistsWithPriorityInAllObjects(flavor);
    if (r != DragDrop::kMatch)
        return kWontAcceptTargetResponse;
    // Accept answers with the response of the flavor that matched.
    return DragDrop::TargetResponse(r, 1, 0, 0, 0);
}

MTLayoutDrop::MTLayoutDrop(const Rules& rules, IDragDropTarget* target,
                           IDragDropController* controller, DragDrop::eCommandType type)
    : fRules(rules) {
    fSequence = CmdUtils::BeginCommandSequence();
    // When no sequence begins, fSequence stays null and the destructor does nothing, not even
    // clearing dragItemId.
    if (!fSequence) {
        fResult = kFailure;
        return;
    }
    fSequence->SetName("ProcessDragDropCommand");
    fResult = Start(target, controller, type);
    if (fResult != kSuccess)
        fData.reset();
}

ErrorCode MTLayoutDrop::Start(IDragDropTarget* target, IDragDropController* controller,
                              DragDrop::eCommandType type) {
    // Only the drop command is handled.
    if (type != DragDrop::kDropCommand || !target || !controller)
        return kFailure;
    fView = InterfacePtr<IControlView>(target, IID_ICONTROLVIEW);
    fLayout = InterfacePtr<ILayoutControlData>(target, IID_ILAYOUTCONTROLDATA);
    if (!fView || !fLayout)
        return kFailure;
    // The mouse location is converted to pasteboard coordinates, and a spread must lie under it.
    fPoint = LayoutUtils::GlobalToPasteboard(fView, controller->GetDragMouseLocation());
    const UIDRef spread = LayoutUtils::QuerySpreadAtPoint(fView, fPoint);
    if (spread == UIDRef::gNull)
        return kFailure;
    // Switching spreads ignores the command's result (outcomeCounts is false), so this fails only
    // when the layout has no document.
    if (spread != fLayout->GetSpreadRef() && !SetCurrentSpread(fLayout, spread, false))
        return kFailure;
    // An error from internalizing is passed through unchanged as the result.
    if (ErrorCode e = controller->InternalizeDrag(kNoFlavor, fRules.flavor); e != kSuccess)
        return e;
    fHandler.reset(controller->QueryTargetHandler());
    if (!fHandler)
        return kFailure;
    fData = InterfacePtr<IMTDragData>(fHandler, IID_IMTDRAGDATA);
    // A missing payload fails only when the rules require one; otherwise the drop succeeds without
    // the front view's helper.
    if (!fData)
        return fRules.payloadRequired ? kFailure : kSuccess;
    InterfacePtr<IControlView> front(LayoutUtils::QueryFrontLayoutView());
    fHelper = InterfacePtr<ILayoutControlViewHelper>(front, IID_ILAYOUTCONTROLVIEWHELPER);
    return kSuccess;
}

MTLayoutDrop::~MTLayoutDrop() {
    if (!fSequence)
        return;
    if (fResult != kSuccess && fRules.setsGlobalError)
        ErrorUtils::PMSetGlobalErrorCode(fResult);
    CmdUtils::EndCommandSequence(fSequence);
    // dragItemId is cleared after the sequence ends, even when the drop failed.
    if (fRules.clearsDragItemId)
        MTSetSessionValue(kDragItemIdKey, PMString());
}

bool MTLayoutDrop::SetCurrentSpread(ILayoutControlData* layout, const UIDRef& spread,
                                    bool outcomeCounts) {
    IDocument* doc = layout ? layout->GetDocument() : nullptr;
    if (!doc)
        return false;
    const ErrorCode e = host::model::cmd::SetCurrentSpread(doc, spread.GetUID());
    // With outcomeCounts false, any command result counts as success.
    return !outcomeCounts || e == kSuccess;
}

UIDRef MTLayoutDrop::Document() const {
    IDocument* doc = fLayout ? fLayout->GetDocument() : nullptr;
    return doc ? doc->GetRef() : UIDRef::gNull;
}

/*
 * Answers the selection suite's questions on the layout's concrete selection boss from that boss's
 * layout target, and keeps no state of its own.
 */
#include "SelectionSuiteCSB.h"

#include "host/model/Selection.h"

CREATE_PMINTERFACE(SelectionSuiteCSB, kSelectionSuiteCSBImpl)

UIDList SelectionSuiteCSB::GetSelection() {
    InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
    if (!target)
        return UIDList();
    return target->GetUIDList(ILayoutTarget::kStripStandoffs,
                              ILayoutTarget::kDontStripIfParentLocked);
}

bool16 SelectionSuiteCSB::SelectionIsEmpty() {
    InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
    if (!target)
        return kTrue;
    // This list keeps standoffs while GetSelection strips them, so the two methods can disagree
    // about the same selection.
    UIDList items = target->GetUIDList(ILayoutTarget::kDontStripStandoffs,
                                       ILayoutTarget::kDontStripIfParentLocked);
    return items.IsEmpty() ? kTrue : kFalse;
}

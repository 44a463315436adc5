/*
 * Answers selection questions on the abstract selection boss by forwarding them to the concrete
 * selection suites that its integrator target reports. Both methods build that collection afresh
 * on each call, and no state is kept between calls.
 */
#include "SelectionSuiteASB.h"

#include "host/model/Selection.h"

CREATE_PMINTERFACE(SelectionSuiteASB, kSelectionSuiteASBImpl)

namespace {
std::unique_ptr<IIntegratorTarget::TargetSuiteCollection> ConcreteSuites(const IPMUnknown* self) {
    InterfacePtr<IIntegratorTarget> target(self, IID_IINTEGRATORTARGET);
    // Without an integrator target the collection is empty, so GetSelection answers an empty list
    // and SelectionIsEmpty answers false.
    if (!target)
        return std::make_unique<IIntegratorTarget::TargetSuiteCollection>();
    return target->GetTarget(IID_ISELECTIONSUITE);
}
} // namespace

UIDList SelectionSuiteASB::GetSelection() {
    auto suites = ConcreteSuites(this);
    // With two taking-part suites, GetSelection answers an empty list rather than either suite's
    // selection.
    if (suites->size() != 1)
        return UIDList();
    return static_cast<ISelectionSuite*>(suites->front().get())->GetSelection();
}

bool16 SelectionSuiteASB::SelectionIsEmpty() {
    auto suites = ConcreteSuites(this);
    for (auto it = suites->rbegin(); it != suites->rend(); ++it)
        if (static_cast<ISelectionSuite*>(it->get())->SelectionIsEmpty())
            return kTrue;
    return kFalse;
}

// The selection suite on the abstract selection boss: asks the concrete
// suites that take part in the selection.
#pragma once
#include "ISelectionSuite.h"
#include "host/CPMUnknown.h"

class SelectionSuiteASB : public CPMUnknown<ISelectionSuite> {
public:
    explicit SelectionSuiteASB(IPMUnknown* boss) : CPMUnknown<ISelectionSuite>(boss) {}
    // The one concrete suite's selection; an empty list without a database
    // when none or several take part.
    UIDList GetSelection() override;
    // True when any concrete suite reports an empty selection.
    bool16 SelectionIsEmpty() override;
};

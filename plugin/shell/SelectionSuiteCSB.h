// The selection suite on the layout's concrete selection boss: reads the
// boss's layout target.
#pragma once
#include "ISelectionSuite.h"
#include "host/CPMUnknown.h"

class SelectionSuiteCSB : public CPMUnknown<ISelectionSuite> {
public:
    explicit SelectionSuiteCSB(IPMUnknown* boss) : CPMUnknown<ISelectionSuite>(boss) {}
    UIDList GetSelection() override;
    bool16 SelectionIsEmpty() override;
};

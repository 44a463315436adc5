// The library browser's button enabling. Stateless.
#pragma once
#include "host/PMString.h"

class LBWidgetHelper {
public:
    // Sets the thirteen buttons for the selected item's template name (empty:
    // nothing selected, all disabled), its parent and its depth in the tree.
    static void EnableControlsOfMaster(PMString templateName);
};

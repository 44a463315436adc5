// The extensions browser's button enabling. Stateless.
#pragma once
#include "host/PMString.h"

class EBWidgetHelper {
public:
    // Sets the fourteen buttons for the selected item's template name (empty:
    // nothing selected, all disabled) and, for a content-merge folder, whether
    // it lies directly below the tree's root.
    static void EnableControlsOfMaster(PMString templateName);
};

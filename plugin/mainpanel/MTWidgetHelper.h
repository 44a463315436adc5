// The main panel's button enabling and owner line. Stateless.
#pragma once
#include "host/PMString.h"

class MTWidgetHelper {
public:
    // Sets the fifteen item buttons for the selected item's template name
    // (empty: nothing selected, all disabled) and writes the owner line.
    static void EnableControlsOfMaster(PMString templateName);
};

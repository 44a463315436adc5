// The content browser's refresh button. Stateless.
#pragma once
#include "host/PMString.h"

class CBWidgetHelper {
public:
    // Enabled for any selected item (a non-empty template name).
    static void EnableControlsOfMaster(PMString templateName);
};

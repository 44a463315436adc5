// The content browser's insert-variable button, by the fields tree's selection.
#pragma once
#include "host/PMString.h"

class CBFieldsWidgetHelper {
public:
    // Enables the button unless the name is empty or "template section" in
    // any letter case.
    static void EnableControlsOfMaster(const PMString& templateName);
};

// The widget operations of the shared helper object: enabling, showing and
// hiding widgets and panels. Any panel or widget that cannot be found ends
// an operation silently.
#pragma once
#include "host/ui/Widgets.h"

class TGenericWidgets {
public:
    static void EnableControl(WidgetID widget, bool16 enable,
                              InterfacePtr<IPanelControlData> panel);
    static void EnableControl(WidgetID widget, bool16 enable, WidgetID panel);
    static void HideControl(WidgetID widget, bool16 hide, WidgetID panel);
    static void HidePanel(WidgetID panel, bool16 hide);
    // The control data of the outermost panel (panel or dialog) holding the
    // boss, with a reference added; null when there is none.
    static IPanelControlData* QueryOwningPanel(const IPMUnknown* boss);
};

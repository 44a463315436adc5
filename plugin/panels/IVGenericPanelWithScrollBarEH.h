// The mouse wheel over the image viewer's scroll panel: 20 points a unit,
// 100 with the option key, while the scroll bar is enabled.
#pragma once
#include "host/ui/Events.h"

class IVGenericPanelWithScrollBarEH : public DVHostedWidgetEH {
public:
    explicit IVGenericPanelWithScrollBarEH(IPMUnknown* boss) : DVHostedWidgetEH(boss) {}
    bool16 MouseWheel(IEvent* e) override;
    ~IVGenericPanelWithScrollBarEH() override = default;

    // The vertical scroll of a wheel delta: against the wheel's sign.
    static PMReal WheelStep(int32 wheelDelta, bool16 modifier);
};

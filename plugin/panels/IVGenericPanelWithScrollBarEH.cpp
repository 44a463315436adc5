/*
 * Turns mouse-wheel events over the scroll panel into vertical panorama scrolls: WheelStep scales
 * the wheel delta, and MouseWheel applies the result to the scroll panel's panorama.
 */
#include "IVGenericPanelWithScrollBarEH.h"

#include "IVWidgets.h"
#include "LayonixID.h"
#include "host/ui/Scrolling.h"

PMReal IVGenericPanelWithScrollBarEH::WheelStep(int32 wheelDelta, bool16 modifier) {
    // A delta of 3 gives -60 points, or -300 with the option key, so the sign always runs against
    // the wheel's.
    return PMReal(double(wheelDelta) * (modifier ? -100.0 : -20.0));
}

bool16 IVGenericPanelWithScrollBarEH::MouseWheel(IEvent* e) {
    InterfacePtr<IControlView> bar(WidgetUtils::QueryRelatedWidget(this, kIVScrollBarWID));
    // A missing or disabled bar still reports the event as handled, while a missing panel or
    // panorama reports it as unhandled.
    if (!bar || !bar->IsEnabled())
        return kTrue;
    InterfacePtr<IPanorama> panorama(IVWidgets::Find(kIVScrollPanelWID), IID_IPANORAMA);
    if (!IVWidgets::Panel() || !panorama)
        return kFalse;
    bool16 modifier = (e->GetModifierKeys() & kOptionKey) ? kTrue : kFalse;
    panorama->ScrollBy(PMPoint(0, WheelStep(e->GetWheelDelta(), modifier)), kTrue, nullptr);
    return kTrue;
}

CREATE_PMINTERFACE(IVGenericPanelWithScrollBarEH, kIVGenericPanelWithScrollBarEHImpl)

/*
 * Finds the image viewer panel through the application's panel manager, and its widgets through
 * the panel's control data. A missing link at any step gives null.
 */
#include "IVWidgets.h"

#include "host/Subject.h"
#include "host/ui/Panels.h"

IControlView* IVWidgets::Panel() {
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> mgr(app ? app->QueryPanelManager() : nullptr);
    return mgr ? mgr->GetPanelFromWidgetID(kIVPanelWID) : nullptr;
}

IControlView* IVWidgets::Find(WidgetID id) {
    InterfacePtr<IPanelControlData> data(Panel(), IID_IPANELCONTROLDATA);
    return data ? data->FindWidget(id, 9999) : nullptr;
}

void IVWidgets::ResetPanorama(IPMUnknown* scrollPanel, void* changer) {
    InterfacePtr<IPanorama> panorama(scrollPanel, IID_IPANORAMA);
    if (!panorama)
        return;
    if (InterfacePtr<ISubject> subject(panorama, IID_ISUBJECT); subject)
        subject->ModelChange(kPanoramaScrollMessage, IID_IPANORAMA, changer);
    // Observers hear the change before the panorama scrolls to (0, 0). Without a subject, only the
    // scroll happens.
    panorama->ScrollTo_neg(PMPoint(0, 0), kTrue, nullptr);
}

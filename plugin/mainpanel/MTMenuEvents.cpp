/*
 * Switches the panel menu between its logged-out and logged-in entries, and between the two
 * resolution entries, storing the chosen resolution as the session value "UseHighRes" through the
 * facade.
 */
#include "MTMenuEvents.h"

#include "IMTFacade.h"
#include "LayonixID.h"
#include "host/Menu.h"
#include "host/Session.h"

void MTMenuEvents::ChangeMenuToLogOn() {
    auto* menus = host::GetMenuManager();
    const PMString menu(kMTInternalPopupMenuNameKey);
    // Both log entries are removed first, so exactly one log-in entry sits at 2.0 whichever state
    // the menu was in.
    menus->RemoveMenuItem(menu, kMTLogInActionID);
    menus->RemoveMenuItem(menu, kMTLogOffActionID);
    menus->AddMenuItem(kMTLogInActionID, menu, 2.0);
    menus->RemoveMenuItem(menu, kMTServerHostActionID);
    // The server-host action is dropped as well, and ChangeMenuToLogOff adds it anew with the
    // current host.
    host::GetActionManager()->RemoveAction(kMTServerHostActionID);
}

namespace {

// One resolution entry at 5.0: the action that switches to the other resolution.
void ShowResolutionEntry(ActionID offered) {
    auto* menus = host::GetMenuManager();
    if (!menus)
        return;
    const PMString menu(kMTInternalPopupMenuNameKey);
    menus->RemoveMenuItem(menu, kMTUseHighResActionID);
    menus->RemoveMenuItem(menu, kMTUseLowResActionID);
    menus->AddMenuItem(offered, menu, 5.0);
}

void SetResolution(bool high) {
    Utils<IMTFacade> facade;
    if (facade)
        facade->SetKeyValuePair("UseHighRes", high ? "true" : "false");
}

} // namespace

void MTMenuEvents::ChangeMenuToLowRes() {
    ShowResolutionEntry(kMTUseLowResActionID);
}

void MTMenuEvents::ChangeMenuToHighRes() {
    ShowResolutionEntry(kMTUseHighResActionID);
}

void MTMenuEvents::DoUseLowRes() {
    // Low resolution is now in use, so the menu offers the switch to high.
    SetResolution(false);
    ChangeMenuToHighRes();
}

void MTMenuEvents::DoUseHighRes() {
    SetResolution(true);
    ChangeMenuToLowRes();
}

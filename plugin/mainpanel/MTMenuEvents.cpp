#include "MTMenuEvents.h"

#include "IMTFacade.h"
#include "LayonixID.h"
#include "host/Menu.h"
#include "host/Session.h"

namespace {

void SetResolution(bool high) {
    Utils<IMTFacade> facade;
    if (facade)
        facade->SetKeyValuePair("UseHighRes", high ? "true" : "false");
    auto* actions = host::GetActionManager();
    actions->SetChecked(kMTUseHighResActionID, high ? kTrue : kFalse);
    actions->SetChecked(kMTUseLowResActionID, high ? kFalse : kTrue);
}

} // namespace

void MTMenuEvents::ChangeMenuToLogOn() {
    auto* menus = host::GetMenuManager();
    const PMString menu(kMTInternalPopupMenuNameKey);
    menus->RemoveMenuItem(menu, kMTLogInActionID);
    menus->RemoveMenuItem(menu, kMTLogOffActionID);
    menus->AddMenuItem(kMTLogInActionID, menu, 2.0);
    menus->RemoveMenuItem(menu, kMTServerHostActionID);
    host::GetActionManager()->RemoveAction(kMTServerHostActionID);
}

void MTMenuEvents::DoUseLowRes() {
    SetResolution(false);
}
void MTMenuEvents::DoUseHighRes() {
    SetResolution(true);
}

/*
 * Holds the shared steps of the browser panels' handlers. Each check asks the server and shows its
 * own alert when refused. MoveSelectedItem runs both checks in order, then runs the given move on
 * the selected item and reports the outcome through the caller's refresh.
 */
#include "BrowserActions.h"

#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "host/Alert.h"

namespace BrowserActions {

bool Granted(TCorvantis* facade, const PMString& itemId, const char* privilege) {
    // The privilege is passed by name; any false answer shows the alert.
    if (facade->CheckRequestedPrivelege(itemId, PMString(privilege)))
        return true;
    CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
    return false;
}

bool Editable(TCorvantis* facade, const PMString& itemId) {
    if (facade->CheckIfItemCanBeEdited(itemId))
        return true;
    CAlert::WarningAlert(PMString("0x149700kItemCantBeEdited"));
    return false;
}

void MoveSelectedItem(PMString (TCorvantis::*move)(const PMString&), WidgetID panel, WidgetID tree,
                      const std::function<void(const PMString&)>& refresh) {
    PMString itemId = ProjectTVServer::SessionValue("SelectedItemID");
    TCorvantis* facade = ProjectTVServer::Facade();
    // The editability check runs only after write permission is granted, so a refused user sees
    // one alert.
    if (!Granted(facade, itemId, "write") || !Editable(facade, itemId))
        return;
    // The move is a member-function pointer called on the facade, so one routine serves every move
    // direction; the refresh gets the parent's ID, read from the panel's tree after the move.
    if ((facade->*move)(itemId) == PMString("SUCCESS"))
        refresh(ProjectTVHelper::GetParentID(itemId, panel, tree));
    else
        CAlert::ErrorAlert(PMString("0x149700kMoveSelectedItemFailedStringKey"));
}

} // namespace BrowserActions

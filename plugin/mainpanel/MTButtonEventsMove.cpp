// Moving the selected item among its siblings.
#include "MTButtonEvents.h"
#include "MTPanelTree.h"
#include "host/Alert.h"
#include "host/ui/Feedback.h"

namespace {

// "write" on the item and the item editable now; each refusal is one alert.
bool MayWrite(TCorvantis* facade, const PMString& itemId) {
    if (!facade->CheckRequestedPrivelege(itemId, "write")) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return false;
    }
    if (!facade->CheckIfItemCanBeEdited(itemId)) {
        CAlert::WarningAlert(PMString("0x149700kItemCantBeEdited"));
        return false;
    }
    return true;
}

void Move(PMString (TCorvantis::*move)(const PMString&)) {
    AcquireWaitCursor wait;
    PMString itemId = MTSessionValue("SelectedItemID");
    TCorvantis* facade = MTFacade();
    if (!MayWrite(facade, itemId))
        return;
    // Only the exact word counts as done.
    if ((facade->*move)(itemId) == PMString("SUCCESS"))
        MTButtonEvents::RefreshProjectContext(PMString());
    else
        CAlert::ErrorAlert(PMString("0x149700kMoveSelectedItemFailedStringKey"));
}

} // namespace

void MTButtonEvents::MoveSelectedItem(int16 up, WidgetID, WidgetID) {
    Move(up ? &TCorvantis::MoveItemUp : &TCorvantis::MoveItemDown);
}

void MTButtonEvents::MoveSelectedItemFirst(int16 first, WidgetID, WidgetID) {
    Move(first ? &TCorvantis::MoveItemFirst : &TCorvantis::MoveItemLast);
}

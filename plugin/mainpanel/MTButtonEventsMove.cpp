// Moving the selected item among its siblings, and duplicating it.
#include "MTButtonEvents.h"
#include "MTPage.h"
#include "MTPanelTree.h"
#include "MTSnippet.h"
#include "ProjectTVHelper.h"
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

void MTButtonEvents::DuplicateSelectedItem(WidgetID panel, WidgetID tree) {
    AcquireWaitCursor wait;
    PMString master = MTSessionValue("SelectedMaster");
    PMString itemId = MTSessionValue("SelectedItemID");
    TCorvantis* facade = MTFacade();
    // The copies appear beside the item: the right to create is the parent's.
    PMString parentId = ProjectTVHelper::GetParentID(itemId, panel, tree);
    if (!facade->CheckRequestedPrivelege(parentId, "create")) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return;
    }
    if (SameTemplate(master, "P_Page") || SameTemplate(master, "Pages folder"))
        MTPage().Duplicate(itemId, ProjectTVHelper::GetItemsName(itemId, panel, tree));
    else if (SameTemplate(master, "P_Snippet"))
        MTSnippet().Duplicate(itemId, panel, tree);
    else
        CAlert::WarningAlert(PMString("0x149700kLevelDeniedStringKey"));
}

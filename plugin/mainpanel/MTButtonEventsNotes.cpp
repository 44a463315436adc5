// Notes on pages: a sticky-note item under the selected page item.
#include "MTButtonEvents.h"
#include "MTGeneralEvents.h"
#include "MTGeneralFunctions.h"
#include "MTPanelTree.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/ui/Feedback.h"

void MTButtonEvents::AddNote(WidgetID, WidgetID) {
    AcquireWaitCursor wait;
    PMString master = MTSessionValue("SelectedMaster");
    PMString itemId = MTSessionValue("SelectedItemID");
    TCorvantis* facade = MTFacade();
    if (!facade->CheckRequestedPrivelege(itemId, "create")) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return;
    }
    if (!SameTemplate(master, "P_Page")) {
        CAlert::WarningAlert(PMString("0x149700kLevelDeniedStringKey"));
        return;
    }
    if (!host::model::Application::Get().FrontDocument()) {
        CAlert::InformationAlert(PMString("0x149700kOpenMasterFirstStringKey"));
        return;
    }
    if (MTGeneralFunctions().SelectPageByItemId(itemId) == kInvalidUID) {
        CAlert::InformationAlert(PMString("0x149700kMTButtonEvents13StringKey"));
        return;
    }
    PMString name, displayName;
    MTGeneralEvents dialogs;
    if (!dialogs.DoRenameBoxDialog(PMString("0x149700kMTAddNoteTitle"), PMString("New note"),
                                   PMString("0x149700kMTItemNameStringKey"), PMString(),
                                   PMString("0x149700kMTItemDisplayNameStringKey"), &name,
                                   &displayName))
        return;
    if (!facade->IsItemNameValid(name)) {
        CAlert::WarningAlert(PMString("0x149700kNoValidNameStringKey"));
        return;
    }
    if (facade->AddStickyNote(itemId, name, displayName).IsEmpty()) {
        CAlert::ErrorAlert(PMString("0x149700kEBButtonEvents2StringKey"));
        return;
    }
    RefreshProjectContext(PMString());
}

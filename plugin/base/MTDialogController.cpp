/*
 * Keeps one cancel flag shared by every dialog this controller runs. For the log-in dialog it
 * answers the first field that is empty or unchosen: user name, then password, then server.
 */
#include "MTDialogController.h"

#include "MTUIIDs.h"

bool16 MTDialogController::sUserCancelled = kFalse;

void MTDialogController::UserCancelled() {
    sUserCancelled = kTrue;
}

void MTDialogController::SetStatusUserCancelled(bool16 cancelled) {
    sUserCancelled = cancelled ? kTrue : kFalse;
}

bool16 MTDialogController::GetStatusUserCancelled() {
    return sUserCancelled;
}

WidgetID MTDialogController::ValidateDialogFields(IActiveContext* context) {
    WidgetID result = CDialogController::ValidateDialogFields(context);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Only the log-in dialog has more to check.
    if (!panel || !panel->FindWidget(kMTLogInMarkerWidgetID))
        return result;
    if (GetTextControlData(kMTUserNameWidgetID).IsEmpty())
        return kMTUserNameWidgetID;
    if (GetTextControlData(kMTPasswordWidgetID).IsEmpty())
        return kMTPasswordWidgetID;
    PMString server = GetTextControlData(kMTServerDropDownWidgetID);
    // Both the chosen server text and the placeholder key are translated before the comparison, so
    // a still-unchosen placeholder is caught in whatever language the drop-down shows.
    server.Translate();
    PMString placeholder("0x149700kMTSelectWebHostStringKey");
    placeholder.Translate();
    if (server == placeholder)
        return kMTServerDropDownWidgetID;
    return result;
}

CREATE_PMINTERFACE(MTDialogController, kMTDialogControllerImpl)

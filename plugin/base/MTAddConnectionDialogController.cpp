/*
 * Keeps the server-address dialog's cancel flag apart from the flag used by the plug-in's other
 * dialogs. Only the dialog variant that carries the validation marker widget checks the address;
 * there, a domain that fails the URL check is refused.
 */
#include "MTAddConnectionDialogController.h"

#include "MTUIIDs.h"
#include "TGeneric.h"
#include "host/Alert.h"

uint8 MTAddConnectionDialogController::sUserCancelled = 0;

void MTAddConnectionDialogController::UserCancelled() {
    sUserCancelled = 1;
}

void MTAddConnectionDialogController::SetStatusUserCancelled(bool16 cancelled) {
    sUserCancelled = cancelled ? 1 : 0;
}

bool16 MTAddConnectionDialogController::GetStatusUserCancelled() {
    return sUserCancelled ? kTrue : kFalse;
}

WidgetID MTAddConnectionDialogController::ValidateDialogFields(IActiveContext* context) {
    WidgetID result = CDialogController::ValidateDialogFields(context);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (panel && panel->FindWidget(kMTValidateAddressMarkerWidgetID)) {
        // A failing address shows a warning and answers the edit box's ID, which overrides
        // whatever the base check returned.
        if (!TGeneric::IsValidUrlDomain(GetTextControlData(kMTEditBoxWidgetID))) {
            CAlert::WarningAlert(PMString("0x149700kMTDomainNotValidLabelKey"));
            return kMTEditBoxWidgetID;
        }
    }
    return result;
}

CREATE_PMINTERFACE(MTAddConnectionDialogController, kMTAddConnectionDialogControllerImpl)

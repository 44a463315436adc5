#pragma once
#include "host/ui/Dialogs.h"

// Runs the server-address dialog: a cancelled flag of its own and, in the
// validating variant of the dialog, the address check.
class MTAddConnectionDialogController : public CDialogController {
public:
    explicit MTAddConnectionDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    void UserCancelled() override;
    WidgetID ValidateDialogFields(IActiveContext* context) override;
    ~MTAddConnectionDialogController() override = default;

    static void SetStatusUserCancelled(bool16 cancelled);
    static bool16 GetStatusUserCancelled();

private:
    static uint8 sUserCancelled;
};

#pragma once
#include "host/ui/Dialogs.h"

// Runs the plug-in's small modal dialogs: records whether the user cancelled
// (one flag for all of them) and checks the log-in dialog's fields.
class MTDialogController : public CDialogController {
public:
    explicit MTDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    void UserCancelled() override;
    WidgetID ValidateDialogFields(IActiveContext* context) override;
    ~MTDialogController() override = default;

    static void SetStatusUserCancelled(bool16 cancelled);
    static bool16 GetStatusUserCancelled();

private:
    static bool16 sUserCancelled;
};

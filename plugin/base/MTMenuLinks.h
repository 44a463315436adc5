// The shell's calls into the panel menu's handlers, which live in the main
// panel's subsystem above it. That subsystem installs its handlers when the
// plug-in loads; until then (or in a program that links no main panel) every
// call does nothing and answers false.
#pragma once
#include "host/Types.h"

class IMTMenuHandlers {
public:
    virtual ~IMTMenuHandlers() = default;
    // The menu offers log-in, not log-off, and no server-host entry.
    virtual void ChangeMenuToLogOn() {}
    virtual void DoUseLowRes() {}
    virtual void DoUseHighRes() {}
    // Asks for server, user and password and logs in; true once logged in.
    virtual bool16 DoLogInDialog() { return kFalse; }
    // Offers the server's languages; true when one was chosen.
    virtual bool16 SetLanguage() { return kFalse; }
    // Shows the language's name and flag in the main panel.
    virtual void SetLanguageWidgets(int32) {}
    // After the user's confirmation: logs out, resets the user's session
    // values and every panel; false when the user declined.
    virtual bool16 DoLogOff() { return kFalse; }
    virtual void WipeCachedFiles() {}
    // Opens the server's change-password page in the browser.
    virtual void ChangePassword() {}
    // The server settings dialog.
    virtual void EditSettings() {}
};

namespace MTMenuLinks {
// The handlers stay owned by the installer and must outlive every call.
void Install(IMTMenuHandlers* handlers);
// The installed handlers, or ones that do nothing.
IMTMenuHandlers& Menu();
} // namespace MTMenuLinks

#pragma once
#include "MTMenuLinks.h"
#include "host/Types.h"

// The handlers of the plug-in's panel menu. Stateless: made on the stack for
// each call.
class MTMenuEvents : public IMTMenuHandlers {
public:
    // The menu offers log-in, not log-off, and no server-host entry.
    void ChangeMenuToLogOn() override;
    // The menu shows the server host and offers log-off with the user's name.
    void ChangeMenuToLogOff();
    void DoUseLowRes() override;
    void DoUseHighRes() override;
    // Asks for server, user and password and logs in; true once logged in.
    bool16 DoLogInDialog() override;
    // Offers the server's languages; true when one was chosen.
    bool16 SetLanguage() override;
    // Shows the language's name and flag in the main panel.
    void SetLanguageWidgets(int32 languageIndex) override;
    // After the user's confirmation: logs out, resets the user's session
    // values and every panel; false when the user declined.
    bool16 DoLogOff() override;
    void WipeCachedFiles() override;
    // Opens the server's change-password page in the browser.
    void ChangePassword() override;
    // The server settings dialog; on OK the cache folder and the server list
    // go to the session values and "config.ini".
    void EditSettings() override;
};

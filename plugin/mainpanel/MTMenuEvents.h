#pragma once
#include "MTMenuLinks.h"
#include "host/K2Vector.h"
#include "host/PMString.h"
#include "host/Types.h"

// The handlers of the plug-in's panel menu. Stateless: made on the stack for
// each call.
class MTMenuEvents : public IMTMenuHandlers {
public:
    // The menu offers log-in, not log-off, and no server-host entry.
    void ChangeMenuToLogOn() override;
    // The menu shows the server host and offers log-off with the user's name.
    void ChangeMenuToLogOff();
    // "UseHighRes" and the one resolution entry at 5.0, which offers the other one.
    void DoUseLowRes() override;
    void DoUseHighRes() override;
    void ChangeMenuToLowRes();
    void ChangeMenuToHighRes();
    // Asks for server, user and password and logs in; true once logged in.
    bool16 DoLogInDialog() override;
    // Offers the server's languages; true when one was chosen.
    bool16 SetLanguage() override;
    // Shows the language's name and flag in the main panel.
    void SetLanguageWidgets(int32 languageIndex) override;
    // Takes the language's name and flag off the main panel (at log-off).
    void ClearLanguageWidgets();
    // After the user's confirmation: logs out, resets the user's session
    // values and every panel; false when the user declined.
    bool16 DoLogOff() override;
    void WipeCachedFiles() override;
    // Opens the server's change-password page in the browser.
    void ChangePassword() override;
    // The server settings dialog; on OK the cache folder and the server list
    // go to the session values and "config.ini".
    void EditSettings() override;

    // A value of "config.ini"; empty when the file or the key is missing.
    static PMString ReadValueFromConfig(const PMString& key);
    // Rewrites the key's lines (the folder and file are made when missing);
    // true when the file was opened and rewritten.
    static bool WriteValueToConfig(const PMString& key, const PMString& value);
    // The language list split at "|": a final "|" adds no entry, empty
    // entries in the middle keep the positions of those after them.
    static K2Vector<PMString> LanguageEntries(const PMString& list);
    // The server text as a URL: "http://" in front unless it starts with
    // "http://" or "https://" (case-sensitive), "/" at the end.
    static PMString ServerURL(const PMString& server);
    // The server text as the name of its cache folder: lower-cased, without
    // its scheme, without ":" and cut before the first "/"; a path after that
    // follows, escaped, so that each path has a name of its own. At most 255
    // bytes long.
    static PMString ServerHost(const PMString& server);
};

// Log-in and log-off of the panel menu, and the menu's two states.
#include "IMTFacade.h"
#include "LayonixID.h"
#include "MTFormat.h"
#include "MTMenuEvents.h"
#include "MTModalDialog.h"
#include "MTPanelLinks.h"
#include "MTUIIDs.h"
#include "PathGuard.h"
#include "SessionKeys.h"
#include "TConfigFileHandler.h"
#include "TCorvantis.h"
#include "TGeneric.h"
#include "host/Alert.h"
#include "host/Menu.h"
#include "host/Session.h"

namespace {

const PMString kMenuPath(kMTInternalPopupMenuNameKey);
const PMString kWebHostPrompt("0x149700kMTSelectWebHostStringKey");

// Gives an empty text when the facade is not there.
PMString SessionValue(const char* key) {
    Utils<IMTFacade> facade;
    return facade ? facade->GetValueFromKey(key) : PMString();
}

void SetSessionValue(const char* key, const PMString& value) {
    Utils<IMTFacade> facade;
    if (facade)
        facade->SetKeyValuePair(key, value);
}

} // namespace

void MTMenuEvents::ChangeMenuToLogOff() {
    auto* menus = host::GetMenuManager();
    auto* actions = host::GetActionManager();
    menus->RemoveMenuItem(kMenuPath, kMTLogInActionID);
    menus->RemoveMenuItem(kMenuPath, kMTLogOffActionID);
    menus->AddMenuItem(kMTLogOffActionID, kMenuPath, 2.0);
    // The log-off entry's name is formatted with the stored "Username", so DoLogInDialog stores
    // the user before calling here.
    actions->SetActionName(kMTLogOffActionID, MTFormat("0x149700kMTLogOffParameterizedMenuKey",
                                                       {SessionValue("Username")}));
    // The server host returns as an action of its own, named by the untranslated "ServerHost"
    // value, and goes at 1.0, above the log entry at 2.0.
    ActionInfo serverHost;
    serverHost.action = kMTServerHostActionID;
    serverHost.name = SessionValue("ServerHost");
    serverHost.name.SetTranslatable(kFalse);
    serverHost.area = PMString("ZUROR Other");
    actions->AddAction(serverHost);
    menus->AddMenuItem(kMTServerHostActionID, kMenuPath, 1.0);
}

bool16 MTMenuEvents::DoLogInDialog() {
    // A refused log-in starts again with a fresh dialog; only success, a
    // cancelled dialog or a dialog that cannot be built end the loop.
    for (;;) {
        // The hosts are read again on each pass, so every retry sees the current config.ini list.
        PMString hosts = ReadValueFromConfig("WebHosts");
        PMString title("0x149700kMTLogInDialogTitleKey");
        MTModalDialog dialog(kMTLogInDialogRsrcID, title);
        if (!dialog.Ready())
            return kFalse;
        // A dialog that reports a negative selection starts at index 0, the first entry.
        int32 selected = std::max<int32>(dialog.SelectedIndex(kMTServerDropDownWidgetID), 0);
        // This entry comes ahead of the configured hosts, so the config list's host n sits at
        // index n+1.
        std::vector<PMString> entries{kWebHostPrompt};
        if (!hosts.IsEmpty())
            for (const PMString& h : TGeneric::StringListEntries(hosts))
                entries.push_back(h);
        dialog.FillList(kMTServerDropDownWidgetID, entries);
        dialog.SelectIndex(kMTServerDropDownWidgetID, selected);
        if (!dialog.Run())
            return kFalse;

        PMString user = dialog.Text(kMTUserNameWidgetID);
        PMString password = dialog.Text(kMTPasswordWidgetID);
        // The server is taken as the drop-down's text, not its index, and turned into both the URL
        // and the cache folder name.
        PMString server = dialog.Text(kMTServerDropDownWidgetID);
        PMString url = ServerURL(server);
        PMString serverHost = ServerHost(server);
        // The host names the server's cache folder: one that could step out
        // of the cache is refused before anything is sent.
        if (!PathGuard::IsSafeComponent(serverHost)) {
            CAlert::ErrorAlert(PMString("0x149700kLoginFailedStringKey"));
            continue;
        }
        // The host is stored before the log-in attempt, and ChangeMenuToLogOff reads it for the
        // server-host entry.
        SetSessionValue("ServerHost", serverHost);

        // The session's connection values are the base, and only the user, language, URL and host
        // are replaced for this attempt.
        TConnection connection = TConnection::FromSession();
        connection.userName = user;
        connection.languageIndex = 0; // the user's language is asked after log-in
        connection.serverURL = url;
        connection.serverHost = serverHost;
        TCorvantis* corvantis = TCorvantis::GetInstance(connection);
        if (corvantis->LogIn(password)) {
            SetSessionValue("Username", user);
            SetSessionValue("URL", url);
            ChangeMenuToLogOff();
            int32 language = corvantis->GetUserDefaultLanguage();
            PMString index;
            // A negative default language from the server is stored as 0.
            index.AppendNumber(language < 0 ? 0 : language);
            SetSessionValue("LanguageIndex", index);
            CAlert::InformationAlert(PMString("0x149700kMTMenuEvents4StringKey"));
            return kTrue;
        }
        // Falls through to the next pass of the loop, which builds a fresh dialog.
        CAlert::ErrorAlert(PMString("0x149700kLoginFailedStringKey"));
    }
}

bool16 MTMenuEvents::DoLogOff() {
    // An answer of 2, the No button, leaves the user logged in and every panel untouched.
    if (CAlert::ModalAlert(PMString("0x149700kLogOffStringKey"), kYesString, kNoString, kNullString,
                           2, 4) == 2)
        return kFalse;
    TCorvantis::GetSessionInstance()->LogOut();

    static constexpr const char* kResetOrder[] = {
        "Username",        "SelectedItemID",     "SelectedMaster", "ProjectItemID",
        "LanguageIndex",   "fromLibraryBrowser", "fromWorkBox",    "dragItemId",
        "ClearMediaPanel", "cpCommand",          "cpID",           "CookiesCollection",
        "cpItemID"};
    // Each key takes its atLogOff default from kSessionKeyDefaults, and a key that is missing from
    // that table, or has no such default, becomes empty.
    for (const char* key : kResetOrder) {
        auto it = std::find_if(
            std::begin(kSessionKeyDefaults), std::end(kSessionKeyDefaults),
            [&](const SessionKeyDefault& d) { return std::string_view(d.key) == key; });
        SetSessionValue(key,
                        it != std::end(kSessionKeyDefaults) && it->atLogOff ? it->atLogOff : "");
    }
    // The language went back to its default with the session values: its
    // name and flag go with it.
    ClearLanguageWidgets();

    // Every panel first rebuilds its project context from the reset values; then the menu returns
    // to its logged-out state and the panels' controls are enabled again.
    for (MTPanelCall refresh :
         {MTPanelCall::kMTRefreshProjectContext, MTPanelCall::kLBRefreshProjectContext,
          MTPanelCall::kCBRefreshProjectContext, MTPanelCall::kEBRefreshProjectContext,
          MTPanelCall::kWBRefreshProjectContext, MTPanelCall::kIVRefreshTV})
        MTPanelLinks::Call(refresh, PMString());
    ChangeMenuToLogOn();
    for (MTPanelCall enable :
         {MTPanelCall::kMTEnableControlsOfMaster, MTPanelCall::kLBEnableControlsOfMaster,
          MTPanelCall::kCBEnableControlsOfMaster, MTPanelCall::kCBFieldsEnableControlsOfMaster,
          MTPanelCall::kWBEnableControlsOfMaster, MTPanelCall::kIVEnableControlsOfMaster,
          MTPanelCall::kRVEnableControlsOfSelectedItem})
        MTPanelLinks::Call(enable, PMString());
    return kTrue;
}

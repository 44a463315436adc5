// The settings dialog and the change-password page; the language choice and
// cache wiping do nothing until the main panel provides them.
#include "IMTFacade.h"
#include "MTGeneralEvents.h"
#include "MTMenuEvents.h"
#include "TConfigFileHandler.h"
#include "host/Alert.h"
#include "host/Session.h"
#include "host/ui/Feedback.h"

namespace {
const PMString kSection("Layonix");
} // namespace

void MTMenuEvents::EditSettings() {
    PMString path = GetConfigFilePath();
    PMString folder, hosts;
    {
        TConfigFileHandler config;
        if (config.OpenConfig(path)) {
            folder = config.ReadConfigValue(kSection, "ProjectFolder");
            hosts = config.ReadConfigValue(kSection, "WebHosts");
        }
    }
    PMString title("0x149700kMTSettingsMenuKey");
    title.Translate();
    PMString newFolder, newHosts;
    MTGeneralEvents dialogs;
    if (!dialogs.DoChooseCacheFolderDialog(title, folder, hosts, &newFolder, &newHosts))
        return;
    Utils<IMTFacade> facade;
    if (facade)
        facade->SetKeyValuePair("ProjectFolder", ResolveProjectFolder(newFolder));
    TConfigFileHandler config;
    bool written = config.OpenConfig(path) &&
                   config.WriteConfigValue(kSection, "ProjectFolder", newFolder) &&
                   config.WriteConfigValue(kSection, "WebHosts", newHosts);
    // A lost setting is said, never silently dropped.
    if (!written)
        CAlert::WarningAlert(PMString("0x149700kMTSettingsNotSavedStringKey"));
}

void MTMenuEvents::ChangePassword() {
    Utils<IMTFacade> facade;
    PMString url = facade ? facade->GetValueFromKey("URL") : PMString();
    if (url.IsEmpty())
        return;
    url.Append("corvantis/login/changepassword.aspx");
    host::ui::OpenURL(url);
}

bool16 MTMenuEvents::SetLanguage() {
    return kFalse;
}
void MTMenuEvents::SetLanguageWidgets(int32) {}
void MTMenuEvents::WipeCachedFiles() {}

#include "MTStartupShutdown.h"

#include "HostEdition.h"
#include "IMTFacade.h"
#include "MTMenuLinks.h"
#include "SessionKeys.h"
#include "TConfigFileHandler.h"
#include "TCorvantis.h"
#include "host/Alert.h"
#include "host/FileUtils.h"
#include "host/Session.h"

#include <filesystem>

CREATE_PMINTERFACE(MTStartupShutdown, kMTStartupShutdownImpl)

namespace {

// The address a new "config.ini" offers: the local machine.
constexpr const char* kDefaultWebHost = "http://127.0.0.1/";

// How long the log-out at quit may wait on the server, to connect and to
// answer: a stalled server must not hold the host at quit.
constexpr int kQuitLogOutSeconds = 10;

// Writes the two lines of a new "config.ini" (no line feed after the last)
// through a temporary file, so a failed write leaves no half file.
bool CreateConfigFile(const PMString& path, const PMString& projectsFolder) {
    std::string text =
        "ProjectFolder=" + projectsFolder.GetUTF8String() + "\n" + "WebHosts=" + kDefaultWebHost;
    return FileUtils::ReplaceFileContents(std::filesystem::path(path.GetUTF8String()), text);
}

} // namespace

void MTStartupShutdown::Startup() {
    Utils<IMTFacade> facade;
    if (!facade)
        return;
    for (const auto& d : kSessionKeyDefaults)
        facade->SetKeyValuePair(d.key, d.atStartup);

    IMTMenuHandlers& menu = MTMenuLinks::Menu();
    menu.ChangeMenuToLogOn();
    menu.DoUseLowRes();

    bool inDesign = IsHostEdition(kInDesignProductFS);
    GetSettingsFolder(true);
    PMString configPath = GetConfigFilePath();
    if (!FileUtils::DoesFileExist(FileUtils::PMStringToSysFile(configPath))) {
        IDFile projects =
            GetCachedDataFolder(inDesign ? "InDesignProjects" : "InCopyProjects", true);
        CreateConfigFile(configPath, FileUtils::SysFileToPMString(projects));
    }

    TConfigFileHandler config;
    if (config.OpenConfig(configPath)) {
        facade->SetKeyValuePair("ProjectFolder", ResolveProjectFolder(config.ReadConfigValue(
                                                     "Layonix", "ProjectFolder")));
        menu.ChangeMenuToLogOn();
    } else {
        CAlert::WarningAlert(PMString("0x149700kMTStartUpShutDown1StringKey"));
    }
}

void MTStartupShutdown::Shutdown() {
    Utils<IMTFacade> facade;
    if (!facade)
        return;
    if (!facade->GetValueFromKey("Username").IsEmpty())
        TCorvantis::GetSessionInstance()->LogOutWithin(kQuitLogOutSeconds);
}

// The panel menu's settings: the content language with its name and flag on
// the main panel, the settings dialog and "config.ini", the change-password
// page and the wipe of the current server's cache.
#include "IMTFacade.h"
#include "MTGeneralEvents.h"
#include "MTMenuEvents.h"
#include "MTPanelTree.h"
#include "PathGuard.h"
#include "ProjectTreeIDs.h"
#include "TConfigFileHandler.h"
#include "TGeneric.h"
#include "host/Alert.h"
#include "host/Session.h"
#include "host/ui/Feedback.h"
#include "host/ui/Panels.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The config.ini section that every value in this file is read from and written to.
const PMString kSection("Layonix");
constexpr WidgetID kFlagWidgetID = 0x149733;
constexpr WidgetID kLanguageWidgetID = 0x149734;

// Null when the application, the panel manager, the main panel or its control data is missing, or
// when the widget is not found.
IControlView* MainPanelWidget(WidgetID id) {
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> mgr(app ? app->QueryPanelManager() : nullptr);
    IControlView* panel = mgr ? mgr->GetPanelFromWidgetID(kMTPanelWID) : nullptr;
    InterfacePtr<IPanelControlData> data(panel, IID_IPANELCONTROLDATA);
    return data ? data->FindWidget(id, 9999) : nullptr;
}

// Each call starts from the session's connection values and swaps in only the language index.
TCorvantis* FacadeWithLanguage(int32 language) {
    TConnection connection = TConnection::FromSession();
    connection.languageIndex = language;
    return TCorvantis::GetInstance(connection);
}

// The cache folder of the current server, only when it is safe to remove:
// "ProjectFolder" absolute and neither a root nor the home folder,
// "ServerHost" one safe component, the result inside the cache root and no
// symbolic link. Empty when refused.
fs::path WipeTarget() {
    PMString root = MTSessionValue("ProjectFolder");
    PMString joined;
    // When PathGuard will not join "ServerHost" under the root as one component, nothing is wiped.
    if (!PathGuard::Join(root, {MTSessionValue("ServerHost")}, joined))
        return {};
    fs::path rootPath(root.GetUTF8String());
    if (!rootPath.is_absolute())
        return {};
    std::error_code ec;
    fs::path canonicalRoot = fs::weakly_canonical(rootPath, ec);
    // A root that cannot be resolved is refused, and so is one that resolves to its own root path,
    // such as "/".
    if (ec || canonicalRoot == canonicalRoot.root_path())
        return {};
    // When HOME is not set, the home-folder check is skipped.
    if (const char* home = std::getenv("HOME"))
        if (fs::weakly_canonical(fs::path(home), ec) == canonicalRoot)
            return {};
    fs::path target(joined.GetUTF8String());
    // symlink_status examines the target itself, not what it points to, so a target that is a link
    // is refused.
    if (fs::is_symlink(fs::symlink_status(target, ec)))
        return {};
    // Canonicalizing resolves any link higher up the path, so a target that this leads outside the
    // root fails here.
    if (!PathGuard::IsInside(PMString(canonicalRoot.string()),
                             PMString(fs::weakly_canonical(target, ec).string())))
        return {};
    return target;
}

} // namespace

PMString MTMenuEvents::ReadValueFromConfig(const PMString& key) {
    TConfigFileHandler config;
    return config.OpenConfig(GetConfigFilePath()) ? config.ReadConfigValue(kSection, key)
                                                  : PMString();
}

bool MTMenuEvents::WriteValueToConfig(const PMString& key, const PMString& value) {
    // The settings folder is made first, so that the file can be created inside it.
    GetSettingsFolder(true);
    PMString path = GetConfigFilePath();
    std::error_code ec;
    fs::path file(path.GetUTF8String());
    // An empty file is made when none exists, so that OpenConfig has a file to open.
    if (!fs::exists(file, ec)) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (f)
            std::fclose(f);
    }
    TConfigFileHandler config;
    return config.OpenConfig(path) && config.WriteConfigValue(kSection, key, value);
}

void MTMenuEvents::EditSettings() {
    PMString folder = ReadValueFromConfig("ProjectFolder");
    PMString hosts = ReadValueFromConfig("WebHosts");
    PMString title("0x149700kMTSettingsMenuKey");
    title.Translate();
    PMString newFolder, newHosts;
    MTGeneralEvents dialogs;
    if (!dialogs.DoChooseCacheFolderDialog(title, folder, hosts, &newFolder, &newHosts))
        return;
    // The session takes the resolved folder at once, even when saving config.ini then fails; the
    // file keeps the folder as the user entered it.
    MTSetSessionValue("ProjectFolder", ResolveProjectFolder(newFolder));
    // The && stops at a failed folder write, and the hosts are then not written either.
    bool written =
        WriteValueToConfig("ProjectFolder", newFolder) && WriteValueToConfig("WebHosts", newHosts);
    // A lost setting is said, never silently dropped.
    if (!written)
        CAlert::WarningAlert(PMString("0x149700kMTSettingsNotSavedStringKey"));
}

void MTMenuEvents::ChangePassword() {
    PMString url = MTSessionValue("URL");
    // Without a stored "URL", which DoLogInDialog sets, nothing opens; that URL ends in "/", so
    // the page path is appended directly.
    if (url.IsEmpty())
        return;
    url.Append("corvantis/login/changepassword.aspx");
    host::ui::OpenURL(url);
}

bool16 MTMenuEvents::SetLanguage() {
    // The language list is requested with index 0, and the stored index only decides which entry
    // is preselected.
    TCorvantis* facade = FacadeWithLanguage(0);
    K2Vector<PMString> entries = LanguageEntries(facade->GetLanguagesAsString());
    int32 current = MTSessionValue("LanguageIndex").GetAsNumber();
    MTGeneralEvents dialogs;
    int32 chosen =
        dialogs.DoDropDownDialog(PMString("0x149700kSelectLanguageStringKey"),
                                 std::vector<PMString>(entries.begin(), entries.end()), current,
                                 PMString("0x149700kLanguageStringKey"), nullptr);
    // A negative choice leaves the session value and the widgets as they were.
    if (chosen < 0)
        return kFalse;
    PMString index;
    index.AppendNumber(chosen);
    MTSetSessionValue("LanguageIndex", index);
    SetLanguageWidgets(chosen);
    return kTrue;
}

void MTMenuEvents::SetLanguageWidgets(int32 languageIndex) {
    TCorvantis* facade = FacadeWithLanguage(languageIndex);
    // Each widget is updated only when it is found, so a missing flag widget still lets the name
    // be set.
    if (IControlView* flag = MainPanelWidget(kFlagWidgetID)) {
        PMString path = facade->DownloadCountryFlag();
        InterfacePtr<ISysFileData> file(flag, IID_ISYSFILEDATA);
        if (file)
            file->Set(IDFile(fs::path(path.GetUTF8String())));
        // Invalidating the flag widget makes it redraw with the new file.
        flag->Invalidate();
    }
    PMString name = facade->GetLanguageByIndex(languageIndex);
    if (IControlView* label = MainPanelWidget(kLanguageWidgetID)) {
        InterfacePtr<ITextControlData> text(label, IID_ITEXTCONTROLDATA);
        // Marked not translatable, so the server's language name is shown as it is and not looked
        // up as a string key.
        name.SetTranslatable(kFalse);
        if (text)
            text->SetString(name, kTrue, kTrue);
    }
}

void MTMenuEvents::ClearLanguageWidgets() {
    if (IControlView* flag = MainPanelWidget(kFlagWidgetID)) {
        InterfacePtr<ISysFileData> file(flag, IID_ISYSFILEDATA);
        // An empty IDFile takes the flag picture away.
        if (file)
            file->Set(IDFile());
        flag->Invalidate();
    }
    if (IControlView* label = MainPanelWidget(kLanguageWidgetID)) {
        InterfacePtr<ITextControlData> text(label, IID_ITEXTCONTROLDATA);
        PMString none;
        none.SetTranslatable(kFalse);
        if (text)
            text->SetString(none, kTrue, kTrue);
    }
}

void MTMenuEvents::WipeCachedFiles() {
    InterfacePtr<IApplication> app(QueryApplication());
    // The cache is not touched while any document is open.
    if (app && app->GetOpenDocumentCount() > 0) {
        CAlert::ErrorAlert(PMString("0x149700kMTMenuEvents5StringKey"));
        return;
    }
    // An answer of 2, the Cancel button, ends without wiping.
    if (CAlert::ModalAlert(PMString("0x149700kClearCacheWarningStringKey"), kOKString,
                           kCancelString, kNullString, 2, 4) == 2)
        return;
    fs::path target = WipeTarget();
    if (target.empty()) {
        CAlert::ErrorAlert(PMString("0x149700kMTClearCacheUnSuccessfullLabelKey"));
        return;
    }
    // remove_all takes symbolic links inside away as links, never following them.
    std::error_code statusError, removeError;
    // When nothing is there, there is no error: the success alert follows with nothing removed.
    if (fs::exists(fs::symlink_status(target, statusError)))
        fs::remove_all(target, removeError);
    if (removeError) {
        CAlert::ErrorAlert(PMString("0x149700kMTClearCacheUnSuccessfullLabelKey"));
        return;
    }
    CAlert::InformationAlert(PMString("0x149700kMTClearCacheSuccessfullLabelKey"));
}

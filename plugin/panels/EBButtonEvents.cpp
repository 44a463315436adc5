// The extensions browser's tree and the changes to its items on the server.
#include "EBButtonEvents.h"

#include "BrowserActions.h"
#include "BrowserRefresh.h"
#include "MTGeneralEvents.h"
#include "PanelClipboard.h"
#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "ProjectTreeIDs.h"
#include "host/Alert.h"
#include "host/ui/Feedback.h"

namespace {

// The extensions root's caller type for GetLibrariesSettingsItemId.
constexpr int32 kExtensionsRootType = 3;

PMString Value(const char* key) {
    return ProjectTVServer::SessionValue(key);
}

void Refresh(const PMString& itemId) {
    EBButtonEvents::RefreshProjectContext(itemId);
}

// What the two creating buttons differ in.
struct NewChild {
    const char* titleKey;
    const char* presetName;
    const char* failedKey;
    const char* doneKey;
    PMString (*create)(TCorvantis*, const PMString& parent, const PMString& name,
                       const PMString& displayName, const PMString& parentMaster);
};

const NewChild kNewItem = {
    "0x149700kAddItemStringKey", "New item", "0x149700kEBButtonEvents2StringKey",
    "0x149700kCBButtonEvents1StringKey",
    [](TCorvantis* f, const PMString& parent, const PMString& name, const PMString& displayName,
       const PMString&) { return f->AddContentMergeItem(parent, name, displayName); }};
// A new folder takes its parent's template name, letter case included.
const NewChild kNewFolder = {
    "0x149700kLBAddNewFolderStringKey", "New folder", "0x149700kMTButtonEvents4StringKey",
    "0x149700kMTButtonEvents3StringKey",
    [](TCorvantis* f, const PMString& parent, const PMString& name, const PMString& displayName,
       const PMString& parentMaster) {
        return f->AddLibraryFolder(parent, name, displayName, parentMaster);
    }};

// New children only go into content-merge folders; no editability check is
// made here, the server decides.
void AddChild(const NewChild& kind) {
    PMString master = Value("SelectedMaster");
    PMString parent = Value("SelectedItemID");
    TCorvantis* facade = ProjectTVServer::Facade();
    if (!BrowserActions::Granted(facade, parent, "create"))
        return;
    if (master.Compare(kFalse, PMString("Content merge folder")) != 0)
        return;
    PMString name, displayName;
    if (!MTGeneralEvents().DoRenameBoxDialog(PMString(kind.titleKey), PMString(kind.presetName),
                                             PMString("0x149700kMTItemNameStringKey"), PMString(),
                                             PMString("0x149700kMTItemDisplayNameStringKey"), &name,
                                             &displayName))
        return;
    if (!facade->IsItemNameValid(name)) {
        CAlert::WarningAlert(PMString("0x149700kNoValidNameStringKey"));
        return;
    }
    if (kind.create(facade, parent, name, displayName, master).IsEmpty()) {
        CAlert::WarningAlert(PMString(kind.failedKey));
        return;
    }
    Refresh(parent);
    CAlert::InformationAlert(PMString(kind.doneKey));
}

// The extensions browser's paste result codes that show an alert; code 0 is
// the refusal: no refresh, and the clipboard stays. Other codes, negative
// ones included, show nothing.
struct PasteCode {
    int32 code;
    void (*alert)(const PMString&);
    const char* key;
};
const PasteCode kPasteCodes[] = {
    {0, CAlert::WarningAlert, "0x149700kLBButtonEvents38StringKey"},
    {1, CAlert::InformationAlert, "0x149700kLBButtonEvents8StringKey"},
    {2, CAlert::InformationAlert, "0x149700kLBButtonEvents9StringKey"},
};

} // namespace

void EBButtonEvents::RefreshProjectContext(PMString itemId) {
    AcquireWaitCursor wait;
    RefreshBrowserTree(kEBPanelWID, kEBTreeWID, itemId, kExtensionsRootType,
                       kCallerExtensionsBrowser);
}

void EBButtonEvents::AddItem() {
    AddChild(kNewItem);
}

void EBButtonEvents::AddLibraryFolder() {
    AddChild(kNewFolder);
}

void EBButtonEvents::DeleteSelectedItem() {
    PMString itemId = Value("SelectedItemID");
    TCorvantis* facade = ProjectTVServer::Facade();
    if (!BrowserActions::Granted(facade, itemId, "delete") ||
        !BrowserActions::Editable(facade, itemId))
        return;
    if (Value("SelectedMaster").IsEmpty()) {
        CAlert::WarningAlert(PMString("0x149700kLevelDeniedStringKey"));
        return;
    }
    PMString message = ProjectTVHelper::GetDeleteMessage(itemId, kEBPanelWID, kEBTreeWID);
    if (CAlert::ModalAlert(message, kOKString, kCancelString, kNullString, 2, 4) == 2)
        return;
    // An empty reply deleted nothing: the node stays.
    if (!facade->DeleteItem(itemId).IsEmpty())
        ProjectTVHelper::RemoveNode(itemId, kEBPanelWID, kEBTreeWID);
}

bool16 EBButtonEvents::ProcessCopyPasteCommand() {
    // An empty clipboard sends nothing and stays for the next paste.
    PMString source, command;
    if (!PanelClipboard::ReadForPaste(source, command))
        return kFalse;
    PMString target = Value("SelectedItemID");
    TCorvantis* facade = ProjectTVServer::Facade();
    if (!BrowserActions::Granted(facade, target, "create"))
        return kFalse;
    int32 code = facade->ProcessCopyAndPasteCommandExtensionBrowser(source, target, command);
    for (const PasteCode& c : kPasteCodes)
        if (c.code == code)
            c.alert(PMString(c.key));
    if (code == 0)
        return kFalse;
    // The source's old place (the whole tree when it is not in this tree),
    // then the target.
    Refresh(ProjectTVHelper::GetParentID(source, kEBPanelWID, kEBTreeWID));
    Refresh(target);
    return kTrue;
}

void EBButtonEvents::MoveSelectedItem(int16 up) {
    BrowserActions::MoveSelectedItem(up ? &TCorvantis::MoveItemUp : &TCorvantis::MoveItemDown,
                                     kEBPanelWID, kEBTreeWID, Refresh);
}

void EBButtonEvents::MoveSelectedItemFirst(int16 first) {
    BrowserActions::MoveSelectedItem(first ? &TCorvantis::MoveItemFirst : &TCorvantis::MoveItemLast,
                                     kEBPanelWID, kEBTreeWID, Refresh);
}

// Adding an item under the selected one, from the main panel or the library
// browser: a question first (a name, a branch, or OK), the server's check of
// the typed name, one creating call, the refresh of the tree that shows the
// new item and an alert with the outcome.
#include "MTButtonEvents.h"
#include "MTGeneralEvents.h"
#include "MTPanelLinks.h"
#include "MTPanelTree.h"
#include "ProjectTVHelper.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/ui/Feedback.h"

namespace {

// Shared by the success and the failure messages: the key goes into an information alert.
void Info(const char* key) {
    CAlert::InformationAlert(PMString(key));
}

// Both refreshers share one signature, so AddFromBranch can take either as a function pointer.
// This one refreshes the main panel's tree at the given item.
void MainRefresh(const PMString& id) {
    MTButtonEvents::RefreshProjectContext(id);
}

// This one refreshes the library browser's tree at the given item. The Projects folder and Soft
// texts folder cases use it.
void LibraryRefresh(const PMString& id) {
    MTPanelLinks::Call(MTPanelCall::kLBRefreshProjectContext, id);
}

// The name dialog: false when cancelled or when the server refuses the name.
bool AskName(const char* title, const char* defaultName, PMString& name, PMString& displayName) {
    MTGeneralEvents dialogs;
    // Cancelling returns false before the server is asked anything. On OK the dialog fills name
    // and displayName through the pointers.
    if (!dialogs.DoRenameBoxDialog(
            PMString(title), PMString(defaultName), PMString("0x149700kMTItemNameStringKey"),
            PMString(), PMString("0x149700kMTItemDisplayNameStringKey"), &name, &displayName))
        return false;
    // A name the dialog accepted still goes to the server's check. The refusal is warned about
    // here, so callers just return without a second alert.
    if (!MTFacade()->IsItemNameValid(name)) {
        CAlert::WarningAlert(PMString("0x149700kNoValidNameStringKey"));
        return false;
    }
    return true;
}

// The branch dialog and AddItemFromBranch; nothing at all when the server
// lists no branch of the kind.
void AddFromBranch(const char* kind, const char* title, const char* defaultName,
                   const PMString& parent, void (*refresh)(const PMString&),
                   const char* successKey) {
    TCorvantis* facade = MTFacade();
    PMString branches = facade->FetchBranchesFromFolder(PMString(kind));
    // An empty list means the server offers no branch of this kind. The function returns silently,
    // with no dialog and no alert.
    if (branches.IsEmpty())
        return;
    PMString name, displayName, branch;
    MTGeneralEvents dialogs;
    // The branch list feeds the dialog. On OK the dialog fills the name, the display name and the
    // chosen branch.
    if (!dialogs.DoCreateStaticTextDialog(PMString(title), PMString(defaultName), PMString(),
                                          PMString("0x149700kMTBranchLabelKey"), branches, &name,
                                          &displayName, &branch))
        return;
    // An empty branch and a name the server refuses share one warning.
    if (branch.IsEmpty() || !facade->IsItemNameValid(name)) {
        CAlert::WarningAlert(PMString("0x149700kMTButtonEvents32StringKey"));
        return;
    }
    // The refresh is called with the parent, since the new item sits beneath it. A failure gets
    // the same failure key that AddPlain and the soft-text case use.
    if (facade->AddItemFromBranch(PMString(kind), branch, name, displayName, parent)) {
        refresh(parent);
        Info(successKey);
    } else {
        Info("0x149700kMTButtonEvents34StringKey");
    }
}

bool Confirmed(const char* key) {
    // Only a result of 1, the first button (OK), counts as a yes. Cancel or any other result
    // returns false.
    return CAlert::ModalAlert(PMString(key), kOKString, kCancelString, kNullString, 2, 4) == 1;
}

void AddFolder(const char* defaultName, const char* folderTemplate, const PMString& parent) {
    PMString name, displayName;
    if (!AskName("0x149700kLBAddNewFolderStringKey", defaultName, name, displayName))
        return;
    // folderTemplate names the kind of folder to create. An empty returned ID counts as failure,
    // and the success alert is skipped.
    if (MTFacade()
            ->AddLibraryFolder(parent, name, displayName, PMString(folderTemplate))
            .IsEmpty()) {
        CAlert::WarningAlert(PMString("0x149700kMTButtonEvents4StringKey"));
        return;
    }
    MainRefresh(parent);
    Info("0x149700kMTButtonEvents3StringKey");
}

// No name dialog here, unlike AddFolder: a confirmation, then AddItem with master as the template
// and a fixed name. The fourth argument is left empty.
void AddPlain(const char* question, const char* master, const char* name, const PMString& parent,
              const char* successKey) {
    if (!Confirmed(question))
        return;
    // An empty returned ID is the failure case, as for every creating call in this file.
    if (MTFacade()->AddItem(PMString(master), parent, PMString(name), PMString()).IsEmpty()) {
        Info("0x149700kMTButtonEvents34StringKey");
        return;
    }
    MainRefresh(parent);
    Info(successKey);
}

} // namespace

// The create right is checked before editability, and both before the template is looked at, so a
// refused item never opens a dialog.
void MTButtonEvents::AddSelectedItem(WidgetID panel, WidgetID tree) {
    AcquireWaitCursor wait;
    PMString master = MTSessionValue("SelectedMaster");
    PMString itemId = MTSessionValue("SelectedItemID");
    TCorvantis* facade = MTFacade();
    // Read from the tree before the checks, though only the plain Folder case uses it.
    PMString itemName = ProjectTVHelper::GetItemsName(itemId, panel, tree);
    if (!facade->CheckRequestedPrivelege(itemId, "create")) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return;
    }
    if (!facade->CheckIfItemCanBeEdited(itemId)) {
        CAlert::WarningAlert(PMString("0x149700kItemCantBeEdited"));
        return;
    }

    // A book gets a Documents folder and a document gets a Pages folder. A plain Folder named
    // neither Documents nor Pages falls through both tests and does nothing, without any alert.
    if (SameTemplate(master, "P_Book")) {
        AddFolder("Documents", "Documents folder", itemId);
    } else if (SameTemplate(master, "P_Document")) {
        AddFolder("Pages", "Pages folder", itemId);
    } else if (SameTemplate(master, "Folder")) {
        // The folder's own name, letter case and all.
        if (itemName == PMString("Documents"))
            AddPlain("0x149700kAddDocument", "Document Branch", "New Document", itemId,
                     "0x149700kMTButtonEvents6StringKey");
        else if (itemName == PMString("Pages"))
            AddPlain("0x149700kAddPage", "P_Page", "New Page", itemId,
                     "0x149700kMTButtonEvents7StringKey");
    } else if (SameTemplate(master, "Master documents folder") ||
               SameTemplate(master, "Master snippets folder")) {
        // Both master folder kinds take the same call, with master passed on unchanged.
        AddMaster(master, itemId, panel, tree);
    } else if (SameTemplate(master, "Projects folder")) {
        // Projects refresh the library browser. Pages and documents below refresh the main panel
        // instead.
        AddFromBranch("Project branches", "0x149700kMTAddNewProjectKey", "New Project", itemId,
                      LibraryRefresh, "0x149700kMTButtonEvents33StringKey");
    } else if (SameTemplate(master, "Soft texts folder")) {
        // Soft texts get a confirmation, then a fixed name, with no name dialog.
        if (!Confirmed("0x149700kMTButtonEvents1StringKey"))
            return;
        if (facade->AddSoftTextItem(itemId, PMString("New Text item")).IsEmpty()) {
            Info("0x149700kMTButtonEvents34StringKey");
            return;
        }
        LibraryRefresh(itemId);
        Info("0x149700kMTButtonEvents9StringKey");
    } else if (SameTemplate(master, "Pages folder")) {
        AddFromBranch("Page branches", "0x149700kMTAddNewPageKey", "New Page", itemId, MainRefresh,
                      "0x149700kMTButtonEvents35StringKey");
    } else if (SameTemplate(master, "Documents folder")) {
        AddFromBranch("Document branches", "0x149700kMTAddNewDocumentKey", "New Document", itemId,
                      MainRefresh, "0x149700kMTButtonEvents33StringKey");
    } else {
        // Every other template ends in this one warning, with nothing created.
        CAlert::WarningAlert(PMString("0x149700kLevelDeniedStringKey"));
    }
}

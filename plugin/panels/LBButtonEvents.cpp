/*
 * Carries out the library browser's button actions against the server facade from ProjectTVServer,
 * reading the selected item and other inputs from session values. Each change is checked for
 * rights before it is sent. Afterwards RefreshProjectContext rebuilds, refreshes or deletes the
 * affected tree nodes. For a paste, a table maps the server's result code to an alert, a refresh
 * and an optional snapshot.
 */
#include "LBButtonEvents.h"

#include "MTGeneralEvents.h"
#include "MTMainPanelLinks.h"
#include "PanelClipboard.h"
#include "PanelTree.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"
#include "host/Alert.h"
#include "host/ui/Feedback.h"

#include <initializer_list>

namespace {

// What the paste shows and does for the server's result code.
enum class PasteAlert { kNone, kInformation, kWarning };
// One row serves every code in codes. key is the string-table key shown with the row's alert kind,
// and refresh asks for both the source's parent and the target to be refreshed.
struct PasteRow {
    std::initializer_list<int32> codes;
    PasteAlert alert;
    const char* key;
    bool refresh;
    int16 snapshot; // -1: none; else the snapshot's whole-document flag
};

// clang-format off
const PasteRow kPasteRows[] = {
    {{0},              PasteAlert::kWarning,     "0x149700kLBButtonEvents38StringKey", true,  -1},
    {{1, 7, 11, 15},   PasteAlert::kInformation, "0x149700kLBButtonEvents10StringKey", true,  -1},
    {{2, 8, 12, 16},   PasteAlert::kInformation, "0x149700kLBButtonEvents11StringKey", true,  -1},
    {{3},              PasteAlert::kInformation, "0x149700kLBButtonEvents6StringKey",  true,  -1},
    {{4},              PasteAlert::kInformation, "0x149700kLBButtonEvents7StringKey",  true,  -1},
    {{5},              PasteAlert::kInformation, "0x149700kLBButtonEvents8StringKey",  true,  -1},
    {{6},              PasteAlert::kInformation, "0x149700kLBButtonEvents9StringKey",  true,  -1},
    {{9},              PasteAlert::kInformation, "0x149700kLBButtonEvents12StringKey", true,  -1},
    {{10},             PasteAlert::kInformation, "0x149700kLBButtonEvents13StringKey", true,  -1},
    {{17},             PasteAlert::kInformation, "0x149700kLBButtonEvents20StringKey", true,  -1},
    {{18},             PasteAlert::kInformation, "0x149700kLBButtonEvents21StringKey", true,  -1},
    {{25},             PasteAlert::kInformation, "0x149700kLBButtonEvents28StringKey", true,  -1},
    {{26},             PasteAlert::kInformation, "0x149700kLBButtonEvents29StringKey", true,  -1},
    {{27},             PasteAlert::kInformation, "0x149700kLBButtonEvents30StringKey", true,  -1},
    {{28},             PasteAlert::kInformation, "0x149700kLBButtonEvents31StringKey", true,  -1},
    {{31},             PasteAlert::kInformation, "0x149700kLBButtonEvents34StringKey", true,  -1},
    {{32},             PasteAlert::kInformation, "0x149700kLBButtonEvents35StringKey", true,  -1},
    {{33},             PasteAlert::kInformation, "0x149700kLBButtonEvents36StringKey", true,  -1},
    {{34},             PasteAlert::kInformation, "0x149700kLBButtonEvents37StringKey", true,  -1},
    {{35, 37},         PasteAlert::kWarning,     "0x149700kLBButtonEvents38StringKey", false, -1},
    // A snapshot of every page item of the front document, or of its active page.
    {{36},             PasteAlert::kNone,        nullptr,                              true,   1},
    {{38},             PasteAlert::kNone,        nullptr,                              true,   0},
    {{40},             PasteAlert::kInformation, "0x149700kLBButtonEvents41StringKey", true,  -1},
};
// Every other code: no alert, both items refreshed.
const PasteRow kSilentPaste = {{}, PasteAlert::kNone, nullptr, true, -1};
// clang-format on

const PasteRow& PasteRowOf(int32 code) {
    // Rows are searched in order and the first row listing the code wins. For example, code 12
    // finds the third row, while code 99 finds none and gets kSilentPaste.
    for (const PasteRow& row : kPasteRows)
        for (int32 c : row.codes)
            if (c == code)
                return row;
    return kSilentPaste;
}

// The library's typed folders: only these take a new folder of their kind.
const char* const kFolderKinds[] = {"Master documents folder", "Snapshots folder",
                                    "Master snippets folder",  "Master grids folder",
                                    "Soft texts folder",       "Projects folder"};

// True when templateName matches one of kFolderKinds, that is, when Compare answers 0. Any other
// name, an empty one included, gives false.
bool IsFolderKind(const PMString& templateName) {
    for (const char* kind : kFolderKinds)
        if (templateName.Compare(kFalse, PMString(kind)) == 0)
            return true;
    return false;
}

PMString Session(const char* key) {
    return ProjectTVServer::SessionValue(key);
}

// A right on the item and the item editable now; each refusal is one alert.
bool MayChange(TCorvantis* facade, const PMString& itemId, const char* right) {
    // The right is checked before editability, so an item that fails both shows only the
    // permission error.
    if (!facade->CheckRequestedPrivelege(itemId, PMString(right))) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return false;
    }
    if (!facade->CheckIfItemCanBeEdited(itemId)) {
        CAlert::WarningAlert(PMString("0x149700kItemCantBeEdited"));
        return false;
    }
    return true;
}

// Takes one of the facade's move members by pointer, so the four public moves share the session
// read, the write check and the refresh.
void Move(PMString (TCorvantis::*move)(const PMString&)) {
    PMString itemId = Session("SelectedItemID");
    TCorvantis* facade = ProjectTVServer::Facade();
    if (!MayChange(facade, itemId, "write"))
        return;
    // Only the exact word counts as done; the siblings come back in their new order.
    if ((facade->*move)(itemId) == PMString("SUCCESS"))
        LBButtonEvents::RefreshProjectContext(
            ProjectTVHelper::GetParentID(itemId, kLBPanelWID, kLBTreeWID));
    else
        CAlert::ErrorAlert(PMString("0x149700kMoveSelectedItemFailedStringKey"));
}

} // namespace

void LBButtonEvents::RefreshProjectContext(PMString itemId) {
    // The wait cursor is held until the function returns, across every server call below.
    AcquireWaitCursor wait;
    PanelTree t = PanelTree::Find(kLBPanelWID, kLBTreeWID);
    if (!t.Complete())
        return;
    // An empty Username session value counts as logged out. The tree is emptied and rerooted
    // without asking the server.
    if (Session("Username").IsEmpty()) {
        t.model->ClearTree();
        t.Reroot();
        return;
    }
    // An empty ID and the root's ID both lead to a full rebuild from the item that the facade's
    // GetLibrariesSettingsItemId(1) names.
    if (itemId.IsEmpty() || itemId == ProjectTVHelper::GetRootNode(kLBPanelWID, kLBTreeWID)) {
        PMString root = ProjectTVServer::Facade()->GetLibrariesSettingsItemId(1);
        t.model->Rebuild(root, false, false, kCallerLibraryBrowser, true);
        t.Reroot();
        return;
    }
    TCorvantis* facade = ProjectTVServer::Facade();
    if (facade->CheckIfItemExist(itemId)) {
        // Its children are asked for again; selection and expansion stay.
        t.model->PrepareNodeForRefresh(itemId);
        t.mgr->NodeChanged(ProjectTVNodeID::Create(itemId), kTrue, 0);
    } else if (!facade->LastCallFailed()) {
        // Only the server's answer removes a node; a failed call is no answer.
        PMString parent = ProjectTVHelper::GetParentID(itemId, kLBPanelWID, kLBTreeWID);
        t.model->ClearTree(K2Vector<PMString>{itemId});
        t.mgr->NodeDeleted(ProjectTVNodeID::Create(itemId));
        t.controller->Select(ProjectTVNodeID::Create(parent), kTrue, kTrue);
    }
}

void LBButtonEvents::AddLibraryFolder() {
    PMString master = Session("SelectedMaster");
    PMString parentId = Session("SelectedItemID");
    TCorvantis* facade = ProjectTVServer::Facade();
    // The parent needs the create right and must be editable. The folder kind is checked only
    // after that, so a wrong kind returns silently with no alert.
    if (!MayChange(facade, parentId, "create"))
        return;
    if (!IsFolderKind(master))
        return;
    PMString name, displayName;
    PMString preset("New folder"); // a fixed name, not a string-table key
    preset.SetTranslatable(kFalse);
    MTGeneralEvents dialogs;
    // A cancelled dialog ends the action with nothing sent to the server.
    if (!dialogs.DoRenameBoxDialog(PMString("0x149700kLBAddNewFolderStringKey"), preset,
                                   PMString("0x149700kMTItemNameStringKey"), PMString(),
                                   PMString("0x149700kMTItemDisplayNameStringKey"), &name,
                                   &displayName))
        return;
    // The facade checks only the name, and only after the dialog; the display name is not checked
    // here.
    if (!facade->IsItemNameValid(name)) {
        CAlert::WarningAlert(PMString("0x149700kNoValidNameStringKey"));
        return;
    }
    // The new folder takes its parent's kind.
    if (facade->AddLibraryFolder(parentId, name, displayName, master).IsEmpty()) {
        // An empty ID returned by AddLibraryFolder is taken as failure.
        CAlert::WarningAlert(PMString("0x149700kMTButtonEvents4StringKey"));
        return;
    }
    // The parent is refreshed before the success alert is raised, so the tree already lists the
    // new folder when the alert appears.
    RefreshProjectContext(parentId);
    CAlert::InformationAlert(PMString("0x149700kMTButtonEvents3StringKey"));
}

bool16 LBButtonEvents::ProcessCopyPasteCommand() {
    PMString targetId = Session("SelectedItemID");
    PMString sourceId, command;
    // Nothing was cut or copied. ReadForPaste has already warned the user, and false is returned
    // without a server call.
    if (!PanelClipboard::ReadForPaste(sourceId, command))
        return kFalse;
    TCorvantis* facade = ProjectTVServer::Facade();
    // Only the create right on the target is checked before the paste is sent.
    if (!facade->CheckRequestedPrivelege(targetId, PMString("create"))) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return kFalse;
    }
    int32 code = facade->ProcessCopyAndPasteCommand(sourceId, targetId, command);
    // Code 8 shows key 11 as information and refreshes both items. Code 35 warns and refreshes
    // nothing. Code 36 takes a whole-document snapshot. Code 0 warns, refreshes and makes the
    // result false. Code 99 is silent and refreshes both.
    const PasteRow& row = PasteRowOf(code);
    // A snapshot row raises its information alert only when CreateSnapshot succeeds; the row's own
    // alert and key are not used.
    if (row.snapshot >= 0) {
        // The pasted item gets the picture, stored in the target folder.
        if (MTMainPanelLinks::CreateSnapshot(kMTPanelWID, kMTTreeWID, targetId, row.snapshot,
                                             sourceId))
            CAlert::InformationAlert(PMString("0x149700kLBButtonEvents39StringKey"));
    } else if (row.alert == PasteAlert::kInformation) {
        CAlert::InformationAlert(PMString(row.key));
    } else if (row.alert == PasteAlert::kWarning) {
        CAlert::WarningAlert(PMString(row.key));
    }
    if (row.refresh) {
        // Where the item came from, then where it went.
        RefreshProjectContext(ProjectTVHelper::GetParentID(sourceId, kLBPanelWID, kLBTreeWID));
        RefreshProjectContext(targetId);
    }
    // The result depends only on the code, so a code without refresh, such as 37, still answers
    // true.
    return code != 0 ? kTrue : kFalse;
}

void LBButtonEvents::MoveSelectedItem(int16 up) {
    Move(up ? &TCorvantis::MoveItemUp : &TCorvantis::MoveItemDown);
}

void LBButtonEvents::MoveSelectedItemFirst(int16 first) {
    Move(first ? &TCorvantis::MoveItemFirst : &TCorvantis::MoveItemLast);
}

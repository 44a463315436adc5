// Notes on pages, a sticky-note item under the selected page item, and
// snapshots: a JPEG of the front document uploaded as the preview of an item.
#include "MTButtonEvents.h"
#include "MTGeneralEvents.h"
#include "MTGeneralFunctions.h"
#include "MTPanelTree.h"
#include "PathGuard.h"
#include "TPublisher.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/ui/Feedback.h"

#include <filesystem>

// The checks run in a fixed order before any dialog opens. First the create right, then that the
// item is a P_Page, then that a front document is open, then that the page is found in it. Only
// after all four are the name asked for, checked by the server and used to create the note.
void MTButtonEvents::AddNote(WidgetID, WidgetID) {
    AcquireWaitCursor wait;
    PMString master = MTSessionValue("SelectedMaster");
    PMString itemId = MTSessionValue("SelectedItemID");
    TCorvantis* facade = MTFacade();
    if (!facade->CheckRequestedPrivelege(itemId, "create")) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return;
    }
    if (!SameTemplate(master, "P_Page")) {
        CAlert::WarningAlert(PMString("0x149700kLevelDeniedStringKey"));
        return;
    }
    if (!host::model::Application::Get().FrontDocument()) {
        CAlert::InformationAlert(PMString("0x149700kOpenMasterFirstStringKey"));
        return;
    }
    // The page item must resolve to a page of the front document. kInvalidUID stops the command
    // with an information alert before the dialog opens.
    if (MTGeneralFunctions().SelectPageByItemId(itemId) == kInvalidUID) {
        CAlert::InformationAlert(PMString("0x149700kMTButtonEvents13StringKey"));
        return;
    }
    PMString name, displayName;
    MTGeneralEvents dialogs;
    if (!dialogs.DoRenameBoxDialog(PMString("0x149700kMTAddNoteTitle"), PMString("New note"),
                                   PMString("0x149700kMTItemNameStringKey"), PMString(),
                                   PMString("0x149700kMTItemDisplayNameStringKey"), &name,
                                   &displayName))
        return;
    if (!facade->IsItemNameValid(name)) {
        CAlert::WarningAlert(PMString("0x149700kNoValidNameStringKey"));
        return;
    }
    // An empty returned ID means no note was created.
    if (facade->AddStickyNote(itemId, name, displayName).IsEmpty()) {
        CAlert::ErrorAlert(PMString("0x149700kEBButtonEvents2StringKey"));
        return;
    }
    // The refresh is called with an empty ID rather than with the page item.
    RefreshProjectContext(PMString());
}

// The return is kTrue only when the JPEG exists on disk, the media item was saved and the preview
// write did not return -1. The create right is checked on parentFolderId, where the media item is
// saved.
bool16 MTButtonEvents::CreateSnapshot(WidgetID, WidgetID, PMString parentFolderId,
                                      int16 wholeDocument, PMString targetItemId) {
    AcquireWaitCursor wait;
    TCorvantis* facade = MTFacade();
    if (!facade->CheckRequestedPrivelege(parentFolderId, "create")) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return kFalse;
    }
    // The preview field of the target is written too: that wants its own right.
    if (!facade->CheckRequestedPrivelege(targetItemId, "write")) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return kFalse;
    }
    // This check comes after both rights, so a user lacking either right never reaches this
    // warning.
    IDocument* front = host::model::Application::Get().FrontDocument();
    if (!front) {
        CAlert::WarningAlert(PMString("0x149700kOpenMasterFirstStringKey"));
        return kFalse;
    }
    PMString name, displayName;
    MTGeneralEvents dialogs;
    if (!dialogs.DoRenameBoxDialog(PMString("0x149700kLBAddSnapshotStringKey"),
                                   PMString("snapshot"), PMString("0x149700kMTItemNameStringKey"),
                                   PMString(), PMString("0x149700kMTItemDisplayNameStringKey"),
                                   &name, &displayName))
        return kFalse;
    // The typed name names a file in the cache: it must be one safe component.
    PMString fileName(name);
    // For example, the name "cover" gives "cover.jpg". When Join accepts it, path becomes
    // ProjectFolder/ServerHost/Snapshots/cover.jpg.
    fileName.Append(".jpg");
    PMString path;
    // The server's name rule, the single-component test and the Join share one warning.
    if (!facade->IsItemNameValid(name) || !PathGuard::IsSafeComponent(name) ||
        !PathGuard::Join(MTSessionValue("ProjectFolder"),
                         {MTSessionValue("ServerHost"), PMString("Snapshots"), fileName}, path)) {
        CAlert::WarningAlert(PMString("0x149700kNoValidNameStringKey"));
        return kFalse;
    }
    // A failure to create the folder raises nothing here. The file check after the snapshot is
    // what stops the run.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path.GetUTF8String()).parent_path(),
                                        ec);
    TPublisher publisher;
    PMString produced;
    // A nonzero wholeDocument snaps every item in the document, and zero snaps the active page
    // only. Both calls pass the same final string.
    if (wholeDocument) {
        UIDList items = MTGeneralFunctions().GetListOfAllItems(front->GetDocWorkSpace(), kFalse);
        // A document with no items has nothing to snap, so the user is told and the run stops.
        if (items.IsEmpty()) {
            CAlert::InformationAlert(PMString("0x149700kMTButtonEvents26StringKey"));
            return kFalse;
        }
        produced = publisher.SnapList(front->GetDocWorkSpace(), items, path, PMString("90.0"));
    } else {
        produced =
            publisher.SnapPage(front->GetDocWorkSpace(), MTGeneralFunctions().GetActivePageUID(),
                               path, PMString("90.0"));
    }
    // The path the publisher returned is checked and uploaded, not the one requested. An empty
    // result or a missing file returns kFalse without an alert.
    if (produced.IsEmpty() ||
        !std::filesystem::is_regular_file(std::filesystem::path(produced.GetUTF8String()), ec))
        return kFalse;
    // The media item is saved under parentFolderId, named by fileName. An empty ID gets the
    // warning.
    PMString mediaId = facade->SaveMediaDocument(parentFolderId, fileName, produced, kTrue);
    if (mediaId.IsEmpty()) {
        CAlert::WarningAlert(PMString("0x149700kMTID4StringKey"));
        return kFalse;
    }
    // The display name's result is not checked. Only the preview write, where -1 is failure,
    // decides the return value.
    facade->SetItemDisplayName(mediaId, displayName);
    return facade->SetDataFieldValue(targetItemId, "Preview Reference", mediaId) != -1;
}

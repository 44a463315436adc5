// Saving from the main panel and the library browser: the selected tree
// item's counterpart in the front document goes back to the server, each
// road guarded by the server's write and edit checks.
#include "HostEdition.h"
#include "MTButtonEvents.h"
#include "MTGeneralEvents.h"
#include "MTGeneralFunctions.h"
#include "MTItemsXml.h"
#include "MTMaster.h"
#include "MTObject.h"
#include "MTPage.h"
#include "MTPanelTree.h"
#include "ProjectTVHelper.h"
#include "RVButtonEvents.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/ui/Feedback.h"

namespace {

// Shorthand for the application's front document, which may be null.
IDocument* FrontDocument() {
    return host::model::Application::Get().FrontDocument();
}

// Saves a page item, which needs a front document and a page matching the item ID. InCopy then
// takes a fixed road with a checkout check and a confirmation, while other editions ask which
// parts to save.
void SavePage(const PMString& itemId) {
    IDocument* front = FrontDocument();
    if (!front) {
        CAlert::WarningAlert(PMString("0x149700kOpenMasterFirstStringKey"));
        return;
    }
    UID page = MTGeneralFunctions().SelectPageByItemId(itemId);
    if (page == kInvalidUID) {
        CAlert::InformationAlert(PMString("0x149700kMTButtonEvents15StringKey"));
        return;
    }
    TCorvantis* facade = MTFacade();
    if (IsHostEdition(kInCopyProductFS)) {
        // In InCopy only a page the user has checked out is saved.
        if (!facade->CheckItemIsCheckedOut(itemId)) {
            CAlert::InformationAlert(PMString("0x149700kItemWasNotCheckedOutBefore"));
            return;
        }
        // An answer of 2 from the modal alert ends the save with nothing written.
        if (CAlert::ModalAlert(PMString("0x149700kMTButtonEvents36StringKey"), kOKString,
                               kCancelString, kNullString, 2, 4) == 2)
            return;
        // The InCopy road saves with fixed arguments and reports success or failure. It does not
        // refresh the project context.
        CAlert::InformationAlert(PMString(MTPage().Save(itemId, page, front, 0, 1)
                                              ? "0x149700kItemsSavedRemindMasterStringKey"
                                              : "0x149700kMTButtonEvents16StringKey"));
        return;
    }
    // These are the dialog's starting values; Save receives them as they stand after the dialog.
    short attributes = 1, content = 0;
    MTGeneralEvents dialogs;
    if (!dialogs.DoSaveItemDialog(PMString("0x149700kMTSaveItemTitleStringKey"),
                                  PMString("0x149700kMTSaveFrameStringKey"),
                                  PMString("0x149700kMTSaveContentShortStringKey"), attributes,
                                  content, kFalse, kFalse))
        return;
    if (!MTPage().Save(itemId, page, front, attributes, content)) {
        CAlert::InformationAlert(PMString("0x149700kMTButtonEvents16StringKey"));
        return;
    }
    // The reminder about the master shows only when content was part of the save, while the
    // refresh follows every successful save.
    if (content)
        CAlert::InformationAlert(PMString("0x149700kItemsSavedRemindMasterStringKey"));
    RVButtonEvents().RefreshProjectContext(front);
}

// The attribute lists of every frame in the front document linked to a
// child of the folder's snippets, in one batch.
void SaveSnippetsFolder(const PMString& itemId, WidgetID panel, WidgetID tree) {
    IDocument* front = FrontDocument();
    if (!front) {
        CAlert::WarningAlert(PMString("0x149700kOpenMasterFirstStringKey"));
        return;
    }
    // In InCopy the attributes start at zero and the dialog gets kTrue for that flag; other
    // editions start at one with kFalse.
    const bool inCopy = IsHostEdition(kInCopyProductFS);
    short attributes = inCopy ? 0 : 1, content = 0;
    MTGeneralEvents dialogs;
    if (!dialogs.DoSaveItemDialog(PMString("0x149700kMTSaveItemTitleStringKey"),
                                  PMString("0x149700kMTSaveFrameStringKey"),
                                  PMString("0x149700kMTSaveContentShortStringKey"), attributes,
                                  content, inCopy ? kTrue : kFalse, kTrue))
        return;
    // Collects the IDs two levels down: the children of each "P_Snippet" child of the folder.
    // Other children and empty IDs are skipped. Example: a folder holding one snippet with two
    // items, plus a text child, yields two IDs.
    int32 children = ProjectTVHelper::GetChildCount(itemId, panel, tree);
    K2Vector<PMString> ids;
    for (int32 i = 0; i < children; ++i) {
        PMString child = ProjectTVHelper::GetNthChildID(itemId, i, panel, tree);
        if (!(ProjectTVHelper::GetItemsMasterName(child, panel, tree) == PMString("P_Snippet")))
            continue;
        int32 n = ProjectTVHelper::GetChildCount(child, panel, tree);
        for (int32 j = 0; j < n; ++j) {
            PMString grandchild = ProjectTVHelper::GetNthChildID(child, j, panel, tree);
            if (!grandchild.IsEmpty())
                ids.push_back(grandchild);
        }
    }
    MTGeneralFunctions functions;
    // Every item in the document's workspace is filtered down to the frames linked to one of the
    // collected IDs.
    UIDList all = functions.GetListOfAllItems(front->GetDocWorkSpace(), kFalse);
    UIDList frames = functions.FilterCorvantisFrames(&all, &ids);
    TaskProgressBar progress(PMString(), static_cast<int32>(frames.Length()));
    // The progress bar is built before this test, so it exists even when nothing is sent. With no
    // matching frames, or with attributes at zero, the function returns with no alert, and the
    // dialog's content choice is never used.
    if (frames.IsEmpty() || !attributes)
        return;
    MTObject object;
    MTItemsXml batch;
    for (UID uid : frames) {
        progress.Advance(PMString("0x149700kUpdatingStringKey"));
        UIDRef frame(frames.GetDataBase(), uid);
        PMString id = object.GetCorvantisID(frame);
        // Frames without an ID add nothing to the batch.
        if (!id.IsEmpty())
            batch.Add(id, object.GetItemsXml(frame, id, panel, tree));
    }
    TCorvantis* facade = MTFacade();
    // One server call carries the attribute lists of every frame, and only its overall failure is
    // reported.
    facade->SetItemsByXML(batch.GetXml());
    if (facade->LastCallFailed())
        CAlert::InformationAlert(PMString("0x149700kMTButtonEvents16StringKey"));
}

} // namespace

// Saves the item that SetKeys stored for the last button click. The write right and the
// editability checks come first and guard every road; the master then picks the save.
void MTButtonEvents::SaveSelectedItem(WidgetID panel, WidgetID tree) {
    AcquireWaitCursor wait;
    PMString master = MTSessionValue("SelectedMaster");
    PMString itemId = MTSessionValue("SelectedItemID");
    TCorvantis* facade = MTFacade();
    if (!facade->CheckRequestedPrivelege(itemId, "write")) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return;
    }
    if (!facade->CheckIfItemCanBeEdited(itemId)) {
        CAlert::WarningAlert(PMString("0x149700kItemCantBeEdited"));
        return;
    }
    if (SameTemplate(master, "P_Document")) {
        MTMaster().Save(panel, tree);
        // The context refreshed is the front document's, after the master document is saved.
        RVButtonEvents().RefreshProjectContext(FrontDocument());
    } else if (SameTemplate(master, "File") || SameTemplate(master, "P_MasterDocument")) {
        // A copy or an upload that failed says so, as a document's master does.
        PMString name = facade->GetItemNameByID(itemId);
        // Here the existing item's ID and its server name are passed with false, where AddMaster
        // passes a folder ID and true. An empty result is reported as a failure.
        CAlert::InformationAlert(PMString(MTMaster().SaveMasterItem(name, itemId, false).IsEmpty()
                                              ? "0x149700kMTButtonEvents16StringKey"
                                              : "0x149700kMTID1StringKey"));
    } else if (SameTemplate(master, "P_Page")) {
        SavePage(itemId);
    } else if (SameTemplate(master, "Snippets folder")) {
        SaveSnippetsFolder(itemId, panel, tree);
    } else if (!SaveObjectItem(master, itemId, panel, tree)) {
        CAlert::WarningAlert(PMString("0x149700kLevelDeniedStringKey"));
    }
}

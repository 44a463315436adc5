// The main panel's calls into the object model: the loads into the front
// document, the page locking that follows a load in InCopy, new master
// documents and master snippets.
#include "HostEdition.h"
#include "MTButtonEvents.h"
#include "MTGeneralEvents.h"
#include "MTGeneralFunctions.h"
#include "MTMaster.h"
#include "MTObject.h"
#include "MTPage.h"
#include "MTPanelLinks.h"
#include "MTPanelTree.h"
#include "MTSnippet.h"
#include "MTSoftTextObject.h"
#include "ProjectTVHelper.h"
#include "RVButtonEvents.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/ui/Feedback.h"

// Picks the load by the item's master template, and the order of the tests matters. The
// master-document branch comes before the front-document check, so it works with no document open,
// while every other road needs one. Example: "P_Page" with no front document skips its branch and
// ends at that later check as kDenied.
MTButtonEvents::LoadResult MTButtonEvents::LoadIntoDocument(const PMString& master,
                                                            const PMString& itemId, WidgetID panel,
                                                            WidgetID tree) {
    IDocument* front = host::model::Application::Get().FrontDocument();
    // Used where the load reports no outcome, so its answer is only kLoaded or kFailed, never
    // kTold.
    auto answer = [](bool16 loaded) { return loaded ? LoadResult::kLoaded : LoadResult::kFailed; };
    // The page and snippet loads tell the user themselves how they failed.
    auto told = [](bool16 loaded, MTLoadOutcome outcome) {
        return loaded                ? LoadResult::kLoaded
               : MTLoadTold(outcome) ? LoadResult::kTold
                                     : LoadResult::kFailed;
    };
    // Stays kNotLoaded unless a load writes through the pointer; MTLoadTold decides from it
    // whether the user has already seen the failure.
    MTLoadOutcome outcome = MTLoadOutcome::kNotLoaded;
    if (SameTemplate(master, "Pages folder") && front) {
        bool16 loaded = MTPage().LoadPagesFolder(itemId, panel, tree, &outcome); // never locked
        // The project context is refreshed only after a successful load.
        if (loaded)
            RVButtonEvents().RefreshProjectContext(front);
        return told(loaded, outcome);
    }
    if (SameTemplate(master, "P_Page") && front) {
        bool16 loaded = MTPage().LoadPage(itemId, panel, tree, &outcome);
        if (loaded)
            RVButtonEvents().RefreshProjectContext(front);
        // In InCopy the locking pass runs after every page load, whether or not the load
        // succeeded.
        if (IsHostEdition(kInCopyProductFS))
            LockItemsInUncheckedPages();
        return told(loaded, outcome);
    }
    if (SameTemplate(master, "File") || SameTemplate(master, "P_MasterDocument")) {
        // The master load's own result is not read, so this branch always answers kLoaded.
        MTMaster().Load(panel, tree); // tells the user itself
        return LoadResult::kLoaded;
    }
    if (!front)
        return LoadResult::kDenied;
    // A master snippet lives in the library: its load reads the library's tree.
    if (SameTemplate(master, "P_MasterSnippet")) {
        bool16 loaded = MTSnippet().Load(itemId, kLBPanelWID, kLBTreeWID, &outcome);
        return told(loaded, outcome);
    }
    if (SameTemplate(master, "P_Text"))
        return answer(MTSoftTextObject().Load(itemId));
    if (SameTemplate(master, "P_Snippet")) {
        bool16 loaded = MTSnippet().Load(itemId, panel, tree, &outcome);
        return told(loaded, outcome);
    }
    // Any other master is refused.
    return LoadResult::kDenied;
}

// Saves the three object masters and answers false for any other, which SaveSelectedItem turns
// into a denial warning. The save calls' own results are not read, so true means only that a save
// was attempted.
bool MTButtonEvents::SaveObjectItem(const PMString& master, const PMString& itemId, WidgetID panel,
                                    WidgetID tree) {
    if (SameTemplate(master, "P_MasterSnippet"))
        MTSnippet().Save(kLBPanelWID, kLBTreeWID, itemId);
    else if (SameTemplate(master, "P_Text"))
        MTSoftTextObject().SaveSoftTextItem(itemId);
    else if (SameTemplate(master, "P_Snippet"))
        MTSnippet().Save(panel, tree, itemId);
    else
        return false;
    return true;
}

// Walks every page of the front document and asks the server for each page's checkout state. A
// checked-out page has its items unlocked with one set of arguments and any other page with
// another. The wait cursor holds for the whole walk.
void MTButtonEvents::LockItemsInUncheckedPages() {
    AcquireWaitCursor wait;
    TCorvantis* facade = MTFacade();
    IDocument* front = host::model::Application::Get().FrontDocument();
    if (!front)
        return;
    for (const PMString& pageId : MTGeneralFunctions().GetAllPagesOnDocument(front)) {
        // A failed call counts as not checked out.
        if (facade->CheckItemIsCheckedOut(pageId))
            MTPage().UnlockPageItems(pageId, 0, 100.0);
        else
            MTPage().UnlockPageItems(pageId, 1, 40.0);
    }
}

// Takes one of two roads by master. The master-documents folder creates a new master item on the
// server from a name dialog; any other master adds a snippet under the selected tree parent after
// a privilege check.
void MTButtonEvents::AddMaster(const PMString& master, const PMString& folderId, WidgetID panel,
                               WidgetID tree) {
    if (SameTemplate(master, "Master documents folder")) {
        if (!host::model::Application::Get().FrontDocument()) {
            CAlert::InformationAlert(PMString("0x149700kOpenMasterFirstStringKey"));
            return;
        }
        PMString name, displayName;
        MTGeneralEvents dialogs;
        if (!dialogs.DoRenameBoxDialog(
                PMString("0x149700kLBAddNewMasterDocumentStringKey"), PMString("New master"),
                PMString("0x149700kMTItemNameStringKey"), PMString(),
                PMString("0x149700kMTItemDisplayNameStringKey"), &name, &displayName))
            return;
        TCorvantis* facade = MTFacade();
        // The server checks the name only after the dialog closes; an invalid name ends the flow
        // with nothing saved.
        if (!facade->IsItemNameValid(name)) {
            CAlert::WarningAlert(PMString("0x149700kNoValidNameStringKey"));
            return;
        }
        PMString newItem = MTMaster().SaveMasterItem(name, folderId, true);
        // An empty ID from SaveMasterItem means no item was created, so the display name and the
        // refresh are skipped.
        if (newItem.IsEmpty()) {
            CAlert::InformationAlert(PMString("0x149700kMTID4StringKey"));
            return;
        }
        // The display name goes on the new item's ID, not on the folder, before the project
        // context under the folder is refreshed.
        facade->SetItemDisplayName(newItem, displayName);
        MTPanelLinks::Call(MTPanelCall::kLBRefreshProjectContext, folderId);
        CAlert::InformationAlert(PMString("0x149700kMTID1StringKey"));
        return;
    }
    if (!ProjectTVHelper::CheckPrivelege(folderId, 32, panel, tree)) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return;
    }
    // The refresh happens only when the snippet was added.
    if (MTSnippet().AddSnippetToParent(panel, tree, 1))
        MTPanelLinks::Call(MTPanelCall::kLBRefreshProjectContext, folderId);
}

// Carries out one deletion step in the front document for the given item; kNone does nothing.
void MTButtonEvents::DeleteInDocument(DocumentStep step, const PMString& itemId, WidgetID panel,
                                      WidgetID tree) {
    switch (step) {
    case DocumentStep::kNone:
        break;
    case DocumentStep::kFrames:
        MTObject().DeleteFrameOfItem(itemId);
        break;
    case DocumentStep::kPage: {
        UID page = MTGeneralFunctions().SelectPageByItemId(itemId);
        // An item whose page cannot be found in the document deletes nothing.
        if (page != kInvalidUID)
            MTPage().DeletePage(page, 0);
        break;
    }
    case DocumentStep::kPagesFolder:
        MTPage().DeletePagesFolder(itemId, panel, tree);
        break;
    case DocumentStep::kSnippetFrames:
        MTSnippet().DeleteFrameOfItem(itemId, panel, tree);
        break;
    }
}

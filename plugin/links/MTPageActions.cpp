// Duplicating page items on the server, deleting document pages, and checking
// pages out and in with their items unlocked or locked.
#include "MTDuplicate.h"
#include "MTGeneralFunctions.h"
#include "MTPage.h"
#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "WBWidgetHelper.h"
#include "host/Alert.h"
#include "host/model/Application.h"

using namespace host::model;

namespace {

constexpr uint32 kOwnerLineWidgetID = 0x149789;

// Only a session value equal to "true" selects; any other value, an empty one included, reads as
// false.
bool IsTrue(const char* key) {
    return ProjectTVServer::SessionValue(key).Compare(kFalse, PMString("true")) == 0;
}

PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

// Writes the translated owned-by label, a space, then the owner to the main panel's owner line;
// with nobodyWhenEmpty set, an empty owner shows the translated nobody text instead of a bare
// label.
void ShowOwner(const PMString& owner, bool nobodyWhenEmpty) {
    PMString line = Translated("0x149700kMTOwnedBy");
    line.Append(" ");
    line.Append(owner.IsEmpty() && nobodyWhenEmpty ? Translated("0x149700kMTOwnedByUserNobody")
                                                   : owner);
    WBWidgetHelper::SetDisplayString(line, kOwnerLineWidgetID, kMTPanelWID);
}

} // namespace

// The flags are checked in this order, so when both are set the workbox's tree wins; the name
// argument is not used.
void MTPage::Duplicate(PMString itemID, PMString) {
    // The tree that shows the item: the workbox's, else the library
    // browser's, else the main panel's.
    if (IsTrue("fromWorkBox"))
        MTDuplicate::Run(itemID, kWBPanelWID, kWBTreeWID);
    else if (IsTrue("fromLibraryBrowser"))
        MTDuplicate::Run(itemID, kLBPanelWID, kLBTreeWID);
    else
        MTDuplicate::Run(itemID, kMTPanelWID, kMTTreeWID);
}

// Works on the front document only and ignores the flag; without a front document nothing is
// deleted.
void MTPage::DeletePage(UID page, int16) {
    IDocument* doc = Application::Get().FrontDocument();
    if (!doc)
        return;
    cmd::DeletePage(*doc->GetDataBase(), page);
}

// Only direct children are visited; empty IDs and children with no linked page are skipped, and
// each page found goes through DeletePage.
void MTPage::DeletePagesFolder(PMString folderItemID, WidgetID panel, WidgetID tree) {
    int32 count = ProjectTVHelper::GetChildCount(folderItemID, panel, tree);
    for (int32 i = 0; i < count; ++i) {
        PMString child = ProjectTVHelper::GetNthChildID(folderItemID, i, panel, tree);
        if (child.IsEmpty())
            continue;
        UID page = MTGeneralFunctions().SelectPageByItemId(child);
        if (page != kInvalidUID)
            DeletePage(page, 0);
    }
}

// A front document is required, then the server must accept the check-out of the session's
// selected item; only after that are the owner line updated and the page's items unlocked at
// opacity 100, so a refused check-out leaves the document as it was.
bool16 MTPage::CheckOutPageItem() {
    if (!Application::Get().FrontDocument()) {
        CAlert::WarningAlert(PMString("0x149700kOpenMasterFirstStringKey"));
        return kFalse;
    }
    TCorvantis* facade = ProjectTVServer::Facade();
    PMString id = ProjectTVServer::SessionValue("SelectedItemID");
    if (!facade->CheckOutPageItem(id)) {
        CAlert::InformationAlert(PMString("0x149700kItemCouldNotBeCheckedOut"));
        return kFalse;
    }
    ShowOwner(facade->FetchOwnerOfItem(id), false);
    UnlockPageItems(id, 0, 100.0);
    CAlert::InformationAlert(PMString("0x149700kItemSuccesfullyCheckedOut"));
    return kTrue;
}

bool16 MTPage::CheckInPageItem() {
    if (!Application::Get().FrontDocument()) {
        CAlert::WarningAlert(PMString("0x149700kOpenMasterFirstStringKey"));
        return kFalse;
    }
    TCorvantis* facade = ProjectTVServer::Facade();
    PMString id = ProjectTVServer::SessionValue("SelectedItemID");
    bool16 accepted = facade->CheckInPageItem(id);
    if (accepted) {
        // The owner can come back empty once the item is checked in, so it is shown as nobody.
        ShowOwner(facade->FetchOwnerOfItem(id), true);
        CAlert::InformationAlert(PMString("0x149700kItemSuccesfullyCheckedIn"));
    } else {
        CAlert::InformationAlert(PMString("0x149700kItemCouldNotBeCheckedIn"));
    }
    // Locked whatever the server answered: the page is given back.
    UnlockPageItems(id, 1, 40.0);
    // The server's answer is returned, not the result of locking the items.
    return accepted;
}

bool16 MTPage::UnlockPageItems(PMString pageItemID, int16 lock, PMReal opacity) {
    IDocument* doc = Application::Get().FrontDocument();
    if (!doc) {
        CAlert::WarningAlert(PMString("0x149700kOpenMasterFirstStringKey"));
        return kFalse;
    }
    MTGeneralFunctions general;
    // An item ID with no linked page returns false with no alert, unlike a missing document.
    UID page = general.SelectPageByItemId(pageItemID);
    if (page == kInvalidUID)
        return kFalse;
    // Guides are locked and unlocked with the page's items.
    UIDList items = general.GetListOfItemsAndGuidesOnPage(page, doc->GetDocWorkSpace());
    bool16 result = kFalse;
    // Each pass overwrites result; with no items the loop never runs and result stays false.
    for (int32 i = 0; i < items.Length(); ++i)
        result = general.SetInsertLock(items.GetRef(i), lock, 1, opacity);
    return result;
}

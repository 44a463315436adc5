// Loading from the main panel and the library browser: a project, book,
// folder of documents or document is published through the publishing run;
// the other kinds are built into the front document by the object model.
#include "HostEdition.h"
#include "MTButtonEvents.h"
#include "MTPanelTree.h"
#include "MTTransfer.h"
#include "PathGuard.h"
#include "ProjectTVHelper.h"
#include "RVButtonEvents.h"
#include "TFunctions.h"
#include "TPublisher.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/ui/Feedback.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using host::model::Application;

namespace {

// A load that built or published nothing, or only part of what was asked.
void LoadFailed() {
    CAlert::WarningAlert(PMString("0x149700kMTLoadFailedStringKey"));
}

IDocument* FrontDocument() {
    return Application::Get().FrontDocument();
}

PMString DocumentLabel(IDocument* doc) {
    return doc->GetDataBase()->Root().GetLabel("CorvantisID");
}

// The item's master document: empty gives the warning, and the load stops.
bool HasMaster(const PMString& documentItemId) {
    if (!MTFacade()->GetDataFieldValue(documentItemId, "Reference").IsEmpty())
        return true;
    CAlert::WarningAlert(PMString("0x149700kNoMasterAssignedStringKey"));
    return false;
}

void Publish() {
    MTButtonEvents::LoadProject(false);
    if (IsHostEdition(kInCopyProductFS))
        MTButtonEvents::LockItemsInUncheckedPages();
}

// Every master document and image the job names is in the cache beside it.
// A link the server could not deliver publishes nothing, so no document is
// built without it.
bool JobLinksArrived(const PMString& jobPath, bool highRes) {
    std::ifstream in(jobPath.GetUTF8String(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PMString folder(fs::path(jobPath.GetUTF8String()).parent_path().string());
    for (const char* attribute : {"MasterFilename", highRes ? "HighResSrc" : "LowResSrc"})
        for (const std::string& value : MTTransfer::FindAttributeValues(text, attribute)) {
            PMString local;
            std::error_code ec;
            if (!PathGuard::Join(folder, {MTTransfer::LinkFileName(PMString(value))}, local) ||
                !fs::is_regular_file(fs::path(local.GetUTF8String()), ec))
                return false;
        }
    return true;
}

} // namespace

void MTButtonEvents::LoadSelectedItem(WidgetID panel, WidgetID tree) {
    AcquireWaitCursor wait;
    PMString master = MTSessionValue("SelectedMaster");
    PMString itemId = MTSessionValue("SelectedItemID");
    MTFacade();
    IDocument* front = FrontDocument();

    if (SameTemplate(master, "P_Project") || SameTemplate(master, "P_Book") ||
        SameTemplate(master, "Documents folder")) {
        Publish();
    } else if (SameTemplate(master, "P_Document")) {
        if (!HasMaster(itemId))
            return;
        Publish();
    } else if (SameTemplate(master, "Pages folder") && !front) {
        PMString parent = ProjectTVHelper::GetParentID(itemId, panel, tree);
        if (!parent.IsEmpty() && !HasMaster(parent))
            return;
        LoadProject(false); // a folder of pages is never locked
    } else if (SameTemplate(master, "P_Page") && !front) {
        PMString document =
            ProjectTVHelper::QueryParentByTemplateName(itemId, "P_Document", panel, tree);
        if (!document.IsEmpty() && !HasMaster(document))
            return;
        Publish();
    } else if ((SameTemplate(master, "P_MasterSnippet") || SameTemplate(master, "P_Text") ||
                SameTemplate(master, "P_Snippet")) &&
               !front) {
        CAlert::InformationAlert(PMString("0x149700kMTButtonEvents10StringKey"));
    } else {
        switch (LoadIntoDocument(master, itemId, panel, tree)) {
        case LoadResult::kDenied:
            CAlert::WarningAlert(PMString("0x149700kLevelDeniedStringKey"));
            break;
        case LoadResult::kFailed:
            LoadFailed();
            break;
        case LoadResult::kTold:
        case LoadResult::kLoaded:
            break;
        }
    }
    RefreshProjectContext(itemId);
}

void MTButtonEvents::LoadProject(bool) {
    auto documents = Application::Get().Documents();
    PMString selected = MTSessionValue("SelectedItemID");
    K2Vector<PMString> documentItems =
        ProjectTVHelper::GetDescendantOfTemplate(selected, "P_Document", kMTPanelWID, kMTTreeWID);
    // An open document that a document item of the tree names would be
    // rebuilt under the user's hands: it must be closed first. Publishing a
    // document item passes over every other open document.
    const bool publishingDocument = SameTemplate(
        ProjectTVHelper::GetItemsMasterName(selected, kMTPanelWID, kMTTreeWID), "P_Document");
    for (IDocument* doc : documents) {
        PMString label = DocumentLabel(doc);
        if (publishingDocument && label.Compare(kFalse, selected) != 0)
            continue;
        for (const PMString& id : documentItems)
            if (!label.IsEmpty() && label.Compare(kFalse, id) == 0) {
                CAlert::ErrorAlert(PMString("0x149700kCloseAllDocsStringKey"));
                return;
            }
    }

    bool highRes = SameTemplate(MTSessionValue("UseHighRes"), "true");
    bool fromLibrary = SameTemplate(MTSessionValue("fromLibraryBrowser"), "true");
    PMString job = MTFacade()->BuildXML(selected, highRes, fromLibrary);
    std::error_code ec;
    // A job the server did not build or deliver (a failed call, a refused
    // download, a cache folder the job could not be written to): nothing is
    // published, and the user is told so.
    if (job.IsEmpty() || !fs::is_regular_file(fs::path(job.GetUTF8String()), ec)) {
        LoadFailed();
        return;
    }
    if (!JobLinksArrived(job, highRes)) {
        LoadFailed();
        return;
    }
    TPublisher publisher;
    if (publisher.Publish(job, 0, PMString(), PMString(), 0).IsEmpty() ||
        publisher.GetFailureCount() > 0)
        LoadFailed();

    if (IDocument* front = FrontDocument())
        RVButtonEvents().RefreshProjectContext(front);
    // Every open document gets its database mode again, with the flag on;
    // those linked to an item of the tree take its display name.
    for (IDocument* doc : Application::Get().Documents()) {
        host::model::Database& db = *doc->GetDataBase();
        host::model::cmd::SetDatabaseMode(
            db, db.Root().attrs.GetOr<int32>(host::model::prop::kDatabaseMode, 0), kTrue);
        PMString label = DocumentLabel(doc);
        if (label.IsEmpty())
            continue;
        if (ProjectTVDataNode* node = ProjectTVHelper::GetDataNode(label, kMTPanelWID, kMTTreeWID))
            TFunctions().SetDocName(doc->GetDocWorkSpace(), node->GetDisplayName());
    }
}

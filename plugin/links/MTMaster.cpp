/*
 * Moves master documents between the server and the desktop. Load reads the selected item from the
 * session and, for a document item, follows its Reference field to the master; LoadMaster
 * downloads that master, opens it, names it and gives it default layers. Save asks which parts to
 * send. SaveMasterItem saves a copy of the front document, reopens it, strips it with
 * CleanDocument, saves a second copy and uploads it, then writes colors, layers, styles,
 * preferences and page sizes as attribute XML on the item the server returns. The document's pages
 * are sent one by one through SavePagesOf under two progress bars.
 */
#include "MTMaster.h"

#include "MTGeneralEvents.h"
#include "MTGeneralFunctions.h"
#include "MTPage.h"
#include "PathGuard.h"
#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "TFunctions.h"
#include "TGeneric.h"
#include "WPColorPrinter.h"
#include "WPLayerPrinter.h"
#include "WPStylePrinter.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/model/XMLStructure.h"
#include "host/ui/Feedback.h"

#include <filesystem>
#include <system_error>

using namespace host::model;

namespace {

// The folder below the project folder and server host where the temporary master copies are
// written.
const char* const kMasterFolder = "Master Documents";

// A number as the host writes a real with precision -1.
PMString Number(double value) {
    PMString s;
    s.AppendNumber(value, -1, kFalse, kFalse);
    return s;
}

PMString Millimetres(double points) {
    return Number(TGeneric::ConvertPointToMM(points));
}

// The text is translated here, so the summary can join translated parts with a number and then be
// marked untranslatable.
PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

Database* DocumentDB(const UIDRef& document) {
    // Null when the reference has no database or its root is not a document, so callers act on
    // documents only.
    Database* db = document.GetDataBase() ? ModelDB(document) : nullptr;
    return db && db->Root().kind == Kind::kDocument ? db : nullptr;
}

// Each page of the document item's pages, child by child, saved with its
// attributes; the count of pages saved and whether an inner bar stopped it.
struct PagesRun {
    int32 saved = 0;
    // Set only by a cancel on the inner bar; a cancel on the outer bar ends the loop but leaves
    // this false.
    bool stoppedInside = false;
};

PagesRun SavePagesOf(const PMString& documentItem, IDocument* front, WidgetID panel,
                     WidgetID tree) {
    PagesRun run;
    PMString updating("0x149700kUpdatingStringKey");
    int32 children = ProjectTVHelper::GetChildCount(documentItem, panel, tree);
    TaskProgressBar outer(PMString("0x149700kSProgressSavingStringKey"), children);
    for (int32 i = 0; i < children; ++i) {
        outer.Advance(updating);
        PMString child = ProjectTVHelper::GetNthChildID(documentItem, i, panel, tree);
        int32 pages = ProjectTVHelper::GetChildCount(child, panel, tree);
        TaskProgressBar inner(PMString(), pages);
        for (int32 k = 0; k < pages; ++k) {
            inner.Advance(updating);
            PMString pageItem = ProjectTVHelper::GetNthChildID(child, k, panel, tree);
            // A page item whose page cannot be found is skipped and not counted as saved.
            UID page = MTGeneralFunctions().SelectPageByItemId(pageItem);
            if (page != kInvalidUID) {
                MTPage().Save(pageItem, page, front, 1, 0);
                ++run.saved;
            }
            // Checked after each page, so a page saved just before the cancel is counted. For
            // example, a cancel during the third of five found pages of a child adds 3 to that
            // child's count.
            if (inner.WasCancelled()) {
                run.stoppedInside = true;
                return run;
            }
        }
        // A cancel here ends the run quietly: stoppedInside stays false, so Save shows no summary.
        if (outer.WasCancelled())
            break;
    }
    return run;
}

// Closes a document the save opened and gives the front back.
class OpenedCopy {
public:
    OpenedCopy(IDocument* copy, IDocument* front) : fCopy(copy), fFront(front) {}
    // The IsOpen checks let the destructor run whether or not the copy failed to open or either
    // document was already closed; the front document is made front again only after the copy is
    // gone.
    ~OpenedCopy() {
        Application& app = Application::Get();
        if (fCopy && app.IsOpen(fCopy))
            app.CloseDocument(fCopy);
        if (fFront && app.IsOpen(fFront))
            app.SetFrontDocument(fFront);
    }
    // Copying is disabled so each copy is closed once.
    OpenedCopy(const OpenedCopy&) = delete;
    OpenedCopy& operator=(const OpenedCopy&) = delete;
    IDocument* Get() const { return fCopy; }

private:
    IDocument* fCopy;
    IDocument* fFront;
};

} // namespace

void MTMaster::Load(WidgetID panel, WidgetID tree) {
    TCorvantis* facade = ProjectTVServer::Facade();
    PMString master = ProjectTVServer::SessionValue("SelectedMaster");
    PMString item = ProjectTVServer::SessionValue("SelectedItemID");
    // A document item does not hold the master itself; its Reference field names it, and an empty
    // field means no master is assigned.
    if (master.Compare(kFalse, PMString("P_Document")) == 0) {
        if (!facade->CheckIfItemExist(item)) {
            CAlert::WarningAlert(PMString("0x149700kInvalidMasterSnippetReference"));
            return;
        }
        PMString reference = facade->GetDataFieldValue(item, PMString("Reference"));
        if (reference.IsEmpty()) {
            CAlert::ErrorAlert(PMString("0x149700kNoMasterAssignedStringKey"));
            return;
        }
        LoadMaster(reference, panel, tree);
    } else if (master.Compare(kFalse, PMString("File")) == 0 ||
               master.Compare(kFalse, PMString("P_MasterDocument")) == 0) {
        // File and master-document items are the master itself; any other kind of selection does
        // nothing.
        if (facade->CheckIfItemExist(item))
            LoadMaster(item, panel, tree);
        else
            CAlert::WarningAlert(PMString("0x149700kInvalidMasterSnippetReference"));
    }
}

void MTMaster::LoadMaster(PMString masterID, WidgetID panel, WidgetID tree) {
    // In the kLBPanelWID panel the download goes to the selected tree item; elsewhere it goes to
    // the root.
    PMString folder = panel == kLBPanelWID
                          ? ProjectTVHelper::GetSelectedTreeItemId(kLBPanelWID, kLBTreeWID)
                          : ProjectTVHelper::GetRootID();
    PMString name = ProjectTVHelper::GetItemsDisplayName(masterID, panel, tree);
    PMString path = ProjectTVServer::Facade()->DownloadMaster(masterID, folder);
    // The literal reply "FAILED" means no master is assigned; an empty path or a missing file is
    // handled below as a failed load.
    if (path == PMString("FAILED")) {
        CAlert::InformationAlert(PMString("0x149700kNoMasterAssignedStringKey"));
        return;
    }
    // A call that failed, a download the server refused or a file that is
    // no document: nothing opens, and the user is told so.
    auto failed = [] { CAlert::WarningAlert(PMString("0x149700kMTLoadFailedStringKey")); };
    std::filesystem::path file(path.GetUTF8String());
    std::error_code ec;
    // The error_code form reports problems without throwing; a missing path or a directory counts
    // as a failure.
    if (path.IsEmpty() || !std::filesystem::is_regular_file(file, ec)) {
        failed();
        return;
    }
    IDocument* doc = Application::Get().OpenDocument(IDFile(file));
    // The opened document holds all it read; the download is not kept.
    std::filesystem::remove(file, ec);
    if (!doc) {
        failed();
        return;
    }
    TFunctions().SetDocName(doc->GetDocWorkSpace(), name);
    TGeneric::CreateDefaultLayers(doc->GetDocWorkSpace());
}

void MTMaster::Save(WidgetID panel, WidgetID tree) {
    IDocument* front = Application::Get().FrontDocument();
    if (!front)
        return;
    TCorvantis* facade = ProjectTVServer::Facade();
    PMString item = ProjectTVServer::SessionValue("SelectedItemID");
    // The selected item's Reference field is the master's server ID.
    PMString master = facade->GetDataFieldValue(item, PMString("Reference"));
    if (master.IsEmpty()) {
        CAlert::WarningAlert(PMString("0x149700kNoMasterAssignedStringKey"));
        return;
    }
    // The master can be saved only when it is both writable and editable; otherwise saveMaster
    // starts at 0.
    bool16 masterAvailable = facade->CheckRequestedPrivelege(master, PMString("write")) &&
                             facade->CheckIfItemCanBeEdited(master);
    short saveMaster = masterAvailable ? 1 : 0;
    short saveDocuments = 1;
    if (!MTGeneralEvents().DoSaveItemDialog(
            PMString("0x149700kSaveDocumentStringKey"), PMString("0x149700kMTSaveMasterStringKey"),
            PMString("0x149700kMTSaveDocsStringKey"), saveMaster, saveDocuments,
            masterAvailable ? kFalse : kTrue, kFalse))
        return;
    if (saveMaster) {
        // A master that did not reach the server ends the save: nothing more
        // is sent and nothing says it saved.
        if (SaveMasterItem(facade->GetItemNameByID(master), master, false).IsEmpty()) {
            CAlert::InformationAlert(PMString("0x149700kMTButtonEvents16StringKey"));
            return;
        }
        // The page-size attributes go on the selected document item only after the master reached
        // the server.
        SaveDocumentItemSpecs(front, item);
        // The message that the master alone was saved is shown only when no pages are saved after
        // it.
        if (!saveDocuments)
            CAlert::InformationAlert(PMString("0x149700kMTID1StringKey"));
    }
    if (saveDocuments) {
        PagesRun run = SavePagesOf(item, front, panel, tree);
        // A summary appears only when the inner bar was cancelled. It reads as the translated
        // prefix, the count of pages saved, a space and the translated suffix.
        if (run.stoppedInside) {
            PMString summary = Translated("0x149700kMTID2StringKey");
            summary.AppendNumber(run.saved);
            summary.Append(" ");
            summary.Append(Translated("0x149700kMTID3StringKey"));
            summary.SetTranslatable(kFalse);
            CAlert::InformationAlert(summary);
        }
    }
}

// Returns the ID the server answered for the master, or empty on any failure: no front document, a
// refused name, a failed copy, open or upload.
PMString MTMaster::SaveMasterItem(PMString name, PMString itemID, bool isNew) {
    Application& app = Application::Get();
    IDocument* front = app.FrontDocument();
    if (!front)
        return PMString();
    // The temporary files are named from the server's name: a name that is
    // no plain file name is refused before anything is written.
    PMString root = ProjectTVServer::SessionValue("ProjectFolder");
    PMString host = ProjectTVServer::SessionValue("ServerHost");
    // The temporary names add a fixed suffix to the server name, so "Cover" gives
    // "CoverindTMP1.indd" and "CoverindTMP2.indd".
    PMString first = name, second = name;
    first.Append("indTMP1.indd");
    second.Append("indTMP2.indd");
    PMString firstPath, secondPath;
    if (name.IsEmpty() || !PathGuard::Join(root, {host, kMasterFolder, first}, firstPath) ||
        !PathGuard::Join(root, {host, kMasterFolder, second}, secondPath)) {
        CAlert::WarningAlert(PMString("0x149700kNoValidNameStringKey"));
        return PMString();
    }
    // Default layers are added to the front document itself before it is copied, so a new master
    // carries them.
    if (isNew)
        TGeneric::CreateDefaultLayers(front->GetDocWorkSpace());
    IDFile firstFile(std::filesystem::path(firstPath.GetUTF8String()));
    IDFile secondFile(std::filesystem::path(secondPath.GetUTF8String()));
    std::error_code ec;
    // A failure to create the folder is not checked here; the SaveACopy call right after then
    // fails and ends the save.
    std::filesystem::create_directories(firstFile.Path().parent_path(), ec);
    // Saving a copy leaves the front document as it is; only the copy is cleaned.
    if (app.SaveACopy(front, firstFile) != kSuccess)
        return PMString();
    PMString reply;
    {
        // The block closes the copy and restores the front document before the specs below are
        // read from the front.
        OpenedCopy copy(app.OpenDocument(firstFile, true), front);
        if (!copy.Get())
            return PMString();
        // The copy keeps its first page and loses its XML elements, its other pages and every page
        // item.
        CleanDocument(copy.Get()->GetDocWorkSpace(), 1);
        if (app.SaveACopy(copy.Get(), secondFile) != kSuccess)
            return PMString();
        reply =
            ProjectTVServer::Facade()->SaveMediaDocument(itemID, second, secondPath, isNew ? 1 : 0);
    }
    // An empty reply means the upload gave no item, so no attributes are written.
    if (reply.IsEmpty())
        return PMString();
    // Both sets of specs are read from the uncleaned front document and written on the returned
    // item.
    SaveMasterDocumentSpecs(front->GetDocWorkSpace(), reply);
    SaveDocumentItemSpecs(front, reply);
    return reply;
}

void MTMaster::SaveDocumentItemSpecs(IDocument* document, PMString itemID) {
    if (!document)
        return;
    const Object& root = document->GetDataBase()->Root();
    // Defaults apply when the document holds no page size or bleed: 612 by 792 points and no
    // bleed.
    RealList size = root.attrs.GetOr<RealList>(prop::kPageSize, RealList{612, 792});
    RealList bleed = root.attrs.GetOr<RealList>(prop::kBleed, RealList{0, 0, 0, 0});
    // Resizing makes sure the indexes below exist: a one-value size {500} becomes {500, 0}, and
    // only the first bleed value is kept.
    size.resize(2, 0.0);
    bleed.resize(1, 0.0);
    PMString xml("<attrs><attr name=\"PageWidth\" value=\"");
    xml.Append(Millimetres(size[0]));
    xml.Append("\" /><attr name=\"PageHeight\" value=\"");
    xml.Append(Millimetres(size[1]));
    xml.Append("\" /><attr name=\"Bleed\" value=\"");
    xml.Append(Millimetres(bleed[0]));
    xml.Append("\" /></attrs>");
    ProjectTVServer::Facade()->SetAttributesByXML(itemID, xml);
}

void MTMaster::SaveMasterDocumentSpecs(UIDRef document, PMString itemID) {
    PMString xml("<attrs>");
    // Each setting goes in as element content, with an empty value attribute.
    auto element = [&xml](const char* name, const PMString& content) {
        xml.Append("<attr name=\"");
        xml.Append(name);
        xml.Append("\" value=\"\">");
        xml.Append(content);
        xml.Append("</attr>");
    };
    element("Colors", PMString(WPColorPrinter(document).PrintColors()));
    element("Layers", PMString(WPLayerPrinter(document).PrintLayers()));
    element("Styles", PMString(WPStylePrinter(document).PrintStyles()));
    // An empty Preferences element is written when the document holds fewer than four text
    // preferences.
    element("Preferences", PrintPreferences(document));
    xml.Append("</attrs>");
    ProjectTVServer::Facade()->SetAttributesByXML(itemID, xml);
}

PMString MTMaster::PrintPreferences(const UIDRef& document) {
    Database* db = DocumentDB(document);
    const RealList* prefs = db ? db->Root().attrs.Get<RealList>(prop::kTextPrefs) : nullptr;
    // Values past the fourth are ignored. For example, {1, 2, 3, 4} gives <Preferences
    // SuperScriptPos="1" SuperScriptSize="2" SubScriptPos="3" SubScriptSize="4" />.
    if (!prefs || prefs->size() < 4)
        return PMString();
    const char* names[] = {"SuperScriptPos", "SuperScriptSize", "SubScriptPos", "SubScriptSize"};
    PMString out("<Preferences");
    for (size_t i = 0; i < 4; ++i) {
        out.Append(" ");
        out.Append(names[i]);
        out.Append("=\"");
        out.Append(Number((*prefs)[i]));
        out.Append("\"");
    }
    out.Append(" />");
    return out;
}

void MTMaster::CleanDocument(const UIDRef& document, int16 deletePages) {
    Database* db = DocumentDB(document);
    if (!db)
        return;
    // The root's record is looked up again on each pass because every deletion changes its
    // children; a failed deletion stops the loop, since it would otherwise keep trying the same
    // child.
    if (UID root = XMLRootElement(*db); root != kInvalidUID) {
        // The first child again and again, as long as one goes.
        while (!db->Find(root)->children.empty())
            if (DeleteXMLElement(*db, db->Find(root)->children.front()) != kSuccess)
                break;
    }
    // Page 0 is kept, so a five-page document loses four pages.
    if (deletePages) {
        std::vector<UID> pages = Pages(*db);
        for (size_t i = 1; i < pages.size(); ++i)
            cmd::DeletePage(*db, pages[i]);
    }
    // Items are gathered after the pages are deleted, so only items on the remaining page are
    // collected; the Location check keeps each UID in the list once.
    UIDList items(db);
    for (UID spread : Spreads(*db))
        for (UID page : PagesOfSpread(*db, spread))
            for (UID item : ItemsOnPage(*db, page))
                if (items.Location(item) < 0)
                    items.Append(item);
    MTGeneralFunctions().DeleteFrames(&items);
}

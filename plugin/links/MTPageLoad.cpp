// Loading a page, or every page of a folder, from the server's rendering.
#include "MTGeneralFunctions.h"
#include "MTLoadSupport.h"
#include "MTObject.h"
#include "MTPage.h"
#include "MTTempXMLElement.h"
#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "TPagesBuilder.h"
#include "host/model/Application.h"
#include "host/model/Database.h"

#include <set>

using namespace host::model;

namespace {

// Sub-folders deeper than this are server data gone wrong.
constexpr int32 kMaxFolderDepth = 64;

void ClearFolder(MTPage& self, const PMString& itemID, WidgetID panel, WidgetID tree,
                 std::set<std::u16string>& visited, int32 depth) {
    PMString key(itemID);
    key.ToLower();
    if (depth > kMaxFolderDepth || !visited.insert(key.Raw()).second)
        return;
    int32 count = ProjectTVHelper::GetChildCount(itemID, panel, tree);
    for (int32 i = 0; i < count; ++i) {
        PMString child = ProjectTVHelper::GetNthChildID(itemID, i, panel, tree);
        if (child.IsEmpty())
            continue;
        PMString master = ProjectTVHelper::GetItemsMasterName(child, panel, tree);
        if (master.Compare(kFalse, PMString("P_Page")) == 0) {
            PMString pageKey(child);
            pageKey.ToLower();
            if (visited.insert(pageKey.Raw()).second)
                self.ClearPageItems(child, panel, tree);
        } else {
            ClearFolder(self, child, panel, tree, visited, depth + 1);
        }
    }
}

// The server's rendering of an item, downloaded, and the resolution asked.
struct Rendering {
    IDFile file;
    int16 highRes = kFalse;
};

// kLoaded when the rendering arrived and stays within the limits.
MTLoadOutcome Render(const PMString& itemID, Rendering& out) {
    out.highRes = MTLoadSupport::UseHighRes();
    PMString path = ProjectTVServer::Facade()->BuildXML(itemID, out.highRes, 1);
    if (!MTLoadSupport::DownloadedFile(path, out.file))
        return MTLoadOutcome::kNotLoaded;
    return MTLoadSupport::WithinLimits(out.file) ? MTLoadOutcome::kLoaded
                                                 : MTLoadOutcome::kTooLarge;
}

// The document's page items, groups resolved and guides left out.
std::set<UID> ItemsOf(const UIDRef& document) {
    std::set<UID> items;
    const Database* db = ModelDB(document);
    for (UID u : MTGeneralFunctions().GetListOfAllItems(document, kTrue)) {
        const Object* o = db ? db->Find(u) : nullptr;
        if (o && o->kind != Kind::kGuide)
            items.insert(u);
    }
    return items;
}

// How a build that ran ended: loaded when it made a page item; otherwise
// nothing to load when the item has no children in the tree, else not
// loaded.
MTLoadOutcome Built(const UIDRef& document, const std::set<UID>& before, const PMString& itemID,
                    WidgetID panel, WidgetID tree) {
    for (UID u : ItemsOf(document))
        if (!before.count(u))
            return MTLoadOutcome::kLoaded;
    return ProjectTVHelper::GetChildCount(itemID, panel, tree) > 0 ? MTLoadOutcome::kNotLoaded
                                                                   : MTLoadOutcome::kNothingToLoad;
}

} // namespace

bool16 MTPage::LoadPage(PMString pageItemID, WidgetID panel, WidgetID tree, MTLoadOutcome* ended) {
    auto finish = [ended](MTLoadOutcome outcome) { return MTLoadSupport::Finish(outcome, ended); };
    IDocument* front = Application::Get().FrontDocument();
    if (!front)
        return finish(MTLoadOutcome::kNoDocument);
    UIDRef document = front->GetDocWorkSpace();
    // The page keeps its items until the rendering has arrived and holds a
    // page or a flow for the builder.
    Rendering rendering;
    if (MTLoadOutcome outcome = Render(pageItemID, rendering); outcome != MTLoadOutcome::kLoaded)
        return finish(outcome);
    MTTempXMLElement temporary(document, PMString("Pages"));
    if (!temporary.IsValid())
        return finish(MTLoadOutcome::kNotLoaded);
    MTObject().ImportXML(document, rendering.file, temporary.GetReference());
    WideString root = MTLoadSupport::TagOf(temporary.GetFirstChild());
    if (root != WideString(u"Page") && root != WideString(u"Flow"))
        return finish(MTLoadOutcome::kNotLoaded);
    ClearPageItems(pageItemID, panel, tree);
    std::set<UID> before = ItemsOf(document);
    TPagesBuilder builder(1, rendering.highRes, MTLoadSupport::FolderOf(rendering.file));
    builder.DoPages(document, temporary.GetReference());
    return finish(Built(document, before, pageItemID, panel, tree));
}

void MTPage::ClearPageItems(PMString pageItemID, WidgetID, WidgetID) {
    IDocument* front = Application::Get().FrontDocument();
    if (!front)
        return;
    MTGeneralFunctions general;
    UID page = general.SelectPageByItemId(pageItemID);
    if (page == kInvalidUID)
        return;
    // The page's guides go too: the rendering brings the page's own.
    UIDList items = general.GetListOfItemsAndGuidesOnPage(page, front->GetDocWorkSpace());
    if (!items.IsEmpty())
        general.DeleteFrames(&items);
}

bool16 MTPage::LoadPagesFolder(PMString folderItemID, WidgetID panel, WidgetID tree,
                               MTLoadOutcome* ended) {
    auto finish = [ended](MTLoadOutcome outcome) { return MTLoadSupport::Finish(outcome, ended); };
    IDocument* front = Application::Get().FrontDocument();
    if (!front)
        return finish(MTLoadOutcome::kNoDocument);
    UIDRef document = front->GetDocWorkSpace();
    Rendering rendering;
    if (MTLoadOutcome outcome = Render(folderItemID, rendering); outcome != MTLoadOutcome::kLoaded)
        return finish(outcome);
    MTTempXMLElement temporary(document);
    if (!temporary.IsValid())
        return finish(MTLoadOutcome::kNotLoaded);
    MTObject().ImportXML(document, rendering.file, temporary.GetReference());
    XMLReference first = temporary.GetFirstChild();
    // Nothing is cleared unless the rendering holds pages to build.
    if (!MTLoadSupport::HoldsTag(first, WideString(u"Pages")))
        return finish(MTLoadOutcome::kNotLoaded);
    ClearPagesItems(folderItemID, panel, tree);
    std::set<UID> before = ItemsOf(document);
    TPagesBuilder builder(1, rendering.highRes, MTLoadSupport::FolderOf(rendering.file));
    builder.DoPages(document, first);
    return finish(Built(document, before, folderItemID, panel, tree));
}

void MTPage::ClearPagesItems(PMString folderItemID, WidgetID panel, WidgetID tree) {
    std::set<std::u16string> visited;
    ClearFolder(*this, folderItemID, panel, tree, visited, 0);
}

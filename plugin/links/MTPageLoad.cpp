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

bool Render(const PMString& itemID, Rendering& out) {
    out.highRes = MTLoadSupport::UseHighRes();
    PMString path = ProjectTVServer::Facade()->BuildXML(itemID, out.highRes, 1);
    return MTLoadSupport::DownloadedFile(path, out.file) && MTLoadSupport::WithinLimits(out.file);
}

} // namespace

bool16 MTPage::LoadPage(PMString pageItemID, WidgetID panel, WidgetID tree) {
    IDocument* front = Application::Get().FrontDocument();
    if (!front)
        return kFalse;
    UIDRef document = front->GetDocWorkSpace();
    // The page keeps its items until the rendering has arrived and holds a
    // page or a flow for the builder.
    Rendering rendering;
    if (!Render(pageItemID, rendering))
        return kFalse;
    MTTempXMLElement temporary(document, PMString("Pages"));
    if (!temporary.IsValid())
        return kFalse;
    MTObject().ImportXML(document, rendering.file, temporary.GetReference());
    WideString root = MTLoadSupport::TagOf(temporary.GetFirstChild());
    if (root != WideString(u"Page") && root != WideString(u"Flow"))
        return kFalse;
    ClearPageItems(pageItemID, panel, tree);
    TPagesBuilder builder(1, rendering.highRes, MTLoadSupport::FolderOf(rendering.file));
    builder.DoPages(document, temporary.GetReference());
    return kTrue;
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

bool16 MTPage::LoadPagesFolder(PMString folderItemID, WidgetID panel, WidgetID tree) {
    IDocument* front = Application::Get().FrontDocument();
    if (!front)
        return kFalse;
    UIDRef document = front->GetDocWorkSpace();
    Rendering rendering;
    if (!Render(folderItemID, rendering))
        return kFalse;
    MTTempXMLElement temporary(document);
    if (!temporary.IsValid())
        return kFalse;
    MTObject().ImportXML(document, rendering.file, temporary.GetReference());
    XMLReference first = temporary.GetFirstChild();
    // Nothing is cleared unless the rendering holds pages to build.
    if (!MTLoadSupport::HoldsTag(first, WideString(u"Pages")))
        return kFalse;
    ClearPagesItems(folderItemID, panel, tree);
    TPagesBuilder builder(1, rendering.highRes, MTLoadSupport::FolderOf(rendering.file));
    builder.DoPages(document, first);
    return kTrue;
}

void MTPage::ClearPagesItems(PMString folderItemID, WidgetID panel, WidgetID tree) {
    std::set<std::u16string> visited;
    ClearFolder(*this, folderItemID, panel, tree, visited, 0);
}

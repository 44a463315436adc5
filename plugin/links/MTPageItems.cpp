// New snippet items for a page's unlinked page items: one per group, then one
// for the loose items.
#include "MTGeneralFunctions.h"
#include "MTObject.h"
#include "MTPage.h"
#include "MTSnippet.h"
#include "ProjectTVServer.h"
#include "host/model/Document.h"

using namespace host::model;

bool16 MTPage::AddPageItems(PMString pageID, UIDList pageItems, int16 sendContent) {
    // Only the frames the filter keeps count; when none remain, false returns before any server
    // call.
    UIDList kept = MTGeneralFunctions().FilterNoneCorvantisFrames(&pageItems);
    if (kept.IsEmpty())
        return kFalse;
    Database* db = ModelDB(kept.GetDataBase());
    std::vector<UIDList> batches;
    UIDList loose(kept.GetDataBase());
    // Each group becomes its own batch, and without a model database every item is loose. Example:
    // group G and frames A and B give batches [G] and [A, B], so two snippets are asked for.
    for (UID u : kept) {
        if (db && IsGroup(*db, u))
            batches.emplace_back(UIDRef(kept.GetDataBase(), u));
        else
            loose.Append(u);
    }
    if (!loose.IsEmpty())
        batches.push_back(loose);

    TCorvantis* facade = ProjectTVServer::Facade();
    MTObject object;
    int32 total = 0;
    for (UIDList& batch : batches) {
        PMString snippet =
            facade->AddItem(PMString("P_Snippet"), pageID, PMString("New snippet"), PMString());
        // A snippet the server did not create skips its batch; later batches are still tried.
        if (snippet.IsEmpty())
            continue;
        UIDList labelled(batch.GetDataBase());
        int32 count = MTSnippet().AddItemsToSnippet(&batch, snippet, sendContent, &labelled);
        if (count < 1) {
            facade->DeleteItem(snippet);
            // Links written under the deleted snippet would name items that
            // are gone.
            for (int32 i = 0; i < labelled.Length(); ++i)
                object.SetCorvantisIDs(labelled.GetRef(i), PMString());
        }
        total += count;
    }
    // True when the batches added at least one item in total, even if some snippets were deleted.
    return total > 0 ? kTrue : kFalse;
}

bool16 MTPage::AddSelectedPageItems(PMString pageID) {
    return AddPageItems(pageID, MTGeneralFunctions().CheckSelection(), 0);
}

/*
 * Refreshes a browser tree of server items in one of several ways and reports which one it took. A
 * missing tree part stops it; no user empties the tree; an empty or root ID rebuilds the tree from
 * the server's root; any other item is refreshed, kept or removed depending on the server's
 * answer.
 */
#include "BrowserRefresh.h"

#include "PanelTree.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"

BrowserRefresh RefreshBrowserTree(WidgetID panel, WidgetID tree, const PMString& itemId,
                                  int32 rootType, int32 caller) {
    PanelTree t = PanelTree::Find(panel, tree);
    if (!t.Complete())
        return BrowserRefresh::kNoTree;
    // The root is read before any clearing, while the tree still shows it.
    PMString root = ProjectTVHelper::GetRootNode(panel, tree);
    if (ProjectTVServer::SessionValue("Username").IsEmpty()) {
        t.model->ClearTree();
        t.Reroot();
        return BrowserRefresh::kLoggedOff;
    }
    TCorvantis* facade = ProjectTVServer::Facade();
    // The root's own ID counts like an empty one: the whole tree is rebuilt rather than a single
    // node.
    if (itemId.IsEmpty() || itemId.Compare(kTrue, root) == 0) {
        PMString rootId = facade->GetLibrariesSettingsItemId(rootType);
        t.model->Rebuild(rootId, false, false, caller, true);
        t.Reroot();
        return BrowserRefresh::kRebuilt;
    }
    if (facade->CheckIfItemExist(itemId)) {
        t.model->PrepareNodeForRefresh(itemId);
        t.mgr->NodeChanged(ProjectTVNodeID::Create(itemId), kTrue, 0);
        return BrowserRefresh::kRefreshed;
    }
    // When the existence check itself failed, "no" is not trusted and the node stays.
    if (facade->LastCallFailed())
        return BrowserRefresh::kKept;
    // The parent is read before the node goes, since the removal breaks the link.
    PMString parent = ProjectTVHelper::GetParentID(itemId, panel, tree);
    // The view is told first, then the model drops the node.
    t.mgr->BeforeNodeDeleted(ProjectTVNodeID::Create(itemId));
    t.model->ClearTree(K2Vector<PMString>{itemId});
    if (!parent.IsEmpty()) {
        // The parent alone, told to the selection's observer.
        t.controller->DeselectAll(kFalse, kFalse);
        t.controller->Select(ProjectTVNodeID::Create(parent), kTrue, kTrue);
    }
    return BrowserRefresh::kRemoved;
}

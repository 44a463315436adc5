/*
 * Reaches a browser panel's tree view through the application's panel manager and groups its
 * model, manager and controller. It adds helpers to read and set the selection, plus the shared
 * refresh of a server-item tree. Each handler finds the tree anew, so no interface is kept between
 * calls.
 */
#include "BrowserTree.h"

#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"
#include "host/ui/Panels.h"

// Each step of the look-up may miss; a miss anywhere leaves every part null.
BrowserTree BrowserTree::Find(WidgetID panel, WidgetID tree) {
    BrowserTree t;
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> mgr(app ? app->QueryPanelManager() : nullptr);
    IControlView* panelView = mgr ? mgr->GetPanelFromWidgetID(panel) : nullptr;
    InterfacePtr<IPanelControlData> data(panelView, IID_IPANELCONTROLDATA);
    IControlView* treeView = data ? data->FindWidget(tree, 9999) : nullptr;
    if (!treeView)
        return t;
    // The three interfaces are queried one by one on the same widget, so some may be null while
    // others are set; Complete checks all three.
    t.model = InterfacePtr<IProjectTVDataModel>(treeView, IID_IPROJECTTVDATAMODEL);
    t.mgr = InterfacePtr<ITreeViewMgr>(treeView, IID_ITREEVIEWMGR);
    t.controller = InterfacePtr<ITreeViewController>(treeView, IID_ITREEVIEWCONTROLLER);
    return t;
}

PMString BrowserTree::FirstSelected() const {
    PMString id;
    if (!controller)
        return id;
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    // Only the first selected node counts; a node that is not a server item's gives "".
    if (selected.empty() || !ProjectTVNodeID::IDOf(selected.front(), id))
        return PMString();
    return id;
}

void BrowserTree::SelectOnly(const PMString& itemId) const {
    if (!controller)
        return;
    // Clearing the selection first makes the item the only one selected.
    controller->DeselectAll(kFalse, kFalse);
    controller->Select(ProjectTVNodeID::Create(itemId), kTrue, kTrue);
}

// The same refresh as the panels' shared one, with the tree reached through BrowserTree.
BrowserRefresh RefreshBrowserTree(WidgetID panel, WidgetID tree, const PMString& itemId,
                                  int32 rootType, int32 caller) {
    BrowserTree t = BrowserTree::Find(panel, tree);
    if (!t.Complete())
        return BrowserRefresh::kNoTree;
    PMString root = ProjectTVHelper::GetRootNode(panel, tree);
    if (ProjectTVServer::SessionValue("Username").IsEmpty()) {
        // Both the model and the view are cleared and re-rooted, so an empty tree is shown.
        t.model->ClearTree();
        t.mgr->ClearTree(kFalse);
        t.mgr->ChangeRoot(kFalse);
        return BrowserRefresh::kLoggedOff;
    }
    TCorvantis* facade = ProjectTVServer::Facade();
    // The root's own ID counts like an empty one: the whole tree is rebuilt from
    // GetLibrariesSettingsItemId.
    if (itemId.IsEmpty() || itemId.Compare(kTrue, root) == 0) {
        PMString rootId = facade->GetLibrariesSettingsItemId(rootType);
        t.model->Rebuild(rootId, false, false, caller, true);
        t.mgr->ClearTree(kFalse);
        t.mgr->ChangeRoot(kFalse);
        return BrowserRefresh::kRebuilt;
    }
    if (facade->CheckIfItemExist(itemId)) {
        t.model->PrepareNodeForRefresh(itemId);
        t.mgr->NodeChanged(ProjectTVNodeID::Create(itemId), kTrue, 0);
        return BrowserRefresh::kRefreshed;
    }
    // A failed existence call is no answer, so the node stays.
    if (facade->LastCallFailed())
        return BrowserRefresh::kKept;
    // The parent is read before the node is removed.
    PMString parent = ProjectTVHelper::GetParentID(itemId, panel, tree);
    t.mgr->BeforeNodeDeleted(ProjectTVNodeID::Create(itemId));
    t.model->ClearTree(K2Vector<PMString>{itemId});
    // With no parent, the selection is left as it was.
    if (!parent.IsEmpty())
        t.SelectOnly(parent);
    return BrowserRefresh::kRemoved;
}

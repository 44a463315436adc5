/*
 * Finds a tree widget inside a panel and gathers its model, view manager and controller. Each
 * lookup step tolerates a null result and yields an empty PanelTree instead.
 */
#include "PanelTree.h"

#include "host/ui/Panels.h"

PanelTree PanelTree::Find(WidgetID panel, WidgetID tree) {
    PanelTree t;
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> mgr(app ? app->QueryPanelManager() : nullptr);
    IControlView* panelView = mgr ? mgr->GetPanelFromWidgetID(panel) : nullptr;
    InterfacePtr<IPanelControlData> data(panelView, IID_IPANELCONTROLDATA);
    IControlView* treeView = data ? data->FindWidget(tree, 9999) : nullptr;
    if (!treeView)
        return t;
    t.model = InterfacePtr<IProjectTVDataModel>(treeView, IID_IPROJECTTVDATAMODEL);
    t.mgr = InterfacePtr<ITreeViewMgr>(treeView, IID_ITREEVIEWMGR);
    t.controller = InterfacePtr<ITreeViewController>(treeView, IID_ITREEVIEWCONTROLLER);
    return t;
}

void PanelTree::Reroot() const {
    // mgr is dereferenced unchecked, so call only once Complete() or mgr holds.
    mgr->ClearTree(kFalse);
    mgr->ChangeRoot(kFalse);
}

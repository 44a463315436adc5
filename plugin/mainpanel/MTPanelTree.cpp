#include "MTPanelTree.h"

#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"
#include "host/ui/Panels.h"

MTPanelTree MTPanelTree::Find(WidgetID panel, WidgetID tree) {
    MTPanelTree t;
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

void MTPanelTree::SelectOnly(const PMString& id) const {
    if (!controller)
        return;
    controller->DeselectAll(kFalse, kFalse);
    controller->Select(ProjectTVNodeID::Create(id), kTrue, kTrue);
}

PMString MTPanelTree::FirstSelected() const {
    if (!controller || !model)
        return PMString();
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    PMString id;
    if (selected.empty() || !ProjectTVNodeID::IDOf(selected.front(), id) || !model->GetNode(id))
        return PMString();
    return id;
}

TCorvantis* MTFacade() {
    return ProjectTVServer::Facade();
}

PMString MTSessionValue(const char* key) {
    return ProjectTVServer::SessionValue(key);
}

void MTSetSessionValue(const char* key, const PMString& value) {
    ProjectTVServer::SetSessionValue(key, value);
}

bool SameTemplate(const PMString& a, const char* b) {
    return a.Compare(kFalse, PMString(b)) == 0;
}

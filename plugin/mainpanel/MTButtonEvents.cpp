#include "MTButtonEvents.h"

#include "IProjectTVDataModel.h"
#include "MTPanelLinks.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"
#include "host/ui/Feedback.h"
#include "host/ui/Panels.h"

namespace {

struct Tree {
    InterfacePtr<IProjectTVDataModel> model;
    InterfacePtr<ITreeViewMgr> mgr;
    InterfacePtr<ITreeViewController> controller;
};

Tree Find(WidgetID panel, WidgetID tree) {
    Tree t;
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

void SelectOnly(ITreeViewController* controller, const PMString& id) {
    controller->DeselectAll(kFalse, kFalse);
    controller->Select(ProjectTVNodeID::Create(id), kTrue, kTrue);
}

} // namespace

void MTButtonEvents::RefreshProjectContext(PMString itemId) {
    AcquireWaitCursor wait;
    Tree t = Find(kMTPanelWID, kMTTreeWID);
    if (!t.model || !t.mgr || !t.controller)
        return;
    if (itemId.IsEmpty() || itemId == ProjectTVHelper::GetRootNode(kMTPanelWID, kMTTreeWID)) {
        PMString project = ProjectTVServer::SessionValue("ProjectItemID");
        t.model->Rebuild(project, false, false, kCallerMainTree, false);
        t.mgr->ClearTree(kTrue);
        t.mgr->ChangeRoot(kFalse);
        ExpandTreeItems(kMTPanelWID, kMTTreeWID, project, "P_Page");
    } else if (ProjectTVServer::Facade()->CheckIfItemExist(itemId)) {
        SelectOnly(t.controller, itemId);
        t.model->PrepareNodeForRefresh(itemId);
        t.mgr->NodeChanged(ProjectTVNodeID::Create(itemId), kTrue, 0);
        ExpandTreeItems(kMTPanelWID, kMTTreeWID, itemId, "P_Page");
    } else {
        PMString parent = ProjectTVHelper::GetParentID(itemId, kMTPanelWID, kMTTreeWID);
        t.mgr->BeforeNodeDeleted(ProjectTVNodeID::Create(itemId));
        t.model->ClearTree(K2Vector<PMString>{itemId});
        SelectOnly(t.controller, parent);
    }
    NodeIDList selected;
    t.controller->GetSelectedItems(selected);
    PMString id;
    if (!selected.empty() && ProjectTVNodeID::IDOf(selected.front(), id))
        if (ProjectTVDataNode* node = t.model->GetNode(id))
            MTPanelLinks::Call(MTPanelCall::kMTEnableControlsOfMaster, node->GetMaster());
}

bool16 MTButtonEvents::ExpandTreeItems(WidgetID panel, WidgetID tree, PMString itemId,
                                       PMString templateName) {
    Tree t = Find(panel, tree);
    if (!t.mgr || !t.model)
        return kFalse;
    int32 count = ProjectTVHelper::GetChildCount(itemId, panel, tree);
    for (int32 i = 0; i < count; ++i) {
        PMString child = ProjectTVHelper::GetNthChildID(itemId, i, panel, tree);
        PMString master = ProjectTVHelper::GetItemsMasterName(child, panel, tree);
        if (master.Compare(kFalse, templateName) == 0) {
            // Loaded two levels down, shown closed.
            int32 n = ProjectTVHelper::GetChildCount(child, panel, tree);
            for (int32 j = 0; j < n; ++j)
                ProjectTVHelper::GetChildCount(
                    ProjectTVHelper::GetNthChildID(child, j, panel, tree), panel, tree);
            continue;
        }
        t.mgr->ExpandNode(ProjectTVNodeID::Create(child), kFalse);
        if (!ExpandTreeItems(panel, tree, child, templateName))
            break;
    }
    return kTrue;
}

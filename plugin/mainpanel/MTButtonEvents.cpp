// The main panel's tree: the refresh after anything changed on the server,
// and the expansion down to the items of one template.
#include "MTButtonEvents.h"

#include "MTPanelLinks.h"
#include "MTPanelTree.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "host/ui/Feedback.h"

void MTButtonEvents::RefreshProjectContext(PMString itemId) {
    AcquireWaitCursor wait;
    MTPanelTree t = MTPanelTree::Find(kMTPanelWID, kMTTreeWID);
    if (!t.Complete())
        return;
    if (itemId.IsEmpty() || itemId == ProjectTVHelper::GetRootNode(kMTPanelWID, kMTTreeWID)) {
        PMString project = MTSessionValue("ProjectItemID");
        t.model->Rebuild(project, false, false, kCallerMainTree, false);
        t.mgr->ClearTree(kTrue);
        t.mgr->ChangeRoot(kFalse);
        ExpandTreeItems(kMTPanelWID, kMTTreeWID, project, "P_Page");
    } else {
        TCorvantis* facade = MTFacade();
        if (facade->CheckIfItemExist(itemId)) {
            // Selected already, and the selection's session value names it:
            // selecting it again would only have the tree's observer check
            // the item and the buttons fetch its owner a second time.
            if (!t.IsOnlySelected(itemId) || MTSessionValue("SelectedItemID") != itemId)
                t.SelectOnly(itemId);
            t.model->PrepareNodeForRefresh(itemId);
            t.mgr->NodeChanged(ProjectTVNodeID::Create(itemId), kTrue, 0);
            ExpandTreeItems(kMTPanelWID, kMTTreeWID, itemId, "P_Page");
        } else if (!facade->LastCallFailed()) {
            // Only the server's answer removes a node; a failed call is no answer.
            PMString parent = ProjectTVHelper::GetParentID(itemId, kMTPanelWID, kMTTreeWID);
            t.mgr->BeforeNodeDeleted(ProjectTVNodeID::Create(itemId));
            t.model->ClearTree(K2Vector<PMString>{itemId});
            t.SelectOnly(parent);
        }
    }
    PMString selected = t.FirstSelected();
    if (!selected.IsEmpty())
        if (ProjectTVDataNode* node = t.model->GetNode(selected))
            MTPanelLinks::Call(MTPanelCall::kMTEnableControlsOfMaster, node->GetMaster());
}

bool16 MTButtonEvents::ExpandTreeItems(WidgetID panel, WidgetID tree, PMString itemId,
                                       PMString templateName) {
    MTPanelTree t = MTPanelTree::Find(panel, tree);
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

/*
 * Refreshes the workbox tree against the server and then re-enables the workbox controls for the
 * first selected node. With nobody logged in the tree is emptied. An empty ID or the root's ID
 * rebuilds the tree from the "Projects root folder" setting. Any other item is refreshed if the
 * server still has it and removed only when the server says it is gone.
 */
#include "WBMenuEvents.h"

#include "MTPanelTree.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "WBWidgetHelper.h"
#include "host/ui/Feedback.h"

void WBMenuEvents::RefreshProjectContext(PMString itemId) {
    // The wait cursor lasts until the function returns.
    AcquireWaitCursor wait;
    MTPanelTree t = MTPanelTree::Find(kWBPanelWID, kWBTreeWID);
    // With any of the model, manager or controller missing, nothing changes.
    if (!t.Complete())
        return;
    if (MTSessionValue("Username").IsEmpty()) {
        t.model->ClearTree();
        t.mgr->ClearTree(kFalse);
        t.mgr->ChangeRoot(kFalse);
    } else if (itemId.IsEmpty() ||
               itemId == ProjectTVHelper::GetRootNode(kWBPanelWID, kWBTreeWID)) {
        PMString root = MTFacade()->GetDefaultSettingRootItemId("Projects root folder");
        // With no root from the server the function returns, leaving the tree as it was and the
        // controls unset.
        if (root.IsEmpty())
            return;
        t.model->Rebuild(root, true, false, kCallerWorkBox, false);
        t.mgr->ClearTree(kFalse);
        t.mgr->ChangeRoot(kFalse);
    } else {
        TCorvantis* facade = MTFacade();
        if (facade->CheckIfItemExist(itemId)) {
            t.model->PrepareNodeForRefresh(itemId);
            t.mgr->NodeChanged(ProjectTVNodeID::Create(itemId), kTrue, 0);
        } else if (!facade->LastCallFailed()) {
            // Only the server's answer removes a node; a failed call is no answer.
            PMString parent = ProjectTVHelper::GetParentID(itemId, kWBPanelWID, kWBTreeWID);
            // The node is dropped from the model and the view, and its parent becomes the only
            // selection.
            t.model->ClearTree(K2Vector<PMString>{itemId});
            t.mgr->BeforeNodeDeleted(ProjectTVNodeID::Create(itemId));
            t.SelectOnly(parent);
        }
    }
    // After a removal this is the parent, so the controls follow the parent's template.
    PMString selected = t.FirstSelected();
    if (!selected.IsEmpty())
        if (ProjectTVDataNode* node = t.model->GetNode(selected))
            WBWidgetHelper::EnableControlsOfMaster(node->GetMaster());
}

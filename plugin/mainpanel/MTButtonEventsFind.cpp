// Bringing a server item into view in a panel's tree, which loads lazily.
#include "ISelectionSuite.h"
#include "MTButtonEvents.h"
#include "MTPanelTree.h"
#include "ProjectTVNodeID.h"
#include "host/Alert.h"
#include "host/model/Database.h"
#include "host/model/Selection.h"
#include "host/ui/Feedback.h"
#include "host/ui/Panels.h"

#include <set>
#include <vector>

namespace {

// The server's parent chain is outside input: a chain longer than this, or
// one that comes back to an item already climbed, ends the climb.
constexpr int kMaxClimb = 64;

bool16 Expand(const PMString& itemId, WidgetID panel, WidgetID tree, std::set<PMString>& seen) {
    MTPanelTree t = MTPanelTree::Find(panel, tree);
    if (!t.mgr || !t.model || !t.controller)
        return kFalse;
    if (static_cast<int>(seen.size()) >= kMaxClimb || !seen.insert(itemId).second)
        return kFalse;
    TCorvantis* facade = MTFacade();
    if (!facade->CheckIfItemExist(itemId))
        return kFalse;
    PMString parentId = facade->GetParentID(itemId);
    if (parentId.IsEmpty())
        return kFalse;
    if (!t.model->GetNode(parentId) && !Expand(parentId, panel, tree, seen))
        return kFalse;
    t.mgr->ExpandNode(ProjectTVNodeID::Create(parentId), kFalse);
    MTButtonEvents::RefreshProjectContext(parentId);
    return kTrue;
}

// Expands until the node exists, then selects it alone and scrolls to it.
// One expansion climbs the whole chain: when the node is still missing after
// it, the server and the tree disagree and the search ends.
void Locate(const PMString& itemId, WidgetID panel, WidgetID tree) {
    MTPanelTree t = MTPanelTree::Find(panel, tree);
    if (!t.Complete())
        return;
    if (!t.model->GetNode(itemId))
        MTButtonEvents::ExpandParentItem(itemId, panel, tree);
    t = MTPanelTree::Find(panel, tree);
    if (!t.Complete() || !t.model->GetNode(itemId))
        return;
    // The model may hold the node below rows that are still collapsed: open
    // its ancestors from the top down so that it has a row to select.
    std::vector<PMString> ancestors;
    std::set<PMString> seen{itemId};
    for (PMString id = t.model->GetParentItemID(itemId);
         !id.IsEmpty() && static_cast<int>(ancestors.size()) < kMaxClimb && seen.insert(id).second;
         id = t.model->GetParentItemID(id))
        ancestors.push_back(id);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        t.mgr->ExpandNode(ProjectTVNodeID::Create(*it), kFalse);
    t.controller->DeselectAll(kTrue, kTrue);
    int32 result = t.controller->Select(ProjectTVNodeID::Create(itemId), kTrue, kTrue);
    if (result == ITreeViewController::kSelected ||
        result == ITreeViewController::kSelectedAndScrolled)
        t.mgr->ScrollToNode(ProjectTVNodeID::Create(itemId), 2);
}

} // namespace

bool16 MTButtonEvents::ExpandParentItem(PMString itemId, WidgetID panel, WidgetID tree) {
    std::set<PMString> seen;
    return Expand(itemId, panel, tree, seen);
}

void MTButtonEvents::FindItem(PMString itemId, WidgetID panel, WidgetID tree) {
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> panels(app ? app->QueryPanelManager() : nullptr);
    if (panels && panels->GetPanelFromWidgetID(panel))
        panels->ShowPanelByWidgetID(panel);
    Locate(itemId, panel, tree);
}

void MTButtonEvents::SelectFrameInTree() {
    AcquireWaitCursor wait;
    TCorvantis* facade = MTFacade();
    if (!MTPanelTree::Find(kMTPanelWID, kMTTreeWID).Complete())
        return;
    auto suite = QueryActiveSelectionSuite<ISelectionSuite>(IID_ISELECTIONSUITE);
    if (!suite) {
        CAlert::InformationAlert(PMString("0x149700kNoSelectedFrameInDocStringKey"));
        return;
    }
    if (suite->SelectionIsEmpty())
        return;
    UIDList items = suite->GetSelection();
    host::model::Database* db = host::model::ModelDB(items.GetDataBase());
    for (UID uid : items) {
        const host::model::Object* o = db ? db->Find(uid) : nullptr;
        PMString id = o ? o->GetLabel("CorvantisID") : PMString();
        if (!id.IsEmpty() && facade->CheckIfItemExist(id)) {
            Locate(id, kMTPanelWID, kMTTreeWID);
            return;
        }
    }
}

void MTButtonEvents::FindAssignedItem() {
    AcquireWaitCursor wait;
    PMString selected = MTSessionValue("SelectedItemID");
    PMString reference = MTFacade()->GetDataFieldValue(selected, "Item Reference");
    FindItem(reference, kCBPanelWID, kCBTreeWID);
}

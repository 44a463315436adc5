/*
 * Each static operation finds the panel's tree anew with PanelTree::Find and checks the model,
 * manager or controller it needs before using them. Reads go to the model's nodes; changes go
 * first to the model and then to the tree-view manager, so the view redraws from the updated
 * model. Removal tells the manager before the model drops the subtree, then selects the parent.
 * The delete prompt is built from translated keys, with the item's name put into the first
 * placeholder and further lines added from what the server reports about the item.
 */
#include "ProjectTVHelper.h"

#include "IProjectTVDataModel.h"
#include "PanelTree.h"
#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"
#include "TGeneric.h"
#include "host/ui/TreeView.h"

#include <set>

namespace {

// Null when the tree has no model or the model holds no such item; the node stays owned by the
// model.
ProjectTVDataNode* NodeOf(const PMString& itemID, WidgetID panel, WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    return t.model ? t.model->GetNode(itemID) : nullptr;
}

// The key's text with its first parameter replaced by the name, the others empty.
PMString WithParameter(const char* key, const PMString& name) {
    // A '^' followed by a digit from 1 to 9 is a placeholder: "^1" becomes the name, any other
    // digit's placeholder vanishes, and both characters are skipped. For example, "Delete ^1? ^2"
    // with the name X gives "Delete X? ". A '^' at the end, or before a character that is not such
    // a digit, stays as it is.
    PMString text(key);
    text.Translate();
    std::u16string out;
    const std::u16string& raw = text.Raw();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'^' && i + 1 < raw.size() && raw[i + 1] >= u'1' && raw[i + 1] <= u'9') {
            if (raw[i + 1] == u'1')
                out += name.Raw();
            ++i;
            continue;
        }
        out += raw[i];
    }
    PMString result(out);
    // Marked not translatable because it is already translated text with the name inside.
    result.SetTranslatable(kFalse);
    return result;
}

void AppendLine(PMString& message, const char* key) {
    PMString line(key);
    line.Translate();
    message.Append("\n");
    message.Append(line);
}

} // namespace

bool16 ProjectTVHelper::IsEmpty(WidgetID panel, WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    // False when the model or the controller is missing, so an absent tree is not reported as
    // empty.
    return t.model && t.controller ? t.model->IsEmpty() : kFalse;
}

void ProjectTVHelper::ClearTree(WidgetID panel, WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    if (!t.model || !t.mgr)
        return;
    // The model is cleared before the manager hears that the root changed, so the view rebuilds
    // from an empty model.
    t.model->ClearTree();
    t.mgr->ChangeRoot(kTrue);
}

void ProjectTVHelper::UpdateNode(const PMString& itemID, WidgetID panel, WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    if (!t.model || !t.mgr)
        return;
    t.model->UpdateSingleNode(itemID);
    // The model refreshes the node first; only then is the view told, so the row redraws with the
    // new fields.
    t.mgr->NodeChanged(ProjectTVNodeID::Create(itemID), kFalse, 0);
}

void ProjectTVHelper::RemoveNode(const PMString& itemID, WidgetID panel, WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    if (!t.model || !t.mgr || !t.controller)
        return;
    // The parent is read before removal, because ClearTree takes the node and its parent link out
    // of the model.
    PMString parent = t.model->GetParentItemID(itemID);
    // The view hears of the deletion while the node is still in the model.
    t.mgr->BeforeNodeDeleted(ProjectTVNodeID::Create(itemID));
    t.model->ClearTree(K2Vector<PMString>{itemID});
    // With an empty parent ID, nothing is selected.
    if (!parent.IsEmpty())
        t.controller->Select(ProjectTVNodeID::Create(parent), kTrue, kTrue);
}

PMString ProjectTVHelper::GetParentID(const PMString& itemID, WidgetID panel, WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    return t.model ? t.model->GetParentItemID(itemID) : PMString();
}

PMString ProjectTVHelper::QueryParentByTemplateName(const PMString& itemID,
                                                    const PMString& templateName, WidgetID panel,
                                                    WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    if (!t.model)
        return PMString();
    // The walk starts at the item itself, so the item can be its own answer, and then climbs
    // parent by parent. It ends with "" when an ID has no node, or when an ID comes back, because
    // the seen set refuses it; a cycle of parents therefore stops instead of looping.
    std::set<PMString> seen;
    PMString id = itemID;
    for (ProjectTVDataNode* node = t.model->GetNode(id); node && seen.insert(id).second;) {
        if (node->GetMaster() == templateName)
            return node->GetCorvantisID();
        id = t.model->GetParentItemID(node->GetCorvantisID());
        node = t.model->GetNode(id);
    }
    return PMString();
}

ProjectTVDataNode* ProjectTVHelper::GetDataNode(const PMString& itemID, WidgetID panel,
                                                WidgetID tree) {
    return NodeOf(itemID, panel, tree);
}

PMString ProjectTVHelper::GetDeleteMessage(const PMString& itemID, WidgetID panel, WidgetID tree) {
    TCorvantis* facade = ProjectTVServer::Facade();
    PMString name = facade->GetItemDisplayNameByID(itemID);
    // The server's display name comes first; the node's name is used only when the server gives an
    // empty one.
    if (name.IsEmpty())
        if (ProjectTVDataNode* node = NodeOf(itemID, panel, tree))
            name = node->GetName();
    name.SetTranslatable(kFalse);
    PMString message = WithParameter("0x149700kDeleteSelectedItemStringKey", name);

    PMString values = facade->GetDataFieldsValues(itemID, "FlowName|FlowOrder", "|");
    if (!values.IsEmpty()) {
        K2Vector<PMString> parts = TGeneric::SplitStringToVector(values, "|");
        // A first field that is empty or the text "null" counts as no value. A real value ends the
        // message with just this line, and the child and link lines are skipped.
        if (!parts.empty() && !parts[0].IsEmpty() && !(parts[0] == PMString("null"))) {
            AppendLine(message, "0x149700kDeleteContentFlowStringKey");
            return message;
        }
    }
    int32 links = facade->GetNumberOfLinksForItem(itemID);
    // The model's child count may load the item's children from the server the first time it is
    // asked.
    int32 children = GetChildCount(itemID, panel, tree);
    if (children > 0)
        AppendLine(message, "0x149700kDeleteSelectedItemWithChildsStringKey");
    if (links > 0)
        AppendLine(message, "0x149700kDeleteSelectedItemWithLinksStringKey");
    return message;
}

PMString ProjectTVHelper::GetItemsName(const PMString& itemID, WidgetID panel, WidgetID tree) {
    ProjectTVDataNode* n = NodeOf(itemID, panel, tree);
    return n ? n->GetName() : PMString();
}

PMString ProjectTVHelper::GetItemsDisplayName(const PMString& itemID, WidgetID panel,
                                              WidgetID tree) {
    ProjectTVDataNode* n = NodeOf(itemID, panel, tree);
    return n ? n->GetDisplayName() : PMString();
}

PMString ProjectTVHelper::GetItemsMasterName(const PMString& itemID, WidgetID panel,
                                             WidgetID tree) {
    ProjectTVDataNode* n = NodeOf(itemID, panel, tree);
    return n ? n->GetMaster() : PMString();
}

PMString ProjectTVHelper::GetItemsIcon(const PMString& itemID, WidgetID panel, WidgetID tree) {
    ProjectTVDataNode* n = NodeOf(itemID, panel, tree);
    return n ? n->GetIcon() : PMString();
}

PMString ProjectTVHelper::GetToolTip(const PMString& itemID, WidgetID panel, WidgetID tree) {
    ProjectTVDataNode* n = NodeOf(itemID, panel, tree);
    return n ? n->GetToolTip() : PMString();
}

bool16 ProjectTVHelper::CheckPrivelege(const PMString& itemID, Privelege mask, WidgetID panel,
                                       WidgetID tree) {
    return CheckPrivelege(itemID, static_cast<int32>(mask), panel, tree);
}

bool16 ProjectTVHelper::CheckPrivelege(const PMString& itemID, int32 mask, WidgetID panel,
                                       WidgetID tree) {
    ProjectTVDataNode* n = NodeOf(itemID, panel, tree);
    // Every bit of the mask must be set. For example, mask 6 passes privilege 7 but fails
    // privilege 4. A mask of 0 passes for any item the tree holds, and an item it does not hold
    // always fails.
    return n && (n->GetPrivelege() & mask) == mask;
}

K2Vector<PMString> ProjectTVHelper::GetDescendantOfTemplate(const PMString&,
                                                            const PMString& templateName,
                                                            WidgetID panel, WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    return t.model ? t.model->GetItemsOfTemplate(templateName) : K2Vector<PMString>();
}

bool16 ProjectTVHelper::HasDescendantOfTemplate(const PMString& itemID,
                                                const PMString& templateName, WidgetID panel,
                                                WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    return t.model ? t.model->HasDescendantOfTemplate(itemID, templateName) : kFalse;
}

int32 ProjectTVHelper::GetChildCount(const PMString& itemID, WidgetID panel, WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    return t.model ? t.model->GetChildCount(itemID) : 0;
}

PMString ProjectTVHelper::GetNthChildID(const PMString& itemID, int32 n, WidgetID panel,
                                        WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    // Checking against the model's count first also loads the children if they are not loaded yet,
    // so GetNthChildItemID is only asked for an n within range.
    if (!t.model || n < 0 || n >= t.model->GetChildCount(itemID))
        return PMString();
    return t.model->GetNthChildItemID(itemID, n);
}

PMString ProjectTVHelper::GetRootNode(WidgetID panel, WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    return t.model ? t.model->GetRootItemID() : PMString();
}

PMString ProjectTVHelper::GetRootID() {
    return GetRootNode(kMTPanelWID, kMTTreeWID);
}

PMString ProjectTVHelper::GetSelectedTreeItemId(WidgetID panel, WidgetID tree) {
    PanelTree t = PanelTree::Find(panel, tree);
    if (!t.controller)
        return PMString();
    NodeIDList selected;
    t.controller->GetSelectedItems(selected);
    PMString id;
    // Only the first selected node is used; a node whose item ID cannot be read gives "".
    if (selected.empty() || !ProjectTVNodeID::IDOf(selected.front(), id))
        return PMString();
    return id;
}

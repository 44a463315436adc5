/*
 * Changes the settings dialog's address list, whose rows are built from its string list. For each
 * call, AddressList gathers the list widget's tree manager, selection controller and string list,
 * and every public method returns early unless all three were found. Add and remove change the
 * string list and then rebuild all rows; edit replaces one string and swaps only that row's node.
 * Each row carries a 1-based index into the string list.
 */
#include "MTSettingsButtonEvents.h"

#include "MTConnectionsNodeID.h"
#include "MTUIIDs.h"
#include "host/Alert.h"
#include "host/ui/TreeView.h"

namespace {

struct AddressList {
    explicit AddressList(IPanelControlData* panel) {
        // A null panel or a missing list widget leaves all three interfaces null, so Ready is
        // false.
        IControlView* view = panel ? panel->FindWidget(kMTConnectionsListWidgetID, 9999) : nullptr;
        if (!view)
            return;
        tree = InterfacePtr<ITreeViewMgr>(view, IID_ITREEVIEWMGR);
        controller = InterfacePtr<ITreeViewController>(view, IID_ITREEVIEWCONTROLLER);
        list = InterfacePtr<IStringListControlData>(view, IID_ISTRINGLISTCONTROLDATA);
    }
    bool Ready() const { return tree && controller && list; }
    // The one selected row, or null.
    const MTConnectionsNodeID* Single(NodeID& holder) const {
        NodeIDList selected;
        controller->GetSelectedItems(selected);
        if (selected.size() != 1)
            return nullptr;
        holder = selected.front();
        return TreeNodePtr<MTConnectionsNodeID>(holder).get();
    }
    void Rebuild() {
        // Clears every row and rebuilds the rows from the root, which drops the current selection.
        tree->ClearTree(kTrue);
        tree->ChangeRoot(kFalse);
    }
    InterfacePtr<ITreeViewMgr> tree;
    InterfacePtr<ITreeViewController> controller;
    InterfacePtr<IStringListControlData> list;
};

} // namespace

void MTSettingsButtonEvents::AddServerUrl(IPanelControlData* panel, const PMString& address) {
    AddressList l(panel);
    if (!l.Ready())
        return;
    // Compares with ==, so only an identical string counts as a duplicate.
    for (int32 i = 0; i < l.list->Length(); ++i) {
        if (l.list->GetString(i) == address) {
            CAlert::WarningAlert(PMString("0x149700kMTDomainAlreadyExistsStringKey"));
            return;
        }
    }
    PMString entry = address;
    entry.SetTranslatable(kFalse);
    // The list holds the new address before the rows are rebuilt, so that its
    // row exists to be selected.
    l.list->AddString(entry, IStringListControlData::kEnd, kFalse, kFalse);
    l.Rebuild();
    // The new row's index is the list's new length: with two addresses already listed, it is 3.
    l.controller->Select(MTConnectionsNodeID::Create(entry, l.list->Length()), kTrue, kTrue);
}

void MTSettingsButtonEvents::RemoveServerUrl(IPanelControlData* panel) {
    AddressList l(panel);
    if (!l.Ready())
        return;
    NodeID holder;
    const MTConnectionsNodeID* row = l.Single(holder);
    if (!row)
        return;
    // Finds the string by its text, taking the first match. If nothing matches, the list is left
    // as it was, but the rows are still rebuilt.
    int32 at = l.list->GetIndex(row->GetText());
    if (at >= 0)
        l.list->RemoveString(at, kFalse, kFalse);
    l.Rebuild();
}

void MTSettingsButtonEvents::EditSelectedServerUrl(IPanelControlData* panel,
                                                   const PMString& address) {
    AddressList l(panel);
    if (!l.Ready())
        return;
    NodeID holder;
    const MTConnectionsNodeID* row = l.Single(holder);
    if (!row)
        return;
    // Example: row index 1 replaces string 0. An index of 0 or past the list's length does
    // nothing.
    int32 index = row->GetIndex();
    if (index < 1 || index > l.list->Length())
        return;
    PMString entry = address;
    entry.SetTranslatable(kFalse);
    // The old node is reported removed, its string is replaced, and a node with the new text at
    // the same index is added, so the other rows stay as they are.
    l.tree->BeforeNodeDeleted(holder);
    l.list->ReplaceString(index - 1, entry, kFalse, kFalse);
    NodeID edited = MTConnectionsNodeID::Create(entry, index);
    l.tree->NodeAdded(edited);
    l.controller->Select(edited, kTrue, kTrue);
}

PMString MTSettingsButtonEvents::GetSelectedHost(IPanelControlData* panel) {
    AddressList l(panel);
    if (!l.Ready())
        return PMString();
    NodeID holder;
    const MTConnectionsNodeID* row = l.Single(holder);
    return row ? row->GetText() : PMString();
}

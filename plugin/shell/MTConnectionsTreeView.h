// The server-address list of the settings dialog: a one-level tree over the
// list widget's string list.
#pragma once
#include "host/Subject.h"
#include "host/ui/TreeView.h"

class MTConnectionsTreeViewAdapter : public ListTreeViewAdapter {
public:
    explicit MTConnectionsTreeViewAdapter(IPMUnknown* boss) : ListTreeViewAdapter(boss) {}
    NodeID_rv GetRootNode() const override;
    int32 GetNumListItems() const override;
    NodeID_rv GetNthListItem(const int32& nth) const override;
    bool16 ShouldAddNthChild(const NodeID&, const int32&) const override { return kTrue; }
};

class MTConnectionsTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit MTConnectionsTreeViewWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss) {}
    bool16 ApplyDataToWidget(const NodeID& node, IPanelControlData* widgetList,
                             int32 message) const override;
    void RegisterStyles() override;
};

// Enables the edit and remove buttons while a row is selected.
class MTConnectionsListBoxObserver : public CObserver {
public:
    explicit MTConnectionsListBoxObserver(IPMUnknown* boss) : CObserver(boss) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
};

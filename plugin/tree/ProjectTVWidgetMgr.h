// Fills the rows of the server-item trees: the expander when the node has
// children, the icon from the item's icon file name, and the display name with
// a bracketed suffix of add-info, media, reference or field.
#pragma once
#include "ProjectTVDataNode.h"
#include "host/ui/TreeView.h"

class ProjectTVWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit ProjectTVWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 1) {}
    bool16 ApplyDataToWidget(const NodeID& node, IPanelControlData* widgetList,
                             int32 message) const override;
    void RegisterStyles() override;

    virtual PMString SetNodeText(const ProjectTVDataNode* node) const;
    // itemID: the server item of the row's node.
    virtual void SetIconForContent(IControlView* iconWidget, const PMString& itemID) const;

protected:
    // Shows the row's expander when the node has children; false when the row
    // has no expander or the tree no hierarchy adapter.
    bool16 ShowExpander(const NodeID& node, IPanelControlData* widgetList) const;
    // Sets the icon from the tree of the pair.
    static void SetIconOf(IControlView* iconWidget, const PMString& itemID, WidgetID panel,
                          WidgetID tree);
};

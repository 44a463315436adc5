// Fills the document links tree's rows: the expander when the node has
// children, the icon of the node's kind (or of its reload outcome), and the
// display name without suffix, also when nobody is logged in.
#pragma once
#include "ProjectTVWidgetMgr.h"

class RVTreeviewWidgetMgr : public ProjectTVWidgetMgr {
public:
    explicit RVTreeviewWidgetMgr(IPMUnknown* boss) : ProjectTVWidgetMgr(boss) {}
    ~RVTreeviewWidgetMgr() override = default;
    bool16 ApplyDataToWidget(const NodeID& node, IPanelControlData* widgetList,
                             int32 message) const override;
    void RegisterStyles() override;
    PMString SetNodeText(const ProjectTVDataNode* node) const override;
    // A node the model does not hold shows the icon of an unknown item.
    void SetIconForContent(IControlView* iconWidget, const PMString& itemID) const override;
};

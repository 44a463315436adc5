// The content browser's item tree: rows read the bare display name, icons
// come from the content tree's own table.
#pragma once
#include "ProjectTVWidgetMgr.h"

class CBTreeviewWidgetMgr : public ProjectTVWidgetMgr {
public:
    explicit CBTreeviewWidgetMgr(IPMUnknown* boss) : ProjectTVWidgetMgr(boss) {}
    void RegisterStyles() override;
    PMString SetNodeText(const ProjectTVDataNode* node) const override;
    void SetIconForContent(IControlView* iconWidget, const PMString& itemID) const override;
};

// The content browser's fields tree: rows read the bare display name, icons
// come from the fields tree's own table.
#pragma once
#include "ProjectTVWidgetMgr.h"

class CBFieldsTreeviewWidgetMgr : public ProjectTVWidgetMgr {
public:
    explicit CBFieldsTreeviewWidgetMgr(IPMUnknown* boss) : ProjectTVWidgetMgr(boss) {}
    void RegisterStyles() override;
    PMString SetNodeText(const ProjectTVDataNode* node) const override;
    void SetIconForContent(IControlView* iconWidget, const PMString& itemID) const override;
};

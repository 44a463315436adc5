// The extensions browser's tree rows: the row resource of its own, the bare
// display name, and the icon from the extensions tree's column of the icons.
#pragma once
#include "ProjectTVWidgetMgr.h"

class EBTreeviewWidgetMgr : public ProjectTVWidgetMgr {
public:
    explicit EBTreeviewWidgetMgr(IPMUnknown* boss) : ProjectTVWidgetMgr(boss) {}
    ~EBTreeviewWidgetMgr() override = default;
    void RegisterStyles() override;
    PMString SetNodeText(const ProjectTVDataNode* node) const override;
    void SetIconForContent(IControlView* iconWidget, const PMString& itemID) const override;
};

/*
 * Shapes the rows of the content browser's item tree the way the fields tree does, but with its
 * own row resource and the item tree's widget ID for icons.
 */
#include "CBTreeviewWidgetMgr.h"

#include "LayonixID.h"
#include "ProjectTreeIDs.h"

void CBTreeviewWidgetMgr::RegisterStyles() {
    RegisterStyleWidget(kProjectTVRowStyle, kCBTreeRowRsrcID, kLayonixPluginID);
}

PMString CBTreeviewWidgetMgr::SetNodeText(const ProjectTVDataNode* node) const {
    PMString text = node ? node->GetDisplayName() : PMString();
    // Marked untranslatable, so the host shows the name exactly as the server holds it.
    text.SetTranslatable(kFalse);
    return text;
}

void CBTreeviewWidgetMgr::SetIconForContent(IControlView* iconWidget,
                                            const PMString& itemID) const {
    SetIconOf(iconWidget, itemID, kCBPanelWID, kCBTreeWID);
}

CREATE_PMINTERFACE(CBTreeviewWidgetMgr, kCBTreeviewWidgetMgrImpl)

/*
 * Supplies the extensions browser's rows to the shared ProjectTVWidgetMgr: its own row resource,
 * the node's display name as plain text, and the icon looked up in the extensions tree.
 */
#include "EBTreeviewWidgetMgr.h"

#include "LayonixID.h"
#include "ProjectTreeIDs.h"

void EBTreeviewWidgetMgr::RegisterStyles() {
    RegisterStyleWidget(kProjectTVRowStyle, kEBTreeRowRsrcID, kLayonixPluginID);
}

PMString EBTreeviewWidgetMgr::SetNodeText(const ProjectTVDataNode* node) const {
    // No add-info, reference or field suffix, unlike the other trees' rows.
    PMString text = node ? node->GetDisplayName() : PMString();
    text.SetTranslatable(kFalse);
    return text;
}

void EBTreeviewWidgetMgr::SetIconForContent(IControlView* iconWidget,
                                            const PMString& itemID) const {
    SetIconOf(iconWidget, itemID, kEBPanelWID, kEBTreeWID);
}

CREATE_PMINTERFACE(EBTreeviewWidgetMgr, kEBTreeviewWidgetMgrImpl)

/*
 * Shapes the rows of the content browser's fields tree: it registers the row style, gives each row
 * the node's display name as untranslated text, and picks icons by the fields tree's panel and
 * tree widget IDs.
 */
#include "CBFieldsTreeviewWidgetMgr.h"

#include "LayonixID.h"
#include "ProjectTreeIDs.h"

void CBFieldsTreeviewWidgetMgr::RegisterStyles() {
    RegisterStyleWidget(kProjectTVRowStyle, kCBFieldsRowRsrcID, kLayonixPluginID);
}

PMString CBFieldsTreeviewWidgetMgr::SetNodeText(const ProjectTVDataNode* node) const {
    // A null node gives an empty row text.
    PMString text = node ? node->GetDisplayName() : PMString();
    text.SetTranslatable(kFalse);
    return text;
}

void CBFieldsTreeviewWidgetMgr::SetIconForContent(IControlView* iconWidget,
                                                  const PMString& itemID) const {
    SetIconOf(iconWidget, itemID, kCBPanelWID, kCBFieldsTreeWID);
}

CREATE_PMINTERFACE(CBFieldsTreeviewWidgetMgr, kCBFieldsTreeviewWidgetMgrImpl)

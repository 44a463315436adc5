/*
 * Fills each row of the document links tree: once ShowExpander has passed, the icon comes from the
 * node's RVDataNode icon ID and the text from the model node's display name, with the root's text
 * and the empty-text fallback marked translatable.
 */
#include "RVTreeviewWidgetMgr.h"

#include "IProjectTVDataModel.h"
#include "LayonixID.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "RVDataNode.h"
#include "RVPanelIDs.h"

CREATE_PMINTERFACE(RVTreeviewWidgetMgr, kRVTreeviewWidgetMgrImpl)

void RVTreeviewWidgetMgr::RegisterStyles() {
    // Rows of this tree use kRVNodeRowRsrc under the shared project-tree row style.
    RegisterStyleWidget(kProjectTVRowStyle, kRVNodeRowRsrc, kLayonixPluginID);
}

bool16 RVTreeviewWidgetMgr::ApplyDataToWidget(const NodeID& node, IPanelControlData* widgetList,
                                              int32) const {
    // A false from ShowExpander leaves the row's icon and text as they were; every path returns
    // kTrue.
    if (!ShowExpander(node, widgetList))
        return kTrue;
    InterfacePtr<ITextControlData> textData(widgetList->FindWidget(kProjectTVTextWidgetID),
                                            IID_ITEXTCONTROLDATA);
    if (!textData)
        return kTrue;
    PMString itemID;
    if (!ProjectTVNodeID::IDOf(node, itemID))
        return kTrue;
    IControlView* icon = widgetList->FindWidget(kProjectTVIconWidgetID);
    if (!icon)
        return kTrue;
    SetIconForContent(icon, itemID);

    PMString text;
    text.SetTranslatable(kFalse);
    InterfacePtr<IProjectTVDataModel> model(this, IID_IPROJECTTVDATAMODEL);
    if (model) {
        text = SetNodeText(model->GetNode(itemID));
        // Only the root row's text is marked translatable.
        if (model->GetRootItemID().Compare(kFalse, itemID) == 0)
            text.SetTranslatable(kTrue);
    }
    // No model, no node or an empty name shows the translatable refresh string.
    if (text.IsEmpty()) {
        text = PMString("0x149700kRefreshStringKey");
        text.SetTranslatable(kTrue);
    }
    textData->SetString(text, kTrue, kTrue);
    return kTrue;
}

PMString RVTreeviewWidgetMgr::SetNodeText(const ProjectTVDataNode* node) const {
    PMString text = node ? node->GetDisplayName() : PMString();
    text.SetTranslatable(kFalse);
    return text;
}

void RVTreeviewWidgetMgr::SetIconForContent(IControlView* iconWidget,
                                            const PMString& itemID) const {
    if (!iconWidget)
        return;
    auto* node =
        dynamic_cast<RVDataNode*>(ProjectTVHelper::GetDataNode(itemID, kRVPanelWID, kRVTreeWID));
    // The icon's node is looked up through the panel's tree, not through this model.
    iconWidget->SetRsrcID(node ? node->GetIconID() : kUnknownItemIconRsrcID);
}

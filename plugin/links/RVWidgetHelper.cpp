/*
 * Sets the document links panel's load button from the tree's selection and the log-in; a selected
 * ID with no RVDataNode leaves the button as it was.
 */
#include "RVWidgetHelper.h"

#include "IMTFacade.h"
#include "ProjectTVHelper.h"
#include "RVDataNode.h"
#include "RVPanelIDs.h"
#include "TGenericWidgets.h"

void RVWidgetHelper::EnableControlsOfSelectedItem() {
    const PMString id = ProjectTVHelper::GetSelectedTreeItemId(kRVPanelWID, kRVTreeWID);
    if (id.IsEmpty()) {
        TGenericWidgets::EnableControl(kRVLoadButtonWID, kFalse, kRVPanelWID);
        return;
    }
    if (auto* node =
            dynamic_cast<RVDataNode*>(ProjectTVHelper::GetDataNode(id, kRVPanelWID, kRVTreeWID)))
        EnableControlsOfMaster(node->GetObjectType());
}

void RVWidgetHelper::EnableControlsOfMaster(PMString kind) {
    Utils<IMTFacade> facade;
    // No facade counts as logged out, as does an empty "Username" value.
    const bool loggedIn = facade && !facade->GetValueFromKey("Username").IsEmpty();
    TGenericWidgets::EnableControl(kRVLoadButtonWID, loggedIn && !kind.IsEmpty() ? kTrue : kFalse,
                                   kRVPanelWID);
}

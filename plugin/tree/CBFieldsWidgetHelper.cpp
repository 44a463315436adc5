/*
 * Turns one control of the content browser panel on or off by the template name that the fields
 * tree reports.
 */
#include "CBFieldsWidgetHelper.h"

#include "ProjectTreeIDs.h"
#include "TGenericWidgets.h"

void CBFieldsWidgetHelper::EnableControlsOfMaster(const PMString& templateName) {
    bool16 enable =
        !templateName.IsEmpty() && templateName.Compare(kFalse, "template section") != 0;
    TGenericWidgets::EnableControl(0x149810, enable, kCBPanelWID);
}

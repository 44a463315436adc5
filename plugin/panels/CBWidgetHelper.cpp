/*
 * Enables the content browser's refresh button for a non-empty template name, and disables it for
 * an empty one.
 */
#include "CBWidgetHelper.h"

#include "ProjectTreeIDs.h"
#include "TGeneric.h"

namespace {
constexpr WidgetID kCBRefreshButtonWID = 0x1497FB;
}

void CBWidgetHelper::EnableControlsOfMaster(PMString templateName) {
    TGeneric::EnableControl(kCBRefreshButtonWID, templateName.IsEmpty() ? kFalse : kTrue,
                            kCBPanelWID);
}

#include "InstallPanels.h"

#include "EBWidgetHelper.h"
#include "LBWidgetHelper.h"
#include "MTPanelLinks.h"

void InstallPanels() {
    MTPanelLinks::Install(MTPanelCall::kLBEnableControlsOfMaster,
                          [](const PMString& t) { LBWidgetHelper::EnableControlsOfMaster(t); });
    MTPanelLinks::Install(MTPanelCall::kEBEnableControlsOfMaster,
                          [](const PMString& t) { EBWidgetHelper::EnableControlsOfMaster(t); });
}

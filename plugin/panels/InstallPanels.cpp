#include "InstallPanels.h"

#include "EBWidgetHelper.h"
#include "LBButtonEvents.h"
#include "LBWidgetHelper.h"
#include "MTPanelLinks.h"

void InstallPanels() {
    MTPanelLinks::Install(MTPanelCall::kLBEnableControlsOfMaster,
                          [](const PMString& t) { LBWidgetHelper::EnableControlsOfMaster(t); });
    MTPanelLinks::Install(MTPanelCall::kEBEnableControlsOfMaster,
                          [](const PMString& t) { EBWidgetHelper::EnableControlsOfMaster(t); });
    // The library browser
    MTPanelLinks::Install(MTPanelCall::kLBRefreshProjectContext,
                          [](const PMString& id) { LBButtonEvents::RefreshProjectContext(id); });
}

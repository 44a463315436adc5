#include "InstallPanels.h"

#include "EBWidgetHelper.h"
#include "IVWidgetHelper.h"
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
    // The image viewer's refresh, list, preview and buttons.
    MTPanelLinks::Install(MTPanelCall::kIVRefreshTV,
                          [](const PMString& id) { IVWidgetHelper::RefreshTV(id); });
    MTPanelLinks::Install(MTPanelCall::kIVEnableControlsOfMaster,
                          [](const PMString& t) { IVWidgetHelper::EnableControlsOfMaster(t); });
    MTPanelLinks::Install(MTPanelCall::kIVFillListContent,
                          [](const PMString&) { IVWidgetHelper::FillListContent(); });
    MTPanelLinks::Install(MTPanelCall::kIVShowHidePreview, [](const PMString& show) {
        IVWidgetHelper::ShowHidePreview(show == PMString("true") ? kTrue : kFalse);
    });
}

/*
 * Registers each browser panel's handlers with MTPanelLinks, one captureless lambda per
 * MTPanelCall key. Each lambda takes one PMString and forwards it to a static helper of the
 * library, image viewer, content or extensions browser. Nothing is called at install time: each
 * helper runs only when its call is made through MTPanelLinks.
 */
#include "InstallPanels.h"

#include "CBButtonEvents.h"
#include "CBFieldsWidgetHelper.h"
#include "CBWidgetHelper.h"
#include "EBButtonEvents.h"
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
    // The string is ignored here, because FillListContent takes no argument.
    MTPanelLinks::Install(MTPanelCall::kIVFillListContent,
                          [](const PMString&) { IVWidgetHelper::FillListContent(); });
    // Only a string equal to "true" shows the preview. "false", an empty string or any other text
    // hides it.
    MTPanelLinks::Install(MTPanelCall::kIVShowHidePreview, [](const PMString& show) {
        IVWidgetHelper::ShowHidePreview(show == PMString("true") ? kTrue : kFalse);
    });
    // The content and extensions browsers.
    MTPanelLinks::Install(MTPanelCall::kCBRefreshProjectContext,
                          [](const PMString& id) { CBButtonEvents::RefreshProjectContext(id); });
    // The content browser has two refreshes, one for its project tree and one for its fields, and
    // each gets the same string unchanged.
    MTPanelLinks::Install(MTPanelCall::kCBRefreshFieldsContext,
                          [](const PMString& id) { CBButtonEvents::RefreshFieldsContext(id); });
    MTPanelLinks::Install(MTPanelCall::kEBRefreshProjectContext,
                          [](const PMString& id) { EBButtonEvents::RefreshProjectContext(id); });
    MTPanelLinks::Install(MTPanelCall::kCBEnableControlsOfMaster,
                          [](const PMString& t) { CBWidgetHelper::EnableControlsOfMaster(t); });
    MTPanelLinks::Install(MTPanelCall::kCBFieldsEnableControlsOfMaster, [](const PMString& t) {
        CBFieldsWidgetHelper::EnableControlsOfMaster(t);
    });
}

// The shell's calls into the panels of the tree, document-links, browser and
// main-panel subsystems: tree refreshes and button enabling. Each panel's
// subsystem installs its function when it is linked in; a call without one
// does nothing. Every call is logged, so the order the shell calls them in
// can be checked.
#pragma once
#include "host/PMString.h"

#include <functional>
#include <string>
#include <vector>

enum class MTPanelCall {
    kMTRefreshProjectContext,        // MTButtonEvents::RefreshProjectContext
    kLBRefreshProjectContext,        // LBButtonEvents::RefreshProjectContext
    kCBRefreshProjectContext,        // CBButtonEvents::RefreshProjectContext
    kEBRefreshProjectContext,        // EBButtonEvents::RefreshProjectContext
    kWBRefreshProjectContext,        // WBMenuEvents::RefreshProjectContext
    kIVRefreshTV,                    // IVWidgetHelper::RefreshTV
    kMTEnableControlsOfMaster,       // MTWidgetHelper::EnableControlsOfMaster
    kLBEnableControlsOfMaster,       // LBWidgetHelper::EnableControlsOfMaster
    kCBEnableControlsOfMaster,       // CBWidgetHelper::EnableControlsOfMaster
    kWBEnableControlsOfMaster,       // WBWidgetHelper::EnableControlsOfMaster
    kIVEnableControlsOfMaster,       // IVWidgetHelper::EnableControlsOfMaster
    kEBEnableControlsOfMaster,       // EBWidgetHelper::EnableControlsOfMaster
    kCBFieldsEnableControlsOfMaster, // CBFieldsWidgetHelper::EnableControlsOfMaster
    kRVEnableControlsOfSelectedItem, // RVWidgetHelper::EnableControlsOfSelectedItem
    kCBRefreshFieldsContext,         // CBButtonEvents::RefreshFieldsContext
    kIVFillListContent,              // IVWidgetHelper::FillListContent (no argument)
    kIVShowHidePreview,              // IVWidgetHelper::ShowHidePreview ("true" or "false")
    kCount
};

namespace MTPanelLinks {
// The name of the function a call stands for ("LBButtonEvents::RefreshProjectContext").
const char* Name(MTPanelCall call);
void Install(MTPanelCall call, std::function<void(const PMString&)> fn);
void Call(MTPanelCall call, const PMString& text);
// Calls made so far, by name, the newest 1,024 kept; cleared by
// ClearLog.
std::vector<std::string> Log();
void ClearLog();
} // namespace MTPanelLinks

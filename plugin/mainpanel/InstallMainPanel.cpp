/*
 * Wires the main panel's handlers into the shell's seams: one menu-event object for the menu
 * links, four panel calls and the main panel's links, each of them forwarding to static handlers.
 */
#include "InstallMainPanel.h"

#include "MTButtonEvents.h"
#include "MTMainPanelLinks.h"
#include "MTMenuEvents.h"
#include "MTMenuLinks.h"
#include "MTPanelLinks.h"
#include "MTWidgetHelper.h"
#include "WBMenuEvents.h"
#include "WBWidgetHelper.h"

void InstallMainPanel() {
    static MTMenuEvents menu; // stateless, so one serves every call
    MTMenuLinks::Install(&menu);
    // Each lambda adapts a panel call that takes one string to a static handler. The MT calls go
    // to the main panel's handlers, and the WB calls go to the WB ones.
    MTPanelLinks::Install(MTPanelCall::kMTRefreshProjectContext,
                          [](const PMString& id) { MTButtonEvents::RefreshProjectContext(id); });
    MTPanelLinks::Install(MTPanelCall::kMTEnableControlsOfMaster,
                          [](const PMString& t) { MTWidgetHelper::EnableControlsOfMaster(t); });
    MTPanelLinks::Install(MTPanelCall::kWBRefreshProjectContext,
                          [](const PMString& id) { WBMenuEvents::RefreshProjectContext(id); });
    MTPanelLinks::Install(MTPanelCall::kWBEnableControlsOfMaster,
                          [](const PMString& t) { WBWidgetHelper::EnableControlsOfMaster(t); });
    // The fourth entry forwards its four arguments to ExpandTreeItems and returns that call's
    // bool16 result.
    MTMainPanelLinks::Install(
        {MTButtonEvents::CreateSnapshot, MTButtonEvents::FindItem,
         MTButtonEvents::RefreshProjectContext,
         [](WidgetID panel, WidgetID tree, const PMString& id, const PMString& templateName) {
             return MTButtonEvents::ExpandTreeItems(panel, tree, id, templateName);
         }});
}

/*
 * Register is called once per plug-in and acts only for this plug-in's ID. It moves the four
 * common panels, and three more on the InDesign edition, into a new tab group inside a new
 * floating container. It then sets the container's pane mode, centres it and leaves the group
 * hidden.
 */
#include "MTPanelInitializer.h"

#include "HostEdition.h"
#include "MTUIIDs.h"
#include "host/ui/Panels.h"

#include <array>

void MTPanelInitializer::Register(PluginID plugin, const PMLocaleId&) {
    if (plugin != kLayonixPluginID)
        return;
    InterfacePtr<IApplication> app(QueryApplication());
    if (!app)
        return;
    InterfacePtr<IPanelMgr> panelMgr(app->QueryPanelManager());
    if (!panelMgr)
        return;

    // The tabs stand in this order.
    constexpr std::array<WidgetID, 4> kCommon = {kMTMainPanelWidgetID, kLBPanelWidgetID,
                                                 kWBPanelWidgetID, kCBPanelWidgetID};
    constexpr std::array<WidgetID, 3> kInDesignOnly = {kIVPanelWidgetID, kEBPanelWidgetID,
                                                       kRVPanelWidgetID};

    std::array<IControlView*, 4> common{};
    // All four panels are looked up before any palette is made, so one missing panel leaves every
    // panel where it was.
    for (size_t i = 0; i < kCommon.size(); ++i) {
        common[i] = panelMgr->GetPanelFromWidgetID(kCommon[i]);
        if (!common[i])
            return;
    }
    PaletteRef container = PaletteRefUtils::NewFloatingTabGroupContainerPalette();
    PaletteRef tabGroup = PaletteRefUtils::NewTabGroupPalette(container);
    for (IControlView* panel : common) {
        // The palette a panel stood in before the move; nothing else needs it.
        (void)panelMgr->GetPaletteRefContainingPanel(panel);
        panelMgr->MovePanelToTabGroup(panel, tabGroup);
    }
    if (IsHostEdition(kInDesignProductFS)) {
        std::array<IControlView*, 3> extra{};
        for (size_t i = 0; i < kInDesignOnly.size(); ++i) {
            extra[i] = panelMgr->GetPanelFromWidgetID(kInDesignOnly[i]);
            // A missing edition-only panel returns after the common panels have moved, so the pane
            // mode, centring and showing below are not reached.
            if (!extra[i])
                return;
        }
        for (IControlView* panel : extra) {
            (void)panelMgr->GetPaletteRefContainingPanel(panel);
            panelMgr->MovePanelToTabGroup(panel, tabGroup);
        }
    }
    PaletteRefUtils::SetTabPaneMode(container, 1);
    PaletteRefUtils::CenterPaletteOnScreen(container);
    PaletteRefUtils::ShowPalette(tabGroup, kFalse);
}

CREATE_PMINTERFACE(MTPanelInitializer, kMTPanelInitializerImpl)

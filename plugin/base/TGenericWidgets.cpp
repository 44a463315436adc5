/*
 * Finds widgets and panels through the application's panel manager, then enables, shows or hides
 * them. Each lookup returns null at the first missing link, and the operation then does nothing.
 */
#include "TGenericWidgets.h"

#include "host/ui/Panels.h"

namespace {

// Follows the application, its panel manager, the panel view and that view's control data in turn;
// any missing step gives null.
IControlView* FindInPanel(WidgetID widget, WidgetID panelID) {
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> mgr(app ? app->QueryPanelManager() : nullptr);
    IControlView* panel = mgr ? mgr->GetPanelFromWidgetID(panelID) : nullptr;
    InterfacePtr<IPanelControlData> data(panel, IID_IPANELCONTROLDATA);
    return data ? data->FindWidget(widget, 9999) : nullptr;
}

// A null view, as FindInPanel or FindWidget may answer, is ignored.
void SetEnabled(IControlView* view, bool16 enable) {
    if (!view)
        return;
    if (enable)
        view->Enable(kTrue, kTrue);
    else
        view->Disable(kTrue);
}

} // namespace

void TGenericWidgets::EnableControl(WidgetID widget, bool16 enable,
                                    InterfacePtr<IPanelControlData> panel) {
    if (panel)
        SetEnabled(panel->FindWidget(widget, 9999), enable);
}

void TGenericWidgets::EnableControl(WidgetID widget, bool16 enable, WidgetID panel) {
    SetEnabled(FindInPanel(widget, panel), enable);
}

void TGenericWidgets::HideControl(WidgetID widget, bool16 hide, WidgetID panel) {
    if (IControlView* view = FindInPanel(widget, panel)) {
        if (hide)
            view->Hide();
        else
            view->Show(kTrue);
    }
}

void TGenericWidgets::HidePanel(WidgetID panel, bool16 hide) {
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> mgr(app ? app->QueryPanelManager() : nullptr);
    // Showing or hiding is asked for only when the manager can find the panel.
    if (!mgr || !mgr->GetPanelFromWidgetID(panel))
        return;
    if (hide)
        mgr->HidePanelByWidgetID(panel);
    else
        mgr->ShowPanelByWidgetID(panel);
}

IPanelControlData* TGenericWidgets::QueryOwningPanel(const IPMUnknown* boss) {
    InterfacePtr<IWidgetParent> parent(boss, IID_IWIDGETPARENT);
    IPMUnknown* top = nullptr;
    // Climbs from the boss's parent to the outermost ancestor; the boss itself never counts, so a
    // boss without a parent gives null.
    for (IPMUnknown* p = parent ? parent->GetParent() : nullptr; p;) {
        top = p;
        InterfacePtr<IWidgetParent> up(p, IID_IWIDGETPARENT);
        p = up ? up->GetParent() : nullptr;
    }
    return top ? static_cast<IPanelControlData*>(top->QueryInterface(IID_IPANELCONTROLDATA))
               : nullptr;
}

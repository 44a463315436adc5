/*
 * Writes a string into a text widget of a panel. It finds the panel by its widget ID through the
 * application's panel manager, then the widget inside it, and leaves the widget untouched when any
 * link in that chain is missing.
 */
#include "WBWidgetHelper.h"

#include "host/ui/Panels.h"

void WBWidgetHelper::SetDisplayString(PMString text, uint32 widget, uint32 panelWidget) {
    if (text.IsEmpty() || text == PMString("null"))
        text = PMString();
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> mgr(app ? app->QueryPanelManager() : nullptr);
    // Each step yields null when the one before did, so a missing application, manager, panel or
    // widget falls through to the single early return below.
    IControlView* panel = mgr ? mgr->GetPanelFromWidgetID(panelWidget) : nullptr;
    InterfacePtr<IPanelControlData> data(panel, IID_IPANELCONTROLDATA);
    IControlView* view = data ? data->FindWidget(widget, 9999) : nullptr;
    InterfacePtr<ITextControlData> textData(view, IID_ITEXTCONTROLDATA);
    if (!textData)
        return;
    text.SetTranslatable(kFalse);
    textData->SetString(text, kTrue, kTrue);
}

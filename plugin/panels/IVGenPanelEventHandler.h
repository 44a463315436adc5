// The mouse on one thumbnail element: a left click selects it and shows its
// large preview and information, a right click takes the selection and the
// preview away. Left clicks and drags are handed on to the element's second
// handler (its drag tracking).
#pragma once
#include "host/ui/Events.h"
#include "host/ui/Widgets.h"

class IVGenPanelEventHandler : public DVHostedWidgetEH {
public:
    explicit IVGenPanelEventHandler(IPMUnknown* boss) : DVHostedWidgetEH(boss) {}
    bool16 MouseDrag(IEvent* e) override;
    bool16 LButtonDn(IEvent* e) override;
    bool16 RButtonDn(IEvent* e) override;
    bool16 MouseWheel(IEvent* e) override;
    ~IVGenPanelEventHandler() override = default;

private:
    // The element's name label, which tells whether it is selected; null
    // when the element has none.
    IControlView* Label() const;
    void ShowClicked();
};

#pragma once
#include "host/ui/Views.h"

// The view of each of the plug-in's panels: keeps a minimum size and, when a
// panel window is shown, brings the panels' buttons and the language widgets
// up to date.
class MTPanelControlView : public CIDErasablePanelView {
public:
    explicit MTPanelControlView(IPMUnknown* boss) : CIDErasablePanelView(boss) {}
    void Resize(const PMPoint& dimensions, bool16 invalidate = kTrue) override;
    PMPoint ConstrainDimensions(const PMPoint& dimensions) const override;
    void WindowShown() override;
    ~MTPanelControlView() override = default;

    static constexpr double kMinWidth = 340.0;
    static constexpr double kMinHeight = 386.0;
};

// The view of the image viewer's scroll panel: empties the thumbnail list
// when the panel is shown after a log-off, and re-flows the thumbnails when
// the panel is resized. Persistent, as the host's panel views are.
#pragma once
#include "host/ui/Views.h"

class IVGenericPanelControlView : public DVPanelView {
public:
    explicit IVGenericPanelControlView(IPMUnknown* boss) : DVPanelView(boss) {}
    void DoPostCreate() override;
    void Resize(const PMPoint& dimensions, bool16 invalidate = kTrue) override;
    void WindowShown() override;
    ~IVGenericPanelControlView() override = default;

private:
    void ResetPanorama();
};

// The image viewer's scroll panel scrolls vertically only, over the height of
// its thumbnail grid, 20 points a unit.
#pragma once
#include "host/ui/Views.h"

class IVGenericPanelWithScrollBarPanorama : public CPanorama {
public:
    explicit IVGenericPanelWithScrollBarPanorama(IPMUnknown* boss) : CPanorama(boss, kTrue) {}
    PMRect GetBounds() const override;
    PMReal GetCentralBorderWhiteSpace() const override;
    void GetPanoramaDelta(PMPoint& delta) const override;
    void ScrollBy(const PMPoint& delta, bool16 redraw = kTrue,
                  const PMRect* clip = nullptr) override;
    void SavePerspective() override;
    void RestorePerspective() override;
    ~IVGenericPanelWithScrollBarPanorama() override = default;
    PMPoint ConstrainTo(const PMPoint& position) const override;
    PMPoint ConstrainBy(const PMPoint& delta) const override;

    // The vertical delta a wanted one becomes, at the negated offset s, with
    // bounds ending at B and a view V high: the position stays between 0 and
    // B - V, and at 0 when the content is shorter than the view.
    static PMReal ConstrainVertical(PMReal dy, PMReal s, PMReal B, PMReal V);
};

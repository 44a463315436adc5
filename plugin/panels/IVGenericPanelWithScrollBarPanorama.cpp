/*
 * A panorama for the thumbnail scroll panel that moves only vertically. GetBounds spans the view's
 * width and the content height kept in the panel's IID_IIVCONTENTHEIGHT datum. ConstrainTo drops
 * the horizontal part of a position. ConstrainBy clamps each vertical delta through
 * ConstrainVertical, against those bounds and the view's own height. Saving and restoring the
 * perspective do nothing.
 */
#include "IVGenericPanelWithScrollBarPanorama.h"

#include "IVWidgets.h"
#include "LayonixID.h"

#include <algorithm>

namespace {
constexpr double kTolerance = 0.00000001;
} // namespace

PMReal IVGenericPanelWithScrollBarPanorama::ConstrainVertical(PMReal dy, PMReal s, PMReal B,
                                                              PMReal V) {
    // Without the floor at 0 a grid shorter than its view would scroll to a
    // negative position.
    const double upper = std::max(0.0, B.Value() - V.Value());
    const double d = dy.Value() - s.Value();
    // The result is dy held between s and s + upper. With B 500, V 200 and s 0, upper is 300, so a
    // dy of 350 gives 300 and a dy of -10 gives 0.
    if (d > upper + kTolerance)
        return s.Value() + upper;
    if (d < -kTolerance)
        return s;
    return dy;
}

PMRect IVGenericPanelWithScrollBarPanorama::GetBounds() const {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    InterfacePtr<IIntData> height(this, IID_IIVCONTENTHEIGHT);
    PMRect f = view ? view->GetFrame() : PMRect();
    // The bounds start at 0 and end at the frame's top plus the content height: a frame top of 10
    // and a height of 900 give a bottom of 910. A missing datum gives content with no height.
    return PMRect(f.Left(), 0, f.Right(), f.Top() + (height ? height->GetInt() : 0));
}

PMReal IVGenericPanelWithScrollBarPanorama::GetCentralBorderWhiteSpace() const {
    return 0.0;
}

void IVGenericPanelWithScrollBarPanorama::GetPanoramaDelta(PMPoint& delta) const {
    delta = PMPoint(1, 20);
}

void IVGenericPanelWithScrollBarPanorama::ScrollBy(const PMPoint& delta, bool16 redraw,
                                                   const PMRect* clip) {
    CPanorama::ScrollBy(delta, redraw, clip);
}

void IVGenericPanelWithScrollBarPanorama::SavePerspective() {}

void IVGenericPanelWithScrollBarPanorama::RestorePerspective() {}

PMPoint IVGenericPanelWithScrollBarPanorama::ConstrainTo(const PMPoint& position) const {
    return PMPoint(0, position.Y());
}

PMPoint IVGenericPanelWithScrollBarPanorama::ConstrainBy(const PMPoint& delta) const {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    PMReal V = view ? view->GetFrame().Height() : PMReal(0.0);
    return PMPoint(
        0, ConstrainVertical(delta.Y(), GetScrollOffset_neg().Y(), GetBounds().Bottom(), V));
}

CREATE_PMINTERFACE(IVGenericPanelWithScrollBarPanorama, kIVGenericPanelWithScrollBarPanoramaImpl)

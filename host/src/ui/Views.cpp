/*
 * Lets plug-in implementations of the control view and panorama interfaces reach the host's widget
 * behind their boss. Each class finds that widget with Widget::From(Boss()) and forwards queries
 * to the host's own facet for the interface. CPanorama's ScrollBy and ScrollTo_neg go further,
 * setting the widget's scroll position directly after constraining it through the host facet.
 */
#include "host/ui/Views.h"

#include "host/IPMStream.h"
#include "host/ui/Widget.h"

IControlView* DVControlView::Host() const {
    host::ui::Widget* w = host::ui::Widget::From(Boss());
    return static_cast<IControlView*>(w->HostFace(IID_ICONTROLVIEW));
}

void DVControlView::ReadWrite(IPMStream* stream, ImplementationID) {
    uint32 id = GetWidgetID();
    stream->XferID(id);
    // The ID is applied only when reading and the stream state is good, so a failed read leaves
    // the widget's ID unchanged; when writing, the current ID goes out.
    if (stream->IsReading() && stream->GetStreamState())
        SetWidgetID(id);
}

IPanorama* CPanorama::Host() const {
    host::ui::Widget* w = host::ui::Widget::From(Boss());
    return static_cast<IPanorama*>(w->HostFace(IID_IPANORAMA));
}

PMRect CPanorama::GetBounds() const {
    return Host()->GetBounds();
}

void CPanorama::GetPanoramaDelta(PMPoint& delta) const {
    Host()->GetPanoramaDelta(delta);
}

void CPanorama::ScrollBy(const PMPoint& delta, bool16 redraw, const PMRect*) {
    host::ui::Widget* w = host::ui::Widget::From(Boss());
    PMPoint by = ConstrainBy(delta);
    w->SetScrollPosition(PMPoint(w->fScrollOffset.X() + by.X(), w->fScrollOffset.Y() + by.Y()),
                         redraw);
}

void CPanorama::ScrollTo_neg(const PMPoint& offset, bool16 redraw, const PMRect*) {
    host::ui::Widget* w = host::ui::Widget::From(Boss());
    // The argument is a negated position, so it is flipped back before being constrained.
    w->SetScrollPosition(ConstrainTo(PMPoint(-offset.X(), -offset.Y())), redraw);
}

PMPoint CPanorama::GetScrollOffset_neg() const {
    return Host()->GetScrollOffset_neg();
}

PMPoint CPanorama::ConstrainTo(const PMPoint& position) const {
    return Host()->ConstrainTo(position);
}

PMPoint CPanorama::ConstrainBy(const PMPoint& delta) const {
    return Host()->ConstrainBy(delta);
}

// Bases of the plug-in's own views. They do what the host's view does unless
// the plug-in overrides an operation.
#pragma once
#include "host/CPMUnknown.h"
#include "host/ui/Graphics.h"
#include "host/ui/Widgets.h"

class DVControlView : public CPMUnknown<IControlView> {
public:
    explicit DVControlView(IPMUnknown* boss) : CPMUnknown<IControlView>(boss) {}
    WidgetID GetWidgetID() const override { return Host()->GetWidgetID(); }
    void SetWidgetID(WidgetID id) override { Host()->SetWidgetID(id); }
    void Enable(bool16 e = kTrue, bool16 inv = kTrue) override { Host()->Enable(e, inv); }
    void Disable(bool16 inv = kTrue) override { Host()->Disable(inv); }
    bool16 IsEnabled() const override { return Host()->IsEnabled(); }
    void Show(bool16 s = kTrue) override { Host()->Show(s); }
    void Hide() override { Host()->Hide(); }
    bool16 IsVisible() const override { return Host()->IsVisible(); }
    void Invalidate() override { Host()->Invalidate(); }
    PMRect GetFrame() const override { return Host()->GetFrame(); }
    void SetFrame(const PMRect& f, bool16 inv = kTrue) override { Host()->SetFrame(f, inv); }
    void MoveTo(const PMPoint& p, bool16 inv = kTrue) override { Host()->MoveTo(p, inv); }
    PMPoint ConstrainDimensions(const PMPoint& d) const override {
        return Host()->ConstrainDimensions(d);
    }
    void Resize(const PMPoint& d, bool16 inv = kTrue) override { Host()->Resize(d, inv); }
    void WindowShown() override { Host()->WindowShown(); }
    void WindowHidden() override { Host()->WindowHidden(); }
    RsrcID GetRsrcID() const override { return Host()->GetRsrcID(); }
    void SetRsrcID(RsrcID id) override { Host()->SetRsrcID(id); }
    void SetHighlight(bool16 on) override { Host()->SetHighlight(on); }
    bool16 IsHighlighted() const override { return Host()->IsHighlighted(); }
    void SetFrameBinding(int32 b) override { Host()->SetFrameBinding(b); }
    void SetClipToSelfEnabled(bool16 on) override { Host()->SetClipToSelfEnabled(on); }

    // Called once the widget and its children are made from the resource.
    virtual void DoPostCreate() {}
    // Draws the view; the host's own view draws nothing the plug-in sees.
    virtual void Draw(IViewPort* viewPort, SysRgn shape) {
        (void)viewPort;
        (void)shape;
    }
    // The stream form of the host's view: the widget ID.
    void ReadWrite(IPMStream* stream, ImplementationID);

protected:
    // The host's own view of this widget.
    IControlView* Host() const;
};

// A panel's view.
class CIDErasablePanelView : public DVControlView {
public:
    explicit CIDErasablePanelView(IPMUnknown* boss) : DVControlView(boss) {}
};

// A panel view whose children the plug-in may lay out itself.
class DVPanelView : public CIDErasablePanelView {
public:
    explicit DVPanelView(IPMUnknown* boss) : CIDErasablePanelView(boss) {}
};

// Base of a plug-in's panorama: the host's bounds, step and position, with
// ScrollBy and ScrollTo_neg going through the (overridable) ConstrainBy and
// ConstrainTo. The flag is the host's choice of drawing the view anew after a
// scroll, which the stand-in records as an invalidation either way.
class CPanorama : public CPMUnknown<IPanorama> {
public:
    CPanorama(IPMUnknown* boss, bool16 redrawAfterScroll = kTrue)
        : CPMUnknown<IPanorama>(boss), fRedrawAfterScroll(redrawAfterScroll) {}
    PMRect GetBounds() const override;
    PMReal GetCentralBorderWhiteSpace() const override { return 0.0; }
    void GetPanoramaDelta(PMPoint& delta) const override;
    void ScrollBy(const PMPoint& delta, bool16 redraw = kTrue,
                  const PMRect* clip = nullptr) override;
    void ScrollTo_neg(const PMPoint& offset, bool16 redraw = kTrue,
                      const PMRect* clip = nullptr) override;
    PMPoint GetScrollOffset_neg() const override;
    void SavePerspective() override {}
    void RestorePerspective() override {}
    PMPoint ConstrainTo(const PMPoint& position) const override;
    PMPoint ConstrainBy(const PMPoint& delta) const override;

protected:
    // The host's own panorama of this widget.
    IPanorama* Host() const;
    bool16 fRedrawAfterScroll;
};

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

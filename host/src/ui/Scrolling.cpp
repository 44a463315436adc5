/*
 * Keeps a horizontal and a vertical scroll bar in step with a panorama widget, and registers that
 * synchronizer and two small implementations with the host's object model. SetUp attaches one
 * listener to the panorama and to each bar. A panorama change recomputes each bar's maximum,
 * enabled state and value. A bar change scrolls the panorama by the difference and then re-reads
 * it. Registration skips IDs already present, so it can run more than once. The file also supplies
 * the global CreateObject and WidgetUtils::QueryRelatedWidget.
 */
#include "host/ui/Scrolling.h"

#include "host/Host.h"
#include "host/ui/Events.h"
#include "host/ui/Widget.h"

#include <algorithm>

namespace host::ui {

namespace {

// The synchronizer. It listens on the panorama's widget (scrolls, and the
// change its owner sends when the bounds change) and on each scroll bar (a
// new value). Its own updates of a bar do not notify, so nothing loops.
class ScrollBarPanoramaSync : public CPMUnknown<IScrollBarPanoramaSync> {
public:
    explicit ScrollBarPanoramaSync(IPMUnknown* boss)
        : CPMUnknown<IScrollBarPanoramaSync>(boss), fListener(*this) {}
    // Detaching on destruction keeps the subjects from holding a pointer to a destroyed listener.
    ~ScrollBarPanoramaSync() override { Detach(); }

    void SetUp(IControlView* horizontal, IControlView* vertical, IPanorama* panorama,
               int32) override {
        // Drops any earlier attachments first, so a repeated SetUp leaves one listener per
        // subject. The trailing int is ignored.
        Detach();
        fBars[0] = Widget::From(horizontal);
        fBars[1] = Widget::From(vertical);
        fPanorama = Widget::From(panorama);
        if (!fPanorama)
            return;
        fPanorama->Attach(&fListener, IID_IPANORAMA, IID_IOBSERVER);
        for (Widget* bar : fBars)
            if (bar)
                bar->Attach(&fListener, IID_ITEXTCONTROLDATA, IID_IOBSERVER);
        // Sets the bars from the panorama's current state right away.
        PanoramaChanged();
    }

private:
    struct Listener : IObserver {
        explicit Listener(ScrollBarPanoramaSync& s) : fSync(s) {}
        IPMUnknown* QueryInterface(PMIID iid) const override {
            return iid == IID_IOBSERVER ? const_cast<Listener*>(this) : nullptr;
        }
        void AddRef() const override {}
        void Release() const override {}
        // Panorama messages recompute the bars. A text-change message comes from a moved bar.
        // Other messages are ignored.
        void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
            if (protocol == IID_IPANORAMA)
                fSync.PanoramaChanged();
            else if (change == kTextChangeStateMessage)
                fSync.BarMoved(Widget::From(subject));
        }
        ScrollBarPanoramaSync& fSync;
    };

    IPanorama* Panorama() const {
        return fPanorama ? static_cast<IPanorama*>(fPanorama->HostFaceOrPlugIn(IID_IPANORAMA))
                         : nullptr;
    }

    // Range of each bar: the content's extent beyond the view, never below 0.
    void PanoramaChanged() {
        IPanorama* p = Panorama();
        if (!p)
            return;
        PMRect bounds = p->GetBounds();
        PMRect view = fPanorama->Frame();
        PMPoint at = p->GetScrollOffset_neg();
        // Each bar's range is the content's size minus the view's. Bounds 500 wide in a 200-wide
        // frame give a maximum of 300, and an offset of -120 shows as a value of 120.
        double extent[2] = {bounds.Width().Value() - view.Width().Value(),
                            bounds.Height().Value() - view.Height().Value()};
        double value[2] = {-at.X().Value(), -at.Y().Value()};
        for (int i = 0; i < 2; ++i) {
            Widget* bar = fBars[i];
            if (!bar)
                continue;
            double max = std::max(0.0, extent[i]);
            bar->fScrollMaximum = max;
            // A bar is disabled when the content fits, since its maximum is then 0.
            bar->SetEnabled(max > 0 ? kTrue : kFalse);
            // + 0.0: a position of -0 shows as 0.
            bar->SetValue(std::clamp(value[i], 0.0, max) + 0.0, kFalse);
        }
    }

    void BarMoved(Widget* bar) {
        IPanorama* p = Panorama();
        if (!p || !bar)
            return;
        PMPoint at = p->GetScrollOffset_neg();
        double want = bar->Value().Value();
        if (bar == fBars[0])
            p->ScrollBy(PMPoint(want + at.X().Value(), 0.0), kTrue);
        else if (bar == fBars[1])
            p->ScrollBy(PMPoint(0.0, want + at.Y().Value()), kTrue);
        // The bar shows where the panorama went, which may differ.
        PanoramaChanged();
    }

    void Detach() {
        if (fPanorama)
            fPanorama->Detach(&fListener, IID_IPANORAMA, IID_IOBSERVER);
        // Each bar pointer is cleared even when it was null, so a later SetUp starts empty.
        for (Widget*& bar : fBars) {
            if (bar)
                bar->Detach(&fListener, IID_ITEXTCONTROLDATA, IID_IOBSERVER);
            bar = nullptr;
        }
        fPanorama = nullptr;
    }

    Listener fListener;
    Widget* fBars[2] = {nullptr, nullptr};
    Widget* fPanorama = nullptr;
};

class IntData : public CPMUnknown<IIntData> {
public:
    explicit IntData(IPMUnknown* boss) : CPMUnknown<IIntData>(boss) {}
    void Set(int32 v) override { fValue = v; }
    int32 GetInt() const override { return fValue; }

private:
    int32 fValue = 0;
};

class DefaultEventHandler : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
};

// Registers only IDs the object model does not know yet.
template <class T> void Register(host::ObjectModel& om, ImplementationID id) {
    if (om.FindImplementation(id))
        return;
    om.RegisterImplementation(id, host::ImplementationRecord::Of<T>());
}

constexpr ImplementationID kScrollBarPanoramaSyncImpl = 0x2F022;

} // namespace

void RegisterScrollingImplementations() {
    host::ObjectModel& om = host::Host::Get().Objects();
    Register<ScrollBarPanoramaSync>(om, kScrollBarPanoramaSyncImpl);
    Register<IntData>(om, kIntDataImpl);
    Register<DefaultEventHandler>(om, kDefaultEventHandlerImpl);
    // The boss is defined once and maps its synchronizer interface to the implementation above.
    if (!om.FindBoss(kScrollBarPanoramaSyncBoss))
        om.DefineBoss({kScrollBarPanoramaSyncBoss,
                       kInvalidClass,
                       "kScrollBarPanoramaSyncBoss",
                       {{IID_ISCROLLBARPANORAMASYNC, kScrollBarPanoramaSyncImpl}}});
}

} // namespace host::ui

IPMUnknown* CreateObject(ClassID cls, PMIID iid) {
    return host::Host::Get().Objects().CreateObject(cls, iid);
}

namespace WidgetUtils {

IControlView* QueryRelatedWidget(const IPMUnknown* widget, WidgetID id) {
    host::ui::Widget* w = host::ui::Widget::From(widget);
    // The search starts at the widget's parent and moves outward, so the nearest enclosing widget
    // holding the ID wins. It returns null when the widget is unknown.
    for (host::ui::Widget* p = w ? w->Parent() : nullptr; p; p = p->Parent())
        if (host::ui::Widget* found = p->Find(id))
            return static_cast<IControlView*>(found->QueryInterface(IID_ICONTROLVIEW));
    return nullptr;
}

} // namespace WidgetUtils

// Scrolling views: the synchronizer that keeps scroll bars and a panorama in
// step, the lookup of a widget's related widgets (its scroll bars), and the
// host's small implementations a plug-in's boss may list in its resources.
#pragma once
#include "host/CPMUnknown.h"
#include "host/ui/Widgets.h"

enum ScrollingClassID : ClassID {
    // Answers IID_ISCROLLBARPANORAMASYNC.
    kScrollBarPanoramaSyncBoss = 0x618,
};

enum ScrollingInterfaceID : PMIID {
    IID_ISCROLLBARPANORAMASYNC = 0x613,
};

enum ScrollingImplementationID : ImplementationID {
    // A 32-bit integer datum (IIntData) under whatever interface ID the boss
    // lists it.
    kIntDataImpl = 0x2F020,
    // The host's default mouse handling (CEventHandler), for a boss that hands
    // events on to it under an interface of its own.
    kDefaultEventHandlerImpl = 0x2F021,
};

// Keeps a horizontal and a vertical scroll bar and a panorama in step, both
// ways: the panorama's bounds and position set each bar's range and value
// (a bar is enabled only while there is something to scroll), and a bar the
// user moves scrolls the panorama. Either scroll bar may be null.
class IScrollBarPanoramaSync : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ISCROLLBARPANORAMASYNC };
    virtual void SetUp(IControlView* horizontal, IControlView* vertical, IPanorama* panorama,
                       int32 options) = 0;
};

// A new object of a host boss class, answering the interface with one
// reference, or null.
IPMUnknown* CreateObject(ClassID cls, PMIID iid);
template <class T> T* CreateObject2(ClassID cls, PMIID iid = T::kDefaultIID) {
    return static_cast<T*>(CreateObject(cls, iid));
}

namespace WidgetUtils {
// The nearest widget with the ID around the widget: among its parent's
// descendants, then its grandparent's, up to the panel or dialog. Answers its
// control view with a reference added, or null.
IControlView* QueryRelatedWidget(const IPMUnknown* widget, WidgetID id);
} // namespace WidgetUtils

namespace host::ui {
// Registers the synchronizer's boss and the host implementations above (done
// when the UI starts).
void RegisterScrollingImplementations();
} // namespace host::ui

// Mouse events and tool tips. The scripted user sends events to a widget's
// event handler; tips are asked of a widget's tip implementation.
#pragma once
#include "host/CPMUnknown.h"
#include "host/PMString.h"
#include "host/ui/UIGeometry.h"
#include "host/ui/UIIDs.h"

// Modifier keys held during an event.
enum ModifierKeys : int32 {
    kNoModifiers = 0,
    kShiftKey = 1,
    kCommandKey = 2,
    kOptionKey = 4,
    kControlKey = 8,
};

class IEvent {
public:
    enum EventType {
        kLButtonDn,
        kLButtonUp,
        kRButtonDn,
        kRButtonUp,
        kDoubleClick,
        kMouseDrag,
        kMouseWheel
    };
    virtual ~IEvent() = default;
    virtual EventType GetType() const = 0;
    virtual PMPoint GlobalWhere() const = 0;
    virtual int32 GetModifierKeys() const = 0;
    virtual int32 GetWheelDelta() const = 0;
    virtual int32 GetClickCount() const = 0;
    // Set by a handler that dealt with the event.
    virtual void SetHandled(bool16 handled) = 0;
    virtual bool16 IsHandled() const = 0;
};

class IEventHandler : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IEVENTHANDLER };
    // Each answers whether the event was handled.
    virtual bool16 LButtonDn(IEvent* e) = 0;
    virtual bool16 LButtonUp(IEvent* e) = 0;
    virtual bool16 RButtonDn(IEvent* e) = 0;
    virtual bool16 RButtonUp(IEvent* e) = 0;
    virtual bool16 ButtonDblClk(IEvent* e) = 0;
    virtual bool16 MouseDrag(IEvent* e) = 0;
    virtual bool16 MouseWheel(IEvent* e) = 0;
};

// Base of the plug-in's handlers: every event is left to the host's default
// behaviour (a tree row selects itself on a click).
class CEventHandler : public CPMUnknown<IEventHandler> {
public:
    explicit CEventHandler(IPMUnknown* boss) : CPMUnknown<IEventHandler>(boss) {}
    bool16 LButtonDn(IEvent* e) override;
    bool16 LButtonUp(IEvent*) override { return kFalse; }
    bool16 RButtonDn(IEvent*) override { return kFalse; }
    bool16 RButtonUp(IEvent*) override { return kFalse; }
    bool16 ButtonDblClk(IEvent*) override { return kFalse; }
    bool16 MouseDrag(IEvent*) override { return kFalse; }
    bool16 MouseWheel(IEvent*) override { return kFalse; }
};
using DVHostedWidgetEH = CEventHandler;

class ITip : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITIP };
    virtual PMString GetTipText(const PMPoint& mouseLocation) = 0;
};

class AbstractTip : public CPMUnknown<ITip> {
public:
    explicit AbstractTip(IPMUnknown* boss) : CPMUnknown<ITip>(boss) {}
};

// The drag in progress: its controller, source and the target under the mouse.
#pragma once
#include "host/ui/DragDrop.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Widget.h"

#include <memory>
#include <string>

namespace host::ui {

class MouseEvent final : public IEvent {
public:
    MouseEvent(EventType t, PMPoint where, int32 modifiers, int32 wheel = 0)
        : fType(t), fWhere(where), fModifiers(modifiers), fWheel(wheel) {}
    EventType GetType() const override { return fType; }
    PMPoint GlobalWhere() const override { return fWhere; }
    int32 GetModifierKeys() const override { return fModifiers; }
    int32 GetWheelDelta() const override { return fWheel; }
    int32 GetClickCount() const override { return fType == kDoubleClick ? 2 : 1; }
    void SetHandled(bool16 h) override { fHandled = h; }
    bool16 IsHandled() const override { return fHandled; }

private:
    EventType fType;
    PMPoint fWhere;
    int32 fModifiers;
    int32 fWheel;
    bool16 fHandled = kFalse;
};

// Starts a drag at the widget; false with the reason when the source refuses.
bool StartDrag(Widget* source, std::string& error);
bool Dragging();
// The target's answer for the current drag (DoDragEnter is called when it accepts).
DragDrop::TargetResponse HoverDrag(Widget* target);
// Drops on the target; false with the reason when it refuses or fails.
bool DropDrag(Widget* target, PMPoint where, int32 modifiers, std::string& error);
void EndDrag();
// The drag in progress, or null.
IDragDropController* CurrentDragController();
std::vector<PMFlavor> CurrentDragFlavors();
// Forgets the drag and the plug-ins' helpers: at session end.
void ResetDragState();

// The host's layout: the drop target of the front document's pages, trying
// the plug-ins' flavor helpers in order.
Widget* LayoutWidget();

} // namespace host::ui

// The scripted user: what a person would do with the mouse and keyboard, as
// calls. Widgets are looked up in the innermost open dialog first, then in the
// open panels. Each action answers false, with the reason in Error(), when the
// user could not do it (a missing, disabled or hidden widget, a row that is
// not there); such failures are also recorded in host::ui::Failures().
#pragma once
#include "host/ui/UIHost.h"

#include <string>

namespace host::ui {

class ScriptedUser {
public:
    // Presses a button (OK and Cancel close the innermost dialog).
    bool Press(WidgetID id);
    // Replaces a text field's text, as if typed.
    bool Type(WidgetID id, const PMString& text);
    // Turns a check box on or off.
    bool Check(WidgetID id, bool on);
    // Chooses an entry of a drop-down or list by its shown text, or by index.
    bool Choose(WidgetID id, const PMString& entry);
    bool ChooseIndex(WidgetID id, int32 index);
    // Selects a tree row by its shown text (adding to the selection when asked);
    // a path "a/b/c" expands the rows above on the way.
    bool SelectRow(WidgetID tree, const PMString& rowText, bool addToSelection = false);
    bool DeselectAll(WidgetID tree);
    bool ExpandRow(WidgetID tree, const PMString& rowText);
    bool CollapseRow(WidgetID tree, const PMString& rowText);
    // Mouse events on a widget (or a tree row by text). nth picks among
    // widgets sharing the ID (the thumbnails of a list), 0 for the first.
    bool Click(WidgetID id, IEvent::EventType type = IEvent::kLButtonDn,
               int32 modifiers = kNoModifiers, int32 wheelDelta = 0, int32 nth = 0);
    // Moves a scroll bar to a value (kept within its range).
    bool Scroll(WidgetID scrollBar, PMReal value);
    // Resizes an open panel as a user dragging its corner would: the panel's
    // view may constrain the size, and widgets bound to its edges follow.
    bool ResizePanel(WidgetID panel, PMReal width, PMReal height);
    bool ClickRow(WidgetID tree, const PMString& rowText,
                  IEvent::EventType type = IEvent::kLButtonDn, int32 modifiers = kNoModifiers);
    // The tip a widget shows under the mouse.
    PMString ToolTip(WidgetID id);
    // The tip of a tree row, found by its shown text; empty (with the reason
    // in Error()) when there is no such row.
    PMString ToolTipOfRow(WidgetID tree, const PMString& rowText);
    // Chooses a menu action.
    bool ChooseMenu(ActionID id);
    // Opens a panel (with its palette).
    bool OpenPanel(WidgetID panel);
    // Drags from a widget (or a tree row) and drops on another, at a point and
    // with modifiers. Hover only asks the target whether it would accept.
    bool Drag(WidgetID source, const PMString& sourceRow = PMString());
    DragDrop::TargetResponse Hover(WidgetID target, const PMString& targetRow = PMString());
    bool Drop(WidgetID target, const PMString& targetRow = PMString(), PMPoint where = PMPoint(),
              int32 modifiers = kNoModifiers);
    void CancelDrag();
    // The drag in progress: the flavors promised on its items, and the
    // source's data-exchange handler (a reference added; null when none).
    std::vector<PMFlavor> DragFlavors() const;
    IDataExchangeHandler* QueryDragSourceHandler() const;

    // Queued answers for what comes next.
    void AnswerDialog(RsrcID rsrc, DialogAnswer answer) {
        QueueDialogAnswer(rsrc, std::move(answer));
    }
    void AnswerFolder(std::optional<IDFile> folder) { QueueFolderChoice(std::move(folder)); }

    // Readings.
    Widget* Find(WidgetID id) const;
    PMString TextOf(WidgetID id) const;
    // Shown rows, indented by depth; with details, a row that can open starts
    // with "+ " (closed) or "- " (open) and a row with an icon ends with it.
    std::vector<PMString> RowsOf(WidgetID tree, bool details = false) const;
    std::vector<PMString> SelectedRowsOf(WidgetID tree) const;
    // What a tree view asked so far: the adapter's child counts and n-th
    // children, the rows it gave the widget manager to fill, and the node IDs
    // it compared to find nodes by their IDs.
    struct TreeCounts {
        int32 childCounts = 0;
        int32 nthChildren = 0;
        int32 fills = 0;
        int64 lookups = 0;
    };
    TreeCounts CountsOf(WidgetID tree) const;

    const std::string& Error() const { return fError; }

private:
    bool Fail(const std::string& why);
    Widget* Actionable(WidgetID id, int32 nth = 0);
    std::string fError;
};

// What a user would see: palettes and their panels, open dialogs, every
// widget with its state, tree rows, menu states.
std::string DescribeState();
std::string DescribeWidget(const Widget& w, int indent = 0);
// The session's tool-visible records: dialogs shown, progress, URLs.
std::string DescribeRecords();

} // namespace host::ui

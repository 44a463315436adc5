/*
 * Acts as a test's simulated user. Each action finds a widget, checks that a real user could reach
 * it, changes it the way the matching control would, then calls state::DeliverLazy. Actionable is
 * the gate for most actions: with a modal dialog open only the newest dialog is reachable;
 * otherwise the widget must sit in an open panel, and it and every ancestor must be visible and
 * enabled. Fail stores the message in fError, reports it through AddFailure and returns false.
 * Tree rows are named by slash-separated row texts resolved by RowWidget. The drag actions hand
 * off to the drag-session functions.
 */
#include "host/ui/ScriptedUser.h"

#include "DialogInstance.h"
#include "DragSession.h"
#include "TreeViewState.h"
#include "UIState.h"

#include <algorithm>

namespace host::ui {

namespace {

using state::Get;

// Checks the root itself before searching below it with Find.
Widget* FindIn(Widget* root, WidgetID id) {
    if (!root)
        return nullptr;
    return root->ID() == id ? root : root->Find(id);
}

// The nth widget with the ID in the tree, in depth-first order.
Widget* FindNthIn(Widget* root, WidgetID id, int32& nth) {
    if (!root)
        return nullptr;
    // nth is shared by reference across the whole depth-first walk and counts down at each match.
    // With nth = 1, the first match drops it to 0 and the walk goes on; the second match returns.
    if (root->ID() == id && nth-- == 0)
        return root;
    for (const auto& c : root->Children())
        if (Widget* w = FindNthIn(c.get(), id, nth))
            return w;
    return nullptr;
}

// Resolves a path such as "a/b". The first part may match a shown row at any depth, because at is
// still null. Each later part must be a shown child of the row before. Failures leave a message in
// error and return null.
Widget* RowWidget(Widget* tree, const PMString& path, bool expand, std::string& error) {
    if (!tree || !tree->Tree()) {
        error = "not a tree view";
        return nullptr;
    }
    TreeView& tv = *tree->Tree();
    // "a/b/c": each part is a row under the one before.
    std::u16string rest = path.Raw();
    TreeView::Node* at = nullptr;
    while (true) {
        size_t slash = rest.find(u'/');
        PMString part(rest.substr(0, slash));
        TreeView::Node* found = nullptr;
        // ShownNodes makes any waiting rows first, so their texts can be compared. Children of
        // collapsed nodes are not listed, which is why expand matters.
        for (TreeView::Node* n : tv.ShownNodes())
            if (n->row && (!at || n->parent == at) && TreeView::RowText(*n->row) == part) {
                found = n;
                break;
            }
        if (!found) {
            error = "no row \"" + part.GetUTF8String() + "\" shown";
            return nullptr;
        }
        at = found;
        if (slash == std::u16string::npos)
            break;
        rest = rest.substr(slash + 1);
        // Expansion happens only when another part follows, so the last row on the path is never
        // expanded.
        if (expand && !found->expanded)
            tv.ExpandNode(found->id, kFalse);
    }
    return at->row;
}

} // namespace

bool ScriptedUser::Fail(const std::string& why) {
    fError = why;
    AddFailure(why);
    return false;
}

// Searches the open dialogs from newest to oldest, then every panel, then the layout widget. It
// checks neither visibility nor enablement, so the read-only queries use it.
Widget* ScriptedUser::Find(WidgetID id) const {
    auto& dialogs = Get().openDialogs;
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        if (Widget* w = FindIn((*it)->panel.get(), id))
            return w;
    for (Widget* p : AllPanels())
        if (Widget* w = FindIn(p, id))
            return w;
    if (id == kLayoutWidgetID)
        return LayoutWidget();
    return nullptr;
}

// nth is zero-based and is only used outside dialogs. left is reset for each panel, so the count
// restarts per panel rather than running across them.
Widget* ScriptedUser::Actionable(WidgetID id, int32 nth) {
    fError.clear();
    Widget* w = nullptr;
    auto& dialogs = Get().openDialogs;
    std::string hex = [&] {
        char b[16];
        std::snprintf(b, sizeof b, "0x%X", id);
        return std::string(b);
    }();
    if (!dialogs.empty()) {
        // A modal dialog takes every click.
        w = FindIn(dialogs.back()->panel.get(), id);
        if (!w) {
            Fail("widget " + hex + " is not in the open dialog " +
                 std::to_string(dialogs.back()->rsrc));
            return nullptr;
        }
    } else {
        for (Widget* p : AllPanels()) {
            int32 left = nth;
            if ((w = nth ? FindNthIn(p, id, left) : FindIn(p, id)))
                break;
        }
        if (!w) {
            Fail("no widget " + hex + (nth ? " number " + std::to_string(nth + 1) : std::string()) +
                 " in any panel");
            return nullptr;
        }
        // Root() is the panel, so this checks that the panel and its palettes are open.
        if (!IsPanelShown(w->Root()->ID())) {
            Fail("widget " + hex + " is in a panel that is not open");
            return nullptr;
        }
    }
    // Every widget from the target up to the root must be visible and enabled; the first one that
    // is not decides the message.
    for (Widget* p = w; p; p = p->Parent()) {
        if (!p->IsVisibleSelf()) {
            Fail("widget " + hex + " is hidden");
            return nullptr;
        }
        if (!p->IsEnabledSelf()) {
            Fail("widget " + hex + " is disabled");
            return nullptr;
        }
    }
    return w;
}

bool ScriptedUser::Press(WidgetID id) {
    Widget* w = Actionable(id);
    if (!w)
        return false;
    state::DialogInstance* dialog = state::DialogOf(w);
    switch (w->Kind()) {
    // A check box press toggles it through Check: a selected box becomes unselected, and an
    // unselected or mixed box becomes selected.
    case WidgetKind::kCheckBox:
        return Check(id, w->TriState() != ITriStateControlData::kSelected);
    case WidgetKind::kButton:
    case WidgetKind::kPicture:
    case WidgetKind::kCustom:
        break;
    default:
        return Fail("widget cannot be pressed");
    }
    // Both true-state messages are broadcast so listeners on either the boolean or the tri-state
    // protocol see the press.
    w->Broadcast(kTrueStateMessage, IID_IBOOLEANCONTROLDATA, nullptr);
    w->Broadcast(kTrueStateMessage, IID_ITRISTATECONTROLDATA, nullptr);
    if (dialog && dialog->open && id == kOKButtonWidgetID) {
        WidgetID refused = kInvalidWidgetID;
        // A refusal is recorded in fError without AddFailure, and Press still returns true, so a
        // test can check for it.
        if (!state::OkDialog(*dialog, &refused)) {
            char b[16];
            std::snprintf(b, sizeof b, "0x%X", refused);
            fError = std::string("the dialog refused field ") + b;
        }
    } else if (dialog && dialog->open && id == kCancelButton_WidgetID) {
        state::CancelDialog(*dialog);
    }
    state::DeliverLazy();
    return true;
}

bool ScriptedUser::Type(WidgetID id, const PMString& text) {
    Widget* w = Actionable(id);
    if (!w)
        return false;
    if (w->Kind() != WidgetKind::kEditText && w->Kind() != WidgetKind::kPasswordText &&
        w->Kind() != WidgetKind::kNumberEdit)
        return Fail("widget is not a text field");
    PMString t = text;
    t.SetTranslatable(kFalse);
    // The text is set with notification. For a number field the parsed value and the text are then
    // set again silently, and text that fails to parse stays as text only.
    w->SetText(t, kTrue);
    if (w->Kind() == WidgetKind::kNumberEdit) {
        bool ok = false;
        PMReal v = t.GetAsDouble(&ok);
        if (ok)
            w->SetValue(v, kFalse), w->SetText(t, kFalse);
    }
    state::DeliverLazy();
    return true;
}

bool ScriptedUser::Check(WidgetID id, bool on) {
    Widget* w = Actionable(id);
    if (!w)
        return false;
    if (w->Kind() != WidgetKind::kCheckBox)
        return Fail("widget is not a check box");
    w->SetTriState(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, kTrue);
    state::DeliverLazy();
    return true;
}

bool ScriptedUser::Choose(WidgetID id, const PMString& entry) {
    Widget* w = Actionable(id);
    if (!w)
        return false;
    // The first entry matching either its translated form or its raw string wins. ChooseIndex then
    // repeats the reachability check and checks the kind.
    const auto& s = w->Strings();
    for (size_t i = 0; i < s.size(); ++i) {
        PMString shown = s[i];
        if (shown.GetTranslatable())
            shown.Translate();
        if (shown == entry || s[i] == entry)
            return ChooseIndex(id, static_cast<int32>(i));
    }
    return Fail("no entry \"" + entry.GetUTF8String() + "\" to choose");
}

bool ScriptedUser::ChooseIndex(WidgetID id, int32 index) {
    Widget* w = Actionable(id);
    if (!w)
        return false;
    if (w->Kind() != WidgetKind::kDropDown && w->Kind() != WidgetKind::kStringList)
        return Fail("widget is not a list");
    // Indices outside 0..count-1 fail instead of selecting.
    if (index < 0 || index >= static_cast<int32>(w->Strings().size()))
        return Fail("no entry at index " + std::to_string(index));
    w->SetSelected(index, kTrue);
    state::DeliverLazy();
    return true;
}

bool ScriptedUser::SelectRow(WidgetID tree, const PMString& rowText, bool add) {
    // Selecting is a left click on the row; add holds Shift to extend the selection.
    return ClickRow(tree, rowText, IEvent::kLButtonDn, add ? kShiftKey : kNoModifiers);
}

bool ScriptedUser::DeselectAll(WidgetID tree) {
    Widget* t = Actionable(tree);
    if (!t)
        return false;
    if (!t->Tree())
        return Fail("not a tree view");
    t->Tree()->DeselectAll(kTrue);
    state::DeliverLazy();
    return true;
}

bool ScriptedUser::ExpandRow(WidgetID tree, const PMString& rowText) {
    Widget* t = Actionable(tree);
    if (!t)
        return false;
    std::string error;
    Widget* row = RowWidget(t, rowText, true, error);
    if (!row)
        return Fail(error);
    // The row's tree-node ID data gives the NodeID needed for the tree calls.
    auto* data = static_cast<ITreeNodeIDData*>(row->HostFace(IID_ITREENODEIDDATA));
    TreeView::Node* n = t->Tree()->Find(data->Get());
    // Only a known node without children fails. Expanding an already expanded row changes nothing.
    if (n && !n->hasChildren)
        return Fail("row \"" + rowText.GetUTF8String() + "\" has nothing to expand");
    t->Tree()->ExpandNode(data->Get(), kFalse);
    state::DeliverLazy();
    return true;
}

bool ScriptedUser::CollapseRow(WidgetID tree, const PMString& rowText) {
    Widget* t = Actionable(tree);
    if (!t)
        return false;
    std::string error;
    // RowWidget expands the rows on the path above the target, not the target itself.
    Widget* row = RowWidget(t, rowText, true, error);
    if (!row)
        return Fail(error);
    auto* data = static_cast<ITreeNodeIDData*>(row->HostFace(IID_ITREENODEIDDATA));
    t->Tree()->CollapseNode(data->Get(), kFalse);
    state::DeliverLazy();
    return true;
}

namespace {

// Sends an event to the widget's handlers, innermost first; a click on a
// tree row nobody handled selects the row.
void Dispatch(Widget* w, IEvent::EventType type, int32 modifiers, int32 wheel = 0) {
    // Every synthetic event sits at the zero point. Widgets without a plug-in event handler are
    // passed over on the way up.
    MouseEvent e(type, PMPoint(), modifiers, wheel);
    for (Widget* p = w; p; p = p->Parent()) {
        auto* h = static_cast<IEventHandler*>(p->PlugInFace(IID_IEVENTHANDLER));
        if (!h)
            continue;
        bool16 handled = kFalse;
        switch (type) {
        case IEvent::kLButtonDn:
            handled = h->LButtonDn(&e);
            break;
        case IEvent::kLButtonUp:
            handled = h->LButtonUp(&e);
            break;
        case IEvent::kRButtonDn:
            handled = h->RButtonDn(&e);
            break;
        case IEvent::kRButtonUp:
            handled = h->RButtonUp(&e);
            break;
        case IEvent::kDoubleClick:
            handled = h->ButtonDblClk(&e);
            break;
        case IEvent::kMouseDrag:
            handled = h->MouseDrag(&e);
            break;
        case IEvent::kMouseWheel:
            handled = h->MouseWheel(&e);
            break;
        }
        if (handled)
            return;
    }
    // Only an unhandled left-button-down falls back to the base handler. Any other unhandled event
    // is dropped.
    if (type == IEvent::kLButtonDn) {
        // The host's own behaviour: the base handler selects the row.
        struct Default : CEventHandler {
            using CEventHandler::CEventHandler;
        } def(w);
        def.LButtonDn(&e);
    }
}

} // namespace

bool ScriptedUser::Click(WidgetID id, IEvent::EventType type, int32 modifiers, int32 wheelDelta,
                         int32 nth) {
    // nth picks among several widgets with the same ID in one panel.
    Widget* w = Actionable(id, nth);
    if (!w)
        return false;
    Dispatch(w, type, modifiers, wheelDelta);
    state::DeliverLazy();
    return true;
}

bool ScriptedUser::Scroll(WidgetID scrollBar, PMReal value) {
    Widget* w = Actionable(scrollBar);
    if (!w)
        return false;
    if (w->Kind() != WidgetKind::kScrollBar)
        return Fail("not a scroll bar");
    // The value is clamped to the bar's range. With a maximum of 120, 200 becomes 120 and -5
    // becomes 0.
    double v = std::clamp(value.Value(), 0.0, w->fScrollMaximum.Value());
    w->SetValue(v, kTrue);
    state::DeliverLazy();
    return true;
}

// Resizing checks only that the panel exists and is shown, not Actionable. The size passes through
// the view's ConstrainDimensions first.
bool ScriptedUser::ResizePanel(WidgetID panel, PMReal width, PMReal height) {
    fError.clear();
    Widget* p = FindPanel(panel);
    if (!p)
        return Fail("no panel " + std::to_string(panel));
    if (!IsPanelShown(panel))
        return Fail("the panel is not open");
    auto* view = static_cast<IControlView*>(p->HostFaceOrPlugIn(IID_ICONTROLVIEW));
    view->Resize(view->ConstrainDimensions(PMPoint(width, height)), kTrue);
    state::DeliverLazy();
    return true;
}

bool ScriptedUser::ClickRow(WidgetID tree, const PMString& rowText, IEvent::EventType type,
                            int32 modifiers) {
    Widget* t = Actionable(tree);
    if (!t)
        return false;
    std::string error;
    Widget* row = RowWidget(t, rowText, true, error);
    if (!row)
        return Fail(error);
    Dispatch(row, type, modifiers);
    state::DeliverLazy();
    return true;
}

PMString ScriptedUser::ToolTipOfRow(WidgetID tree, const PMString& rowText) {
    fError.clear();
    // Tooltips are read without the reachability check. RowWidget does not expand here, so the row
    // must already be shown. The nearest widget with a tip, from the row upward, answers.
    Widget* t = Find(tree);
    if (!t || !t->Tree()) {
        Fail("no tree view");
        return PMString();
    }
    std::string error;
    Widget* row = RowWidget(t, rowText, false, error);
    if (!row) {
        Fail(error);
        return PMString();
    }
    for (Widget* w = row; w; w = w->Parent())
        if (auto* tip = static_cast<ITip*>(w->PlugInFace(IID_ITIP)))
            return tip->GetTipText(PMPoint());
    return PMString();
}

PMString ScriptedUser::ToolTip(WidgetID id) {
    // Neither clears nor sets fError; a missing widget or tip gives an empty string.
    Widget* w = Find(id);
    for (; w; w = w->Parent())
        if (auto* tip = static_cast<ITip*>(w->PlugInFace(IID_ITIP)))
            return tip->GetTipText(PMPoint());
    return PMString();
}

bool ScriptedUser::ChooseMenu(ActionID id) {
    fError.clear();
    // Menu actions are refused while a modal dialog is open, as the UI would block them.
    if (!Get().openDialogs.empty())
        return Fail("a modal dialog is open");
    std::string error;
    if (!ChooseAction(id, &error))
        return Fail(error);
    return true;
}

bool ScriptedUser::OpenPanel(WidgetID panel) {
    fError.clear();
    if (!host::ui::OpenPanel(panel))
        return Fail("no such panel");
    return true;
}

namespace {

Widget* TargetWidget(ScriptedUser& user, WidgetID id, const PMString& row, std::string& error) {
    // The layout widget is resolved directly. Any other ID goes through Find, and a row path then
    // narrows to that row.
    Widget* w = id == kLayoutWidgetID ? LayoutWidget() : user.Find(id);
    if (!w) {
        error = "no such widget";
        return nullptr;
    }
    if (!row.IsEmpty())
        return RowWidget(w, row, true, error);
    return w;
}

} // namespace

bool ScriptedUser::Drag(WidgetID source, const PMString& sourceRow) {
    fError.clear();
    // A layout source skips the reachability check; any other source must pass Actionable, which
    // also clears fError.
    if (source != kLayoutWidgetID && !Actionable(source))
        return false;
    std::string error;
    Widget* w = TargetWidget(*this, source, sourceRow, error);
    if (!w)
        return Fail(error);
    if (!StartDrag(w, error)) {
        fError = error; // a refused drag is an answer, not a fault
        return false;
    }
    return true;
}

// Hover does not clear fError. A missing target records a failure and reports that it will not
// accept.
DragDrop::TargetResponse ScriptedUser::Hover(WidgetID target, const PMString& row) {
    std::string error;
    Widget* w = TargetWidget(*this, target, row, error);
    if (!w) {
        Fail(error);
        return kWontAcceptTargetResponse;
    }
    return HoverDrag(w);
}

bool ScriptedUser::Drop(WidgetID target, const PMString& row, PMPoint where, int32 modifiers) {
    fError.clear();
    std::string error;
    Widget* w = TargetWidget(*this, target, row, error);
    if (!w)
        return Fail(error);
    // A refused drop, like a refused drag, sets fError without AddFailure.
    if (!DropDrag(w, where, modifiers, error)) {
        fError = error;
        return false;
    }
    return true;
}

void ScriptedUser::CancelDrag() {
    EndDrag();
}

std::vector<PMFlavor> ScriptedUser::DragFlavors() const {
    return CurrentDragFlavors();
}

IDataExchangeHandler* ScriptedUser::QueryDragSourceHandler() const {
    IDragDropController* c = CurrentDragController();
    return c ? c->QuerySourceHandler() : nullptr;
}

PMString ScriptedUser::TextOf(WidgetID id) const {
    Widget* w = Find(id);
    if (!w)
        return PMString();
    return static_cast<ITextControlData*>(w->HostFace(IID_ITEXTCONTROLDATA))->GetString();
}

// Each line is indented two spaces per depth; the root's children have depth 0. With details, a
// node at depth 1 that is expanded and has icon 5 reads "  - Name [icon 5]".
std::vector<PMString> ScriptedUser::RowsOf(WidgetID tree, bool details) const {
    std::vector<PMString> out;
    Widget* t = Find(tree);
    if (!t || !t->Tree())
        return out;
    for (TreeView::Node* n : t->Tree()->ShownNodes()) {
        PMString line;
        for (int32 i = 0; i < n->depth; ++i)
            line.Append("  ");
        if (details && n->hasChildren)
            line.Append(n->expanded ? "- " : "+ ");
        line.Append(n->row ? TreeView::RowText(*n->row) : PMString());
        if (RsrcID icon = details && n->row ? TreeView::RowIcon(*n->row) : 0)
            line.Append(PMString(" [icon " + std::to_string(icon) + "]"));
        out.push_back(line);
    }
    return out;
}

std::vector<PMString> ScriptedUser::SelectedRowsOf(WidgetID tree) const {
    std::vector<PMString> out;
    Widget* t = Find(tree);
    if (!t || !t->Tree())
        return out;
    // RowOf may make a row that is still waiting. Selected nodes that still end up without a row
    // are skipped.
    for (const NodeID& id : t->Tree()->SelectionInDisplayOrder())
        if (Widget* row = t->Tree()->RowOf(id))
            out.push_back(TreeView::RowText(*row));
    return out;
}

} // namespace host::ui

namespace host::ui {

ScriptedUser::TreeCounts ScriptedUser::CountsOf(WidgetID tree) const {
    Widget* t = Find(tree);
    if (!t || !t->Tree())
        return {};
    const TreeView& v = *t->Tree();
    // Call and comparison counters kept by the tree, for tests that check how much the adapter was
    // asked.
    return {v.ChildCountCalls(), v.NthChildCalls(), v.FillCalls(), v.LookupComparisons()};
}

} // namespace host::ui

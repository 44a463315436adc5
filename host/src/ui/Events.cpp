#include "host/ui/Events.h"

#include "TreeViewState.h"
#include "UIState.h"

// A click on a tree row selects it (alone) when no handler takes the event.
bool16 CEventHandler::LButtonDn(IEvent* e) {
    host::ui::Widget* w = host::ui::Widget::From(Boss());
    if (!w)
        return kFalse;
    host::ui::Widget* row =
        w->Kind() == WidgetKind::kTreeNode ? w : w->Enclosing(WidgetKind::kTreeNode);
    host::ui::Widget* tree = row ? row->Enclosing(WidgetKind::kTreeView) : nullptr;
    if (!tree || !tree->Tree())
        return kFalse;
    auto* data = static_cast<ITreeNodeIDData*>(row->HostFace(IID_ITREENODEIDDATA));
    bool add = e && (e->GetModifierKeys() & (kShiftKey | kCommandKey));
    if (!add)
        tree->Tree()->DeselectAll(kFalse);
    tree->Tree()->Select(data->Get(), kTrue, kFalse);
    return kTrue;
}

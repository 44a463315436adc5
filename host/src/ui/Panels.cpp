/*
 * Keeps the palettes and the panels they hold in the shared UI state, and answers the
 * panel-manager and application interfaces a plug-in queries. Palettes chain upward through their
 * parent IDs: a tab group names its container, and a panel belongs to the first palette whose list
 * holds its widget ID. OpenPanel makes every palette on that chain visible before it notifies the
 * panel. IsPanelShown needs both the panel's own open flag and a visible chain. PaletteRefUtils
 * creates and edits the same palette records, and the manager and application are function-level
 * statics with no-op reference counting.
 */
#include "host/ui/Panels.h"

#include "TreeViewState.h"
#include "UIState.h"

#include <algorithm>

namespace host::ui {

namespace {

using state::Get;

// Linear search by palette ID; null when no palette has it.
Palette* FindPalette(int32 id) {
    for (auto& p : Get().palettes)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Returns the first palette listing the widget ID, or null for a panel that sits in no palette.
Palette* PaletteOfPanel(WidgetID panel) {
    for (auto& p : Get().palettes)
        if (std::find(p.panels.begin(), p.panels.end(), panel) != p.panels.end())
            return &p;
    return nullptr;
}

// A palette shows when it and its container are open.
bool PaletteShown(const Palette* p) {
    // Walks up through parent IDs, and a parent of 0 ends the chain. A null start never enters the
    // loop, so a panel in no palette counts as shown.
    for (; p; p = p->parent ? FindPalette(p->parent) : nullptr)
        if (!p->visible)
            return false;
    return true;
}

class PanelMgr final : public IPanelMgr {
public:
    // Answers only for the panel-manager and base interfaces. Reference counting does nothing
    // because the one instance is a static.
    IPMUnknown* QueryInterface(PMIID iid) const override {
        if (iid == IID_IPANELMGR || iid == IID_IUNKNOWN)
            return const_cast<PanelMgr*>(this);
        return nullptr;
    }
    void AddRef() const override {}
    void Release() const override {}

    IControlView* GetPanelFromWidgetID(WidgetID id) const override {
        Widget* p = FindPanel(id);
        return p ? static_cast<IControlView*>(p->HostFaceOrPlugIn(IID_ICONTROLVIEW)) : nullptr;
    }
    PaletteRef GetPaletteRefContainingPanel(const IControlView* panel) const override {
        Widget* w = Widget::From(panel);
        Palette* p = w ? PaletteOfPanel(w->ID()) : nullptr;
        return p ? PaletteRef(p->id) : PaletteRef();
    }
    void MovePanelToTabGroup(IControlView* panel, const PaletteRef& tabGroup) override {
        Widget* w = Widget::From(panel);
        Palette* target = FindPalette(tabGroup.ID());
        // Refuses an unknown widget, an unknown target or a container palette as target, so panels
        // are only ever added to non-container palettes.
        if (!w || !target || target->container)
            return;
        // The ID is removed from its old palette before it is appended, so a move leaves it in one
        // list.
        if (Palette* old = PaletteOfPanel(w->ID()))
            std::erase(old->panels, w->ID());
        target->panels.push_back(w->ID());
    }
    void ShowPanelByWidgetID(WidgetID id) override { OpenPanel(id); }
    void HidePanelByWidgetID(WidgetID id) override {
        // Hiding only clears the panel's own flag and tells its view. The palettes keep their
        // visibility, and an already hidden panel is left alone.
        if (Widget* p = FindPanel(id); p && p->fWindowOpen) {
            p->fWindowOpen = kFalse;
            static_cast<IControlView*>(p->HostFaceOrPlugIn(IID_ICONTROLVIEW))->WindowHidden();
        }
    }
    bool16 IsPanelWithWidgetIDShown(WidgetID id) const override { return IsPanelShown(id); }
};

class Application final : public IApplication {
public:
    IPMUnknown* QueryInterface(PMIID iid) const override {
        if (iid == IID_IAPPLICATION || iid == IID_IUNKNOWN)
            return const_cast<Application*>(this);
        return nullptr;
    }
    void AddRef() const override {}
    void Release() const override {}
    IPanelMgr* QueryPanelManager() const override {
        static PanelMgr mgr;
        return &mgr;
    }
    IDialogMgr* QueryDialogMgr() const override;
    int32 GetOpenDocumentCount() const override {
        // documentCounter is an optional callable; when it is unset the count is 0.
        auto& f = Get().documentCounter;
        return f ? f() : 0;
    }
};

} // namespace

IDialogMgr* QueryDialogManager(); // Dialogs.cpp

IDialogMgr* Application::QueryDialogMgr() const {
    return QueryDialogManager();
}

bool16 OpenPanel(WidgetID id) {
    Widget* p = FindPanel(id);
    if (!p)
        return kFalse;
    // Opening a panel opens its tab group and container, with the panel in front.
    for (Palette* pal = PaletteOfPanel(id); pal;
         pal = pal->parent ? FindPalette(pal->parent) : nullptr)
        pal->visible = true;
    // Only the change from closed to open notifies the panel and delivers. Opening an open panel
    // just re-shows its palettes.
    if (!p->fWindowOpen) {
        p->fWindowOpen = kTrue;
        p->NotifyWindowShown();
        state::DeliverLazy();
    }
    return kTrue;
}

bool16 IsPanelShown(WidgetID id) {
    Widget* p = FindPanel(id);
    if (!p || !p->fWindowOpen)
        return kFalse;
    return PaletteShown(PaletteOfPanel(id));
}

} // namespace host::ui

IApplication* QueryApplication() {
    // There is no application object until an execution-context session exists.
    if (!GetExecutionContextSession())
        return nullptr;
    static host::ui::Application app;
    return &app;
}

namespace PaletteRefUtils {

using host::ui::Palette;

PaletteRef NewFloatingTabGroupContainerPalette() {
    auto& s = host::ui::state::Get();
    Palette p;
    // IDs come from the post-incremented nextPalette counter, so each new palette gets the next
    // unused number.
    p.id = s.nextPalette++;
    p.container = true;
    s.palettes.push_back(p);
    return PaletteRef(p.id);
}

PaletteRef NewTabGroupPalette(const PaletteRef& container) {
    auto& s = host::ui::state::Get();
    Palette* c = host::ui::FindPalette(container.ID());
    // A tab group can only be made under an existing container; otherwise the call returns an
    // empty PaletteRef and adds nothing.
    if (!c || !c->container)
        return PaletteRef();
    Palette p;
    p.id = s.nextPalette++;
    p.parent = container.ID();
    s.palettes.push_back(p);
    return PaletteRef(p.id);
}

void SetTabPaneMode(const PaletteRef& container, int32 mode) {
    if (Palette* p = host::ui::FindPalette(container.ID()))
        p->tabPaneMode = mode;
}

void CenterPaletteOnScreen(const PaletteRef& palette) {
    if (Palette* p = host::ui::FindPalette(palette.ID()))
        p->centred = true;
}

void ShowPalette(const PaletteRef& palette, bool16 show) {
    if (Palette* p = host::ui::FindPalette(palette.ID()))
        p->visible = show != kFalse;
}

bool16 IsPaletteVisible(const PaletteRef& palette) {
    // PaletteShown returns true for null, so the second lookup is what makes an unknown ID report
    // not visible.
    return host::ui::PaletteShown(host::ui::FindPalette(palette.ID())) &&
           host::ui::FindPalette(palette.ID());
}

PaletteRef GetParentOfPalette(const PaletteRef& palette) {
    Palette* p = host::ui::FindPalette(palette.ID());
    // A parent of 0 means a top-level palette and gives an empty ref.
    return p && p->parent ? PaletteRef(p->parent) : PaletteRef();
}

} // namespace PaletteRefUtils

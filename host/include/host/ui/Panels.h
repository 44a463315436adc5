// The application's user-interface managers: panels and palettes, dialogs.
#pragma once
#include "host/ui/Dialogs.h"
#include "host/ui/Widgets.h"

// A palette window: a floating container or a tab group inside one.
class PaletteRef {
public:
    PaletteRef() = default;
    explicit PaletteRef(int32 id) : fID(id) {}
    bool16 IsValid() const { return fID != 0; }
    int32 ID() const { return fID; }
    friend bool operator==(PaletteRef, PaletteRef) = default;

private:
    int32 fID = 0;
};

namespace PaletteRefUtils {
PaletteRef NewFloatingTabGroupContainerPalette();
PaletteRef NewTabGroupPalette(const PaletteRef& container);
void SetTabPaneMode(const PaletteRef& container, int32 mode);
void CenterPaletteOnScreen(const PaletteRef& palette);
// Shows or hides a palette; a closed palette shows none of its panels.
void ShowPalette(const PaletteRef& palette, bool16 show);
bool16 IsPaletteVisible(const PaletteRef& palette);
PaletteRef GetParentOfPalette(const PaletteRef& palette);
} // namespace PaletteRefUtils

class IPanelMgr : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IPANELMGR };
    // The panel with the widget ID (no reference added), or null.
    virtual IControlView* GetPanelFromWidgetID(WidgetID id) const = 0;
    // The palette that holds the panel.
    virtual PaletteRef GetPaletteRefContainingPanel(const IControlView* panel) const = 0;
    // Moves the panel into a tab group, as its last tab.
    virtual void MovePanelToTabGroup(IControlView* panel, const PaletteRef& tabGroup) = 0;
    virtual void ShowPanelByWidgetID(WidgetID id) = 0;
    virtual void HidePanelByWidgetID(WidgetID id) = 0;
    // Shown: the panel is open and its palette too.
    virtual bool16 IsPanelWithWidgetIDShown(WidgetID id) const = 0;
};

class IApplication : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IAPPLICATION };
    virtual IPanelMgr* QueryPanelManager() const = 0;
    virtual IDialogMgr* QueryDialogMgr() const = 0;
    // Documents the application holds open.
    virtual int32 GetOpenDocumentCount() const = 0;
};

// The running application (a reference added), or null before start or after quit.
IApplication* QueryApplication();

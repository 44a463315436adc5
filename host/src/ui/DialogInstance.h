// A dialog the host shows (private to host/src/ui).
#pragma once
#include "UIState.h"
#include "host/ui/Dialogs.h"

namespace host::ui::state {

// One dialog: its panel of widgets and its window. Owned by its references:
// the caller's and, while it runs, the host's.
struct DialogInstance final : public IDialog, public IWindow {
    // Takes ownership of the widget tree. refs starts at 0, so whoever creates the instance must
    // AddRef it, as CreateNewDialog does.
    DialogInstance(RsrcID r, std::unique_ptr<Widget> p) : rsrc(r), panel(std::move(p)) {}

    // Both interfaces are the same object; every successful query adds a reference that the caller
    // must release, and an unknown ID returns nullptr without one.
    IPMUnknown* QueryInterface(PMIID iid) const override {
        auto* self = const_cast<DialogInstance*>(this);
        IPMUnknown* face = nullptr;
        if (iid == IID_IDIALOG || iid == IID_IUNKNOWN)
            face = static_cast<IDialog*>(self);
        else if (iid == IID_IWINDOW)
            face = static_cast<IWindow*>(self);
        if (face)
            AddRef();
        return face;
    }
    void AddRef() const override { ++refs; }
    // Deletes only when no reference is left and the dialog is closed. Close clears open before
    // dropping the host's reference, so whichever side releases last frees it.
    void Release() const override {
        if (--refs == 0 && !open)
            delete this;
    }

    IControlView* GetDialogPanel() const override {
        return static_cast<IControlView*>(panel->HostFaceOrPlugIn(IID_ICONTROLVIEW));
    }
    IWindow* GetWindow() const override { return const_cast<DialogInstance*>(this); }
    void SetTitle(const PMString& t) override { panel->fTitle = t; }
    PMString GetTitle() const override { return panel->fTitle; }

    void Open() override;
    void WaitForDialog(bool16) override;
    void Close() override;
    bool16 IsOpen() const override { return open; }

    IDialogController* Controller() const {
        return static_cast<IDialogController*>(panel->PlugInFace(IID_IDIALOGCONTROLLER));
    }

    RsrcID rsrc;
    std::unique_ptr<Widget> panel;
    bool open = false;
    bool ran = false;
    // Mutable so the const AddRef and Release can count.
    mutable int32 refs = 0;
};

} // namespace host::ui::state

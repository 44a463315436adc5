// Modal dialogs made from the plug-in's view resources. The scripted user
// answers each dialog through its real controller: OK runs the controller's
// validation, and a field it refuses keeps the dialog open.
#pragma once
#include "host/Locale.h"
#include "host/Subject.h"
#include "host/ui/Widgets.h"

class IActiveContext;

class IWindow : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IWINDOW };
    virtual void SetTitle(const PMString& title) = 0;
    virtual PMString GetTitle() const = 0;
};

class IDialog : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IDIALOG };
    enum DialogType { kModeless = 0, kMovableModal = 1 };
    // The dialog's top panel (no reference added).
    virtual IControlView* GetDialogPanel() const = 0;
    virtual IWindow* GetWindow() const = 0;
    virtual void Open() = 0;
    // Runs the dialog until it closes: the scripted user answers it.
    virtual void WaitForDialog(bool16 unused = kFalse) = 0;
    virtual void Close() = 0;
    virtual bool16 IsOpen() const = 0;
};

struct RsrcSpec {
    PMLocaleId locale;
    PluginID plugin = 0;
    uint32 type = 0;
    RsrcID id = 0;
    bool16 visible = kTrue;
};

class IDialogMgr : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IDIALOGMGR };
    // A new dialog (one reference for the caller) or null when the resource is unknown.
    virtual IDialog* CreateNewDialog(const RsrcSpec& spec, IDialog::DialogType type) = 0;
};

class IDialogController : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IDIALOGCONTROLLER };
    virtual void InitializeDialogFields(IActiveContext* context) = 0;
    // The first field that is not acceptable, or kInvalidWidgetID when all are.
    virtual WidgetID ValidateDialogFields(IActiveContext* context) = 0;
    virtual void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) = 0;
    virtual void UserCancelled() = 0;
    // Field access within the dialog's panel (or the panel given).
    virtual void SetTextControlData(WidgetID id, const PMString& text,
                                    IPanelControlData* panel = nullptr, bool16 invalidate = kTrue,
                                    bool16 notify = kTrue) = 0;
    virtual PMString GetTextControlData(WidgetID id, IPanelControlData* panel = nullptr) = 0;
    virtual void SetTextValue(WidgetID id, const PMReal& value, IPanelControlData* panel = nullptr,
                              bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual PMReal GetTextValue(WidgetID id, IPanelControlData* panel = nullptr) = 0;
    virtual void SetTriStateControlData(WidgetID id, bool16 selected,
                                        IPanelControlData* panel = nullptr,
                                        bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual ITriStateControlData::TriState
    GetTriStateControlData(WidgetID id, IPanelControlData* panel = nullptr) = 0;
    // The list data of a drop-down or string list (a reference added), or null.
    virtual IStringListControlData* QueryListControlDataInterface(WidgetID id) = 0;
};

// Base of the plug-in's dialog controllers: empty field hooks; the base
// validation refuses number fields that do not hold a number.
class CDialogController : public CPMUnknown<IDialogController> {
public:
    explicit CDialogController(IPMUnknown* boss) : CPMUnknown<IDialogController>(boss) {}
    void InitializeDialogFields(IActiveContext* context) override { InitializeFields(context); }
    WidgetID ValidateDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, const WidgetID& id) override {
        ApplyFields(context, id);
    }
    void UserCancelled() override {}
    void SetTextControlData(WidgetID id, const PMString& text, IPanelControlData* panel = nullptr,
                            bool16 invalidate = kTrue, bool16 notify = kTrue) override;
    PMString GetTextControlData(WidgetID id, IPanelControlData* panel = nullptr) override;
    void SetTextValue(WidgetID id, const PMReal& value, IPanelControlData* panel = nullptr,
                      bool16 invalidate = kTrue, bool16 notify = kTrue) override;
    PMReal GetTextValue(WidgetID id, IPanelControlData* panel = nullptr) override;
    void SetTriStateControlData(WidgetID id, bool16 selected, IPanelControlData* panel = nullptr,
                                bool16 invalidate = kTrue, bool16 notify = kTrue) override;
    ITriStateControlData::TriState
    GetTriStateControlData(WidgetID id, IPanelControlData* panel = nullptr) override;
    IStringListControlData* QueryListControlDataInterface(WidgetID id) override;

protected:
    virtual void InitializeFields(IActiveContext*) {}
    virtual WidgetID ValidateFields(IActiveContext*) { return kInvalidWidgetID; }
    virtual void ApplyFields(IActiveContext*, const WidgetID&) {}
    virtual void ResetFields(IActiveContext*) {}
};

// Base of the plug-in's dialog observers. The host itself closes the dialog on
// OK and Cancel; the observer attaches to the dialog's other buttons.
class CDialogObserver : public CObserver {
public:
    explicit CDialogObserver(IPMUnknown* boss) : CObserver(boss) {}
    void AutoAttach() override {}
    void AutoDetach() override {}
    void Update(ClassID, ISubject*, PMIID, void*) override {}

protected:
    // Attaches this observer to (detaches it from) a widget of the dialog.
    void AttachToWidget(WidgetID id, PMIID protocol, IPanelControlData* panel = nullptr);
    void DetachFromWidget(WidgetID id, PMIID protocol, IPanelControlData* panel = nullptr);
    IPanelControlData* DialogPanel() const;
};

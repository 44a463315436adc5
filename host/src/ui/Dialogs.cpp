/*
 * Runs dialogs without a user. DialogMgr builds a DialogInstance from a dialog view spec. Open
 * registers it among the open dialogs, logs it as "open" and has its controller initialise the
 * fields. WaitForDialog then plays answers queued under the dialog's resource ID until it closes.
 * OkDialog and CancelDialog end a dialog through CloseWith, which writes the outcome into the
 * newest "open" log entry before Close drops the host's reference. The CDialogController and
 * CDialogObserver helpers below find their widgets by ID in the dialog's widget tree, or in a
 * panel the caller names.
 */
#include "host/ui/Dialogs.h"

#include "DialogInstance.h"
#include "UIState.h"
#include "host/Host.h"

#include <algorithm>

namespace host::ui {

namespace state {

// A second Open is ignored. The dialog is listed and logged before the controller's
// InitializeDialogFields runs, its widgets are attached beforehand, and the shown notification
// comes last.
void DialogInstance::Open() {
    if (open)
        return;
    open = true;
    AddRef(); // the host's reference while it shows
    Get().openDialogs.push_back(this);
    Get().dialogLog.push_back({rsrc, panel->fTitle, "open"});
    panel->fWindowOpen = kTrue;
    panel->AutoAttachAll();
    if (IDialogController* c = Controller())
        c->InitializeDialogFields(nullptr);
    panel->NotifyWindowShown();
}

// Runs at most 50 answers: one that leaves a field refused keeps the dialog open for the next.
// After 50 rounds with the dialog still open, a failure is recorded and the dialog cancelled.
void DialogInstance::WaitForDialog(bool16) {
    // Each answer may leave the dialog open (a refused field); the next answer
    // queued for this dialog then goes on. A bound stops a script that loops.
    for (int round = 0; open && round < 50; ++round) {
        // The queue is keyed by resource ID, so dialogs from the same resource draw from one
        // queue.
        auto& answers = Get().dialogAnswers[rsrc];
        if (answers.empty()) {
            AddFailure("dialog " + std::to_string(rsrc) + " (" + panel->fTitle.GetUTF8String() +
                       ") was shown with no answer left; cancelled");
            // These entries are marked before cancelling, so CloseWith finds no "open" entry and
            // the log keeps "unanswered" rather than "cancel".
            for (auto& r : Get().dialogLog)
                if (r.rsrc == rsrc && r.outcome == "open")
                    r.outcome = "unanswered";
            CancelDialog(*this);
            break;
        }
        // The answer leaves the queue before it runs, so it is used up even if it opens another
        // dialog that waits on the same queue.
        DialogAnswer answer = std::move(answers.front());
        answers.pop_front();
        answer();
        // Runs after each answer so its effects are in place before open is checked again.
        state::DeliverLazy();
    }
    if (open) {
        AddFailure("dialog " + std::to_string(rsrc) + " did not close");
        CancelDialog(*this);
    }
}

// Closing twice is ignored. Release drops the reference Open took and may delete this object, so
// it must stay the last step.
void DialogInstance::Close() {
    if (!open)
        return;
    panel->AutoDetachAll();
    panel->fWindowOpen = kFalse;
    open = false;
    std::erase(Get().openDialogs, this);
    Release();
}

// Searches from the newest entry, so with several logged showings of one resource only the latest
// still-open one gets the outcome; the title is refreshed in case the dialog retitled itself.
void CloseWith(DialogInstance& d, const char* outcome) {
    for (auto it = Get().dialogLog.rbegin(); it != Get().dialogLog.rend(); ++it)
        if (it->rsrc == d.rsrc && it->outcome == "open") {
            it->outcome = outcome;
            it->title = d.panel->fTitle;
            break;
        }
    d.Close();
}

// A refused field leaves the dialog open and, when asked, reports the refusing widget's ID. A
// dialog without a controller closes as "ok" without validation.
bool OkDialog(DialogInstance& d, WidgetID* refused) {
    if (IDialogController* c = d.Controller()) {
        WidgetID bad = c->ValidateDialogFields(nullptr);
        if (bad != kInvalidWidgetID) {
            if (refused)
                *refused = bad;
            return false;
        }
        c->ApplyDialogFields(nullptr, kOKButtonWidgetID);
    }
    CloseWith(d, "ok");
    return true;
}

void CancelDialog(DialogInstance& d) {
    if (IDialogController* c = d.Controller())
        c->UserCancelled();
    CloseWith(d, "cancel");
}

// Matches by the widget's root panel; closed dialogs are no longer listed, so their widgets give
// nullptr.
DialogInstance* DialogOf(Widget* w) {
    Widget* root = w ? w->Root() : nullptr;
    for (DialogInstance* d : Get().openDialogs)
        if (d->panel.get() == root)
            return d;
    return nullptr;
}

} // namespace state

namespace {

// One static instance whose reference counting does nothing. CreateNewDialog returns nullptr
// unless the spec names a dialog view; a new dialog comes back holding one reference, owned by the
// caller.
class DialogMgr final : public IDialogMgr {
public:
    IPMUnknown* QueryInterface(PMIID iid) const override {
        return iid == IID_IDIALOGMGR || iid == IID_IUNKNOWN ? const_cast<DialogMgr*>(this)
                                                            : nullptr;
    }
    void AddRef() const override {}
    void Release() const override {}
    IDialog* CreateNewDialog(const RsrcSpec& spec, IDialog::DialogType) override {
        const ViewSpec* v = FindView(spec.id);
        if (!v || v->kind != ViewSpec::kDialogView)
            return nullptr;
        auto* d = new state::DialogInstance(spec.id, BuildWidget(v->root));
        d->panel->fTitle = v->title;
        d->AddRef();
        return d;
    }
};

Widget* DialogPanelOf(IPMUnknown* boss) {
    Widget* w = Widget::From(boss);
    return w ? w->Root() : nullptr;
}

// A given panel limits the search to that panel's subtree; otherwise the whole dialog holding the
// boss's widget is searched.
Widget* FieldOf(IPMUnknown* boss, WidgetID id, IPanelControlData* panel) {
    Widget* root = panel ? Widget::From(panel) : DialogPanelOf(boss);
    return root ? root->Find(id) : nullptr;
}

} // namespace

IDialogMgr* QueryDialogManager() {
    static DialogMgr mgr;
    return &mgr;
}

} // namespace host::ui

using host::ui::FieldOf;

// Walks the dialog's widgets depth first and returns the first actionable number field whose text
// does not parse, such as "12a", before the controller's own ValidateFields is consulted.
WidgetID CDialogController::ValidateDialogFields(IActiveContext* context) {
    // Number fields must hold a number.
    if (host::ui::Widget* root = host::ui::DialogPanelOf(Boss())) {
        std::vector<host::ui::Widget*> stack{root};
        while (!stack.empty()) {
            host::ui::Widget* w = stack.back();
            stack.pop_back();
            if (w->Kind() == WidgetKind::kNumberEdit && w->IsActionable()) {
                bool ok = false;
                w->Text().GetAsDouble(&ok);
                if (!ok)
                    return w->ID();
            }
            for (auto& c : w->Children())
                stack.push_back(c.get());
        }
    }
    return ValidateFields(context);
}

void CDialogController::SetTextControlData(WidgetID id, const PMString& text,
                                           IPanelControlData* panel, bool16 invalidate,
                                           bool16 notify) {
    if (auto* w = FieldOf(Boss(), id, panel))
        static_cast<ITextControlData*>(w->HostFace(IID_ITEXTCONTROLDATA))
            ->SetString(text, invalidate, notify);
}

PMString CDialogController::GetTextControlData(WidgetID id, IPanelControlData* panel) {
    auto* w = FieldOf(Boss(), id, panel);
    return w ? static_cast<ITextControlData*>(w->HostFace(IID_ITEXTCONTROLDATA))->GetString()
             : PMString();
}

void CDialogController::SetTextValue(WidgetID id, const PMReal& value, IPanelControlData* panel,
                                     bool16 invalidate, bool16 notify) {
    if (auto* w = FieldOf(Boss(), id, panel))
        w->SetValue(value, notify), (invalidate ? w->CountInvalidate() : void());
}

// Parses the field's text first and falls back to its stored value: "12.5" gives 12.5, an empty or
// non-numeric text gives Value(), and a missing widget gives 0.
PMReal CDialogController::GetTextValue(WidgetID id, IPanelControlData* panel) {
    auto* w = FieldOf(Boss(), id, panel);
    if (!w)
        return 0.0;
    bool ok = false;
    PMReal v = w->Text().GetAsDouble(&ok);
    return ok ? v : w->Value();
}

void CDialogController::SetTriStateControlData(WidgetID id, bool16 selected,
                                               IPanelControlData* panel, bool16 invalidate,
                                               bool16 notify) {
    if (auto* w = FieldOf(Boss(), id, panel)) {
        w->SetTriState(
            selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, notify);
        if (invalidate)
            w->CountInvalidate();
    }
}

ITriStateControlData::TriState CDialogController::GetTriStateControlData(WidgetID id,
                                                                         IPanelControlData* panel) {
    auto* w = FieldOf(Boss(), id, panel);
    return w ? w->TriState() : ITriStateControlData::kUnselected;
}

IStringListControlData* CDialogController::QueryListControlDataInterface(WidgetID id) {
    auto* w = FieldOf(Boss(), id, nullptr);
    return w ? static_cast<IStringListControlData*>(w->QueryInterface(IID_ISTRINGLISTCONTROLDATA))
             : nullptr;
}

IPanelControlData* CDialogObserver::DialogPanel() const {
    host::ui::Widget* root = host::ui::DialogPanelOf(Boss());
    return root ? static_cast<IPanelControlData*>(root->HostFace(IID_IPANELCONTROLDATA)) : nullptr;
}

void CDialogObserver::AttachToWidget(WidgetID id, PMIID protocol, IPanelControlData* panel) {
    host::ui::Widget* root =
        panel ? host::ui::Widget::From(panel) : host::ui::DialogPanelOf(Boss());
    if (host::ui::Widget* w = root ? root->Find(id) : nullptr)
        w->Attach(const_cast<CDialogObserver*>(this), protocol, IID_IOBSERVER);
}

void CDialogObserver::DetachFromWidget(WidgetID id, PMIID protocol, IPanelControlData* panel) {
    host::ui::Widget* root =
        panel ? host::ui::Widget::From(panel) : host::ui::DialogPanelOf(Boss());
    if (host::ui::Widget* w = root ? root->Find(id) : nullptr)
        w->Detach(const_cast<CDialogObserver*>(this), protocol, IID_IOBSERVER);
}

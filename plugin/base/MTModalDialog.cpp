/*
 * Wraps one modal dialog built from the plug-in's view resource. The constructor creates it and
 * fetches its panel and controller, the setters fill widgets, Run shows it and blocks until it
 * closes, and the getters read the widgets afterwards. Each setter and getter checks the pointer
 * it needs, so a dialog that failed to build makes them no-ops and defaults.
 */
#include "MTModalDialog.h"

#include "MTAddConnectionDialogController.h"
#include "MTDialogController.h"
#include "MTUIIDs.h"
#include "TGeneric.h"

MTModalDialog::MTModalDialog(RsrcID rsrc, const PMString& title) {
    InterfacePtr<IApplication> app(QueryApplication());
    // Any early return leaves the later members null, so Ready answers false and Run refuses to
    // open the dialog.
    if (!app)
        return;
    InterfacePtr<IDialogMgr> mgr(app->QueryDialogMgr());
    if (!mgr)
        return;
    // Looks the view resource up among this plug-in's resources in the current locale.
    RsrcSpec spec{LocaleSetting::GetLocale(), kLayonixPluginID, kViewRsrcType, rsrc, kTrue};
    fDialog.reset(mgr->CreateNewDialog(spec, IDialog::kMovableModal));
    if (!fDialog)
        return;
    IControlView* panelView = fDialog->GetDialogPanel();
    if (!panelView)
        return;
    fPanel = InterfacePtr<IPanelControlData>(panelView, IID_IPANELCONTROLDATA);
    fController = InterfacePtr<IDialogController>(panelView, IID_IDIALOGCONTROLLER);
    if (IWindow* window = fDialog->GetWindow())
        window->SetTitle(title);
}

void MTModalDialog::SetText(WidgetID id, const PMString& text) {
    if (fController)
        fController->SetTextControlData(id, text, nullptr, kTrue, kTrue);
}

void MTModalDialog::SetValue(WidgetID id, const PMReal& value) {
    if (fController)
        fController->SetTextValue(id, value, nullptr, kTrue, kTrue);
}

void MTModalDialog::SetCheck(WidgetID id, bool16 selected) {
    if (fController)
        fController->SetTriStateControlData(id, selected ? kTrue : kFalse, nullptr, kTrue, kTrue);
}

void MTModalDialog::Enable(WidgetID id, bool16 enable) {
    if (IControlView* view = fPanel ? fPanel->FindWidget(id) : nullptr)
        enable ? view->Enable(kTrue, kTrue) : view->Disable(kTrue);
}

void MTModalDialog::FillList(WidgetID id, const std::vector<PMString>& entries) {
    if (!fController)
        return;
    InterfacePtr<IStringListControlData> list(fController->QueryListControlDataInterface(id));
    if (!list)
        return;
    list->Clear(kTrue, kTrue);
    for (const PMString& e : entries) {
        PMString copy = e;
        // Marked untranslatable so the host shows the entry text exactly as given rather than
        // treating it as a translation key.
        copy.SetTranslatable(kFalse);
        list->AddString(copy, IStringListControlData::kEnd, kTrue, kTrue);
    }
}

K2Vector<PMString> MTModalDialog::FillIDNameList(WidgetID id, const PMString& idNameList) {
    if (!fController)
        return {};
    InterfacePtr<IStringListControlData> list(fController->QueryListControlDataInterface(id));
    if (!list)
        return {};
    list->Clear(kTrue, kTrue);
    // The splitter adds the names to the cleared list itself and returns every piece it split.
    return TGeneric::SplitDisplayNamesToStringList(idNameList, list);
}

void MTModalDialog::SelectIndex(WidgetID id, int32 index) {
    if (IControlView* view = fPanel ? fPanel->FindWidget(id) : nullptr) {
        InterfacePtr<IDropDownListController> dd(view, IID_IDROPDOWNLISTCONTROLLER);
        if (dd)
            dd->Select(index, kTrue, kTrue);
    }
}

bool MTModalDialog::Run(Flag flag) {
    if (!Ready())
        return false;
    // Clearing first keeps a cancel left over from an earlier dialog from being read as this
    // dialog's answer.
    if (flag == Flag::kShared)
        MTDialogController::SetStatusUserCancelled(kFalse);
    else
        MTAddConnectionDialogController::SetStatusUserCancelled(kFalse);
    fDialog->Open();
    // Blocks until the dialog closes; the cancelled status is read only after that, from the same
    // controller class whose flag was cleared.
    fDialog->WaitForDialog();
    bool16 cancelled = flag == Flag::kShared
                           ? MTDialogController::GetStatusUserCancelled()
                           : MTAddConnectionDialogController::GetStatusUserCancelled();
    return !cancelled;
}

PMString MTModalDialog::Text(WidgetID id) const {
    return fController ? fController->GetTextControlData(id) : PMString();
}

PMReal MTModalDialog::Value(WidgetID id) const {
    return fController ? fController->GetTextValue(id) : PMReal();
}

short MTModalDialog::Check(WidgetID id) const {
    // A missing controller and any state other than selected, such as unselected or mixed, both
    // give 0.
    return fController && fController->GetTriStateControlData(id) == ITriStateControlData::kSelected
               ? 1
               : 0;
}

int32 MTModalDialog::SelectedIndex(WidgetID id) const {
    if (IControlView* view = fPanel ? fPanel->FindWidget(id) : nullptr) {
        InterfacePtr<IDropDownListController> dd(view, IID_IDROPDOWNLISTCONTROLLER);
        if (dd)
            return dd->GetSelected();
    }
    // -1 when there is no panel, no widget with that ID, or the widget has no drop-down
    // controller.
    return -1;
}

/*
 * Reacts to the settings dialog's four buttons. Each click reaches Update as a true-state change
 * on that button's boolean control data, and the switch on the pressed widget runs the button's
 * action. Choosing a folder fills the cache-folder field. Add and edit open the connection dialog
 * and pass the typed address to MTSettingsButtonEvents, which changes the address list; remove
 * asks for confirmation first. AutoAttach and AutoDetach walk the same button table, so a button
 * added to it is both watched and released.
 */
#include "MTDialogObserver.h"

#include "MTDialogController.h"
#include "MTGeneralEvents.h"
#include "MTSettingsButtonEvents.h"
#include "MTUIIDs.h"
#include "TGenericWidgets.h"
#include "host/Alert.h"
#include "host/ui/Feedback.h"
#include "host/ui/Panels.h"

namespace {

// Update's switch has a case for each of these buttons.
constexpr WidgetID kButtons[] = {kMTChooseFolderButtonWidgetID, kMTAddServerButtonWidgetID,
                                 kMTRemoveServerButtonWidgetID, kMTEditServerButtonWidgetID};

PMString Translated(const char* key) {
    PMString s(key);
    s.Translate();
    return s;
}

} // namespace

void MTDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    for (WidgetID id : kButtons)
        AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
}

void MTDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    for (WidgetID id : kButtons)
        DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
}

void MTDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    CDialogObserver::Update(change, subject, protocol, changedBy);
    // Only a button's press (true state) goes further; every change, including releases and other
    // protocols, has already been passed to the base dialog observer above.
    if (protocol != IID_IBOOLEANCONTROLDATA || change != kTrueStateMessage)
        return;
    InterfacePtr<IControlView> pressed(subject, IID_ICONTROLVIEW);
    IPanelControlData* panel = DialogPanel();
    if (!pressed || !panel)
        return;
    MTGeneralEvents dialogs;
    MTSettingsButtonEvents list;
    const PMString label("0x149700kMTWebserverStringKey");
    const PMString hint = Translated("0x149700kUrlHintStringKey");
    switch (pressed->GetWidgetID()) {
    case kMTChooseFolderButtonWidgetID: {
        InterfacePtr<IApplication> app(QueryApplication());
        if (!app)
            return;
        // A new cache folder is refused while any document is open.
        if (app->GetOpenDocumentCount() > 0) {
            CAlert::ErrorAlert(PMString("0x149700kMTCloseOpenedDocuments"));
            return;
        }
        SDKFolderChooser chooser;
        chooser.SetTitle(PMString("0x149700kMTChooseFolderStringKey"));
        chooser.ShowDialog();
        if (!chooser.IsChosen())
            return;
        if (IControlView* field = panel->FindWidget(kMTCacheFolderWidgetID)) {
            InterfacePtr<ITextControlData> text(field, IID_ITEXTCONTROLDATA);
            PMString path = chooser.GetPath();
            // The path is shown as chosen, so it is marked not to be translated.
            path.SetTranslatable(kFalse);
            if (text)
                text->SetString(path, kTrue, kTrue);
        }
        break;
    }
    case kMTAddServerButtonWidgetID: {
        PMString address;
        // DoEditConnectionDialog returns true with the typed text in address when the user
        // confirms; the add dialog starts with empty text.
        if (dialogs.DoEditConnectionDialog(PMString("0x149700kMTAddStringKey"), PMString(), label,
                                           hint, &address))
            list.AddServerUrl(panel, address);
        else
            MTDialogController::SetStatusUserCancelled(kFalse);
        break;
    }
    case kMTRemoveServerButtonWidgetID: {
        int16 answer = CAlert::ModalAlert(PMString("0x149700kDeleteMessageStringKey"),
                                          PMString("OK"), PMString("Cancel"), PMString(), 2, 4);
        // 1 is the first button, OK; any other answer removes nothing.
        if (answer == 1) {
            list.RemoveServerUrl(panel);
            // The removal rebuilds the rows with no selection, so edit and remove stay disabled
            // until a row is picked again.
            InterfacePtr<IPanelControlData> owned(panel, IID_IPANELCONTROLDATA);
            TGenericWidgets::EnableControl(kMTRemoveServerButtonWidgetID, kFalse, owned);
            TGenericWidgets::EnableControl(kMTEditServerButtonWidgetID, kFalse, owned);
        }
        break;
    }
    case kMTEditServerButtonWidgetID: {
        PMString address;
        // The edit dialog starts with the selected address, or with empty text unless exactly one
        // row is selected.
        if (dialogs.DoEditConnectionDialog(PMString("0x149700kMTEditStringKey"),
                                           list.GetSelectedHost(panel), label, hint, &address))
            list.EditSelectedServerUrl(panel, address);
        else
            MTDialogController::SetStatusUserCancelled(kFalse);
        break;
    }
    default:
        break;
    }
}

CREATE_PMINTERFACE(MTDialogObserver, kMTDialogObserverImpl)

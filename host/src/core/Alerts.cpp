/*
 * Records each alert the plug-in raises in the host's alert list, keeping the message as given
 * beside its translation, instead of showing anything. ModalAlert takes its answer from the host's
 * queued modal answers and falls back to the default button.
 */
#include "host/Alert.h"
#include "host/Host.h"

using host::AlertRecord;
using host::Host;

namespace {

PMString Translated(const PMString& s) {
    PMString t(s);
    t.Translate();
    return t;
}

void Record(CAlert::AlertKind kind, const PMString& message, std::vector<PMString> buttons = {},
            int16 answer = 0) {
    Host::Get().Alerts().push_back(
        {kind, message, Translated(message), std::move(buttons), answer});
}

} // namespace

void CAlert::InformationAlert(const PMString& message) {
    Record(kInformation, message);
}
void CAlert::WarningAlert(const PMString& message) {
    Record(kWarning, message);
}
void CAlert::ErrorAlert(const PMString& message) {
    Record(kError, message);
}

int16 CAlert::ModalAlert(const PMString& message, const PMString& b1, const PMString& b2,
                         const PMString& b3, int16 defaultButton, int16) {
    std::vector<PMString> buttons;
    // Empty labels are skipped, so answers count only real buttons: with b1 "OK", b2 empty and b3
    // "Cancel", answer 2 means "Cancel".
    for (const PMString* b : {&b1, &b2, &b3})
        if (!b->IsEmpty())
            buttons.push_back(*b);
    // An alert nobody answered is recorded with answer 0 so that a script or
    // test can tell it was unexpected; the host then takes the default.
    auto answer = Host::Get().TakeModalAnswer();
    Record(kModal, message, buttons, answer.value_or(0));
    if (answer.value_or(0) == 0)
        Host::Get().NoteUnansweredModal(message);
    // An answer outside 1 to the button count, such as 3 with two buttons, returns defaultButton.
    if (answer && *answer >= 1 && *answer <= static_cast<int16>(buttons.size()))
        return *answer;
    return defaultButton;
}

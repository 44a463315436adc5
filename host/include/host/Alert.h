// Alerts shown to the user. The host records every alert; modal alerts take
// their answers from a queue the scripted user fills.
#pragma once
#include "host/PMString.h"

class CAlert {
public:
    enum AlertKind { kInformation, kWarning, kError, kModal };
    static void InformationAlert(const PMString& message);
    static void WarningAlert(const PMString& message);
    static void ErrorAlert(const PMString& message);
    // Answers the 1-based number of the button pressed.
    static int16 ModalAlert(const PMString& message, const PMString& button1,
                            const PMString& button2, const PMString& button3, int16 defaultButton,
                            int16 iconID);
};

// Button texts of the host's string table.
inline const PMString kOKString{"kOKString"};
inline const PMString kCancelString{"kCancelString"};
inline const PMString kYesString{"kYesString"};
inline const PMString kNoString{"kNoString"};
inline const PMString kNullString{};

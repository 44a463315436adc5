// The clipboard the library and extensions browsers share: the item a cut or
// copy named ("cpItemID") and the command ("cpCommand"), kept in the session
// values until a paste succeeds.
#pragma once
#include "host/PMString.h"
#include "host/Types.h"

class PanelClipboard {
public:
    // The item and the command to paste. When either is empty (nothing was
    // cut or copied since start-up or log-off) the user is warned with
    // "0x149700kLBButtonEvents38StringKey" and the answer is false: the paste
    // then sends nothing to the server.
    static bool16 ReadForPaste(PMString& sourceId, PMString& command);
    // After a paste that answered true: "cpCommand", then "cpItemID" emptied.
    static void Clear();
};

#pragma once
#include "host/Types.h"

// The handlers of the plug-in's panel menu. Stateless: made on the stack for
// each call.
class MTMenuEvents {
public:
    // The menu offers log-in, not log-off, and no server-host entry.
    void ChangeMenuToLogOn();
    void DoUseLowRes();
    void DoUseHighRes();
};

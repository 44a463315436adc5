#pragma once
#include "host/CPMUnknown.h"
#include "host/Services.h"

// Puts the session into its logged-off state at application start, makes sure
// "config.ini" exists and reads the cache folder from it; logs out at quit.
class MTStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    explicit MTStartupShutdown(IPMUnknown* boss) : CPMUnknown<IStartupShutdownService>(boss) {}
    void Startup() override;
    void Shutdown() override;
};

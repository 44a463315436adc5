// The plug-in's entry: the plug-in object and the one exported function the
// host finds it by.
#include "LayonixID.h"
#include "host/CPMUnknown.h"
#include "host/PlugIn.h"

class MyPlugIn : public PlugIn {
public:
    bool16 LoadAtStartup() override { return kTrue; }
    ~MyPlugIn() override = default;
};

static MyPlugIn gPlugIn;

extern "C" __attribute__((visibility("default"))) PlugIn* GetPlugIn() {
    return &gPlugIn;
}

// Every implementation's factory accessor, declared weak so that the table can
// name implementations whose subsystem has not been linked in.
#define LAYONIX_IMPL(id, impl, cls, persistent, subsystem)                                         \
    __attribute__((weak)) InterfaceFactory* Get##impl##_InterfaceFactory();
#include "ImplementationTable.def"

bool16 gFalse = kFalse;

// Refers to every factory so that none is dropped; does nothing at run time.
void DontDeadStrip() {
    if (gFalse) {
#define LAYONIX_IMPL(id, impl, cls, persistent, subsystem)                                         \
    if (Get##impl##_InterfaceFactory)                                                              \
        Get##impl##_InterfaceFactory();
#include "ImplementationTable.def"
    }
}

// The plug-in's entry: the plug-in object and the one exported function the
// host finds it by.
#include "InstallLinks.h"
#include "InstallMainPanel.h"
#include "InstallPanels.h"
#include "LayonixID.h"
#include "MTGeneralFunctionsLinks.h"
#include "MTSessionReport.h"
#include "host/CPMUnknown.h"
#include "host/PlugIn.h"

// Each subsystem installs its handlers into the seams of the subsystems
// below it here, in one list, before the host creates any implementation;
// the shell's own page-item helpers come first.
constexpr void (*kSubsystemInstalls[])() = {
    InstallGeneralFunctions,
    InstallLinks,
    InstallPanels,
    InstallMainPanel,
};

class MyPlugIn : public PlugIn {
public:
    bool16 LoadAtStartup() override { return kTrue; }
    bool16 Load(ISession* session) override {
        for (auto install : kSubsystemInstalls)
            install();
        host::SetSessionReport(&fSessionReport);
        return PlugIn::Load(session);
    }
    void Unload() override {
        host::SetSessionReport(nullptr);
        PlugIn::Unload();
    }
    ~MyPlugIn() override {
        if (host::GetSessionReport() == &fSessionReport)
            host::SetSessionReport(nullptr);
    }

private:
    MTSessionReport fSessionReport;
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

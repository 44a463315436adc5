#pragma once
#include "host/CPMUnknown.h"
#include "host/Services.h"

// At application start, gathers the plug-in's panels into one floating palette
// of tabs, centred and closed until the user opens one of its panels.
class MTPanelInitializer : public CPMUnknown<IInitializer> {
public:
    explicit MTPanelInitializer(IPMUnknown* boss) : CPMUnknown<IInitializer>(boss) {}
    int32 GetType() override { return 1; }
    bool16 Open(const PMLocaleId&) override { return kTrue; }
    void Close(const PMLocaleId&) override {}
    void Register(PluginID plugin, const PMLocaleId& locale) override;
    PMReal Priority() const override { return 100000.0; }
    ~MTPanelInitializer() override = default;
};

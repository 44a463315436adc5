// The two service providers of document tracking: they announce the document
// responder for the document signals and the replace responder for the place
// signal. Each holds its list of service IDs, filled at construction.
#pragma once
#include "host/Services.h"

class MTDocumentServiceProvider : public CServiceProvider {
public:
    explicit MTDocumentServiceProvider(IPMUnknown* boss);
    void GetName(PMString* name) override;
    InstancePerX GetInstantiationPolicy() override { return kInstancePerSession; }
    bool16 HasMultipleIDs() const override { return kTrue; }
};

class MTReplaceServiceProvider : public CServiceProvider {
public:
    explicit MTReplaceServiceProvider(IPMUnknown* boss);
    void GetName(PMString* name) override;
    InstancePerX GetInstantiationPolicy() override { return kInstancePerSession; }
    bool16 HasMultipleIDs() const override { return kTrue; }
};

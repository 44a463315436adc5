#pragma once
#include "IMTFacade.h"
#include "host/CPMUnknown.h"

// Reads session values from the workspace's store and writes them through
// MTChangeOptionsCmd.
class MTFacade : public CPMUnknown<IMTFacade> {
public:
    explicit MTFacade(IPMUnknown* boss) : CPMUnknown<IMTFacade>(boss) {}
    ErrorCode SetKeyValuePair(const PMString& key, const PMString& value) override;
    PMString GetValueFromKey(const PMString& key) const override;

private:
    int32 fCommandCounter = 0;
};

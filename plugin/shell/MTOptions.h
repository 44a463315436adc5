#pragma once
#include "IMTOptions.h"
#include "host/CPMUnknown.h"

#include <map>

class IPMStream;

// The session values (on the workspace) or the pairs a command applies (on a
// command boss), ordered by key.
class MTOptions : public CPMUnknown<IMTOptions> {
public:
    explicit MTOptions(IPMUnknown* boss) : CPMUnknown<IMTOptions>(boss) {}
    void AddKeyValuePair(const PMString& key, const PMString& value) override;
    PMString GetValueFromKey(const PMString& key) const override;
    PMString GetNthKey(int32 n) const override;
    int32 GetKeyValuePairCount() const override { return static_cast<int32>(fPairs.size()); }
    // Stream form: a 32-bit count, then each key and value in key order.
    void ReadWrite(IPMStream* stream, ImplementationID id);

private:
    std::map<PMString, PMString> fPairs;
};

// The persistent content-item name. Stream form: a 16-bit 1, then the name
// as a counted wide string; a reader takes whatever the first field holds.
#pragma once
#include "IMTObjectData.h"
#include "host/CPMUnknown.h"

class IPMStream;

class MTObjectDataPersist : public CPMUnknown<IMTObjectData> {
public:
    explicit MTObjectDataPersist(IPMUnknown* boss) : CPMUnknown<IMTObjectData>(boss) {}
    // An unchanged name marks nothing dirty, so it leaves the document as it was.
    void SetContentItemName(const WideString& name) override;
    const WideString& GetContentItemName() override { return fName; }
    // Reading keeps the stored name when the stream ends before the name does.
    void ReadWrite(IPMStream* stream, ImplementationID id);

private:
    WideString fName;
};

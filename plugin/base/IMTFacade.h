// The way every subsystem reads and writes session values; on the host's
// utilities boss.
#pragma once
#include "LayonixID.h"
#include "host/IPMUnknown.h"
#include "host/PMString.h"

class IMTFacade : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IMTFACADE };
    // Sets the value through a processed command; answers the command's error code.
    virtual ErrorCode SetKeyValuePair(const PMString& key, const PMString& value) = 0;
    virtual PMString GetValueFromKey(const PMString& key) const = 0;
};

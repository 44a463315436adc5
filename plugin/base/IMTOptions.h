// The session values: a string-to-string store on the session workspace.
#pragma once
#include "LayonixID.h"
#include "host/IPMUnknown.h"
#include "host/PMString.h"

class IMTOptions : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IMTOPTIONS };
    virtual void AddKeyValuePair(const PMString& key, const PMString& value) = 0;
    virtual PMString GetValueFromKey(const PMString& key) const = 0;
    virtual PMString GetNthKey(int32 n) const = 0;
    virtual int32 GetKeyValuePairCount() const = 0;
};

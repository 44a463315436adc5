// A content item's name kept with the object whose boss carries it, saved and
// loaded with that object's database.
#pragma once
#include "LayonixID.h"
#include "host/IPMUnknown.h"
#include "host/PMString.h"

class IMTObjectData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IMTOBJECTDATA };
    virtual void SetContentItemName(const WideString& name) = 0;
    // The stored name itself, good while the object lives.
    virtual const WideString& GetContentItemName() = 0;
};

// The linked-object model's object: link labels of page items and documents.
// A class without data; callers make one on their stack.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"

class MTObject {
public:
    // The value the item's keyed script labels hold under the key, as the
    // host gives it; empty when the item cannot be read or has no such label.
    PMString GetScriptTagValue(const UIDRef& item, const PMString& key) const;
};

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
    // Writes one label straight into the model (no command, no transaction);
    // an empty value clears it. Does nothing for an item that takes no labels.
    void SetScriptTagValue(const UIDRef& item, const PMString& key, const PMString& value) const;
    // The linked server item's ID ("CorvantisID"), or empty.
    PMString GetCorvantisID(const UIDRef& item) const;
    // Links the item to a server item inside one transaction of its database;
    // an empty ID clears the link.
    void SetCorvantisIDs(const UIDRef& item, const PMString& id) const;
};

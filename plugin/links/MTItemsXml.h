// The item XML batch: the attribute lists or story contents of several server
// items in one text, "<Items>", one <Item itemId="...">body</Item> per item,
// "</Items>", for SetItemsByXml and SetItemsContentByXml. Every sender builds
// it here. The item ID is escaped as an attribute value; the body is XML of
// the writer's (attribute XML or story markup) and goes in as it is.
#pragma once
#include "host/PMString.h"

#include <string>

class MTItemsXml {
public:
    MTItemsXml() : fText(u"<Items>") {}

    // Appends one item; an item without a server ID is never written (false).
    // Entries of the same ID stay apart.
    bool16 Add(const PMString& itemID, const PMString& body);
    // Items appended so far.
    int32 Count() const { return fCount; }
    // The whole batch; "<Items></Items>" when it holds no item.
    PMString GetXml() const;

private:
    std::u16string fText;
    int32 fCount = 0;
};

// The record of one page item linked to a content field: the server record's
// values, filled from the item's link labels instead of from record text.
#pragma once
#include "MTDataCollector.h"
#include "host/UID.h"

class MTDataRefItem : public MTDataCollector {
public:
    // Reads the labels "CorvantisID", "CorvantisFieldname" (ItemField),
    // "ItemReferenceID" (ItemReference), "ItemReferenceDisplayName" and
    // "RenderingID"; a label never set gives empty text.
    explicit MTDataRefItem(const UIDRef& item);
    MTDataRefItem(const MTDataRefItem&) = default;
    MTDataRefItem& operator=(const MTDataRefItem&) = default;
    ~MTDataRefItem() = default;

    UIDRef ItemRef;
    PMString RenderingID;
};

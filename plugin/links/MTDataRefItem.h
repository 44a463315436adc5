// The record of one page item linked to a content field: the server record's
// values, filled from the item's link labels instead of from record text, so
// that the document links panel shows page items like server items.
#pragma once
#include "MTDataCollector.h"
#include "host/UID.h"

class MTDataRefItem : public MTDataCollector {
public:
    // Reads the labels "CorvantisID" (the item ID; "tempID" and the item's
    // UID when it is empty), "CorvantisFieldname" (the item field, and the
    // display name), "ItemReferenceID", "ItemReferenceDisplayName" and
    // "RenderingID"; a label never set gives empty text. Without a field name
    // the display name is the page item's own name.
    explicit MTDataRefItem(const UIDRef& item);
    MTDataRefItem(const MTDataRefItem&) = default;
    MTDataRefItem& operator=(const MTDataRefItem&) = default;
    ~MTDataRefItem() = default;

    // The icon resource of a page-item kind (MTObject::GetObjectType's
    // names, without regard to case); 300 for any other.
    static int32 IconOfKind(const PMString& objectType);

    PMString RenderingID;
    PMString ObjectType;
    UIDRef ItemRef;
    int32 IconID = 300;
};

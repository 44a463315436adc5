// Layers of a document: creating, showing, locking, and finding the layer of
// an item and the spread layer a page's new items go on. Stateless.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"

class TLayerHelper {
public:
    // The layer of that name (left as it is), or a new one; kInvalidUID when
    // neither exists nor can be made.
    UID CreateLayer(const UIDRef& document, const PMString& name, bool16 visible, bool16 locked);
    void SetLayerVisible(const UIDRef& document, UID layer, bool16 visible);
    // Through the layer's own setter, without a command.
    void SetLayerLocked(const UIDRef& document, UID layer, bool16 locked);
    PMString GetLayersName(const UIDRef& item);
    // The content spread layer for the named layer (made when missing) on the
    // page's spread; the spread, or the page, when there is none.
    UIDRef GetSpreadLayerRef(const UIDRef& document, UID page, const PMString& name);
};

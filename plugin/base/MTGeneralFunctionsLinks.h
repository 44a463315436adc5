// The shell's document operations that the subsystems below it call: showing
// a page and selecting page items by their link labels, and taking a text
// frame out of its flow. The shell installs them when the plug-in loads; until
// then (or in a program that links no shell) each does nothing and a page
// look-up answers the invalid UID.
#pragma once
#include "host/K2Vector.h"
#include "host/PMString.h"
#include "host/UID.h"

class IMTGeneralFunctions {
public:
    virtual ~IMTGeneralFunctions() = default;
    // Shows the front document's page linked to the item; its UID, or the
    // invalid UID when there is no such page or no document.
    virtual UID SelectPageByItemId(const PMString&) { return kInvalidUID; }
    // Selects the front document's page items linked to any of the items
    // (an empty list only clears the selection).
    virtual void SelectPageItems(const K2Vector<PMString>*, bool16) {}
    virtual void SelectPageItemByUIDRef(const UIDList&, bool16) {}
    virtual void DisconnectTextFrames(const PMString&) {}
};

namespace MTGeneralFunctionsLinks {
// The functions stay owned by the installer and must outlive every call.
void Install(IMTGeneralFunctions* functions);
// The installed functions, or ones that do nothing.
IMTGeneralFunctions& Functions();
} // namespace MTGeneralFunctionsLinks

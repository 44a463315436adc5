// The page-item helpers (MTGeneralFunctions, in the links floor) as the
// subsystems below the links reach them; the links and everything above use
// the helpers directly. The shell installs them when the plug-in loads; until
// then (or in a program that links no shell) every call does nothing and
// answers an empty list, an invalid UID, a null reference or false. Each
// operation is the helper of the same name.
#pragma once
#include "host/IDFile.h"
#include "host/K2Vector.h"
#include "host/PMReal.h"
#include "host/PMString.h"
#include "host/UID.h"

class IDocument;

class IMTGeneralFunctions {
public:
    virtual ~IMTGeneralFunctions() = default;

    // Selection
    virtual UIDList CheckSelection() { return UIDList(); }
    virtual void DeselectAll() {}
    virtual void SelectPageItemByUIDRef(const UIDList&, bool16) {}
    virtual void SelectPageItems(const K2Vector<PMString>*, bool16) {}
    virtual UIDRef GetCvPageItemUidRef(const PMString&) { return UIDRef(nullptr, kInvalidUID); }

    // Collecting
    virtual UIDList GetGroupItems(const UIDRef&) { return UIDList(); }
    virtual UIDList GetListOfAllItems(const UIDRef&, bool16) { return UIDList(); }
    virtual UIDList GetListOfItemsOnPage(UID, const UIDRef&, bool16) { return UIDList(); }

    // Pages
    virtual UID GetActivePageUID() { return kInvalidUID; }
    virtual UID SelectPageByItemId(const PMString&) { return kInvalidUID; }

    // Filtering by link labels; found may be null.
    virtual UIDList FilterCorvantisFrames(const UIDList*, const K2Vector<PMString>*,
                                          K2Vector<PMString>*) {
        return UIDList();
    }
    virtual UIDList FilterNoneCorvantisFrames(const UIDList*) { return UIDList(); }

    // Deleting, threading, locking, relinking
    virtual void DeleteFrames(const UIDList*) {}
    virtual bool16 DeleteTextContent(const UIDRef&) { return kFalse; }
    virtual void ConnectTextFrames(const PMString&, IDocument*) {}
    virtual void DisconnectTextFrames(const PMString&) {}
    virtual bool16 SetInsertLock(const UIDRef&, bool16, bool16, PMReal) { return kFalse; }
    virtual bool16 RelinkGraphicFrame(const UIDRef&, const IDFile&) { return kFalse; }
};

namespace MTGeneralLinks {
// The helpers stay owned by the installer and must outlive every call.
void Install(IMTGeneralFunctions* functions);
// The installed helpers, or ones that do nothing.
IMTGeneralFunctions& Functions();
} // namespace MTGeneralLinks

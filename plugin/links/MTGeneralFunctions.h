// The plug-in's operations on the open documents: collecting page items,
// filtering them by their link labels, selecting items and pages, deleting
// frames and text, threading the frames of a flow, locking, relinking and
// collecting the labelled items of a document. Stateless; make one on the
// stack.
#pragma once
#include "MTDataRefItem.h"
#include "host/IDFile.h"
#include "host/K2Vector.h"
#include "host/PMString.h"
#include "host/UID.h"

class IDocument;

class MTGeneralFunctions {
public:
    // Selection
    void ActivatePointerTool();
    UIDList CheckSelection();
    void DeselectAll();
    void SelectPageItemByUIDRef(const UIDList& items, bool16 intoView);
    void SelectPageItems(const K2Vector<PMString>* ids, bool16 intoView);
    UIDRef GetCvPageItemUidRef(const PMString& id);

    // Collecting
    UIDList GetGroupItems(const UIDRef& group);
    UIDList GetListOfAllItems(const UIDRef& document, bool16 allLayers);
    UIDList GetListOfItemsOnPage(UID page, const UIDRef& document, bool16 resolveGroups);
    UIDList GetListOfItemsOnPage(UID page, const UIDRef& document) {
        return GetListOfItemsOnPage(page, document, kTrue);
    }
    // The page's items as the two-argument form lists them, and the page's
    // guides in their places in the spread's order.
    UIDList GetListOfItemsAndGuidesOnPage(UID page, const UIDRef& document);
    K2Vector<PMString> GetAllPagesOnDocument(IDocument* document);

    // The nearest item of the template in a panel's tree, the item itself
    // included; "" once the walk has passed the root.
    PMString GetParentOfMaster(PMString id, const PMString& templateName, WidgetID panel,
                               WidgetID tree);

    // Pages
    UID GetActivePageUID();
    void SelectPage(const UIDRef& document, UID page);
    UID SelectPageByItemId(const PMString& id);

    // Filtering by link labels
    UIDList FilterCorvantisFrames(const UIDList* items);
    UIDList FilterCorvantisFrames(const UIDList* items, const K2Vector<PMString>* ids);
    UIDList FilterCorvantisFrames(const UIDList* items, const K2Vector<PMString>* ids,
                                  K2Vector<PMString>* found);
    UIDList FilterNoneCorvantisFrames(const UIDList* items);
    UIDList FilterConnectedFrames(const UIDList* items, const PMString& flowName);
    int32 GetIndex(const K2Vector<PMString>& list, const PMString& entry);

    // Deleting
    void DeleteFrames(const UIDList* items);
    bool16 DeleteTextContent(const UIDRef& frame);

    // Threading, locking, relinking, linked items
    void ConnectTextFrames(const PMString& id, IDocument* document);
    void DisconnectTextFrames(const PMString& id);
    bool16 SetInsertLock(const UIDRef& item, bool16 lock, bool16 setOpacity, PMReal opacity);
    K2Vector<MTDataRefItem> RetrieveTags(IDocument* document);
    bool16 RelinkGraphicFrame(const UIDRef& frame, const IDFile& file);
};

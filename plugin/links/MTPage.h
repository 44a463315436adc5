// The page operations of the linked-object model: loading a page or a folder
// of pages from the server, a page's properties as server field values,
// saving a page back, turning unlinked page items into server items,
// duplicating, deleting, checking out and checking in. A class without data;
// callers make one on their stack. Every server call reads the connection
// values from the session first.
#pragma once
#include "MTLoadOutcome.h"
#include "host/PMReal.h"
#include "host/PMString.h"
#include "host/UID.h"

#include <utility>
#include <vector>

class IDocument;

class MTPage {
public:
    // Loading. The page's (or the folder's pages') items are replaced only
    // once the server's rendering has arrived and imported into something the
    // page builder builds; otherwise the document stays as it was. True when
    // the build made a page item; otherwise the user has been told (see
    // MTLoadOutcome) and ended, when given, receives how the load ended.
    bool16 LoadPage(PMString pageItemID, WidgetID panel, WidgetID tree,
                    MTLoadOutcome* ended = nullptr);
    // Deletes every item on the document page linked to the page item.
    void ClearPageItems(PMString pageItemID, WidgetID panel, WidgetID tree);
    bool16 LoadPagesFolder(PMString folderItemID, WidgetID panel, WidgetID tree,
                           MTLoadOutcome* ended = nullptr);
    // Clears the document pages of every page item below the folder in the
    // tree, each once, sub-folders at any depth.
    void ClearPagesItems(PMString folderItemID, WidgetID panel, WidgetID tree);

    // Page properties as the page item's fields hold them: lengths in
    // millimetres; "" for an invalid page or a document without database.
    PMString GetGuides(IDocument* document, UID page);            // horizontal ";" vertical
    PMString GetAppliedMasterPage(IDocument* document, UID page); // prefix ";" base
    PMString GetPageMargins(IDocument* document, UID page);       // left|right|top|bottom
    PMString GetPageSize(IDocument* document, UID page);          // width ";" height
    PMString GetAppliedTransition(IDocument* document, UID page); // name ";" direction ";" speed
    PMString GetPageTransitionClassIdString(ClassID transition);
    PMString GetPageTransitionDirectionString(uint32 direction);
    PMString GetPageTransitionSpeedString(uint32 speed);
    // The ten page-property fields, name and value, in the order a save
    // sends them; empty for an invalid page or a document without database.
    std::vector<std::pair<PMString, PMString>> GetPageProperties(IDocument* document, UID page);

    // New server items for the unlinked page items: one "New snippet" per
    // group, then one for the loose items; true when one was created.
    bool16 AddPageItems(PMString pageID, UIDList pageItems, int16 sendContent);
    bool16 AddSelectedPageItems(PMString pageID);

    // Sends the page back to its page item. False when a write the server
    // refused or a value that cannot be sent kept part of the page from
    // being saved; what was written stays written.
    bool16 Save(PMString pageItemID, UID page, IDocument* document, int16 attributes,
                int16 content);

    // Duplicates the item on the server, 1 to 20 copies (the name is the
    // caller's, the server names the copies).
    void Duplicate(PMString itemID, PMString name);
    void DeletePage(UID page, int16 flag);
    // Deletes the document pages of the folder's direct children.
    void DeletePagesFolder(PMString folderItemID, WidgetID panel, WidgetID tree);
    bool16 CheckOutPageItem();
    bool16 CheckInPageItem();
    // Sets the lock and opacity of every item on the page item's document
    // page; the last item's result, false without page or items.
    bool16 UnlockPageItems(PMString pageItemID, int16 lock, PMReal opacity);
};

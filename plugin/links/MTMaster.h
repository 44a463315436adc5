// Master documents: a server item holding a host document file. Loading
// downloads the file and opens it as a document of its own; saving uploads a
// cleaned copy of the front document as the master's file and sends the front
// document's colours, layers, styles, text preferences, page size and bleed
// as attribute XML; saving a document item's master can also save its pages.
// A class without data; callers make one on their stack.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"

class IDocument;

class MTMaster {
public:
    // The master of the selected tree item ("SelectedMaster",
    // "SelectedItemID"): a document item's "Reference", or the item itself.
    void Load(WidgetID panel, WidgetID tree);
    // Downloads the master and opens it; a master the server did not
    // deliver, or a file that does not open, ends with the load's failure
    // warning.
    void LoadMaster(PMString masterID, WidgetID panel, WidgetID tree);
    // Asks whether to save the selected document item's master, its pages or
    // both, and does so.
    void Save(WidgetID panel, WidgetID tree);
    // Uploads the front document, cleaned, as the master item's file (isNew
    // false) or as a new master in the folder item (isNew true); answers the
    // server's reply (the master's ID) or "". The temporary files are named
    // from the name only when it is a safe file name.
    PMString SaveMasterItem(PMString name, PMString itemID, bool isNew);
    void SaveDocumentItemSpecs(IDocument* document, PMString itemID);
    void SaveMasterDocumentSpecs(UIDRef document, PMString itemID);
    // The "<Preferences .../>" element of the document's text preferences;
    // "" when they cannot be reached.
    PMString PrintPreferences(const UIDRef& document);
    // Removes the document's XML structure, with deletePages its pages after
    // the first, and the page items of its spreads' pages.
    void CleanDocument(const UIDRef& document, int16 deletePages);
};

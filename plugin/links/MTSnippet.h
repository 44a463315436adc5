// The snippet operations of the linked-object model: loading a snippet's
// page items from the server, finding and deleting them, creating server
// items for page items, adding, saving and duplicating snippets. A class
// without data; callers make one on their stack. Every server call reads
// the connection values from the session first.
#pragma once
#include "MTLoadOutcome.h"
#include "host/PMString.h"
#include "host/UID.h"

class MTSnippet {
public:
    // Rebuilds the snippet's page items on the active page from the server's
    // rendering. A child's old frames go only once the builder has made an
    // item linked to the child; the others stay as they were. True when every
    // child was built; otherwise the user has been told (see MTLoadOutcome)
    // and ended, when given, receives how the load ended.
    bool16 Load(PMString snippetID, WidgetID panel, WidgetID tree, MTLoadOutcome* ended = nullptr);
    // The front document's page items linked to the snippet's children in
    // the tree; a warning and an empty list without a front document.
    UIDList GetListOfSnippetItems(PMString snippetID, WidgetID panel, WidgetID tree);
    void DeleteFrameOfItem(PMString snippetID, WidgetID panel, WidgetID tree);

    // Creates server items under the parent for the page items (group
    // members through their group) and links them; the number created.
    // labelled, when given, receives every page item whose "CorvantisID"
    // label was written, so that a caller can take the links back.
    int32 AddItemsToSnippet(UIDList* pageItems, PMString parentID, int16 sendContent);
    int32 AddItemsToSnippet(UIDList* pageItems, PMString parentID, int16 sendContent,
                            UIDList* labelled);
    // The layout selection into the snippet, with the user told the result.
    int32 AddSelectedPageItems(PMString snippetID);

    // A new snippet (master 0) or master snippet under "SelectedItemID"
    // after a name dialog; true when the server made it.
    bool16 AddSnippetToParent(WidgetID panel, WidgetID tree, int16 master);
    // Asks what to save and saves the snippet's page items; always 0.
    int32 Save(WidgetID panel, WidgetID tree, PMString snippetID);
    // False when the list is empty or a batch the server refused kept part
    // of the items from being saved.
    bool16 SaveSnippetItems(WidgetID panel, WidgetID tree, int16 attributes, int16 content,
                            UIDList pageItems);
    // Duplicates the snippet in the main tree, 1 to 20 copies.
    void Duplicate(PMString snippetID, WidgetID panel, WidgetID tree);
};

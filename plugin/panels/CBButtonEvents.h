// The content browser's operations: its tree of content items, the fields
// tree of the selected item's template, and a field inserted into the text
// as a text variable. Stateless; every operation is static.
#pragma once
#include "host/PMString.h"

class IDocument;

class CBButtonEvents {
public:
    // The whole tree for an empty ID or the root's, else the one item; then
    // the fields tree follows the tree's selection.
    static void RefreshProjectContext(PMString itemId);
    // The fields of the content item's template; emptied for an item that is
    // not a content item.
    static void RefreshFieldsContext(PMString itemId);
    // The field selected in the fields tree, as the variable "FN:" + name.
    static void CreateVar();
    // Creates the custom text variable in the document (first, whatever
    // follows), then inserts it at the text selection; true when inserted.
    static bool16 InsertTextVar(const WideString& name, const WideString& text,
                                IDocument* document);
};

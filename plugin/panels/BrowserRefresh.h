// The refresh that the browsers' trees of server items share.
#pragma once
#include "host/PMString.h"
#include "host/Types.h"

// What a refresh did.
enum class BrowserRefresh {
    kNoTree,    // the panel, its tree or a part of it is missing: nothing done
    kLoggedOff, // nobody logged in: the tree emptied
    kRebuilt,   // the whole tree, from the root the server names
    kRefreshed, // the item's node, its children to be loaded again
    kRemoved,   // the server has no such item: its node gone, the parent selected
    kKept,      // the existence check failed: the node stays as it was
};

// Refreshes a browser's tree: the whole tree when itemId is empty or the
// root's own ID (root from GetLibrariesSettingsItemId(rootType), model
// rebuilt with the caller code), else the one item. Only the server's
// answer removes a node; a failed call is no answer, so the node stays.
BrowserRefresh RefreshBrowserTree(WidgetID panel, WidgetID tree, const PMString& itemId,
                                  int32 rootType, int32 caller);

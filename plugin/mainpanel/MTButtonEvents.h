// The main panel's handlers. These two keep its project tree up to date:
// a refresh rebuilds the tree or one item's subtree from the server and
// opens it down to the pages.
#pragma once
#include "host/PMString.h"
#include "host/Types.h"

class MTButtonEvents {
public:
    // An empty ID or the root's rebuilds the whole tree from "ProjectItemID";
    // another item is refreshed when the server still has it, else removed.
    static void RefreshProjectContext(PMString itemId);
    // Opens the tree below the item down to the items of the template, which
    // stay closed with two levels below them loaded. False when the panel, the
    // tree or its interfaces are missing.
    static bool16 ExpandTreeItems(WidgetID panel, WidgetID tree, PMString itemId,
                                  PMString templateName);
};

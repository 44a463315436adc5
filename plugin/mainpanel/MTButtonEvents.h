// The main panel's handlers. Every one reads the acting item from the
// session values the button observer wrote ("SelectedMaster",
// "SelectedItemID"); those that take a widget pair serve the library
// browser's buttons too. Stateless: plain static calls on the host's main
// thread.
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

    // Moves the selected item one place (up non-zero: up, else down) or to the
    // first or last place among its siblings, then rebuilds the main tree.
    static void MoveSelectedItem(int16 up, WidgetID panel, WidgetID tree);
    static void MoveSelectedItemFirst(int16 first, WidgetID panel, WidgetID tree);

    // Makes the item's node exist by expanding its ancestors as the server
    // names them; true when its parent's node was found or built and opened.
    static bool16 ExpandParentItem(PMString itemId, WidgetID panel, WidgetID tree);
    // Expands, selects and scrolls to the item in the panel's tree.
    static void FindItem(PMString itemId, WidgetID panel, WidgetID tree);
    // Finds, in the main tree, the first selected layout frame that is linked
    // to an item the server has.
    static void SelectFrameInTree();
    // Shows the content item the selected item is assigned to in the content browser.
    static void FindAssignedItem();
};

// Duplicating a server item from a panel: whether to copy its sub-items, how
// many copies, the call, and the refresh of its parent in the main tree.
#pragma once
#include "host/PMReal.h"
#include "host/PMString.h"

class MTDuplicate {
public:
    // The number of copies the number dialog's answer asks for: the answer
    // in single precision truncated towards zero, when that is 1 to 20;
    // otherwise 0, and nothing is to be duplicated (a cancelled dialog
    // answers -1).
    static int32 Copies(PMReal answer);
    // Asks about the sub-items (when the item has children in the tree) and
    // the number of copies, duplicates and refreshes the item's parent (as
    // the tree gives it) in the main tree. Does nothing when the user
    // cancels either question or the count is refused.
    static void Run(const PMString& itemID, WidgetID panel, WidgetID tree);
};

// The library browser's own actions: the tree refresh, new folders, the
// paste and the moves among siblings. Loading, saving, adding and deleting
// are the main panel's handlers given the library's widget pair. Stateless:
// every operation reads the session values the button observer wrote and
// blocks on its server calls.
#pragma once
#include "host/PMString.h"
#include "host/Types.h"

class LBButtonEvents {
public:
    // An empty ID or the root's rebuilds the whole tree from the library root
    // the server names; another item is refreshed while the server still has
    // it, else removed with its parent selected. Nobody logged in: emptied.
    static void RefreshProjectContext(PMString itemId);
    // A folder of the selected folder's own kind inside it, after the name
    // dialog; only the library's typed folders take one.
    static void AddLibraryFolder();
    // Pastes the clipboard's item into the selected item as the clipboard's
    // command says; true unless the server pasted nothing (code 0) or the
    // paste was refused before it was sent.
    static bool16 ProcessCopyPasteCommand();
    // Up non-zero: one place up, else down.
    static void MoveSelectedItem(int16 up);
    // First non-zero: to the first place among its siblings, else the last.
    static void MoveSelectedItemFirst(int16 first);
};

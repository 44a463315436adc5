// The workbox's buttons: open the selected item's project in the main panel,
// run a workflow command with a comment. Stateless.
#pragma once
#include "host/PMString.h"
#include "host/Types.h"

class WBButtonEvents {
public:
    // Opens the project of the workbox's selected item in the main panel and
    // selects the item there. Without a selection or when the server names no
    // project, nothing changes.
    static void OpenProjectAndSelectItem();
    // Runs the chosen workflow command on "SelectedItemID" after the comment dialog.
    static void AcceptWfCommand();
    // The comment dialog; true when confirmed, with the comment in out.
    static bool16 DoCommentDialog(PMString title, PMString text, PMString label, PMString* out);
};

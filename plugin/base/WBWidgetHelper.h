// The workbox's buttons, workflow texts and command list, and the text
// setter other panels use too. Stateless. The text setter lives in the floor
// library, so that the subsystems below the workbox (the page check-out's
// owner line) reach it; the workflow operations live with the workbox.
#pragma once
#include "host/PMString.h"
#include "host/Types.h"

class WBWidgetHelper {
public:
    // Sets the buttons for the selected item's template name (empty: nothing
    // selected) and shows or clears the workflow texts.
    static void EnableControlsOfMaster(PMString templateName);
    // Fetches and shows the workflow of "SelectedItemID".
    static void LoadWorkflowTexts();
    // Fills the command drop-down from "ID|name|ID|name..."; an empty or
    // "null" list disables the commands and empties the five texts.
    static void LoadWorkflowCommands(PMString commands);
    // Sets a text widget of a panel ("null" shows nothing); nothing when the
    // panel or widget is missing.
    static void SetDisplayString(PMString text, uint32 widget, uint32 panel);

    // The nine fields of a workflow info reply; false when its first "|" is
    // missing or leads. Missing trailing fields read as empty.
    struct WorkflowInfo {
        PMString fields[9];
    };
    static bool ParseWorkflowInfo(const PMString& reply, WorkflowInfo& out);
};

// The document links panel's buttons: its load button follows the selected
// node's kind and the log-in. Stateless.
#pragma once
#include "host/PMString.h"

class RVWidgetHelper {
public:
    // The load button for the tree's selected node; off when none is selected.
    static void EnableControlsOfSelectedItem();
    // The load button is on exactly when somebody is logged in and the kind
    // (a group's "Content", a page item's kind) is not empty.
    static void EnableControlsOfMaster(PMString kind);
};

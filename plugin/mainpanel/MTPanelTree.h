// A panel's tree as the main panel's handlers reach it, with the selection
// the handlers work on. Any part may be null.
#pragma once
#include "PanelTree.h"
#include "TCorvantis.h"

struct MTPanelTree : PanelTree {
    static MTPanelTree Find(WidgetID panel, WidgetID tree) {
        return {PanelTree::Find(panel, tree)};
    }
    // Selects the item's node alone, with notification and scrolled into view.
    void SelectOnly(const PMString& id) const;
    // The item's node is the one selected node.
    bool IsOnlySelected(const PMString& id) const;
    // The item ID of the first selected node when the model knows it; "" else.
    PMString FirstSelected() const;
};

// The session's connection values applied to the facade, as every handler
// does before its first server call.
TCorvantis* MTFacade();
PMString MTSessionValue(const char* key);
void MTSetSessionValue(const char* key, const PMString& value);
// Template names are compared without regard to case.
bool SameTemplate(const PMString& a, const char* b);

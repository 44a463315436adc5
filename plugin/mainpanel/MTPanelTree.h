// A panel's tree as the main panel's handlers reach it: the model, the tree
// view's manager and controller on the tree widget, found by the widget pair
// through the application's panel manager. Any part may be null.
#pragma once
#include "IProjectTVDataModel.h"
#include "TCorvantis.h"
#include "host/ui/TreeView.h"

struct MTPanelTree {
    InterfacePtr<IProjectTVDataModel> model;
    InterfacePtr<ITreeViewMgr> mgr;
    InterfacePtr<ITreeViewController> controller;

    static MTPanelTree Find(WidgetID panel, WidgetID tree);
    bool Complete() const { return model && mgr && controller; }
    // Selects the item's node alone, with notification and scrolled into view.
    void SelectOnly(const PMString& id) const;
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

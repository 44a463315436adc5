// A panel's tree as its handlers reach it: the model, the tree view's manager
// and controller on the tree widget, found by the widget pair through the
// application's panel manager (the tree at any depth), looked up anew on
// every call. Any part may be null when the panel was never opened.
#pragma once
#include "IProjectTVDataModel.h"
#include "host/ui/TreeView.h"

struct PanelTree {
    InterfacePtr<IProjectTVDataModel> model;
    InterfacePtr<ITreeViewMgr> mgr;
    InterfacePtr<ITreeViewController> controller;

    static PanelTree Find(WidgetID panel, WidgetID tree);
    bool Complete() const { return model && mgr && controller; }
    // The view drops its rows and shows the model from its root again.
    void Reroot() const;
};

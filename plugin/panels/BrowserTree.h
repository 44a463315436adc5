// A browser panel's tree as the panel's handlers reach it: the model, the
// tree view's manager and controller on the tree widget, found anew by the
// widget pair through the application's panel manager (any part may be
// null). And the refresh that the browsers' trees of server items share.
#pragma once
#include "IProjectTVDataModel.h"
#include "host/ui/TreeView.h"

struct BrowserTree {
    InterfacePtr<IProjectTVDataModel> model;
    InterfacePtr<ITreeViewMgr> mgr;
    InterfacePtr<ITreeViewController> controller;

    static BrowserTree Find(WidgetID panel, WidgetID tree);
    bool Complete() const { return model && mgr && controller; }
    // The server ID of the first selected node; "" when nothing is selected
    // or the node is not a server item's.
    PMString FirstSelected() const;
    // Selects the item's node alone, with notification, scrolled into view.
    void SelectOnly(const PMString& itemId) const;
};

// What a refresh did.
enum class BrowserRefresh {
    kNoTree,    // the panel, its tree or a part of it is missing: nothing done
    kLoggedOff, // nobody logged in: the tree emptied
    kRebuilt,   // the whole tree, from the root the server names
    kRefreshed, // the item's node, its children to be loaded again
    kRemoved,   // the server has no such item: its node gone, the parent selected
    kKept,      // the existence check failed: the node stays as it was
};

// Refreshes a browser's tree: the whole tree when itemId is empty or the
// root's own ID (root from GetLibrariesSettingsItemId(rootType), model
// rebuilt with the caller code), else the one item. Only the server's
// answer removes a node; a failed call is no answer, so the node stays.
BrowserRefresh RefreshBrowserTree(WidgetID panel, WidgetID tree, const PMString& itemId,
                                  int32 rootType, int32 caller);

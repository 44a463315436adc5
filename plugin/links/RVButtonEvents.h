// The document links panel's actions: rebuilding its tree for a document,
// selecting the node of the layout's selected page item, and reloading the
// content of a node's page items from the server. A class without data;
// callers make one on their stack.
#pragma once
#include "host/IPMUnknown.h"
#include "host/PMString.h"
#include "host/UID.h"

class IDocument;
class ITreeViewMgr;
class RVDataNode;

class RVButtonEvents {
public:
    // Rebuilds the tree for the document; a null document empties it.
    void RefreshProjectContext(IDocument* document);
    // Selects the node of the first selected page item, when the tree has one.
    void SelectFrameInTree();
    // Reloads the content of the page items of the node (a group: all of
    // its items). Items whose content item or field is gone, or whose image
    // cannot be had, keep what they show and get the missing icon; one
    // warning tells how many.
    void LoadItem(PMString itemID);
    // The found (true) or missing (false) icon of the node's kind; its row is
    // drawn again.
    void SetIcon(RVDataNode* node, InterfacePtr<ITreeViewMgr> treeViewMgr, int16 flag);
};

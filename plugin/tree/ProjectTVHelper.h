// The one way the rest of the plug-in reads and changes a panel's tree of
// server items: every operation names the tree by its widget pair (the
// panel's widget ID and the tree's) and finds it anew. A missing panel, tree
// or interface, or an item the tree does not hold, gives the operation's
// failure value ("", 0, false, null or nothing done).
#pragma once
#include "ProjectTVDataNode.h"
#include "ProjectTreeIDs.h"
#include "host/K2Vector.h"
#include "host/PMString.h"

class ProjectTVHelper {
public:
    static bool16 IsEmpty(WidgetID panel, WidgetID tree);
    static void ClearTree(WidgetID panel, WidgetID tree);
    static void UpdateNode(const PMString& itemID, WidgetID panel, WidgetID tree);
    static void RemoveNode(const PMString& itemID, WidgetID panel, WidgetID tree);
    static PMString GetParentID(const PMString& itemID, WidgetID panel, WidgetID tree);
    static PMString QueryParentByTemplateName(const PMString& itemID, const PMString& templateName,
                                              WidgetID panel, WidgetID tree);
    // A node the tree's model owns, good until the node leaves the model.
    static ProjectTVDataNode* GetDataNode(const PMString& itemID, WidgetID panel, WidgetID tree);
    static PMString GetDeleteMessage(const PMString& itemID, WidgetID panel, WidgetID tree);
    static PMString GetItemsName(const PMString& itemID, WidgetID panel, WidgetID tree);
    static PMString GetItemsDisplayName(const PMString& itemID, WidgetID panel, WidgetID tree);
    static PMString GetItemsMasterName(const PMString& itemID, WidgetID panel, WidgetID tree);
    static PMString GetItemsIcon(const PMString& itemID, WidgetID panel, WidgetID tree);
    static PMString GetToolTip(const PMString& itemID, WidgetID panel, WidgetID tree);
    // Every bit of the mask is set in the item's privilege mask.
    static bool16 CheckPrivelege(const PMString& itemID, Privelege mask, WidgetID panel,
                                 WidgetID tree);
    static bool16 CheckPrivelege(const PMString& itemID, int32 mask, WidgetID panel, WidgetID tree);
    // Every loaded node of the template, wherever it is (rootID is not consulted).
    static K2Vector<PMString> GetDescendantOfTemplate(const PMString& rootID,
                                                      const PMString& templateName, WidgetID panel,
                                                      WidgetID tree);
    static bool16 HasDescendantOfTemplate(const PMString& itemID, const PMString& templateName,
                                          WidgetID panel, WidgetID tree);
    static int32 GetChildCount(const PMString& itemID, WidgetID panel, WidgetID tree);
    // "" for any n outside 0 .. GetChildCount - 1.
    static PMString GetNthChildID(const PMString& itemID, int32 n, WidgetID panel, WidgetID tree);
    static PMString GetRootNode(WidgetID panel, WidgetID tree);
    // The root item of the main panel's tree.
    static PMString GetRootID();
    static PMString GetSelectedTreeItemId(WidgetID panel, WidgetID tree);
};

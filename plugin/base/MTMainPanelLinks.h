// The main panel's handlers as the browser panels below it reach them: the
// library browser's paste and the drops take snapshots, the workbox and the
// browsers find, refresh and open items in the main tree. The main panel
// installs them when the plug-in loads; until then (or in a program that
// links no main panel) every call does nothing and answers false.
#pragma once
#include "host/PMString.h"
#include "host/Types.h"

#include <functional>

struct MTMainPanelHandlers {
    // MTButtonEvents::CreateSnapshot(panel, tree, parentFolderId, wholeDocument, targetItemId)
    std::function<bool16(WidgetID, WidgetID, const PMString&, int16, const PMString&)>
        createSnapshot;
    // MTButtonEvents::FindItem(itemId, panel, tree)
    std::function<void(const PMString&, WidgetID, WidgetID)> findItem;
    // MTButtonEvents::RefreshProjectContext(itemId)
    std::function<void(const PMString&)> refreshProjectContext;
    // MTButtonEvents::ExpandTreeItems(panel, tree, itemId, templateName)
    std::function<bool16(WidgetID, WidgetID, const PMString&, const PMString&)> expandTreeItems;
};

namespace MTMainPanelLinks {
void Install(MTMainPanelHandlers handlers);
bool16 CreateSnapshot(WidgetID panel, WidgetID tree, const PMString& parentFolderId,
                      int16 wholeDocument, const PMString& targetItemId);
void FindItem(const PMString& itemId, WidgetID panel, WidgetID tree);
void RefreshProjectContext(const PMString& itemId);
bool16 ExpandTreeItems(WidgetID panel, WidgetID tree, const PMString& itemId,
                       const PMString& templateName);
} // namespace MTMainPanelLinks

/*
 * Keeps one set of main-panel handlers in a function-local struct and forwards each call to its
 * handler, answering false or doing nothing when that handler is empty.
 */
#include "MTMainPanelLinks.h"

namespace {

MTMainPanelHandlers& Installed() {
    static MTMainPanelHandlers handlers;
    return handlers;
}

} // namespace

namespace MTMainPanelLinks {

void Install(MTMainPanelHandlers handlers) {
    // Replaces every handler at once, so any handler left empty in the new set clears the one
    // installed before.
    Installed() = std::move(handlers);
}

bool16 CreateSnapshot(WidgetID panel, WidgetID tree, const PMString& parentFolderId,
                      int16 wholeDocument, const PMString& targetItemId) {
    auto& h = Installed();
    return h.createSnapshot
               ? h.createSnapshot(panel, tree, parentFolderId, wholeDocument, targetItemId)
               : kFalse;
}

void FindItem(const PMString& itemId, WidgetID panel, WidgetID tree) {
    // An empty std::function tests false, so a handler that was never installed is never invoked.
    if (auto& f = Installed().findItem)
        f(itemId, panel, tree);
}

void RefreshProjectContext(const PMString& itemId) {
    if (auto& f = Installed().refreshProjectContext)
        f(itemId);
}

bool16 ExpandTreeItems(WidgetID panel, WidgetID tree, const PMString& itemId,
                       const PMString& templateName) {
    auto& f = Installed().expandTreeItems;
    return f ? f(panel, tree, itemId, templateName) : kFalse;
}

} // namespace MTMainPanelLinks

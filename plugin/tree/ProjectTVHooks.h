// Where the document links panel's tree joins the handlers of the server-item
// trees: its nodes are the links subsystem's own, so that subsystem installs
// what a selection or a double click in its tree does. Without them such
// events do nothing.
#pragma once
#include "IProjectTVDataModel.h"

#include <functional>

namespace ProjectTVHooks {
// A selection of the item in the document links tree (its model given).
using LinksSelection = std::function<void(IProjectTVDataModel* model, const PMString& itemID)>;
// A double click on the item's row in the document links tree.
using LinksDoubleClick = std::function<void(const PMString& itemID)>;

void SetLinksSelection(LinksSelection fn);
void SetLinksDoubleClick(LinksDoubleClick fn);
const LinksSelection& GetLinksSelection();
const LinksDoubleClick& GetLinksDoubleClick();
} // namespace ProjectTVHooks

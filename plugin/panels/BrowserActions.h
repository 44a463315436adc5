// The steps the browser panels' handlers share: the rights checks with their
// alerts and the moves among siblings.
#pragma once
#include "TCorvantis.h"

#include <functional>

namespace BrowserActions {

// The privilege ("create", "write", "delete") granted on the item; a refusal
// (a failed call included) shows "0x149700kNoPermissionStringKey".
bool Granted(TCorvantis* facade, const PMString& itemId, const char* privilege);
// The item can be edited now; else "0x149700kItemCantBeEdited".
bool Editable(TCorvantis* facade, const PMString& itemId);

// Moves "SelectedItemID" with the move call after "write" and the editability
// check; only the exact reply "SUCCESS" counts as done, and then the item's
// parent in the panel's tree is refreshed; any other reply is
// "0x149700kMoveSelectedItemFailedStringKey".
void MoveSelectedItem(PMString (TCorvantis::*move)(const PMString&), WidgetID panel, WidgetID tree,
                      const std::function<void(const PMString&)>& refresh);

} // namespace BrowserActions

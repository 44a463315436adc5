/*
 * Sets one item's opacity through the host command on a one-item list; an item with no model
 * database is skipped.
 */
#include "TFunctions.h"

#include "host/model/Commands.h"

void TFunctions::SetOpacity(const UIDRef& item, PMReal opacity) {
    if (!host::model::ModelDB(item))
        return;
    UIDList list(item.GetDataBase());
    list.Append(item.GetUID());
    host::model::cmd::SetOpacity(list, opacity.Value());
}

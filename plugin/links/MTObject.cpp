/*
 * Reads and writes keyed script labels of model objects. Each accessor first goes through
 * LabelDatabase, so an item without a database, or one its database does not hold, reads as an
 * empty string and takes no write. The link ID is the same label under one fixed key, and only
 * SetCorvantisIDs brackets its write in a transaction.
 */
#include "MTObject.h"

#include "host/model/Commands.h"
#include "host/model/Database.h"

namespace {

const char* const kCorvantisIDKey = "CorvantisID";

// The model database of an item that carries script labels, or null.
host::model::Database* LabelDatabase(const UIDRef& item) {
    if (!item.GetDataBase())
        return nullptr;
    host::model::Database* db = host::model::ModelDB(item);
    // Checking the UID here is what lets GetScriptTagValue use FindObject's result without a null
    // test of its own.
    if (!db || !db->Find(item.GetUID()))
        return nullptr;
    return db;
}

} // namespace

PMString MTObject::GetScriptTagValue(const UIDRef& item, const PMString& key) const {
    if (!LabelDatabase(item))
        return PMString();
    PMString value = host::model::FindObject(item)->GetLabel(key);
    value.SetTranslatable(kFalse);
    return value;
}

void MTObject::SetScriptTagValue(const UIDRef& item, const PMString& key,
                                 const PMString& value) const {
    if (host::model::Database* db = LabelDatabase(item))
        host::model::direct::SetLabel(*db, item.GetUID(), key, value);
}

PMString MTObject::GetCorvantisID(const UIDRef& item) const {
    return GetScriptTagValue(item, PMString(kCorvantisIDKey));
}

void MTObject::SetCorvantisIDs(const UIDRef& item, const PMString& id) const {
    host::model::Database* db = LabelDatabase(item);
    if (!db)
        return;
    db->BeginTransaction();
    host::model::direct::SetLabel(*db, item.GetUID(), PMString(kCorvantisIDKey), id);
    db->EndTransaction();
}

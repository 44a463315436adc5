// What the engine's operations share to reach the document model.
#pragma once
#include "host/UID.h"
#include "host/model/Database.h"

namespace engine {

// The model database when the reference names a document itself (its root);
// null for anything else, so operations that need a document's workspace
// stop there.
host::model::Database* DocumentDB(const UIDRef& document);

// The object the reference names, or null.
host::model::Object* ObjectOf(const UIDRef& ref);

// Begins a database transaction and ends it on every path.
class Transaction {
public:
    explicit Transaction(host::model::Database& db) : fDB(db) { fDB.BeginTransaction(); }
    ~Transaction() { fDB.EndTransaction(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    host::model::Database& fDB;
};

} // namespace engine

/*
 * Looks up the host model database behind a reference: DocumentDB accepts only a document's root
 * object of document kind, and ObjectOf accepts any object in the database.
 */
#include "EngineSupport.h"

namespace engine {

using namespace host::model;

Database* DocumentDB(const UIDRef& document) {
    Database* db = ModelDB(document);
    if (!db || document.GetUID() != db->RootUID() || db->Root().kind != Kind::kDocument)
        return nullptr;
    return db;
}

Object* ObjectOf(const UIDRef& ref) {
    Database* db = ModelDB(ref);
    return db ? db->Find(ref.GetUID()) : nullptr;
}

} // namespace engine

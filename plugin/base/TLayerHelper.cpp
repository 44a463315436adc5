/*
 * Creates, finds and changes document layers in the host's model. Operations on a document first
 * check that the reference names the root object of a document database. The setters compare the
 * stored attribute with the request and issue a change only when the two differ.
 */
#include "TLayerHelper.h"

#include "host/model/Commands.h"

using namespace host::model;

namespace {
Database* DocumentDB(const UIDRef& document) {
    Database* db = ModelDB(document);
    // Only a root object of kind document passes; any other UID in the same database gives null.
    return db && document.GetUID() == db->RootUID() && db->Root().kind == Kind::kDocument ? db
                                                                                          : nullptr;
}
const Object* Layer(Database* db, UID layer) {
    const Object* o = db ? db->Find(layer) : nullptr;
    return o && o->kind == Kind::kDocumentLayer ? o : nullptr;
}
} // namespace

UID TLayerHelper::CreateLayer(const UIDRef& document, const PMString& name, bool16 visible,
                              bool16 locked) {
    Database* db = DocumentDB(document);
    if (!db)
        return kInvalidUID;
    // An existing layer of that name is returned as it is, so its visibility and lock stay
    // unchanged.
    if (UID found = FindLayer(*db, name); found != kInvalidUID)
        return found;
    return cmd::NewLayer(*db, name, visible != 0, locked != 0);
}

void TLayerHelper::SetLayerVisible(const UIDRef& document, UID layer, bool16 visible) {
    Database* db = DocumentDB(document);
    const Object* l = Layer(db, layer);
    // An absent attribute reads as visible, so setting visible on such a layer issues no command.
    if (!l || l->attrs.GetOr<bool>(prop::kLayerVisible, true) == (visible != 0))
        return;
    UIDList one(db);
    one.Append(layer);
    cmd::ShowLayers(one, visible != 0);
}

void TLayerHelper::SetLayerLocked(const UIDRef& document, UID layer, bool16 locked) {
    Database* db = DocumentDB(document);
    const Object* l = Layer(db, layer);
    if (!l || l->attrs.GetOr<bool>(prop::kLayerLocked, false) == (locked != 0))
        return;
    direct::SetLayerLocked(*db, layer, locked != 0);
}

PMString TLayerHelper::GetLayersName(const UIDRef& item) {
    // Any database will do here, not only a document's.
    Database* db = ModelDB(item);
    if (!db)
        return PMString();
    const Object* l = Layer(db, LayerOf(*db, item.GetUID()));
    return l ? l->name : PMString();
}

UIDRef TLayerHelper::GetSpreadLayerRef(const UIDRef& document, UID page, const PMString& name) {
    // Starts as the page itself, which is the answer for an unknown UID or for an object that is
    // not a page.
    UIDRef result(document.GetDataBase(), page);
    Database* db = DocumentDB(document);
    const Object* p = db ? db->Find(page) : nullptr;
    if (!p || p->kind != Kind::kPage)
        return result;
    UID spread = p->parent;
    result = UIDRef(db, spread);
    UID layer = FindLayer(*db, name);
    if (layer == kInvalidUID)
        layer = CreateLayer(document, name, kTrue, kFalse);
    // When no layer could be found or made, the spread is answered.
    if (layer == kInvalidUID)
        return result;
    if (UID sl = SpreadLayerFor(*db, spread, layer, false); sl != kInvalidUID)
        result = UIDRef(db, sl);
    return result;
}

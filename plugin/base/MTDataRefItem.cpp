/*
 * Fills the inherited record values from labels on the page item, marked untranslatable. When the
 * item's object can't be found, every value stays empty.
 */
#include "MTDataRefItem.h"

#include "host/model/Database.h"

namespace {
PMString Label(const host::model::Object* o, const char* key) {
    PMString v = o ? o->GetLabel(key) : PMString();
    v.SetTranslatable(kFalse);
    return v;
}
} // namespace

MTDataRefItem::MTDataRefItem(const UIDRef& item) : ItemRef(item) {
    const host::model::Object* o = host::model::FindObject(item);
    CorvantisID = Label(o, "CorvantisID");
    ItemField = Label(o, "CorvantisFieldname");
    ItemReference = Label(o, "ItemReferenceID");
    ItemReferenceDisplayName = Label(o, "ItemReferenceDisplayName");
    RenderingID = Label(o, "RenderingID");
}

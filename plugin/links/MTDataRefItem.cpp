/*
 * Fills a linked page item's record from its model object. The kind and that kind's icon are
 * always set. The labels are read only when the item has a database and an object in the model.
 */
#include "MTDataRefItem.h"

#include "MTObject.h"
#include "host/model/Database.h"

namespace {

// A label's value, marked as not to be translated; empty text when there is no object.
PMString Label(const host::model::Object* o, const char* key) {
    PMString v = o ? o->GetLabel(key) : PMString();
    v.SetTranslatable(kFalse);
    return v;
}

struct KindIcon {
    const char* kind;
    int32 icon;
};
constexpr KindIcon kKindIcons[] = {
    {"P_ImageFrame", 312}, {"P_EmptyImageFrame", 312},
    {"P_TextFrame", 313},  {"P_Rectangle", 310},
    {"P_Ellipse", 308},    {"P_Line", 309},
    {"P_Polygon", 324},    {"P_Path", 317},
};
constexpr int32 kOtherIcon = 300;

} // namespace

// A linear search of the kind table that ignores case, so "p_textframe" matches "P_TextFrame".
int32 MTDataRefItem::IconOfKind(const PMString& objectType) {
    for (const KindIcon& k : kKindIcons)
        if (objectType.Compare(kFalse, PMString(k.kind)) == 0)
            return k.icon;
    return kOtherIcon;
}

MTDataRefItem::MTDataRefItem(const UIDRef& item) : ItemRef(item) {
    const MTObject object;
    ObjectType = object.GetObjectType(item);
    IconID = IconOfKind(ObjectType);
    const host::model::Object* o = item.GetDataBase() ? host::model::FindObject(item) : nullptr;
    if (o) {
        CorvantisID = Label(o, "CorvantisID");
        if (CorvantisID.IsEmpty()) {
            // An item without an ID still gets one that is unique in its database: UID 42 gives
            // "tempID42".
            CorvantisID = PMString("tempID");
            CorvantisID.AppendNumber(static_cast<int32>(item.GetUID().Get()));
            CorvantisID.SetTranslatable(kFalse);
        }
        ItemField = Label(o, "CorvantisFieldname");
        RenderingID = Label(o, "RenderingID");
        ItemReference = Label(o, "ItemReferenceID");
        ItemReferenceDisplayName = Label(o, "ItemReferenceDisplayName");
        DisplayName = ItemField;
        if (DisplayName.IsEmpty()) {
            DisplayName = o->name;
            DisplayName.SetTranslatable(kFalse);
        }
    }
}

#include "MTObject.h"

#include "host/model/Database.h"

PMString MTObject::GetScriptTagValue(const UIDRef& item, const PMString& key) const {
    const host::model::Object* o = host::model::FindObject(item);
    if (!o)
        return PMString();
    PMString value = o->GetLabel(key);
    value.SetTranslatable(kFalse);
    return value;
}

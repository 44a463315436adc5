// TFunctions: link labels.
#include "EngineSupport.h"
#include "TFunctions.h"

#include "host/Subject.h"
#include "host/model/Commands.h"

using namespace host::model;

namespace {

// The script-label protocol observers of page items listen on.
constexpr PMIID kScriptLabelProtocol = 0x7703;

// Objects that carry script labels (a frame's placed content is a page item
// of its own).
bool HasScriptLabels(const Object& o) {
    return o.kind == Kind::kDocument || o.kind == Kind::kSpread || o.kind == Kind::kMasterSpread ||
           o.kind == Kind::kPage || o.kind == Kind::kImage || IsPageItemKind(o.kind);
}

} // namespace

void TFunctions::SetFrameLabel(const UIDRef& object, const PMString& value, const PMString& key) {
    Database* db = ModelDB(object);
    const Object* o = db ? db->Find(object.GetUID()) : nullptr;
    if (!o || !HasScriptLabels(*o))
        return;
    {
        engine::Transaction transaction(*db);
        direct::SetLabel(*db, object.GetUID(), key, value);
    }
    InterfacePtr<ISubject> subject(
        static_cast<ISubject*>(db->Instantiate(object.GetUID(), IID_ISUBJECT)));
    if (subject)
        subject->ModelChange(0, kScriptLabelProtocol, nullptr);
}

PMString TFunctions::GetFrameLabel(const UIDRef& object, const PMString& key) {
    Database* db = ModelDB(object);
    const Object* o = db ? db->Find(object.GetUID()) : nullptr;
    if (!o || !HasScriptLabels(*o))
        return PMString();
    engine::Transaction transaction(*db);
    return o->GetLabel(key);
}

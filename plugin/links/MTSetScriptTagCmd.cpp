#include "MTSetScriptTagCmd.h"

#include "IMTOptions.h"
#include "LayonixID.h"
#include "MTObject.h"
#include "host/Subject.h"
#include "host/model/Database.h"

CREATE_PMINTERFACE(MTSetScriptTagCmd, kMTSetScriptTagCmdImpl)

namespace {

// The protocol observers of page-item labels attach to.
constexpr PMIID kScriptLabelProtocol = 0x7703;

bool TakesLabels(const UIDRef& item) {
    host::model::Database* db = host::model::ModelDB(item);
    return item.GetDataBase() && db && db->Find(item.GetUID());
}

} // namespace

MTSetScriptTagCmd::MTSetScriptTagCmd(IPMUnknown* boss) : Command(boss) {
    SetUndoability(kRegularUndo);
}

void MTSetScriptTagCmd::Do() {
    InterfacePtr<IMTOptions> pairs(this, IID_IMTOPTIONS);
    const UIDList* items = GetItemList();
    if (!pairs || !items || items->IsEmpty()) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return;
    }
    // An item that takes no labels is skipped; the others still get every
    // pair, so one odd item in a selection does not leave the rest half-labelled.
    const MTObject object;
    for (int32 i = 0; i < pairs->GetKeyValuePairCount(); ++i) {
        const PMString key = pairs->GetNthKey(i);
        const PMString value = pairs->GetValueFromKey(key);
        for (int32 n = 0; n < items->Length(); ++n) {
            const UIDRef item = items->GetRef(n);
            if (TakesLabels(item))
                object.SetScriptTagValue(item, key, value);
        }
    }
}

void MTSetScriptTagCmd::DoNotify() {
    const UIDList* items = GetItemList();
    if (!items || items->IsEmpty())
        return;
    const UIDRef first = items->GetRef(0);
    if (!TakesLabels(first))
        return;
    InterfacePtr<ISubject> subject(Instantiate<ISubject>(first));
    if (!subject)
        return;
    // The observers learn from the list which command wrote; the host owns it now.
    auto* changes = new ListLazyNotificationData<ClassID>;
    changes->ItemAdded(kMTSetScriptTagCmdBoss);
    subject->ModelChangeLazy(kMTSetScriptTagCmdBoss, kScriptLabelProtocol, this, changes);
}

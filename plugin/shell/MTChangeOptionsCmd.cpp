/*
 * Copies each key-value pair of the command's own option store into the store of the first item in
 * its item list, then tells that item's subject about the change. If either store is missing or
 * the item list is empty, Do sets kFailure and copies nothing.
 */
#include "MTChangeOptionsCmd.h"

#include "IMTOptions.h"
#include "host/Subject.h"

CREATE_PMINTERFACE(MTChangeOptionsCmd, kMTChangeOptionsCmdImpl)

MTChangeOptionsCmd::MTChangeOptionsCmd(IPMUnknown* boss) : Command(boss) {
    SetUndoability(kRegularUndo);
}

void MTChangeOptionsCmd::Do() {
    InterfacePtr<IMTOptions> pairs(this, IID_IMTOPTIONS);
    const UIDList* items = GetItemList();
    if (!pairs || !items || items->IsEmpty()) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return;
    }
    InterfacePtr<IMTOptions> target(Instantiate<IMTOptions>(items->GetRef(0)));
    if (!target) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return;
    }
    for (int32 i = 0; i < pairs->GetKeyValuePairCount(); ++i) {
        PMString key = pairs->GetNthKey(i);
        target->AddKeyValuePair(key, pairs->GetValueFromKey(key));
    }
}

void MTChangeOptionsCmd::DoNotify() {
    const UIDList* items = GetItemList();
    // With no items, there is no subject to notify.
    if (!items || items->IsEmpty())
        return;
    InterfacePtr<ISubject> subject(Instantiate<ISubject>(items->GetRef(0)));
    if (subject)
        subject->ModelChange(kMTChangeOptionsCmdBoss, IID_IMTOPTIONS, this);
}

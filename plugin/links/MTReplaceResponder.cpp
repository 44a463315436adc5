/*
 * Handles the place signal for image frames. Respond takes the place-behavior data from the signal
 * manager and passes it on only for kMTAfterPlaceSignal. HandleAfterReplaceSignal goes from the
 * first placed item to its parent frame. When that frame is an image frame with an empty
 * "CorvantisFieldname" label, it clears three labels through kMTSetScriptTagCmdBoss.
 */
#include "MTReplaceResponder.h"

#include "IMTOptions.h"
#include "LayonixID.h"
#include "MTObject.h"
#include "MTTrackingIDs.h"
#include "host/Command.h"
#include "host/model/Database.h"

CREATE_PMINTERFACE(MTReplaceResponder, kMTReplaceResponderImpl)

void MTReplaceResponder::Respond(ISignalMgr* signalMgr) {
    if (!signalMgr)
        return;
    const ServiceID signal = signalMgr->GetSignal();
    InterfacePtr<IPlaceBehaviorSignalData> data(static_cast<IPlaceBehaviorSignalData*>(
        signalMgr->QueryInterface(IID_IPLACEBEHAVIORSIGNALDATA)));
    if (!data)
        return;
    if (signal == kMTAfterPlaceSignal)
        HandleAfterReplaceSignal(data);
}

void MTReplaceResponder::HandleAfterReplaceSignal(InterfacePtr<IPlaceBehaviorSignalData> data) {
    // Only a signal that has a place behavior and state 1 goes on; any other state returns with
    // nothing changed.
    if (!data || !data->GetPlaceBehavior() || data->GetState() != 1)
        return;
    const UIDList& placed = data->GetItemList();
    if (placed.IsEmpty())
        return;
    // The frame is what holds the placed content.
    const host::model::Object* content = host::model::FindObject(placed.GetRef(0));
    // Placed content with no parent has no frame to clear.
    if (!content || content->parent == kInvalidUID)
        return;
    // The frame is looked up in the same database as the placed list.
    const UIDRef frame(placed.GetDataBase(), content->parent);
    const MTObject object;
    // A frame that is not an image frame, or one that still carries a field name, keeps its
    // labels.
    if (object.GetObjectType(frame).Compare(kFalse, "P_ImageFrame") != 0 ||
        !object.GetScriptTagValue(frame, "CorvantisFieldname").IsEmpty())
        return;
    // A frame bound to no field shows the user's own content now: its media
    // link goes, through the command so that the links panel hears of it.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMTSetScriptTagCmdBoss));
    if (!command)
        return;
    InterfacePtr<IMTOptions> pairs(command, IID_IMTOPTIONS);
    if (!pairs)
        return;
    // Each key is written with an empty value on every item of the command's list, which here
    // holds only the frame.
    pairs->AddKeyValuePair("CorvantisFieldname", "");
    pairs->AddKeyValuePair("CorvantisMediaID", "");
    pairs->AddKeyValuePair("ItemReferenceID", "");
    command->SetItemList(UIDList(frame));
    CmdUtils::ProcessCommand(command);
}

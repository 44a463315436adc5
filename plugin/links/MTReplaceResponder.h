// Answers the place signal: an image frame that got new content and is bound
// to no server field loses its media link labels.
#pragma once
#include "host/Services.h"

class MTReplaceResponder : public CResponder {
public:
    explicit MTReplaceResponder(IPMUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* signalMgr) override;
    void HandleAfterReplaceSignal(InterfacePtr<IPlaceBehaviorSignalData> data);
};

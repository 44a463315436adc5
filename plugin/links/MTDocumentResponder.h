// Answers the document signals: a document just made or opened loses its
// "CorvantisID" labels (on itself, its page items and its pages) and gets its
// observers; a document about to close loses its observers.
#pragma once
#include "host/Services.h"

class MTDocumentResponder : public CResponder {
public:
    explicit MTDocumentResponder(IPMUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* signalMgr) override;
};

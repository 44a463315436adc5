// The observer of one document (on the document's boss): page items that
// commands put into the document get their observer, pasted copies lose
// their "CorvantisID", and a change of the front document's page items
// rebuilds the document links panel.
#pragma once
#include "host/Subject.h"

class IDocument;

class MTDocumentObserver : public CObserver {
public:
    explicit MTDocumentObserver(IPMUnknown* boss) : CObserver(boss) {}
    void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;
    void LazyUpdate(ISubject* theSubject, PMIID protocol, const void* data) override;

    void AttachDocument(IDocument* document);
    void DetachDocument(IDocument* document);
    // Clears the "CorvantisID" of the items the command put in.
    void HandlePageItemUpdate(void* command);
};

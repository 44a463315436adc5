// Follows the host for the document links panel, from the main tree or the
// document links tree (on any other widget it never attaches): another front
// document rebuilds the panel's tree; one selected page item enables the
// select-in-tree buttons of both panels and has its page-item observer
// attached.
#pragma once
#include "host/model/Selection.h"

class IDocument;

class RVSelectionObserver : public ActiveSelectionObserver {
public:
    explicit RVSelectionObserver(IPMUnknown* boss);
    ~RVSelectionObserver() override;
    void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;
    void HandleSelectionChanged(const ISelectionMessage* message) override;
    void HandleSelectionAttributeChanged(const ISelectionMessage* message) override;

    void ActiveDocChange();
    void AttachToNewFrontDoc(IDocument* document);
    void DetachFromDoc();

private:
    bool Serves() const;
    IDocument* fDocument = nullptr; // the front document last seen; not owned
    bool fAttached = false;
};

// The observer of one page item (on the item's boss): a label written by the
// link-label command rebuilds the document links panel for the front
// document.
#pragma once
#include "host/Subject.h"

class MTDrawablePageItemObserver : public CObserver {
public:
    explicit MTDrawablePageItemObserver(IPMUnknown* boss) : CObserver(boss) {}
    void Update(ClassID, ISubject*, PMIID, void*) override {}
    void AutoAttach() override;
    void AutoDetach() override;
    void LazyUpdate(ISubject* theSubject, PMIID protocol, const void* data) override;
};

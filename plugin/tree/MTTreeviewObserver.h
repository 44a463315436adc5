// The selection observer of every server-item tree: a selection change writes
// the selected item to the session values and has the tree's panel enable its
// buttons for the item's template name. The trees are told apart by the
// widget ID of the tree the observer sits on.
#pragma once
#include "host/Subject.h"
#include "host/ui/Widgets.h"

class MTTreeviewObserver : public CObserver {
public:
    explicit MTTreeviewObserver(IPMUnknown* boss) : CObserver(boss) {}
    void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;
    void LazyUpdate(ISubject*, PMIID, const void*) override {}

    void HandleSelectionChanged(WidgetID widgetID);
    // True when the server reports the item exists; false also when the call fails.
    static bool16 CheckIfItemExists(const PMString& itemID);
};

// The observer of every panel's push buttons: a click resets the origin
// flags, stores the item selected in the tree the button acts on and runs the
// button's handler, as the dispatch table says.
#pragma once
#include "host/Subject.h"
#include "host/ui/Widgets.h"

class MTButtonObserver : public CObserver {
public:
    explicit MTButtonObserver(IPMUnknown* boss) : CObserver(boss) {}
    void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;

    // Stores the tree's first selected item: "SelectedMaster", then "SelectedItemID".
    void SetKeys(WidgetID panelWidget, WidgetID treeWidget);
};

#pragma once
#include "host/ui/Dialogs.h"

// The settings dialog's buttons: choose the cache folder, add, remove and
// edit a server address.
class MTDialogObserver : public CDialogObserver {
public:
    explicit MTDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
    ~MTDialogObserver() override = default;
};

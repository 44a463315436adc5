// Couples the image viewer's vertical scroll bar to the scroll panel's
// panorama through the host's synchronizer, held while attached.
#pragma once
#include "host/Subject.h"
#include "host/ui/Scrolling.h"

class IVScrollBarObserver : public CObserver {
public:
    explicit IVScrollBarObserver(IPMUnknown* boss) : CObserver(boss) {}
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;
    ~IVScrollBarObserver() override;

private:
    IScrollBarPanoramaSync* fSync = nullptr;
};

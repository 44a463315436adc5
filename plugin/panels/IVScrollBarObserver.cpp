/*
 * Keeps a host scroll-bar-to-panorama synchronizer alive between AutoAttach and AutoDetach, set up
 * with the related scroll bar and this boss's panorama. Update does nothing, because the
 * synchronizer does the coupling.
 */
#include "IVScrollBarObserver.h"

#include "IVWidgets.h"
#include "LayonixID.h"

void IVScrollBarObserver::Update(ClassID, ISubject*, PMIID, void*) {}

void IVScrollBarObserver::AutoAttach() {
    // Detaching first releases any synchronizer left from an earlier attach.
    AutoDetach();
    InterfacePtr<IPanorama> panorama(this, IID_IPANORAMA);
    InterfacePtr<IControlView> bar(WidgetUtils::QueryRelatedWidget(this, kIVScrollBarWID));
    fSync = ::CreateObject2<IScrollBarPanoramaSync>(kScrollBarPanoramaSyncBoss);
    if (fSync)
        fSync->SetUp(nullptr, bar.get(), panorama.get(), 0);
}

void IVScrollBarObserver::AutoDetach() {
    if (fSync)
        fSync->Release();
    fSync = nullptr;
}

IVScrollBarObserver::~IVScrollBarObserver() {
    if (fSync)
        fSync->Release();
}

CREATE_PMINTERFACE(IVScrollBarObserver, kIVScrollBarObserverImpl)

// Subjects broadcast changes to the observers attached to them.
#pragma once
#include "host/CPMUnknown.h"
#include "host/Session.h"

class ICommand;
class ISubject;

class IObserver : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IOBSERVER };
    virtual void AutoAttach() {}
    virtual void AutoDetach() {}
    // theChange: what changed; theSubject: who announced; protocol: the interface
    // the change concerns; changedBy: the command or object that made it.
    virtual void Update(ClassID theChange, ISubject* theSubject, PMIID protocol,
                        void* changedBy) = 0;
    virtual void LazyUpdate(ISubject*, PMIID, const void*) {}
};

class CObserver : public CPMUnknown<IObserver> {
public:
    explicit CObserver(IPMUnknown* boss) : CPMUnknown<IObserver>(boss) {}
    void Update(ClassID, ISubject*, PMIID, void*) override {}
};

class ISubject : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ISUBJECT };
    virtual void AttachObserver(IObserver* observer, PMIID protocol,
                                PMIID observerIID = IID_IOBSERVER) = 0;
    virtual void DetachObserver(IObserver* observer, PMIID protocol,
                                PMIID observerIID = IID_IOBSERVER) = 0;
    virtual bool16 IsAttached(IObserver* observer, PMIID protocol,
                              PMIID observerIID = IID_IOBSERVER) const = 0;
    virtual void ModelChange(ClassID theChange, PMIID protocol, void* changedBy = nullptr) = 0;
    // Delivered when the host next goes idle.
    virtual void ModelChangeLazy(ClassID theChange, PMIID protocol,
                                 const void* cookie = nullptr) = 0;
};

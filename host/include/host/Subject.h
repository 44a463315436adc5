// Subjects broadcast changes to the observers attached to them.
#pragma once
#include "host/CPMUnknown.h"
#include "host/Session.h"

#include "host/K2Vector.h"

class ICommand;
class ISubject;

// What a lazy notification carries besides its protocol. Handed to a subject,
// it belongs to the host, which deletes it once the observers have been told.
class LazyNotificationData {
public:
    virtual ~LazyNotificationData() = default;
};

// Lazy data listing what changed, in three lists: items added, deleted and
// changed (kinds 0, 1 and 2), each in the order they were recorded.
template <class T> class ListLazyNotificationData : public LazyNotificationData {
public:
    void ItemAdded(const T& item) { fLists[0].push_back(item); }
    void ItemDeleted(const T& item) { fLists[1].push_back(item); }
    void ItemChanged(const T& item) { fLists[2].push_back(item); }
    // Copies the three lists out; a null list is skipped.
    void BreakoutChanges(K2Vector<T>* added, K2Vector<T>* deleted, K2Vector<T>* changed) const {
        K2Vector<T>* out[3] = {added, deleted, changed};
        for (int i = 0; i < 3; ++i)
            if (out[i])
                *out[i] = fLists[i];
    }

private:
    K2Vector<T> fLists[3];
};

namespace host {
// Deletes the data once the notifications queued before this call have gone
// out (the host's idle queue runs in order).
void DeleteWhenIdle(LazyNotificationData* data);
} // namespace host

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
    // The same with data the host takes over: observers receive it as their
    // LazyUpdate's data (a const LazyNotificationData*), and it is deleted
    // after delivery.
    virtual void ModelChangeLazy(ClassID theChange, PMIID protocol, void* changedBy,
                                 LazyNotificationData* data) {
        (void)changedBy;
        ModelChangeLazy(theChange, protocol, static_cast<const void*>(data));
        host::DeleteWhenIdle(data);
    }
};

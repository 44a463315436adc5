// A boss: one object made of the implementations its class lists, sharing one
// reference count.
#pragma once
#include "host/CPMUnknown.h"
#include "host/Host.h"

#include <functional>
#include <vector>

namespace host {

class Boss final : public IPMUnknown {
public:
    // Creates every implementation of the class. ownedByDatabase: the boss
    // stays alive when its count drops to zero (the database deletes it).
    Boss(ClassID cls, IDataBase* db, UID uid, bool ownedByDatabase);
    ~Boss() override;
    Boss(const Boss&) = delete;
    Boss& operator=(const Boss&) = delete;

    IPMUnknown* QueryInterface(PMIID iid) const override;
    void AddRef() const override { ++fRefs; }
    void Release() const override;
    // References held now.
    int RefCount() const { return fRefs; }

    ClassID GetClass() const { return fClass; }
    IDataBase* GetDataBase() const { return fDB; }
    UID GetUID() const { return fUID; }
    bool IsDirty() const { return fDirty; }
    void SetDirty(bool d) { fDirty = d; }

    // A boss that stands beside a typed object of a document: interfaces its
    // class does not list are the object's own (answered by the fallback),
    // and marking it dirty marks its document changed (the hook).
    void SetFallback(std::function<IPMUnknown*(PMIID)> fallback) {
        fFallback = std::move(fallback);
    }
    void SetDirtyHook(std::function<void()> hook) { fDirtyHook = std::move(hook); }
    void MarkDirty() {
        fDirty = true;
        if (fDirtyHook)
            fDirtyHook();
    }

    struct Slot {
        PMIID iid;
        ImplementationID impl;
        void* memory;
        IPMUnknown* object;
        // The implementation's record: the object model keeps every record
        // it was given (a new registration replaces one in place).
        const ImplementationRecord* record;
    };
    const std::vector<Slot>& Slots() const { return fSlots; }

    // The boss behind any of its interfaces, or null.
    static Boss* Of(const IPMUnknown* face);

private:
    ClassID fClass;
    IDataBase* fDB;
    UID fUID;
    bool fOwnedByDatabase;
    bool fDirty = false;
    mutable int fRefs = 0;
    std::vector<Slot> fSlots;
    std::function<IPMUnknown*(PMIID)> fFallback;
    std::function<void()> fDirtyHook;
};

} // namespace host

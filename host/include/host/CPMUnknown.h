// Base of an implementation of one interface on a boss, and the factory
// records through which a plug-in registers its implementations.
#pragma once
#include "host/IPMUnknown.h"
#include "host/UID.h"

#include <cstddef>
#include <new>

// Declared only so that ReadWriteFn can name the stream type.
class IPMStream;

// Implements T's IPMUnknown methods by forwarding each to the boss. Reference counting and
// interface lookup are therefore shared by every implementation on one boss, and this object keeps
// no count of its own.
template <class T> class CPMUnknown : public T {
public:
    explicit CPMUnknown(IPMUnknown* boss) : fBoss(boss) {}
    // Any interface of the boss can be reached from any other, because every lookup goes to the
    // boss.
    IPMUnknown* QueryInterface(PMIID iid) const override { return fBoss->QueryInterface(iid); }
    void AddRef() const override { fBoss->AddRef(); }
    void Release() const override { fBoss->Release(); }

protected:
    // Tells the host the boss's persistent state is about to change, so that it
    // saves it again.
    void PreDirty(ImplementationID = kInvalidImpl, bool16 allowModification = kTrue);
    IPMUnknown* Boss() const { return fBoss; }

private:
    // Set once at construction. No reference is added for it here, and none is released.
    IPMUnknown* fBoss;
};

namespace host {
void MarkDirty(IPMUnknown* boss); // defined by the host
}

// Both arguments are ignored, so every call marks the whole boss dirty, not just this
// implementation.
template <class T> void CPMUnknown<T>::PreDirty(ImplementationID, bool16) {
    host::MarkDirty(fBoss);
}

// The boss an interface belongs to, and where it is stored.
ClassID GetClass(const IPMUnknown* face);
UIDRef GetUIDRef(const IPMUnknown* face);
IDataBase* GetDataBase(const IPMUnknown* face);
UID GetUID(const IPMUnknown* face);

// Factory record: constructing one pushes it on the front of the plug-in's list.
class InterfaceFactory {
public:
    using CreateFn = IPMUnknown* (*)(void* memory, IPMUnknown* boss);
    using DestroyFn = void (*)(IPMUnknown* object);
    using SizeOfFn = size_t (*)();
    using ReadWriteFn = void (*)(IPMUnknown* object, IPMStream* stream, ImplementationID id,
                                 bool16 flag);

    // Each record goes on the front of the list, so walking from the head visits records in the
    // reverse of their construction order. For the static records made by the macros below, that
    // order is the order of static initialization.
    InterfaceFactory(ImplementationID id, CreateFn create, DestroyFn destroy, SizeOfFn size,
                     ReadWriteFn readWrite = nullptr);
    // Copying is deleted because the list links each record by its address.
    InterfaceFactory(const InterfaceFactory&) = delete;
    InterfaceFactory& operator=(const InterfaceFactory&) = delete;

    ImplementationID GetImplementationID() const { return fID; }
    CreateFn GetCreate() const { return fCreate; }
    DestroyFn GetDestroy() const { return fDestroy; }
    SizeOfFn GetSizeOf() const { return fSizeOf; }
    ReadWriteFn GetReadWrite() const { return fReadWrite; }
    const InterfaceFactory* GetNext() const { return fNext; }

    // Walks the list from its head and registers each record with the host.
    static void InstallInterfaces(PluginID plugin);
    static InterfaceFactory* gFirstInterface;

private:
    ImplementationID fID;
    CreateFn fCreate;
    DestroyFn fDestroy;
    SizeOfFn fSizeOf;
    ReadWriteFn fReadWrite;
    void* fReserved1 = nullptr;
    void* fReserved2 = nullptr;
    // The record that was at the head when this one was constructed.
    InterfaceFactory* fNext;
};

// The factory functions of one implementation, named after it.
#define CREATE_PMINTERFACE_FUNCTIONS(cls, impl)                                                    \
    IPMUnknown* Create##impl##_(void* memory, IPMUnknown* boss) {                                  \
        return memory ? static_cast<IPMUnknown*>(new (memory) cls(boss)) : nullptr;                \
    }                                                                                              \
    void Destroy##impl##_(IPMUnknown* object) {                                                    \
        object->~IPMUnknown();                                                                     \
    }                                                                                              \
    size_t SizeOf##impl##_() {                                                                     \
        return sizeof(cls);                                                                        \
    }

// Defines the create, destroy and size functions plus a static record named after impl. For
// kFooImpl these are CreatekFooImpl_, DestroykFooImpl_, SizeOfkFooImpl_ and gkFooImpl_Factory.
// Create builds cls in memory the caller supplies and answers null for null memory. Destroy runs
// only the destructor, leaving the memory to the caller.
#define CREATE_PMINTERFACE(cls, impl)                                                              \
    CREATE_PMINTERFACE_FUNCTIONS(cls, impl)                                                        \
    static InterfaceFactory g##impl##_Factory(impl, Create##impl##_, Destroy##impl##_,             \
                                              SizeOf##impl##_);                                    \
    InterfaceFactory* Get##impl##_InterfaceFactory() {                                             \
        return &g##impl##_Factory;                                                                 \
    }

// Like CREATE_PMINTERFACE, but the record also carries a read-write function. That function casts
// the object back to cls and calls its ReadWrite(stream, id), ignoring the flag. So cls must
// declare that member, and the object passed must be one that this record's Create made.
#define CREATE_PERSIST_PMINTERFACE(cls, impl)                                                      \
    CREATE_PMINTERFACE_FUNCTIONS(cls, impl)                                                        \
    void ReadWrite##impl##_(IPMUnknown* object, IPMStream* stream, ImplementationID id, bool16) {  \
        static_cast<cls*>(object)->ReadWrite(stream, id);                                          \
    }                                                                                              \
    static InterfaceFactory g##impl##_Factory(impl, Create##impl##_, Destroy##impl##_,             \
                                              SizeOf##impl##_, ReadWrite##impl##_);                \
    InterfaceFactory* Get##impl##_InterfaceFactory() {                                             \
        return &g##impl##_Factory;                                                                 \
    }

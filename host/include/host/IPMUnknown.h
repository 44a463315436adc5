// The object model at the plug-in boundary: every implementation lives on a
// boss (an object made of several interfaces), reached by interface ID.
#pragma once
#include "host/Types.h"

#include <utility>

class IPMUnknown {
public:
    enum { kDefaultIID = kInvalidInterfaceID };
    // Answers the boss's implementation of the interface with one reference
    // added, or null.
    virtual IPMUnknown* QueryInterface(PMIID interfaceID) const = 0;
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;
    virtual ~IPMUnknown() = default;
};

// Owns one reference to an interface and releases it.
template <class T> class InterfacePtr {
public:
    InterfacePtr() = default;
    // Takes over a reference the caller already holds.
    explicit InterfacePtr(T* owned) : fFace(owned) {}
    // Queries another interface of the same boss.
    template <class U> InterfacePtr(const U* from, PMIID iid) : fFace(Query(from, iid)) {}
    template <class U>
    explicit InterfacePtr(const InterfacePtr<U>& from, PMIID iid = T::kDefaultIID)
        : fFace(Query(from.get(), iid)) {}
    InterfacePtr(const InterfacePtr& o) : fFace(o.fFace) {
        if (fFace)
            fFace->AddRef();
    }
    InterfacePtr(InterfacePtr&& o) noexcept : fFace(std::exchange(o.fFace, nullptr)) {}
    InterfacePtr& operator=(InterfacePtr o) noexcept {
        std::swap(fFace, o.fFace);
        return *this;
    }
    ~InterfacePtr() { reset(); }

    T* get() const { return fFace; }
    T* operator->() const { return fFace; }
    T& operator*() const { return *fFace; }
    explicit operator bool() const { return fFace != nullptr; }
    operator T*() const { return fFace; } // NOLINT: the SDK converts implicitly
    T* forget() { return std::exchange(fFace, nullptr); }
    void reset(T* owned = nullptr) {
        if (fFace)
            fFace->Release();
        fFace = owned;
    }

private:
    template <class U> static T* Query(const U* from, PMIID iid) {
        return from ? static_cast<T*>(from->QueryInterface(iid)) : nullptr;
    }
    T* fFace = nullptr;
};

// Makes a query with the interface's default ID: InterfacePtr<IFoo> foo(Query<IFoo>(bar)).
template <class T, class U> T* QueryFace(const U* from) {
    return from ? static_cast<T*>(from->QueryInterface(T::kDefaultIID)) : nullptr;
}

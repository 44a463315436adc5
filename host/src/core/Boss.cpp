#include "Boss.h"

#include <algorithm>
#include <array>
#include <vector>

#include <new>

namespace host {

Boss::Boss(ClassID cls, IDataBase* db, UID uid, bool ownedByDatabase)
    : fClass(cls), fDB(db), fUID(uid), fOwnedByDatabase(ownedByDatabase) {
    auto& objects = Host::Get().Objects();
    // A copy: an implementation made below may define bosses. Most bosses
    // have a few interfaces (a command has one), so the copy stays on the
    // stack and making a boss costs one allocation per implementation.
    const auto& listed = objects.InterfacesOf(cls);
    using Face = std::pair<PMIID, ImplementationID>;
    std::array<Face, 8> few;
    std::vector<Face> many;
    const Face* faces = few.data();
    const size_t count = listed.size();
    if (count <= few.size())
        std::copy(listed.begin(), listed.end(), few.begin());
    else
        faces = (many = listed).data();
    fSlots.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto [iid, implID] = faces[i];
        const ImplementationRecord* rec = objects.FindImplementation(implID);
        if (!rec)
            continue; // the boss simply lacks an implementation nobody registered
        void* memory = ::operator new(rec->sizeOf());
        IPMUnknown* object = rec->create(memory, this);
        if (!object) {
            ::operator delete(memory);
            continue;
        }
        fSlots.push_back({iid, implID, memory, object, rec});
    }
}

Boss::~Boss() {
    for (auto it = fSlots.rbegin(); it != fSlots.rend(); ++it) {
        it->record->destroy(it->object);
        ::operator delete(it->memory);
    }
}

IPMUnknown* Boss::QueryInterface(PMIID iid) const {
    if (iid == IID_IBOSS || iid == IID_IUNKNOWN) {
        AddRef();
        return const_cast<Boss*>(this);
    }
    for (const Slot& s : fSlots) {
        if (s.iid == iid) {
            AddRef();
            return s.object;
        }
    }
    return fFallback ? fFallback(iid) : nullptr;
}

void Boss::Release() const {
    if (--fRefs <= 0 && !fOwnedByDatabase)
        delete this;
}

Boss* Boss::Of(const IPMUnknown* face) {
    if (!face)
        return nullptr;
    IPMUnknown* b = face->QueryInterface(IID_IBOSS);
    if (!b)
        return nullptr;
    auto* boss = static_cast<Boss*>(b);
    boss->fRefs--; // the query's reference; the caller holds one through face
    return boss;
}

void MarkDirty(IPMUnknown* face) {
    if (Boss* b = Boss::Of(face))
        b->MarkDirty();
}

} // namespace host

using host::Boss;

ClassID GetClass(const IPMUnknown* face) {
    Boss* b = Boss::Of(face);
    return b ? b->GetClass() : kInvalidClass;
}
UIDRef GetUIDRef(const IPMUnknown* face) {
    Boss* b = Boss::Of(face);
    return b ? UIDRef(b->GetDataBase(), b->GetUID()) : UIDRef();
}
IDataBase* GetDataBase(const IPMUnknown* face) {
    return GetUIDRef(face).GetDataBase();
}
UID GetUID(const IPMUnknown* face) {
    return GetUIDRef(face).GetUID();
}

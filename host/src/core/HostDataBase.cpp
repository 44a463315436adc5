/*
 * Stores the bosses of one database by UID. NewUID creates and owns a boss of a defined class, and
 * the lookups answer null or kInvalidClass for an unknown UID. The UIDRef and UIDList helpers
 * check a UID against a database or find it in a list.
 */
#include "HostDataBase.h"

namespace host {

UID HostDataBase::NewUID(ClassID cls) {
    if (!Host::Get().Objects().FindBoss(cls))
        return kInvalidUID;
    UID uid(fNext++);
    fBosses[uid] = std::make_unique<Boss>(cls, this, uid, true);
    return uid;
}

ClassID HostDataBase::GetClass(UID uid) const {
    Boss* b = BossAt(uid);
    return b ? b->GetClass() : kInvalidClass;
}

IPMUnknown* HostDataBase::Instantiate(UID uid, PMIID iid) {
    Boss* b = BossAt(uid);
    return b ? b->QueryInterface(iid) : nullptr;
}

Boss* HostDataBase::BossAt(UID uid) const {
    auto it = fBosses.find(uid);
    return it == fBosses.end() ? nullptr : it->second.get();
}

} // namespace host

bool16 UIDRef::ExistsInDB() const {
    return fDB && fDB->IsValidUID(fUID);
}
const UIDRef UIDRef::gNull{};

int32 UIDList::Location(UID uid) const {
    for (size_t i = 0; i < fUIDs.size(); ++i)
        if (fUIDs[i] == uid)
            return static_cast<int32>(i);
    return -1;
}

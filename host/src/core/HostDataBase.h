// A database of bosses by UID.
#pragma once
#include "Boss.h"

#include <map>
#include <memory>

namespace host {

// Owns each boss it creates for as long as the database lives; nothing here removes one.
class HostDataBase final : public IDataBase {
public:
    explicit HostDataBase(PMString name) : fName(std::move(name)) {}
    UID NewUID(ClassID cls) override;
    bool16 IsValidUID(UID uid) const override { return fBosses.count(uid) != 0; }
    ClassID GetClass(UID uid) const override;
    IPMUnknown* Instantiate(UID uid, PMIID iid) override;
    PMString GetName() const override { return fName; }
    Boss* BossAt(UID uid) const;

private:
    PMString fName;
    // The next UID to hand out; it starts at 1 and only grows, so a UID is never reused.
    uint32 fNext = 1;
    std::map<UID, std::unique_ptr<Boss>> fBosses;
};

} // namespace host

/*
 * Holds implementation records and boss definitions, resolves a boss's interfaces through its
 * chain of parents with a cache, and creates bosses with no database. Every change bumps a
 * generation count, and changes to bosses also empty the cache.
 */
#include "Boss.h"
#include "host/Host.h"

#include <algorithm>
#include <set>

namespace host {

void ObjectModel::RegisterImplementation(ImplementationID id, const ImplementationRecord& rec) {
    ++fGeneration;
    if (fImpls.find(id) == fImpls.end())
        fOrder.push_back(id);
    fImpls[id] = rec;
}

const ImplementationRecord* ObjectModel::FindImplementation(ImplementationID id) const {
    auto it = fImpls.find(id);
    return it == fImpls.end() ? nullptr : &it->second;
}

void ObjectModel::DefineBoss(const BossDefinition& def) {
    ++fGeneration;
    // Emptied because a change to one boss can alter the resolved lists of all its descendants;
    // references that InterfacesOf returned earlier no longer point at live entries.
    fInterfaces.clear();
    auto& slot = fBosses[def.id];
    // Add-ins read before the definition keep their interfaces.
    auto addIns = std::move(slot.interfaces);
    // The definition's own entries come first, so when both it and an add-in give the same IID,
    // the definition's implementation wins in InterfacesOf.
    slot = def;
    for (auto& a : addIns)
        slot.interfaces.push_back(a);
}

void ObjectModel::AddIn(ClassID cls, PMIID iid, ImplementationID impl) {
    ++fGeneration;
    fInterfaces.clear();
    // Creates a bare definition for a class not yet defined, so FindBoss finds it from now on.
    auto& def = fBosses[cls];
    def.id = cls;
    def.interfaces.emplace_back(iid, impl);
}

const BossDefinition* ObjectModel::FindBoss(ClassID id) const {
    auto it = fBosses.find(id);
    return it == fBosses.end() ? nullptr : &it->second;
}

const std::vector<std::pair<PMIID, ImplementationID>>& ObjectModel::InterfacesOf(ClassID id) const {
    auto cached = fInterfaces.find(id);
    if (cached != fInterfaces.end())
        return cached->second;
    std::vector<std::pair<PMIID, ImplementationID>>& out = fInterfaces[id];
    std::set<ClassID> seen; // a cycle of parents in bad resources ends here
    // Walks from the child to its parents, and the first entry for an IID wins, so a boss
    // overrides its parents. An unknown ID caches an empty list.
    for (const BossDefinition* def = FindBoss(id); def && seen.insert(def->id).second;
         def = def->parent == kInvalidClass ? nullptr : FindBoss(def->parent)) {
        for (auto& entry : def->interfaces) {
            bool shadowed = std::any_of(out.begin(), out.end(),
                                        [&](auto& e) { return e.first == entry.first; });
            if (!shadowed)
                out.push_back(entry);
        }
    }
    return out;
}

std::vector<ClassID> ObjectModel::BossesWith(PMIID iid) const {
    std::vector<ClassID> out;
    for (auto& [id, def] : fBosses) {
        const auto& faces = InterfacesOf(id);
        if (std::any_of(faces.begin(), faces.end(), [&](auto& e) { return e.first == iid; }))
            out.push_back(id);
    }
    return out;
}

IPMUnknown* ObjectModel::CreateObject(ClassID cls, PMIID iid) {
    if (!FindBoss(cls))
        return nullptr;
    auto* boss = new Boss(cls, nullptr, kInvalidUID, false);
    IPMUnknown* face = boss->QueryInterface(iid);
    if (!face) {
        // Nobody receives the boss, so it is released here and the call answers null.
        boss->AddRef();
        boss->Release(); // nobody wants it
    }
    return face;
}

} // namespace host

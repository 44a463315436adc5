// Object identity inside a database.
#pragma once
#include "host/Types.h"

#include <compare>
#include <cstddef>
#include <vector>

class IDataBase;

// Each UID is a plain 32-bit value, and a default-made one holds 0, the same value as kInvalidUID.
class UID {
public:
    constexpr UID() = default;
    constexpr explicit UID(uint32 v) : fValue(v) {}
    constexpr uint32 Get() const { return fValue; }
    friend constexpr auto operator<=>(UID, UID) = default;

private:
    uint32 fValue = 0;
};
constexpr UID kInvalidUID{};

class UIDRef {
public:
    UIDRef() = default;
    UIDRef(IDataBase* db, UID uid) : fDB(db), fUID(uid) {}
    IDataBase* GetDataBase() const { return fDB; }
    UID GetUID() const { return fUID; }
    bool16 ExistsInDB() const;
    // The defaulted ordering compares the database pointer first and then the UID, so two refs are
    // equal only when both the database and the UID match.
    friend auto operator<=>(const UIDRef&, const UIDRef&) = default;
    static const UIDRef gNull;

private:
    IDataBase* fDB = nullptr;
    UID fUID;
};

// The reference of no object (the SDK's name for the null UIDRef).
inline const UIDRef kInvalidUIDRef{};

class UIDList {
public:
    UIDList() = default;
    explicit UIDList(IDataBase* db) : fDB(db) {}
    // The list takes the ref's database and starts with that one UID.
    explicit UIDList(const UIDRef& r) : fDB(r.GetDataBase()) { fUIDs.push_back(r.GetUID()); }
    IDataBase* GetDataBase() const { return fDB; }
    int32 Length() const { return static_cast<int32>(fUIDs.size()); }
    bool IsEmpty() const { return fUIDs.empty(); }
    // at() throws std::out_of_range for a bad index; a negative index, cast to size_t, becomes
    // huge and throws too.
    UID operator[](int32 i) const { return fUIDs.at(static_cast<size_t>(i)); }
    UIDRef GetRef(int32 i) const { return UIDRef(fDB, (*this)[i]); }
    void Append(UID uid) { fUIDs.push_back(uid); }
    // The index at must lie within 0 to Length(), and Length() appends at the end.
    void Insert(UID uid, int32 at) { fUIDs.insert(fUIDs.begin() + at, uid); }
    void Remove(int32 i) { fUIDs.erase(fUIDs.begin() + i); }
    int32 Location(UID uid) const;
    void Clear() { fUIDs.clear(); }
    // Iteration yields bare UIDs; GetRef pairs one with the list's database.
    auto begin() const { return fUIDs.begin(); }
    auto end() const { return fUIDs.end(); }

private:
    IDataBase* fDB = nullptr;
    std::vector<UID> fUIDs;
};

/*
 * Keeps string pairs in a map sorted by key and streams them, leaving the secret and volatile
 * session keys out in both directions.
 */
#include "MTOptions.h"

#include "SessionKeys.h"
#include "host/IPMStream.h"

CREATE_PERSIST_PMINTERFACE(MTOptions, kMTOptionsImpl)

namespace {
bool IsSecret(const PMString& key) {
    return key == PMString(kSecretSessionKey);
}
// Volatile keys live only in memory: ReadWrite neither writes nor loads them.
bool IsVolatile(const PMString& key) {
    return IsSecret(key) || key == PMString(kVolatileSessionKey);
}
} // namespace

void MTOptions::AddKeyValuePair(const PMString& key, const PMString& value) {
    if (key.IsEmpty())
        return;
    // Marks the persistent object changed before the map is touched.
    PreDirty();
    // The password is never kept: its key stays, always empty.
    fPairs.insert_or_assign(key, IsSecret(key) ? PMString() : value);
}

PMString MTOptions::GetValueFromKey(const PMString& key) const {
    auto it = fPairs.find(key);
    return it == fPairs.end() ? PMString() : it->second;
}

PMString MTOptions::GetNthKey(int32 n) const {
    // An out-of-range n yields empty text. Otherwise std::advance walks n steps, because a map has
    // no index.
    if (n < 0 || n >= GetKeyValuePairCount())
        return PMString();
    auto it = fPairs.begin();
    std::advance(it, n);
    return it->first;
}

void MTOptions::ReadWrite(IPMStream* stream, ImplementationID) {
    if (!stream)
        return;
    if (stream->IsReading()) {
        int32 count = 0;
        stream->XferInt32(count);
        // Reading adds to the pairs already held without clearing them, and a stored key replaces
        // the same key in memory. The loop ends early once the stream goes bad.
        for (int32 i = 0; i < count && stream->GetStreamState(); ++i) {
            PMString key, value;
            key.ReadWrite(stream);
            value.ReadWrite(stream);
            if (!stream->GetStreamState())
                break; // a truncated pair is not taken
            if (!key.IsEmpty() && !IsVolatile(key))
                fPairs.insert_or_assign(key, value);
        }
        return;
    }
    // The count must equal the pairs written after it, so it skips the same keys as the loop
    // below. With three keys, one of them the secret key, 2 is written.
    int32 count = 0;
    for (auto& [key, value] : fPairs)
        count += IsVolatile(key) ? 0 : 1;
    stream->XferInt32(count);
    for (auto& [key, value] : fPairs) {
        if (IsVolatile(key))
            continue;
        // Copies are streamed because PMString's ReadWrite is not const, while the map's keys are.
        PMString k(key), v(value);
        k.ReadWrite(stream);
        v.ReadWrite(stream);
    }
}

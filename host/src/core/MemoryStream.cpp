/*
 * Moves bytes through an in-memory buffer. Writing appends; reading copies from the current
 * position and marks the stream bad on a short read. Seek works only when reading.
 */
#include "host/IPMStream.h"

#include <algorithm>
#include <cstring>

size_t MemoryStream::XferByte(uint8* buffer, size_t n) {
    if (!fReading) {
        fData.insert(fData.end(), buffer, buffer + n);
        return n;
    }
    // Example: with 10 bytes at position 8, a request for 4 copies 2, returns 2 and sets the state
    // bad.
    size_t take = std::min(n, fData.size() - fPos);
    if (take)
        std::memcpy(buffer, fData.data() + fPos, take);
    fPos += take;
    if (take < n)
        fGood = false;
    return take;
}

bool16 MemoryStream::Seek(int64 offset, int32 from) {
    if (!fReading)
        return kFalse;
    int64 base = from == kSeekFromStart     ? 0
                 : from == kSeekFromCurrent ? static_cast<int64>(fPos)
                 : from == kSeekFromEnd     ? static_cast<int64>(fData.size())
                                            : -1;
    // Rejects an unknown origin and any target outside 0 to the size; a successful seek clears the
    // bad state.
    if (base < 0 || offset < -base || offset > static_cast<int64>(fData.size()) - base)
        return kFalse;
    fPos = static_cast<size_t>(base + offset);
    fGood = true;
    return kTrue;
}

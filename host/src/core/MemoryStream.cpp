#include "host/IPMStream.h"

#include <algorithm>
#include <cstring>

size_t MemoryStream::XferByte(uint8* buffer, size_t n) {
    if (!fReading) {
        fData.insert(fData.end(), buffer, buffer + n);
        return n;
    }
    size_t take = std::min(n, fData.size() - fPos);
    if (take)
        std::memcpy(buffer, fData.data() + fPos, take);
    fPos += take;
    if (take < n)
        fGood = false;
    return take;
}

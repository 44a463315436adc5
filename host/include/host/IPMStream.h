// The stream persistent implementations read and write themselves through.
#pragma once
#include "host/PMReal.h"
#include "host/Types.h"

#include <cstddef>
#include <string>
#include <vector>

class IPMStream {
public:
    virtual ~IPMStream() = default;
    virtual bool16 IsReading() const = 0;
    virtual bool16 IsWriting() const { return !IsReading(); }
    // Moves n bytes in or out; answers how many moved (fewer at the end of a
    // reading stream, which then reports a bad state).
    virtual size_t XferByte(uint8* buffer, size_t n) = 0;
    virtual bool16 GetStreamState() const = 0; // kTrue while good
    // Moves a reading stream's position; false (position unchanged) when the
    // stream cannot seek or the place is outside it. A successful seek makes
    // the stream good again.
    enum SeekFrom : int32 { kSeekFromStart = 1, kSeekFromCurrent = 2, kSeekFromEnd = 3 };
    virtual bool16 Seek(int64 offset, int32 from) {
        (void)offset;
        (void)from;
        return kFalse;
    }

    void XferInt32(int32& v) { XferRaw(&v, sizeof v); }
    void XferInt16(int16& v) { XferRaw(&v, sizeof v); }
    void XferBool(bool16& v) { XferRaw(&v, sizeof v); }
    void XferReal(PMReal& v) {
        double d = v.Value();
        XferRaw(&d, sizeof d);
        v = d;
    }
    void XferID(uint32& v) { XferRaw(&v, sizeof v); }

private:
    void XferRaw(void* p, size_t n) {
        if (XferByte(static_cast<uint8*>(p), n) != n && IsReading()) {
            auto* b = static_cast<uint8*>(p);
            for (size_t i = 0; i < n; ++i)
                b[i] = 0;
        }
    }
};

// A stream over a byte buffer (little-endian host order).
class MemoryStream : public IPMStream {
public:
    MemoryStream() : fReading(false) {} // writing
    explicit MemoryStream(std::vector<uint8> data)
        : fData(std::move(data)), fReading(true) {} // reading
    bool16 IsReading() const override { return fReading; }
    size_t XferByte(uint8* buffer, size_t n) override;
    bool16 GetStreamState() const override { return fGood; }
    bool16 Seek(int64 offset, int32 from) override;
    const std::vector<uint8>& Data() const { return fData; }
    size_t Remaining() const { return fData.size() - fPos; }

private:
    std::vector<uint8> fData;
    size_t fPos = 0;
    bool fReading;
    bool fGood = true;
};

// Stored bytes read as the persistent content-item name: whatever they hold,
// the read takes nothing past the end, and a name read whole is written and
// read back unchanged.
#include "MTObjectDataPersist.h"
#include "host/IPMStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A boss that answers nothing: reading and writing never ask it.
class NoBoss : public IPMUnknown {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NoBoss boss;
    MTObjectDataPersist read(&boss);
    MemoryStream in(std::vector<uint8>(data, data + size));
    read.ReadWrite(&in, kMTObjectDataPersistImpl);
    MemoryStream out;
    read.ReadWrite(&out, kMTObjectDataPersistImpl);
    MTObjectDataPersist again(&boss);
    MemoryStream back(out.Data());
    again.ReadWrite(&back, kMTObjectDataPersistImpl);
    if (!(again.GetContentItemName() == read.GetContentItemName()) || back.Remaining() != 0)
        __builtin_trap();
    return 0;
}

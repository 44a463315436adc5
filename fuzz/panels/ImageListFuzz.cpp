// The image list reply: every record read has a media ID, and no ID or name
// holds a separator; no more records are read than the result counts, and
// the result counts no more than the reply's pieces.
#include "IVListBoxHelper.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PMString reply(std::string(reinterpret_cast<const char*>(data), size));
    K2Vector<IVListBoxHelper::ImageRecord> records;
    int32 result = IVListBoxHelper::ReadImageList(reply, records);
    int32 pieces = 1;
    for (char16_t c : reply.Raw())
        pieces += c == u';' ? 1 : 0;
    Check(result >= 0 && result <= pieces);
    Check(static_cast<int32>(records.size()) <= result);
    for (const auto& r : records) {
        Check(!r.mediaID.IsEmpty());
        Check(!r.mediaID.Contains(PMString("|")) && !r.mediaID.Contains(PMString(";")));
        Check(!r.name.Contains(PMString("|")) && !r.name.Contains(PMString(";")));
    }
    return 0;
}

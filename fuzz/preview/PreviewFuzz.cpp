// Image bytes given to the host's own import providers, as the preview widget
// does: each provider is asked whether it can import the stream, the stream
// is sought back, and a qualifying one draws its preview into a small buffer.
#include "ImportPreviews.h"
#include "host/IPMStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto providers = host::output::BuiltInImportProviders();
    constexpr int32 kWidth = 37, kHeight = 23;
    std::vector<uint8> buffer(static_cast<size_t>(kWidth) * kHeight * 3, 0x80);
    MemoryStream stream(std::vector<uint8>(data, data + size));
    for (const auto& [canImport, preview] : providers) {
        int32 answer = canImport(&stream);
        stream.Seek(0, IPMStream::kSeekFromStart);
        if (answer == IImportProvider::kFullImport)
            preview(buffer.data(), kWidth, kHeight, &stream, kTrue);
        stream.Seek(0, IPMStream::kSeekFromStart);
    }
    return 0;
}

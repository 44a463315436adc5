// A downloaded job XML names the files the client fetches beside it, and the
// server's names become cache paths: whatever the text, the scan ends, and
// every name the path guard lets through stays inside its folder.
#include "MTTransfer.h"
#include "PathGuard.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const PMString root("/cache/srv/anna/0/job");
    for (const char* attribute : {"MasterFilename", "HighResSrc", "LowResSrc"}) {
        for (const std::string& value : MTTransfer::FindAttributeValues(text, attribute)) {
            // A value is what stands between one quote and the next of
            // its kind, decoded: never empty (a reference stands for one
            // character at least).
            if (value.empty())
                __builtin_trap();
            PMString name = MTTransfer::LinkFileName(PMString(value));
            PMString path;
            if (PathGuard::Join(root, {name}, path) && !PathGuard::IsInside(root, path))
                __builtin_trap();
        }
    }
    // The whole input as one component of a cache path.
    PMString component{std::string(text)};
    PMString path;
    bool joined = PathGuard::Join(root, {component, PMString("x.xml")}, path);
    if (joined != PathGuard::IsSafeComponent(component))
        __builtin_trap();
    if (joined && !PathGuard::IsInside(root, path))
        __builtin_trap();
    return 0;
}

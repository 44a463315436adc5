// The reader of a call's endpoint text, which comes from the log-in dialog
// and config.ini: whatever the text, every endpoint it reaches is handed to
// the runtime as a text the runtime reads alike, and fits its buffers.
#include "ServiceEndpoint.h"

#include "stdsoap2.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The proxy hands the reader a C string.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    const auto endpoints = ServiceEndpoint::Alternatives(text);
    if (endpoints.empty())
        std::abort();
    for (const ServiceEndpoint& e : endpoints) {
        if (e.Refusal())
            continue;
        const std::string runtime = e.RuntimeText();
        if (e.Host().empty() || e.Host().find_first_of("@[?:/ ") != std::string::npos ||
            e.Port() < 0 || e.Port() > 65535 || e.Path().empty() || e.Path()[0] != '/' ||
            e.Path().size() >= sizeof(soap::path) || runtime.size() >= sizeof(soap::endpoint) ||
            e.HeadText().size() + 83 > sizeof(soap::tmpbuf))
            std::abort();
    }
    return 0;
}

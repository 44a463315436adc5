// The reader of a call's endpoint text, which comes from the log-in dialog
// and config.ini: whatever the text, every endpoint it reaches is handed to
// the runtime as a text the runtime reads alike, and fits its buffers; none
// holds a control character, which would go into the request line, and none
// has a scheme's name for its host.
#include "ServiceEndpoint.h"

#include "stdsoap2.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

bool HoldsControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

} // namespace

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
        if (HoldsControlCharacter(e.Text()) || HoldsControlCharacter(e.HeadText()) ||
            strcasecmp(e.Host().c_str(), "http") == 0 || strcasecmp(e.Host().c_str(), "https") == 0)
            std::abort();
    }
    return 0;
}

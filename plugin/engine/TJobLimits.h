// Limits on what one publishing job or one server rendering may ask the
// builders to make. They lie far beyond any real catalogue (the host's own
// documents end at 9,999 pages), so they only stop a job gone wrong before it
// takes the host's time and memory; a job over them is refused as a whole,
// before anything is built.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

class TJobLimits {
public:
    // Bytes of one job file.
    static constexpr std::uintmax_t kMaxJobBytes = std::uintmax_t(64) << 20;
    // "Page" elements in one job or rendering.
    static constexpr std::size_t kMaxPages = 10000;
    // Page items (elements with a "Z-Index") of one "Page" or "Flow".
    static constexpr std::size_t kMaxItemsPerPage = 5000;

    // Why a job of that many bytes is refused, or null when it is not.
    static const char* SizeRefusal(std::uintmax_t bytes);
    // Why the job text asks for more than the limits allow, or null when it
    // stays within them. One pass over the text, which is not parsed: a
    // "Z-Index" counts wherever it stands, so text near a limit may be
    // refused, never the other way round.
    static const char* Refusal(std::string_view text);
};

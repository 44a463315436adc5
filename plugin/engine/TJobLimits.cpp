#include "TJobLimits.h"

namespace {

// Whether the text at i starts the element tag (followed by a blank, "/" or
// ">", so "<Page" is not "<Pages").
bool StartsTag(std::string_view text, std::size_t i, std::string_view tag) {
    if (text.compare(i, tag.size(), tag) != 0 || i + tag.size() >= text.size())
        return false;
    char next = text[i + tag.size()];
    return next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\n' ||
           next == '\r';
}

} // namespace

const char* TJobLimits::SizeRefusal(std::uintmax_t bytes) {
    return bytes > kMaxJobBytes ? "Job refused: the file is larger than the publishing limit."
                                : nullptr;
}

const char* TJobLimits::Refusal(std::string_view text) {
    if (const char* refusal = SizeRefusal(text.size()))
        return refusal;
    std::size_t pages = 0, items = 0;
    for (std::size_t i = text.find_first_of("<Z"); i != std::string_view::npos;
         i = text.find_first_of("<Z", i + 1)) {
        if (text[i] == '<') {
            bool page = StartsTag(text, i, "<Page");
            if (page || StartsTag(text, i, "<Flow")) {
                items = 0;
                if (page && ++pages > kMaxPages)
                    return "Job refused: more pages than the publishing limit.";
            }
        } else if (text.compare(i, 7, "Z-Index") == 0) {
            std::size_t j = i + 7;
            while (j < text.size() &&
                   (text[j] == ' ' || text[j] == '\t' || text[j] == '\n' || text[j] == '\r'))
                ++j;
            if (j < text.size() && text[j] == '=' && ++items > kMaxItemsPerPage)
                return "Job refused: a page has more items than the publishing limit.";
        }
    }
    return nullptr;
}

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
    // "Document" elements in one job or rendering: each is a document of its
    // own, made, saved and kept open until its book is finished.
    static constexpr std::size_t kMaxDocuments = 1000;
    // "Page" elements of one "Document" (or of a rendering without one).
    static constexpr std::size_t kMaxPages = 10000;
    // "Page" and "Flow" elements of one job or rendering, all documents
    // together (a flow makes a page of its own). A book's documents stay
    // open until the book is finished, so all its pages are held at once:
    // a job of this many pages ends within a minute and a gigabyte.
    static constexpr std::size_t kMaxJobPages = 80000;
    // Elements of any tag in one job or rendering, and in one "Page" or
    // "Flow" (from its start tag to the next page, flow or document).
    static constexpr std::size_t kMaxElements = 1000000;
    static constexpr std::size_t kMaxElementsPerPage = 100000;
    // Page items (elements with a "Z-Index" attribute) of one "Page" or "Flow".
    static constexpr std::size_t kMaxItemsPerPage = 5000;

    // Why a job of that many bytes is refused, or null when it is not.
    static const char* SizeRefusal(std::uintmax_t bytes);
    // Why the job text asks for more than the limits allow, or null when it
    // stays within them. One pass over the text that reads its tags as XML
    // does (comments, CDATA, processing instructions and declarations hold
    // no elements; attribute values may hold any character), without
    // building anything.
    static const char* Refusal(std::string_view text);
};

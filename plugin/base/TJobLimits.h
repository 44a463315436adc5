// Limits on what one publishing job or one server rendering may ask the
// builders to make. They lie far beyond any real catalogue (the host's own
// documents end at 9,999 pages), so they only stop a job gone wrong before it
// takes the host's time and memory; a job over them is refused as a whole,
// before anything is built or any file it names is fetched.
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
    // Elements of any tag in one job or rendering.
    static constexpr std::size_t kMaxElements = 1000000;
    // Elements, and page items (elements with a "Z-Index" attribute), of one
    // page: a "Page" from its start tag to its end tag, whatever it holds.
    // What a "Document" (or a rendering) holds outside its pages and flows
    // counts as one page too, since a rendering's items outside any page are
    // built on one. A "Flow" outside a page runs over as many pages as its
    // text needs, so what it holds counts against the job's limits only.
    static constexpr std::size_t kMaxElementsPerPage = 100000;
    static constexpr std::size_t kMaxItemsPerPage = 5000;

    // Why a job of that many bytes is refused, or null when it is not.
    static const char* SizeRefusal(std::uintmax_t bytes);
    // Why the job text asks for more than the limits allow, or null when it
    // stays within them. One pass over the text that reads its elements as
    // TXmlTagReader does, as the split of a job and the scan for its links
    // do too, without building anything.
    static const char* Refusal(std::string_view text);
};

#include "TJobLimits.h"
#include "TXmlTagReader.h"

namespace {

using Reader = TXmlTagReader<char>;

// The counts as the text reads, checked against the limits as they grow.
// Only the outermost "Document" and "Page" open a count of their own:
// nothing inside a page starts its count again, and a document holds every
// page below it.
class Counter {
public:
    // A start tag with its attributes; why it is one too many, or null.
    const char* Start(std::string_view name, std::string_view attributes) {
        if (++fElements > TJobLimits::kMaxElements)
            return "Job refused: more elements than the publishing limit.";
        if (name == "Document") {
            if (++fDocuments > TJobLimits::kMaxDocuments)
                return "Job refused: more documents than the publishing limit.";
            if (fDocumentDepth++ == 0)
                fDocument = Scope();
        }
        if ((name == "Page" || name == "Flow") && ++fJobPages > TJobLimits::kMaxJobPages)
            return "Job refused: more pages in all documents than the publishing limit.";
        Scope& scope = fDocumentDepth ? fDocument : fOutside;
        if (name == "Page") {
            if (++scope.pages > TJobLimits::kMaxPages)
                return "Job refused: more pages than the publishing limit.";
            if (fPageDepth++ == 0)
                fPage = PageCounts();
        } else if (name == "Flow") {
            ++fFlowDepth;
        }
        PageCounts* page = fPageDepth ? &fPage : fFlowDepth ? nullptr : &scope.loose;
        if (!page)
            return nullptr;
        if (++page->elements > TJobLimits::kMaxElementsPerPage)
            return "Job refused: a page has more elements than the publishing limit.";
        size_t at = 0;
        for (Reader::Attribute a; Reader::NextAttribute(attributes, at, a);)
            if (a.name == "Z-Index" && ++page->items > TJobLimits::kMaxItemsPerPage)
                return "Job refused: a page has more items than the publishing limit.";
        return nullptr;
    }
    // An end tag, or the end of an element whose start tag closed it.
    void End(std::string_view name) {
        if (name == "Document")
            Close(fDocumentDepth);
        else if (name == "Page")
            Close(fPageDepth);
        else if (name == "Flow")
            Close(fFlowDepth);
    }

private:
    struct PageCounts {
        std::size_t elements = 0, items = 0;
    };
    struct Scope {
        std::size_t pages = 0;
        PageCounts loose; // outside its pages and flows
    };
    // An end tag that closes nothing open is passed over.
    static void Close(std::size_t& depth) {
        if (depth > 0)
            --depth;
    }

    std::size_t fElements = 0, fDocuments = 0, fJobPages = 0;
    std::size_t fDocumentDepth = 0, fPageDepth = 0, fFlowDepth = 0;
    Scope fOutside;  // before, between and after documents
    Scope fDocument; // the outermost open document
    PageCounts fPage;
};

} // namespace

const char* TJobLimits::SizeRefusal(std::uintmax_t bytes) {
    return bytes > kMaxJobBytes ? "Job refused: the file is larger than the publishing limit."
                                : nullptr;
}

const char* TJobLimits::Refusal(std::string_view text) {
    if (const char* refusal = SizeRefusal(text.size()))
        return refusal;
    Counter count;
    Reader reader(text);
    for (Reader::Tag tag; reader.Next(tag);) {
        if (tag.closing) {
            count.End(tag.name);
            continue;
        }
        if (const char* refusal = count.Start(tag.name, tag.attributes))
            return refusal;
        if (tag.empty)
            count.End(tag.name);
    }
    return nullptr;
}

// The readers of a job agree, whatever the job holds: the split and the
// book loop find the same Book and Document elements in the job's bytes as
// in its text; each document read alone gives the tags it gives inside the
// job; and a job the limits let through makes no more documents than they
// counted.
#include "TJobLimits.h"
#include "TJobOutline.h"
#include "TXmlTagReader.h"

#include "host/PMString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The piece of the bytes, as text.
std::u16string Text(std::string_view bytes, size_t begin, size_t end) {
    return PMString(bytes.substr(begin, end - begin)).Raw();
}

struct Seen {
    bool closing, empty;
    std::string name;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> Tags(std::string_view text, size_t begin, size_t end) {
    std::vector<Seen> out;
    TXmlTagReader<char> reader(text);
    for (TXmlTagReader<char>::Tag tag; reader.Next(tag);)
        if (tag.begin >= begin && tag.begin < end)
            out.push_back({tag.closing, tag.empty, std::string(tag.name)});
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = PMString(bytes).Raw();
    const std::u16string_view view(text);

    const auto byteDocuments = TJobOutline::Documents(bytes);
    const auto textDocuments = TJobOutline::Documents(view);
    if (byteDocuments.has_value() != textDocuments.has_value() ||
        (byteDocuments && byteDocuments->size() != textDocuments->size()))
        Fail("the bytes and the text hold different documents");
    for (size_t i = 0; byteDocuments && i < byteDocuments->size(); ++i) {
        const TJobOutline::Element& b = (*byteDocuments)[i];
        const TJobOutline::Element& t = (*textDocuments)[i];
        if (b.begin >= b.end || b.end > bytes.size() || Text(bytes, 0, b.begin).size() != t.begin ||
            Text(bytes, b.begin, b.end) != view.substr(t.begin, t.end - t.begin))
            Fail("a document stands elsewhere in the bytes than in the text");
        // What the host imports is the piece alone.
        const std::string_view piece = bytes.substr(b.begin, b.end - b.begin);
        if (Tags(piece, 0, piece.size()) != Tags(bytes, b.begin, b.end))
            Fail("a document reads otherwise alone than inside its job");
    }

    const size_t from = size / 3;
    const auto byteBooks = TJobOutline::Books(bytes, from);
    const auto textBooks = TJobOutline::Books(view, Text(bytes, 0, from).size());
    if (byteBooks.size() != textBooks.size())
        Fail("the bytes and the text hold different books");
    for (size_t i = 0; i < byteBooks.size(); ++i) {
        const TJobOutline::Book& b = byteBooks[i];
        const TJobOutline::Book& t = textBooks[i];
        if (b.begin < from || b.begin >= b.end || b.documents < b.begin || b.documents > b.end ||
            Text(bytes, 0, b.begin).size() != t.begin || Text(bytes, 0, b.end).size() != t.end ||
            Text(bytes, 0, b.documents).size() != t.documents)
            Fail("a book stands elsewhere in the bytes than in the text");
    }

    if (!TJobLimits::Refusal(bytes) && byteDocuments &&
        byteDocuments->size() > TJobLimits::kMaxDocuments)
        Fail("more documents made than the limits counted");
    return 0;
}

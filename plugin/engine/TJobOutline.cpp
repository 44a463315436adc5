/*
 * Finds where a job's Document and Book elements stand by walking the tags that TXmlTagReader
 * gives, for narrow and UTF-16 text alike. Each function first reads on to its list's start tag
 * with SkipTo, then goes on with the same reader, counting how deep its own tag nests so that an
 * inner element belongs to the outer one. Positions are the begin and end of the reader's tags.
 * The instantiations at the end make the char and char16_t forms.
 */
#include "TJobOutline.h"

#include "TXmlTagReader.h"

#include <algorithm>

namespace {

// Whether the tag's name is exactly the (ASCII) name.
template <class Char> bool Is(std::basic_string_view<Char> tagName, std::string_view name) {
    // The sizes are compared first, so std::equal never reads past the tag's name; each ASCII char
    // is widened to Char before it is compared.
    return tagName.size() == name.size() && std::equal(name.begin(), name.end(), tagName.begin(),
                                                       [](char a, Char b) { return Char(a) == b; });
}

// Reads on to the first start tag of that name at or after from; false when
// there is none.
template <class Char> bool SkipTo(TXmlTagReader<Char>& reader, std::string_view name, size_t from) {
    typename TXmlTagReader<Char>::Tag tag;
    // The reader is left just behind the tag it found, and the caller reads on from there; tags
    // before from are read over but never matched.
    while (reader.Next(tag))
        if (!tag.closing && tag.begin >= from && Is(tag.name, name))
            return true;
    return false;
}

} // namespace

template <class Char>
std::optional<std::vector<TJobOutline::Element>>
TJobOutline::Documents(std::basic_string_view<Char> text) {
    TXmlTagReader<Char> reader(text);
    if (!SkipTo(reader, "Documents", 0))
        return std::nullopt;
    std::vector<Element> documents;
    size_t depth = 0; // of Document elements
    Element open;
    for (typename TXmlTagReader<Char>::Tag tag; reader.Next(tag);) {
        if (!Is(tag.name, "Document"))
            continue;
        if (tag.closing) {
            // An end tag with no Document open is ignored, and only the end tag that brings depth
            // back to 0 closes the element.
            if (depth > 0 && --depth == 0) {
                open.end = tag.end;
                documents.push_back(open);
            }
        } else if (depth > 0) {
            // For <Document><Document/></Document>, the inner empty tag leaves depth at 1 and the
            // outer end tag closes the whole range.
            depth += tag.empty ? 0 : 1;
        } else if (tag.empty) {
            documents.push_back({tag.begin, tag.end});
        } else {
            open.begin = tag.begin;
            depth = 1;
        }
    }
    return documents;
}

template <class Char>
std::vector<TJobOutline::Book> TJobOutline::Books(std::basic_string_view<Char> text, size_t from) {
    std::vector<Book> books;
    TXmlTagReader<Char> reader(text);
    if (!SkipTo(reader, "Books", from))
        return books;
    size_t depth = 0; // of Book elements
    bool listed = false;
    Book open;
    auto close = [&](size_t end) {
        open.end = end;
        if (!listed)
            open.documents = end;
        books.push_back(open);
    };
    for (typename TXmlTagReader<Char>::Tag tag; reader.Next(tag);) {
        // Only the first Documents start tag anywhere inside the open Book counts, even one inside
        // a nested Book.
        if (depth > 0 && !listed && !tag.closing && Is(tag.name, "Documents")) {
            open.documents = tag.begin;
            listed = true;
        }
        if (!Is(tag.name, "Book"))
            continue;
        if (tag.closing) {
            if (depth > 0 && --depth == 0)
                close(tag.begin);
        } else if (depth > 0) {
            depth += tag.empty ? 0 : 1;
        } else {
            open = Book();
            open.begin = tag.begin;
            listed = false;
            if (tag.empty)
                close(tag.end);
            else
                depth = 1;
        }
    }
    // A Book still open at the end of the text ends at text.size().
    if (depth > 0)
        close(text.size());
    return books;
}

template std::optional<std::vector<TJobOutline::Element>> TJobOutline::Documents(std::string_view);
template std::optional<std::vector<TJobOutline::Element>>
    TJobOutline::Documents(std::u16string_view);
template std::vector<TJobOutline::Book> TJobOutline::Books(std::string_view, size_t);
template std::vector<TJobOutline::Book> TJobOutline::Books(std::u16string_view, size_t);

// Where the Book and Document elements of a publishing job stand, read as
// XML through TXmlTagReader, as the publishing limits read the job: the
// split into document files and the run's book and document loop take
// these elements and no other, so a Document in a comment, a CDATA section,
// a processing instruction or an attribute value is neither counted nor
// made. The job's bytes and its text give the same elements, each at its
// own positions.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

class TJobOutline {
public:
    // A Document element: from the "<" of its start tag to just behind its
    // end tag (or its start tag, when that closes it).
    struct Element {
        size_t begin = 0, end = 0;
    };
    // A Book element.
    struct Book {
        size_t begin = 0;     // the "<" of its start tag
        size_t end = 0;       // the "<" of its end tag; behind a start tag that closes it;
                              // the end of the text when it has neither
        size_t documents = 0; // its first "Documents" start tag; end when it has none
    };

    // The Document elements from the job's first "Documents" start tag on,
    // in order; none at all when the job has no such tag. A Document inside
    // another belongs to it; the first one left open ends the list.
    template <class Char>
    static std::optional<std::vector<Element>> Documents(std::basic_string_view<Char> text);
    // The Book elements behind the first "Books" start tag at or after from,
    // in order. A Book inside another belongs to it; one left open is the
    // last.
    template <class Char>
    static std::vector<Book> Books(std::basic_string_view<Char> text, size_t from);
};

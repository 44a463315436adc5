// Reads the tags of XML text one at a time, as an XML parser would find
// them, without building anything: start tags with their name and
// attributes, and end tags. Comments, CDATA sections, processing
// instructions and declarations (their quoted strings and internal subset
// included) hold no tags, and an attribute value may hold any character.
// Text that is not well-formed is read on as far as it goes: a tag without
// its ">" ends at the next "<" or at the end of the text.
//
// Every reader of a job or rendering the server sends (the publishing
// limits, the split of a job into documents, the scan for the files a job
// names) reads it through this one, so that none of them sees an element
// the others do not. The markup is ASCII, so a text gives the same tags read
// as its UTF-8 bytes (char) or as its UTF-16 characters (char16_t).
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

template <class Char> class TXmlTagReader {
public:
    using View = std::basic_string_view<Char>;

    struct Attribute {
        View name;
        View value; // inside its quotes; empty when it has none
    };
    struct Tag {
        bool closing = false; // an end tag, "</name>"
        bool empty = false;   // a start tag that closes itself, "<name/>"
        View name;
        size_t begin = 0; // its "<"
        size_t end = 0;   // just behind its ">", or where it breaks off
    };

    explicit TXmlTagReader(View text, size_t from = 0) : fText(text), fPos(from) {}

    // The next start or end tag; false at the end of the text.
    bool Next(Tag& tag);
    // The attributes of the start tag Next gave last, in order; none after
    // an end tag.
    const std::vector<Attribute>& Attributes() const { return fAttributes; }
    // The value of the last start tag's attribute of exactly that name, or
    // null when it has none.
    const View* Find(View name) const;

private:
    // Reads the attributes of a start tag from i on; answers where the tag
    // ends: behind its ">", or at the "<" or the end of the text that breaks
    // it off.
    size_t ReadAttributes(size_t i, bool& empty);

    View fText;
    size_t fPos;
    std::vector<Attribute> fAttributes;
};

extern template class TXmlTagReader<char>;
extern template class TXmlTagReader<char16_t>;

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
#include <string>
#include <string_view>

template <class Char> class TXmlTagReader {
public:
    using View = std::basic_string_view<Char>;

    struct Tag {
        bool closing = false; // an end tag, "</name>"
        bool empty = false;   // a start tag that closes itself, "<name/>"
        View name;
        View attributes;  // of a start tag: the text between its name and its end
        size_t begin = 0; // its "<"
        size_t end = 0;   // just behind its ">", or where it breaks off
    };
    struct Attribute {
        View name;
        View value; // inside its quotes; empty when it has none
    };

    explicit TXmlTagReader(View text, size_t from = 0) : fText(text), fPos(from) {}

    // The next start or end tag; false at the end of the text.
    bool Next(Tag& tag);
    // The next attribute in a start tag's attribute text, read on from at;
    // false when none is left. One at a time, so that a tag of any number of
    // attributes takes no memory.
    static bool NextAttribute(View attributes, size_t& at, Attribute& attribute);
    // An attribute value as XML means it: the five entities and character
    // references to characters XML allows stand for their characters (in
    // UTF-8 read as char, in UTF-16 read as char16_t); anything else stays
    // as written. The publishing run and the scan for the files a job names
    // both read values through this one, so that they name a file alike.
    static std::basic_string<Char> DecodeValue(View value);

private:
    View fText;
    size_t fPos;
};

extern template class TXmlTagReader<char>;
extern template class TXmlTagReader<char16_t>;

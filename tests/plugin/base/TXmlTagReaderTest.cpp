// The tag reader every reader of a job goes through: the tags an XML parser
// finds, and none in comments, CDATA sections, processing instructions,
// declarations or attribute values, and the values as XML means them,
// whether the text is read as its bytes or as its characters.
#include "TXmlTagReader.h"

#include "host/PMString.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

// The tags as one line: "name(attribute=value ...)" with "/" behind a start
// tag that closes itself, "/name" for an end tag; a run of characters
// beyond ASCII shows as one "?".
template <class Char> std::string Tags(std::basic_string_view<Char> text) {
    auto narrow = [](std::basic_string_view<Char> s) {
        std::string out;
        bool wide = false;
        for (Char c : s) {
            const bool ascii = static_cast<std::make_unsigned_t<Char>>(c) < 0x80;
            if (ascii)
                out += static_cast<char>(c);
            else if (!wide)
                out += '?';
            wide = !ascii;
        }
        return out;
    };
    std::string out;
    TXmlTagReader<Char> reader(text);
    for (typename TXmlTagReader<Char>::Tag tag; reader.Next(tag);) {
        if (!out.empty())
            out += ' ';
        if (tag.closing) {
            out += "/" + narrow(tag.name);
            continue;
        }
        out += narrow(tag.name) + "(";
        size_t at = 0;
        for (typename TXmlTagReader<Char>::Attribute a;
             TXmlTagReader<Char>::NextAttribute(tag.attributes, at, a);)
            out += (out.back() == '(' ? "" : " ") + narrow(a.name) + "=" + narrow(a.value);
        out += tag.empty ? ")/" : ")";
    }
    return out;
}

} // namespace

TEST(TXmlTagReader, FindsTheTagsAParserFinds) {
    struct {
        const char* name;
        std::string text;
        std::string tags;
    } cases[] = {
        {"elements and attributes", "<a x=\"1\" y='2'>t<b/><c z = \"3\" w/></a >",
         "a(x=1 y=2) b()/ c(z=3 w=)/ /a"},
        {"values hold any character", "<a x='<b>\"' y=\"</a>'\"/>", "a(x=<b>\" y=</a>')/"},
        {"a value without its name is read over", "<a \"<b>\"=x c='1'>", "a(x= c=1)"},
        {"comments", "<a><!-- <b x=\"1\"/> -- '\" --><c/></a>", "a() c()/ /a"},
        {"CDATA sections", "<a><![CDATA[<b/> ]] ]]]><c/></a>", "a() c()/ /a"},
        {"processing instructions", "<?xml version=\"1.0\"?><?pi <b/> ?><a/>", "a()/"},
        {"a declaration with an internal subset",
         "<!DOCTYPE a [<!ENTITY e \"]>\"><!-- ]> --><?pi ]> ?><!ELEMENT a ANY>]><a/>", "a()/"},
        {"brackets quoted in a declaration", "<!DOCTYPE a [<!ENTITY e \"[\">]><a/>", "a()/"},
        {"a declaration's own quotes", "<!DOCTYPE a SYSTEM 'x>y'><a/>", "a()/"},
        {"a tag broken off by the next", "<a x=\"1\" <b>", "a(x=1) b()"},
        {"a slash closes only at the end", "<a/ x><b / >", "a(x=) b()/"},
        {"unfinished at the end: a comment", "<a/><!-- <b/>", "a()/"},
        {"a CDATA section", "<a/><![CDATA[<b/>", "a()/"},
        {"a value", "<a x=\"<b/>", "a(x=<b/>)"},
        {"a tag", "<a x", "a(x=)"},
        {"an end tag", "</a", "/a"},
        {"stray markup", "a < b > c </ d", "(b=) /"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tags(std::string_view(c.text)), c.tags);
        // The characters of the text give the same tags as its bytes.
        std::u16string text = PMString(c.text).Raw();
        EXPECT_EQ(Tags(std::u16string_view(text)), c.tags);
    }
}

TEST(TXmlTagReader, BytesAndCharactersGiveTheSameTags) {
    // Characters beyond ASCII, and bytes that are no UTF-8 at all, in names,
    // values and text: the markup around them reads alike.
    const std::string text = "<\xC3\xA9l\xC3\xA9ment a=\"\xE2\x82\xAC\"><b\xFF c='\xC3'>\xE0<d/>"
                             "<!-- \xF0\x9F\x98\x80 <e/> -->\xC0\xBC<f/></\xC3\xA9l\xC3\xA9ment>";
    const std::string tags = "?l?ment(a=?) b?(c=?) d()/ f()/ /?l?ment";
    EXPECT_EQ(Tags(std::string_view(text)), tags);
    EXPECT_EQ(Tags(std::u16string_view(PMString(text).Raw())), tags);
}

// A value reads as XML means it, alike as bytes (in UTF-8) and as
// characters (in UTF-16): a reference to a character XML allows stands for
// it, anything else stays as written.
TEST(TXmlTagReader, AValueDecodesAlikeAsBytesAndCharacters) {
    const struct {
        const char* written;
        const char* decoded;
    } cases[] = {
        {"Sales &amp; Marketing.indd", "Sales & Marketing.indd"},
        {"&lt;&gt;&quot;&apos;", "<>\"'"},
        {"&#38;&#x26;&#9;&#xA;&#13;", "&&\t\n\r"},
        {"caf&#233; &#x20AC; &#x1F600;", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        // No character, or none XML allows.
        {"&X26; &#X26; &#; &#x; &#1; &#xD800; &#xFFFE; &#x110000; &#1114112; &#3a;",
         "&X26; &#X26; &#; &#x; &#1; &#xD800; &#xFFFE; &#x110000; &#1114112; &#3a;"},
        {"&unknown; &amp &&amp;; &amp;amp;", "&unknown; &amp &&; &amp;"},
        // The ";" of a reference stands within 12 characters of its "&".
        {"&#0000000038; &#00000000038;", "& &#00000000038;"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(TXmlTagReader<char>::DecodeValue(c.written), c.decoded);
        const std::u16string wide = TXmlTagReader<char16_t>::DecodeValue(PMString(c.written).Raw());
        EXPECT_EQ(PMString(wide).GetUTF8String(), c.decoded);
    }
}

TEST(TXmlTagReader, ATagOfManyAttributesIsReadOneAtATime) {
    // A job of one tag and millions of attributes holds them only in its text.
    std::string text = "<a";
    for (int i = 0; i < 1000000; ++i)
        text += " b='1'";
    text += "/><c/>";
    TXmlTagReader<char> reader(text);
    TXmlTagReader<char>::Tag tag;
    ASSERT_TRUE(reader.Next(tag));
    EXPECT_TRUE(tag.empty);
    EXPECT_EQ(tag.end, text.size() - 4);
    EXPECT_EQ(tag.attributes.size(), text.size() - 7);
    size_t at = 0, count = 0;
    for (TXmlTagReader<char>::Attribute a;
         TXmlTagReader<char>::NextAttribute(tag.attributes, at, a);)
        count += a.name == "b" && a.value == "1";
    EXPECT_EQ(count, 1000000u);
    ASSERT_TRUE(reader.Next(tag));
    EXPECT_EQ(tag.name, "c");
    EXPECT_FALSE(reader.Next(tag));
}

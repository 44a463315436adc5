/*
 * Tests the XML and number-text helpers: escaping for element text, attribute values and CDATA,
 * the attribute-list markup writer, and conversion between reals or integers and decimal text.
 * Escaped output is checked in two ways. It must equal a string built from the single
 * attribute-value escaper. It must also parse back with pugixml to the input, minus the units XML
 * forbids, as WithoutForbidden computes them. The number tests round-trip doubles through
 * PMRealToWideString and TGeneric::ToPMReal, and fix the host's texts for edge values such as NaN,
 * infinities and negative zero.
 */
#include "WPGeneralFunctions.h"
#include "TGeneric.h"
#include "WPPagesPrinter.h"

#include "host/PMString.h"
#include "host/StringNumeric.h"
#include "host/Unicode.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

WideString W(std::u16string s) {
    return WideString(std::move(s));
}
std::string Utf8(const WideString& w) {
    return w.GetUTF8String();
}

// Every character XML forbids, and some it allows that writers get wrong.
const std::u16string kAwkward = std::u16string(u"a&b<c>d\"e'f]]>g") + char16_t(0x01) +
                                char16_t(0x0B) + u"\t\n\r" + char16_t(0xFFFE) + char16_t(0xFFFF) +
                                char16_t(0xD800) + u"x" + char16_t(0xDC00) + u"\U0001F600" + u"]]" +
                                char16_t(0x02) + u">h";
// The same text as a parser gives it back: forbidden characters left out.
std::u16string WithoutForbidden(const std::u16string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        // A high surrogate directly followed by a low one is a valid pair, such as the two units
        // of U+1F600, and both units are kept.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            out.push_back(c);
            // The pre-increment consumes the low surrogate, so the loop never judges it on its
            // own.
            out.push_back(s[++i]);
        } else if (!(c >= 0xD800 && c <= 0xDFFF) && WPGeneralFunctions::IsXMLChar(c)) {
            out.push_back(c);
        }
    }
    return out;
}

TEST(WPGeneralFunctions, ReplaceSpecialCharsKeepsItsFiveEntries) {
    struct Case {
        const char* label;
        std::u16string in, want;
    };
    // Only the five predefined entities are replaced. An existing "&lt;" is escaped again to
    // "&amp;lt;" because its ampersand is treated like any other. Control characters such as 0x01
    // pass through unchanged.
    const std::vector<Case> cases = {
        {"empty", u"", u""},
        {"nothing to replace", u"Plain text, 100%", u"Plain text, 100%"},
        {"apostrophe, ampersand, quote in order", u"'&\"", u"&apos;&amp;&quot;"},
        {"an entity is escaped again", u"&lt;", u"&amp;lt;"},
        {"angle brackets", u"<a>", u"&lt;a&gt;"},
        {"astral character before <", u"\U0001F600<", u"\U0001F600&lt;"},
        {"control characters pass", std::u16string(u"a\x01\tb"), std::u16string(u"a\x01\tb")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PMString in(c.in);
        PMString out = WPGeneralFunctions::ReplaceSpecialChars(in);
        EXPECT_EQ(c.want, out.Raw());
        EXPECT_EQ(c.in, in.Raw()); // the input is never altered
    }
}

// The attribute XML is measured, then written in place: every value must
// come out exactly as the one escaping of attribute values gives it, whatever
// its awkward characters, and the whole must parse back to the values.
TEST(WPGeneralFunctions, AttributeListXmlIsTheEscapedValuesInOrder) {
    const std::vector<std::u16string> values = {
        u"",
        u"plain",
        kAwkward,
        std::u16string(1, char16_t(0xD800)),               // a lone high surrogate at the end
        std::u16string(1, char16_t(0xDC00)) + u"<",        // a lone low one first
        std::u16string(u"\U0001F600") + char16_t(0xFFFE),  // a pair, then a non-character
        std::u16string(u"a\x01\x1F\x7F") + char16_t(0x85), // controls XML allows and forbids
        u"&&&&&&&&",
    };
    K2Vector<IXMLOutStream::Attribute> list;
    std::u16string expected = u"<attrs>";
    for (size_t i = 0; i < values.size(); ++i) {
        // The name of entry i is "n" plus the next value, wrapping around, so awkward characters
        // are also tested in names. Entry 1 ("plain") gets "n" plus kAwkward, and the last entry
        // gets just "n" because values[0] is empty.
        std::u16string name = u"n" + values[(i + 1) % values.size()];
        list.push_back(IXMLOutStream::Attribute(W(name), W(values[i])));
        // Names and values are both built with EscapeAttributeValue, so the writer must match that
        // escaper unit for unit.
        expected += u"<attr name=\"" + WPGeneralFunctions::EscapeAttributeValue(W(name)).Raw() +
                    u"\" value=\"" + WPGeneralFunctions::EscapeAttributeValue(W(values[i])).Raw() +
                    u"\" />";
    }
    expected += u"</attrs>";
    WideString xml = WPGeneralFunctions::WriteAttributeListXml(list);
    EXPECT_EQ(xml.Raw(), expected);

    pugi::xml_document parsed;
    // parse_default turns raw whitespace in attribute values into spaces. Tab, LF and CR therefore
    // only compare equal below if the writer emitted them as character references.
    ASSERT_TRUE(parsed.load_string(Utf8(xml).c_str(), pugi::parse_default | pugi::parse_eol));
    size_t i = 0;
    for (pugi::xml_node attr : parsed.child("attrs").children("attr"))
        EXPECT_EQ(attr.attribute("value").value(), Utf8(W(WithoutForbidden(values[i++]))));
    // The count check catches a dropped or merged attribute, which the loop alone would not
    // notice.
    EXPECT_EQ(i, values.size());
    // An empty list still yields the wrapper element pair.
    EXPECT_EQ(Utf8(WPGeneralFunctions::WriteAttributeListXml({})), "<attrs></attrs>");
}

// Lists of plain texts are copied as they are; one text anywhere that needs
// escaping (early, late, past a block of eight units, in the last units)
// writes the whole list escaped. Either way each list is the escaped pairs.
TEST(WPGeneralFunctions, AttributeListXmlOfPlainListsAndOneAwkwardText) {
    const std::u16string plainLong = u"HorizontalScale 0123456789.25 abcdefghijklmnopqrstuvwxyz";
    // The awkward unit sits at different offsets: first, after eight units, at unit seven, and
    // last. Other entries are plain, including non-ASCII text and a surrogate pair, and must not
    // be altered.
    const std::vector<std::u16string> texts = {
        u"",
        u"x",
        plainLong,
        u"\u00E9t\u00E9 \u20AC 12,5 \u7D19 \u30DA\u30FC\u30B8", // plain, beyond ASCII
        plainLong + u"<",
        u"0123456789abcdef&",
        u"01234567\t",
        u"0123456\"",
        u"\U0001F600 plain after a pair",
        std::u16string(u"0123456789") + char16_t(0xFFFE),
        std::u16string(u"01234567") + char16_t(0x1F) + u"abc",
        u"'0123456789",
    };
    auto escaped = [](const std::u16string& t) {
        return WPGeneralFunctions::EscapeAttributeValue(W(t)).Raw();
    };
    for (size_t at = 0; at < texts.size(); ++at) {
        for (bool asName : {false, true}) {
            SCOPED_TRACE(Utf8(W(texts[at])) + (asName ? " as a name" : " as a value"));
            K2Vector<IXMLOutStream::Attribute> list;
            std::u16string expected = u"<attrs>";
            auto add = [&](const std::u16string& name, const std::u16string& value) {
                list.push_back(IXMLOutStream::Attribute(W(name), W(value)));
                expected +=
                    u"<attr name=\"" + escaped(name) + u"\" value=\"" + escaped(value) + u"\" />";
            };
            // The plain attributes on either side of the one under test show whether plain
            // neighbours come out the same when one text in the list needs escaping.
            add(u"Width", plainLong);
            // asName decides which side carries the text under test; the other side gets a fixed
            // plain string.
            add(asName ? texts[at] : u"Name", asName ? u"1" : texts[at]);
            add(plainLong, u"12.5");
            expected += u"</attrs>";
            EXPECT_EQ(WPGeneralFunctions::WriteAttributeListXml(list).Raw(), expected);
        }
    }
}

// Texts are taken in blocks (of eight units, and of four below eight, the
// last block overlapping the one before): for every length up to past two
// blocks, a plain text and the same text with one character to escape at
// each place, as a name and as a value, write the escaped pairs.
TEST(WPGeneralFunctions, AttributeListXmlOfEveryShortLengthAndPlace) {
    auto escaped = [](const std::u16string& t) {
        return WPGeneralFunctions::EscapeAttributeValue(W(t)).Raw();
    };
    const char16_t awkward[] = {u'<', u'&', u'"', u'\t', char16_t(0x01), char16_t(0xD800)};
    // Lengths 1 to 19 cover every size below eight, one and two full blocks of eight, and part of
    // a third.
    for (size_t length = 1; length <= 19; ++length) {
        std::u16string plain;
        for (size_t i = 0; i < length; ++i)
            plain.push_back(static_cast<char16_t>(u'a' + i));
        std::vector<std::u16string> texts = {plain};
        for (size_t at = 0; at < length; ++at) {
            std::u16string t = plain;
            // The awkward unit cycles with length and position. For length 3, position 0 gets
            // awkward[3] (tab) and position 1 gets awkward[4] (0x01), so each length places
            // different characters at each offset.
            t[at] = awkward[(length + at) % std::size(awkward)];
            texts.push_back(t);
        }
        for (const std::u16string& text : texts)
            for (bool asName : {false, true}) {
                // The trace shows the escaped form, because the raw text may hold units that
                // cannot be printed.
                SCOPED_TRACE(Utf8(W(escaped(text))) + (asName ? " as a name" : " as a value"));
                K2Vector<IXMLOutStream::Attribute> list;
                list.push_back(IXMLOutStream::Attribute(W(u"X"), W(u"1")));
                list.push_back(
                    IXMLOutStream::Attribute(W(asName ? text : u"Name"), W(asName ? u"0" : text)));
                std::u16string expected = u"<attrs><attr name=\"X\" value=\"1\" /><attr name=\"" +
                                          escaped(asName ? text : u"Name") + u"\" value=\"" +
                                          escaped(asName ? u"0" : text) + u"\" /></attrs>";
                EXPECT_EQ(WPGeneralFunctions::WriteAttributeListXml(list).Raw(), expected);
            }
    }
}

TEST(WPGeneralFunctions, AttributeValueParsesBackToItsText) {
    std::u16string value = kAwkward;
    std::string doc = "<r a=\"" + Utf8(WPGeneralFunctions::EscapeAttributeValue(W(value))) + "\"/>";
    pugi::xml_document parsed;
    // The document is printed on failure so the escaped form can be inspected.
    ASSERT_TRUE(parsed.load_string(doc.c_str(), pugi::parse_default | pugi::parse_eol)) << doc;
    EXPECT_EQ(Utf8(W(WithoutForbidden(value))), parsed.child("r").attribute("a").value());
    // Tab, line feed and carriage return survive as references.
    EXPECT_NE(std::string::npos, doc.find("&#x9;&#xA;&#xD;"));
}

TEST(WPGeneralFunctions, ElementTextParsesBackToItsText) {
    std::u16string value = kAwkward;
    std::string doc = "<r>" + Utf8(WPGeneralFunctions::EscapeText(W(value))) + "</r>";
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(doc.c_str(), pugi::parse_default | pugi::parse_eol)) << doc;
    // In element content, parse_eol turns a raw CR into LF. Equality with a value that still holds
    // CR therefore requires EscapeText not to write CR raw.
    EXPECT_EQ(Utf8(W(WithoutForbidden(value))), parsed.child("r").text().get());
}

TEST(WPGeneralFunctions, CDataSplitsItsEndAndDropsForbiddenCharacters) {
    // "]]" closes the first section and ">" opens the next, so "]]>" never appears inside any one
    // section.
    EXPECT_EQ(u"<![CDATA[a]]]]><![CDATA[>b]]>",
              WPGeneralFunctions::CDataSection(W(u"a]]>b")).Raw());
    // Empty input still yields a complete empty section.
    EXPECT_EQ(u"<![CDATA[]]>", WPGeneralFunctions::CDataSection(W(u"")).Raw());
    // Leaving out a forbidden character must not make a "]]>" of its own.
    std::u16string joined = std::u16string(u"]]") + char16_t(0x01) + u">";
    // Once 0x01 is dropped, "]]" and ">" meet. The expected split shows this is handled like a
    // literal "]]>", so dropping happens before splitting.
    EXPECT_EQ(u"]]]]><![CDATA[>", WPGeneralFunctions::CDataContent(W(joined)).Raw());
    for (const std::u16string& value :
         {kAwkward, std::u16string(u"]]>]]>"), std::u16string(u"]]]>>"), std::u16string(u"]")}) {
        std::string doc = "<r>" + Utf8(WPGeneralFunctions::CDataSection(W(value))) + "</r>";
        pugi::xml_document parsed;
        ASSERT_TRUE(parsed.load_string(doc.c_str(), pugi::parse_default | pugi::parse_eol)) << doc;
        std::string text;
        // Splitting yields several CDATA nodes, so their values are joined before comparing.
        for (pugi::xml_node n : parsed.child("r").children())
            text += n.value();
        std::u16string want = WithoutForbidden(value);
        // A parser reads a raw carriage return as a line feed.
        for (char16_t& c : want)
            if (c == u'\r')
                c = u'\n';
        EXPECT_EQ(Utf8(W(want)), text);
    }
}

TEST(WPPagesPrinter, WriteAttribute) {
    // The attribute text starts with a space, and its value is quoted and escaped.
    EXPECT_EQ(u" Bold=\"True\"", WPPagesPrinter::WriteAttribute("Bold", "True").Raw());
    EXPECT_EQ(u" Font=\"A &quot;B&quot; &amp; C\"",
              WPPagesPrinter::WriteAttribute("Font", "A \"B\" & C").Raw());
}

// Number text -----------------------------------------------------------------

double ReadBack(const WideString& text) {
    return TGeneric::ToPMReal(text).Value();
}

TEST(NumberText, RealsReadBackExactly) {
    // These include the smallest subnormal, the largest double, and sums such as 0.1+0.2 that have
    // no short decimal form.
    const double specials[] = {0.0,       1e-9,    1e15,
                               0.1 + 0.2, -1.5,    1e-300,
                               1e308,     5e-324,  123456789012345678.0,
                               -0.001,    2.0 / 3, std::numeric_limits<double>::max()};
    for (double v : specials) {
        WideString text = WPGeneralFunctions::PMRealToWideString(v);
        SCOPED_TRACE(Utf8(text));
        // No exponent is allowed, so texts for 1e308 or 5e-324 run to hundreds of digits.
        EXPECT_EQ(std::string::npos, Utf8(text).find_first_of("eE")); // plain decimal
        EXPECT_EQ(v, ReadBack(text));
    }
    // A fixed seed keeps the random cases the same on every run.
    std::mt19937_64 rng(20261212);
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < 100000; ++i) {
        double v;
        // Bit patterns that decode to NaN or infinity are drawn again.
        do {
            uint64_t b = bits(rng);
            std::memcpy(&v, &b, sizeof v);
        } while (!std::isfinite(v));
        // Half of them from a range numbers in documents come from.
        if (i % 2)
            v = std::ldexp(static_cast<double>(bits(rng) >> 11), -40) - 4000.0;
        WideString text = WPGeneralFunctions::PMRealToWideString(v);
        ASSERT_EQ(v == 0 ? 0.0 : v, ReadBack(text)) << Utf8(text);
    }
}

TEST(NumberText, TextsNoReaderCanMisread) {
    struct Case {
        double value;
        int32 precision;
        const char* want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Negative zero, NaN and both infinities all print "0". Precision -1 writes as many digits as
    // needed, for example 0.1 and 1e-9 in full. Trailing zeros are dropped (1.5 at precision 3
    // gives "1.5"). A value that rounds to zero loses its sign (-0.001 at 2 gives "0"), and 2.5 at
    // precision 0 gives "2", not "3".
    const std::vector<Case> cases = {
        {-0.0, 15, "0"},
        {nan, 15, "0"},
        {inf, -1, "0"},
        {-inf, 2, "0"},
        {12.5, -1, "12.5"},
        {12.5, 15, "12.5"},
        {0.1, -1, "0.1"},
        {2.0 / 3, 2, "0.67"},
        {1.5, 3, "1.5"},
        {-0.001, 2, "0"},
        {1e15, 15, "1000000000000000"},
        {7.0, 0, "7"},
        {-42.0, 0, "-42"},
        {2.5, 0, "2"},
        {1e-9, -1, "0.000000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " / " + std::to_string(c.precision));
        WideString w;
        stringnumeric::ToString<PMReal>(c.value, w, c.precision);
        EXPECT_EQ(c.want, Utf8(w));
        PMString p;
        // Both conversions must give the same text for every case.
        p.AppendNumber(c.value, c.precision, kFalse, kFalse);
        EXPECT_EQ(c.want, p.GetUTF8String());
    }
}

TEST(NumberText, WholeNumbersReadBackAsIntegers) {
    // The most negative int is written as -2147483647 - 1 because 2147483648 does not fit an int
    // literal.
    for (int v : {0, -1, 7, -2147483647 - 1, 2147483647}) {
        WideString text = WPGeneralFunctions::IntToWideString(v);
        // The same text as the host's conversion of the real, given 0.
        WideString viaReal;
        stringnumeric::ToString<PMReal>(PMReal(static_cast<double>(v)), viaReal, 0);
        EXPECT_EQ(viaReal, text);
        bool ok = false;
        // GetAsNumber must both return the value and report success, which rules out text with a
        // fraction or exponent.
        EXPECT_EQ(v, PMString(text).GetAsNumber(&ok));
        EXPECT_TRUE(ok) << Utf8(text);
    }
}

TEST(NumberText, AppendNumberFlags) {
    PMString p;
    // With both flags set, 1.5 at precision 3 gains a plus sign and keeps its trailing zeros.
    p.AppendNumber(1.5, 3, kTrue, kTrue);
    EXPECT_EQ("+1.500", p.GetUTF8String());
    PMString q("x=");
    // AppendNumber adds after the existing text, with the flags left to their defaults.
    q.AppendNumber(-0.25, -1);
    EXPECT_EQ("x=-0.25", q.GetUTF8String());
}

TEST(NumberText, FromStringReadsWhatToStringWrites) {
    // Surrounding spaces are accepted. Trailing garbage, "NaN" and an overflowing "1e999" all read
    // as 0, and a PMString source is accepted as well as a WideString.
    EXPECT_EQ(12.25, stringnumeric::FromString<PMReal>(WideString(" 12.25 "), 15).Value());
    EXPECT_EQ(0.0, stringnumeric::FromString<PMReal>(WideString("12x"), 15).Value());
    EXPECT_EQ(0.0, stringnumeric::FromString<PMReal>(WideString("NaN"), 15).Value());
    EXPECT_EQ(0.0, stringnumeric::FromString<PMReal>(WideString("1e999"), 15).Value());
    EXPECT_EQ(-5.0, stringnumeric::FromString<PMReal>(PMString("-5"), 15).Value());
}

} // namespace

#include "WPGeneralFunctions.h"

#include "host/StringNumeric.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The five characters XML gives names to, in the order the writers have
// always replaced them.
constexpr SpecialChar kSpecialChars[] = {
    {U'<', "&lt;"}, {U'>', "&gt;"}, {U'&', "&amp;"}, {U'\'', "&apos;"}, {U'"', "&quot;"},
};
// What a parser would otherwise normalise away inside an attribute value.
constexpr SpecialChar kAttributeChars[] = {
    {U'\t', "&#x9;"},
    {U'\n', "&#xA;"},
    {U'\r', "&#xD;"},
};
// What a parser would otherwise turn into a line feed inside element text.
constexpr SpecialChar kTextChars[] = {
    {U'\r', "&#xD;"},
};

// Replacements by ASCII character; every table entry is ASCII.
struct EscapeTable {
    std::array<const char*, 128> replace{};
    bool dropForbidden = false;
};

EscapeTable MakeTable(const SpecialChar* extras, size_t extraCount, bool dropForbidden) {
    EscapeTable t;
    for (const SpecialChar& s : kSpecialChars)
        t.replace[s.fChar] = s.fReplacement;
    for (size_t i = 0; i < extraCount; ++i)
        t.replace[extras[i].fChar] = extras[i].fReplacement;
    t.dropForbidden = dropForbidden;
    return t;
}

const EscapeTable& PlainTable() {
    static const EscapeTable t = MakeTable(nullptr, 0, false);
    return t;
}
const EscapeTable& AttributeTable() {
    static const EscapeTable t = MakeTable(kAttributeChars, std::size(kAttributeChars), true);
    return t;
}
const EscapeTable& TextTable() {
    static const EscapeTable t = MakeTable(kTextChars, std::size(kTextChars), true);
    return t;
}

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

void AppendAscii(std::u16string& out, const char* s) {
    for (; *s; ++s)
        out.push_back(static_cast<char16_t>(*s));
}

// One pass over UTF-16 text; a surrogate pair is one character and is copied
// whole, a lone surrogate is a forbidden character.
void Escape(const std::u16string& in, std::u16string& out, const EscapeTable& table) {
    // Runs of characters that go out as they are are copied whole.
    size_t run = 0;
    auto flush = [&](size_t end) {
        if (end > run)
            out.append(in, run, end - run);
    };
    for (size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        if (c < 0x80) {
            if (!table.replace[c] && (!table.dropForbidden || c >= 0x20))
                continue;
            flush(i);
            if (const char* r = table.replace[c])
                AppendAscii(out, r);
            else if (!table.dropForbidden || WPGeneralFunctions::IsXMLChar(c))
                out.push_back(c);
            run = i + 1;
        } else if (IsHigh(c) && i + 1 < in.size() && IsLow(in[i + 1])) {
            ++i;
        } else if (table.dropForbidden &&
                   (IsHigh(c) || IsLow(c) || !WPGeneralFunctions::IsXMLChar(c))) {
            flush(i);
            run = i + 1;
        }
    }
    flush(in.size());
}

} // namespace

PMString WPGeneralFunctions::ReplaceSpecialChars(const PMString& text) {
    std::u16string out;
    Escape(text.Raw(), out, PlainTable());
    PMString result(std::move(out));
    result.SetTranslatable(kFalse);
    return result;
}

WideString WPGeneralFunctions::EscapeAttributeValue(const WideString& text) {
    std::u16string out;
    Escape(text.Raw(), out, AttributeTable());
    return WideString(std::move(out));
}

PMString WPGeneralFunctions::EscapeAttributeValue(const PMString& text) {
    std::u16string out;
    Escape(text.Raw(), out, AttributeTable());
    PMString result(std::move(out));
    result.SetTranslatable(kFalse);
    return result;
}

WideString WPGeneralFunctions::EscapeText(const WideString& text) {
    std::u16string out;
    Escape(text.Raw(), out, TextTable());
    return WideString(std::move(out));
}

WideString WPGeneralFunctions::CDataContent(const WideString& text) {
    const std::u16string& in = text.Raw();
    std::u16string out;
    out.reserve(in.size());
    // Counted on what is written, so that a "]]>" formed by leaving out a
    // forbidden character is split too.
    int closingBrackets = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        if (IsHigh(c) && i + 1 < in.size() && IsLow(in[i + 1])) {
            out.push_back(c);
            out.push_back(in[++i]);
            closingBrackets = 0;
            continue;
        }
        if (IsHigh(c) || IsLow(c) || !IsXMLChar(c))
            continue;
        if (c == u'>' && closingBrackets >= 2)
            AppendAscii(out, "]]><![CDATA[");
        closingBrackets = c == u']' ? closingBrackets + 1 : 0;
        out.push_back(c);
    }
    return WideString(std::move(out));
}

WideString WPGeneralFunctions::CDataSection(const WideString& text) {
    std::u16string out = u"<![CDATA[";
    out += CDataContent(text).Raw();
    out += u"]]>";
    return WideString(std::move(out));
}

WideString WPGeneralFunctions::PMRealToWideString(PMReal value) {
    WideString out;
    AppendReal(out.Raw(), value);
    return out;
}

WideString WPGeneralFunctions::IntToWideString(int value) {
    WideString out;
    AppendInt(out.Raw(), value);
    return out;
}

void WPGeneralFunctions::AppendReal(std::u16string& out, PMReal value) {
    stringnumeric::AppendNumberText(out, value.Value(), 15);
}

void WPGeneralFunctions::AppendInt(std::u16string& out, int value) {
    // The text the conversion gives a whole number with 0 decimals, written
    // straight: the lists write several numbers per entry.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(r.ptr - buf));
    std::copy(buf, r.ptr, out.begin() + static_cast<ptrdiff_t>(at));
}

namespace {

// How many units each ASCII character adds when escaped as an attribute
// value: the replacement's length less one, -1 for a forbidden character
// (left out), 0 for a character that goes out as it is.
struct AttributeGrowth {
    std::array<int8_t, 128> extra{};
    AttributeGrowth() {
        const EscapeTable& table = AttributeTable();
        for (char16_t c = 0; c < 128; ++c)
            if (const char* r = table.replace[c])
                extra[c] = static_cast<int8_t>(std::char_traits<char>::length(r) - 1);
            else if (!WPGeneralFunctions::IsXMLChar(c))
                extra[c] = -1;
    }
};
const AttributeGrowth& Growth() {
    static const AttributeGrowth g;
    return g;
}

// The length of text escaped as an attribute value, and whether it differs
// from the text at all (most values go out as they are, in one copy).
struct Measured {
    size_t length;
    bool plain;
};
Measured MeasureAttribute(std::u16string_view in) {
    const AttributeGrowth& g = Growth();
    ptrdiff_t grow = 0;
    bool plain = true;
    for (size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        if (c < 0x80) {
            if (int8_t e = g.extra[c]) {
                grow += e;
                plain = false;
            }
        } else if (c >= 0xD800) {
            if (IsHigh(c) && i + 1 < in.size() && IsLow(in[i + 1])) {
                ++i;
            } else if (IsHigh(c) || IsLow(c) || !WPGeneralFunctions::IsXMLChar(c)) {
                --grow;
                plain = false;
            }
        }
    }
    return {static_cast<size_t>(static_cast<ptrdiff_t>(in.size()) + grow), plain};
}

// Writes the escaped value at p and answers the end; the room was counted by
// MeasureAttribute.
char16_t* WriteEscapedAttribute(std::u16string_view in, bool plain, char16_t* p) {
    if (plain)
        return std::copy(in.begin(), in.end(), p);
    const EscapeTable& table = AttributeTable();
    for (size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        if (c < 0x80) {
            if (const char* r = table.replace[c]) {
                for (; *r; ++r)
                    *p++ = static_cast<char16_t>(*r);
            } else if (WPGeneralFunctions::IsXMLChar(c)) {
                *p++ = c;
            }
        } else if (IsHigh(c) && i + 1 < in.size() && IsLow(in[i + 1])) {
            *p++ = c;
            *p++ = in[++i];
        } else if (!(IsHigh(c) || IsLow(c) || !WPGeneralFunctions::IsXMLChar(c))) {
            *p++ = c;
        }
    }
    return p;
}

// Whether a character goes out as it is in an attribute value.
bool PlainInAttribute(char16_t c, const AttributeGrowth& g) {
    return c < 0x80 ? g.extra[c] == 0 : c < 0xD800;
}

#ifdef __SSE2__
// Whether any of the eight units in v may not go out as it is: below 0x20
// or from 0x8000 (a signed compare takes both), or one of the five the
// entities stand for ("<" and ">" differ only in the bit of 2, '"' and "&"
// only in the bit of 4). Some plain characters are taken too (from 0x8000);
// they go the long way.
bool AnyNotPlain(__m128i v) {
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi16(v, _mm_set1_epi16(0x20)),
                     _mm_cmpeq_epi16(_mm_or_si128(v, _mm_set1_epi16(2)), _mm_set1_epi16('>'))),
        _mm_or_si128(_mm_cmpeq_epi16(_mm_or_si128(v, _mm_set1_epi16(4)), _mm_set1_epi16('&')),
                     _mm_cmpeq_epi16(v, _mm_set1_epi16('\''))));
    return _mm_movemask_epi8(hit) != 0;
}
__m128i Load8(const char16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
__m128i Load4(const char16_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
#endif

// Copies text that needs no escaping to p and answers the end; nullptr,
// with part of it copied, for text that does. Names and values are short:
// from four units on, the text is taken in blocks of eight or four, the
// last block overlapping the one before, so that no unit is taken alone.
[[gnu::always_inline]] inline char16_t* CopyIfPlain(std::u16string_view in, char16_t* p) {
    const char16_t* s = in.data();
    const size_t n = in.size();
#ifdef __SSE2__
    if (n >= 8) {
        for (size_t i = 0;; i += 8) {
            size_t at = i + 8 <= n ? i : n - 8;
            __m128i v = Load8(s + at);
            if (AnyNotPlain(v))
                return nullptr;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + at), v);
            if (at + 8 == n)
                return p + n;
        }
    }
    if (n >= 4) {
        __m128i head = Load4(s), tail = Load4(s + n - 4);
        if (AnyNotPlain(_mm_unpacklo_epi64(head, tail)))
            return nullptr;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), head);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + n - 4), tail);
        return p + n;
    }
#endif
    const AttributeGrowth& g = Growth();
    for (size_t i = 0; i < n; ++i) {
        if (!PlainInAttribute(s[i], g))
            return nullptr;
        p[i] = s[i];
    }
    return p + n;
}

template <size_t N> char16_t* WriteLiteral(const char16_t (&literal)[N], char16_t* p) {
    return std::copy(literal, literal + N - 1, p);
}

constexpr char16_t kOpen[] = u"<attrs>";
constexpr char16_t kClose[] = u"</attrs>";
constexpr char16_t kName[] = u"<attr name=\"";
constexpr char16_t kValue[] = u"\" value=\"";
constexpr char16_t kEnd[] = u"\" />";

} // namespace

WideString
WPGeneralFunctions::WriteAttributeListXml(const K2Vector<IXMLOutStream::Attribute>& list) {
    // The lists are written for every page item saved. Names and values that
    // need no escaping (nearly all) are copied as they are, in one pass,
    // into a text of their own length; a list with any other is measured
    // first, then written in place.
    constexpr size_t kPerAttribute = std::size(kName) + std::size(kValue) + std::size(kEnd) - 3;
    const size_t fixed = std::size(kOpen) + std::size(kClose) - 2 + kPerAttribute * list.size();
    size_t size = fixed;
    for (const IXMLOutStream::Attribute& a : list)
        size += a.fName.View().size() + a.fValue.Raw().size();
    std::u16string out(size, u'\0');
    char16_t* p = WriteLiteral(kOpen, out.data());
    for (const IXMLOutStream::Attribute& a : list) {
        p = WriteLiteral(kName, p);
        if (!(p = CopyIfPlain(a.fName.View(), p)))
            break;
        p = WriteLiteral(kValue, p);
        if (!(p = CopyIfPlain(a.fValue.Raw(), p)))
            break;
        p = WriteLiteral(kEnd, p);
    }
    if (p) {
        WriteLiteral(kClose, p);
        return WideString(std::move(out));
    }
    size = fixed;
    std::vector<Measured> measured;
    measured.reserve(list.size() * 2);
    for (const IXMLOutStream::Attribute& a : list) {
        measured.push_back(MeasureAttribute(a.fName.View()));
        measured.push_back(MeasureAttribute(a.fValue.Raw()));
        size += measured[measured.size() - 2].length + measured.back().length;
    }
    out.assign(size, u'\0');
    p = WriteLiteral(kOpen, out.data());
    const Measured* m = measured.data();
    for (const IXMLOutStream::Attribute& a : list) {
        p = WriteLiteral(kName, p);
        p = WriteEscapedAttribute(a.fName.View(), (m++)->plain, p);
        p = WriteLiteral(kValue, p);
        p = WriteEscapedAttribute(a.fValue.Raw(), (m++)->plain, p);
        p = WriteLiteral(kEnd, p);
    }
    WriteLiteral(kClose, p);
    return WideString(std::move(out));
}

#include "WPGeneralFunctions.h"

#include "host/StringNumeric.h"

#include <array>
#include <charconv>
#include <iterator>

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
    stringnumeric::ToString<PMReal>(value, out, 15);
    return out;
}

WideString WPGeneralFunctions::IntToWideString(int value) {
    // The text the conversion gives a whole number with 0 decimals, written
    // straight: the lists write several numbers per entry.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::u16string out(buf, r.ptr);
    return WideString(std::move(out));
}

WideString
WPGeneralFunctions::WriteAttributeListXml(const K2Vector<IXMLOutStream::Attribute>& list) {
    std::u16string out = u"<attrs>";
    size_t size = 16;
    for (const IXMLOutStream::Attribute& a : list)
        size += a.fName.Raw().size() + a.fValue.Raw().size() + 24;
    out.reserve(size);
    const EscapeTable& table = AttributeTable();
    for (const IXMLOutStream::Attribute& a : list) {
        out += u"<attr name=\"";
        Escape(a.fName.Raw(), out, table);
        out += u"\" value=\"";
        Escape(a.fValue.Raw(), out, table);
        out += u"\" />";
    }
    out += u"</attrs>";
    return WideString(std::move(out));
}

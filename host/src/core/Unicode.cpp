#include "host/Unicode.h"

#include <algorithm>

#include <locale.h>
#include <wctype.h>

namespace unicode {

namespace {

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Decodes one code point at s[i], advancing i; malformed input yields U+FFFD
// and consumes the longest ill-formed prefix (at least one byte).
char32_t DecodeUtf8(std::string_view s, size_t& i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len;
    char32_t c;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    size_t j = i + 1;
    for (int k = 1; k < len; ++k, ++j) {
        if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
            i = j;
            return kReplacement;
        }
        c = (c << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
    }
    i = j;
    if (c < min || c > 0x10FFFF || IsSurrogate(c))
        return kReplacement;
    return c;
}

// Decodes one code point at s[i], advancing i; a lone surrogate yields U+FFFD.
char32_t DecodeUtf16(std::u16string_view s, size_t& i) {
    char32_t c = s[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
        return 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
    return IsSurrogate(c) ? kReplacement : c;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || IsSurrogate(c))
        c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c > 0x10FFFF || IsSurrogate(c))
        c = kReplacement;
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

namespace {

// The C library's Unicode case tables, from its UTF-8 "C" locale, made once.
locale_t CaseTables() {
    struct Tables {
        locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
        ~Tables() {
            if (locale)
                freelocale(locale);
        }
    };
    static const Tables tables;
    return tables.locale;
}

// Maps each code point in place: a mapping that would change its length in
// UTF-16 units keeps the code point (none in the tables does), so lowering
// never changes a text's length.
template <class Map> void MapCase(std::u16string& text, Map map) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            text[i] = static_cast<char16_t>(map(c));
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            char32_t m = map(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            if (m > 0xFFFF && m <= 0x10FFFF) {
                text[i] = static_cast<char16_t>(0xD800 + ((m - 0x10000) >> 10));
                text[i + 1] = static_cast<char16_t>(0xDC00 + ((m - 0x10000) & 0x3FF));
            }
            ++i;
        } else if (!IsSurrogate(c)) {
            char32_t m = map(c);
            if (m <= 0xFFFF && !IsSurrogate(m))
                text[i] = static_cast<char16_t>(m);
        }
    }
}

} // namespace

char32_t ToLower(char32_t c) {
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
    locale_t tables = CaseTables();
    return tables && !IsSurrogate(c) && c <= 0x10FFFF
               ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), tables))
               : c;
}

char32_t ToUpper(char32_t c) {
    if (c < 0x80)
        return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c;
    locale_t tables = CaseTables();
    return tables && !IsSurrogate(c) && c <= 0x10FFFF
               ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), tables))
               : c;
}

void ToLower(std::u16string& text) {
    MapCase(text, [](char32_t c) { return ToLower(c); });
}

void ToUpper(std::u16string& text) {
    MapCase(text, [](char32_t c) { return ToUpper(c); });
}

int CompareLowered(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= 0x80 || y >= 0x80) {
            // Beyond ASCII, letters are looked up by code point: the rest
            // is compared lowered.
            std::u16string restA(a.substr(i)), restB(b.substr(i));
            ToLower(restA);
            ToLower(restB);
            int order = restA.compare(restB);
            return order < 0 ? -1 : (order > 0 ? 1 : 0);
        }
        x = static_cast<char16_t>(ToLower(x));
        y = static_cast<char16_t>(ToLower(y));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() == b.size() ? 0 : 1);
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
        out.push_back(DecodeUtf8(utf8, i));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    // Text that is ASCII throughout (names, keys, words) is widened as it is
    // made.
    size_t ascii = 0;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80)
        ++ascii;
    if (ascii == utf8.size())
        return std::u16string(utf8.begin(), utf8.end());
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        // ASCII, most text there is, needs no decoding: each run is widened
        // in one append.
        size_t run = i;
        while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80)
            ++run;
        if (run > i) {
            // Widened in place: an append from narrow iterators would build a
            // temporary string first.
            size_t at = out.size();
            out.resize(at + (run - i));
            std::copy(utf8.begin() + static_cast<ptrdiff_t>(i),
                      utf8.begin() + static_cast<ptrdiff_t>(run),
                      out.begin() + static_cast<ptrdiff_t>(at));
            i = run;
        } else {
            AppendUtf16(out, DecodeUtf8(utf8, i));
        }
    }
    return out;
}

std::u32string Utf16ToUtf32(std::u16string_view s) {
    // One character per unit at most: written in place, cut to length after.
    std::u32string out(s.size(), U'\0');
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        const char16_t c = s[i];
        if (c < 0xD800 || c > 0xDFFF) {
            out[n++] = c;
            ++i;
        } else {
            out[n++] = DecodeUtf16(s, i);
        }
    }
    out.resize(n);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
        AppendUtf8(out, DecodeUtf16(s, i));
    return out;
}

std::u16string Utf32ToUtf16(std::u32string_view s) {
    // Characters of the basic plane, nearly all text, are one unit each and
    // written in place; from the first other one on, each is appended.
    std::u16string out(s.size(), u'\0');
    size_t i = 0;
    for (; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (c >= 0xD800 && (c <= 0xDFFF || c > 0xFFFF))
            break;
        out[i] = static_cast<char16_t>(c);
    }
    out.resize(i);
    for (; i < s.size(); ++i)
        AppendUtf16(out, s[i]);
    return out;
}

std::string Utf32ToUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s)
        AppendUtf8(out, c);
    return out;
}

} // namespace unicode

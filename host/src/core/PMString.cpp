/*
 * Wraps a UTF-16 text buffer, fText, with conversions to and from UTF-8, wide strings and numbers,
 * plus editing, searching and comparison. Positions and counts are in UTF-16 units and are clamped
 * or rejected rather than trusted. Case work and encoding go through the unicode helpers, and
 * numbers are formatted by stringnumeric. ReadWrite serialises the buffer as a unit count followed
 * by raw units, and WideString reuses that format through a temporary PMString.
 */
#include "host/PMString.h"
#include "host/StringNumeric.h"

#include "host/Host.h"
#include "host/IPMStream.h"
#include "host/Unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>

// A null pointer is read as an empty text.
PMString::PMString(const char* utf8) : fText(unicode::Utf8ToUtf16(utf8 ? utf8 : "")) {}
PMString::PMString(std::string_view utf8) : fText(unicode::Utf8ToUtf16(utf8)) {}
PMString::PMString(const WideString& w) : fText(w.Raw()) {}

std::string PMString::GetUTF8String() const {
    return unicode::Utf16ToUtf8(fText);
}

std::wstring PMString::GetWString() const {
    std::wstring out;
    for (char32_t c : unicode::Utf16ToUtf32(fText))
        out.push_back(static_cast<wchar_t>(c));
    return out;
}

void PMString::SetString(std::string_view utf8) {
    fText = unicode::Utf8ToUtf16(utf8);
}

// Each wchar_t is taken as one code point, so a value in the surrogate range becomes U+FFFD
// through AppendUtf16.
void PMString::SetWString(std::wstring_view w) {
    fText.clear();
    for (wchar_t c : w)
        unicode::AppendUtf16(fText, static_cast<char32_t>(c));
}

void PMString::AppendW(char32_t c) {
    unicode::AppendUtf16(fText, c);
}

void PMString::AppendNumber(int32 n) {
    // 16 bytes hold the longest int32 text, "-2147483648", which is 11 characters.
    char buf[16];
    char* end = std::to_chars(buf, buf + sizeof buf, n).ptr;
    // ASCII: one UTF-16 unit per byte, widened in place.
    size_t at = fText.size();
    fText.resize(at + static_cast<size_t>(end - buf));
    std::copy(buf, end, fText.begin() + static_cast<ptrdiff_t>(at));
}

void PMString::AppendNumber(PMReal r, int32 decimals) {
    if (decimals < 0) {
        AppendNumber(r, -1, kFalse, kFalse);
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(decimals < 0 ? 0 : decimals),
                  r.Value());
    Append(PMString(buf));
}

// The plus sign goes in front of the appended part only, at position at, and only when that part
// is neither "0" nor negative. For example, 2.5 gives "+2.5" and 0 gives "0"; non-finite values
// are formatted as "0" too.
void PMString::AppendNumber(PMReal r, int32 precision, bool16 padZeros, bool16 plusSign) {
    size_t at = fText.size();
    stringnumeric::AppendNumberText(fText, r.Value(), precision, padZeros != 0);
    if (plusSign && fText.compare(at, std::u16string::npos, u"0") != 0 && fText[at] != u'-')
        fText.insert(at, 1, u'+');
}

void PMString::Insert(const PMString& s, int32 pos) {
    // A negative position inserts at the front, and one past the end appends.
    size_t p = pos < 0 ? 0 : std::min<size_t>(static_cast<size_t>(pos), fText.size());
    fText.insert(p, s.fText);
}

// A count running past the end erases up to the end, because std::u16string::erase clamps it.
void PMString::Remove(int32 pos, int32 count) {
    if (pos < 0 || count <= 0 || static_cast<size_t>(pos) >= fText.size())
        return;
    fText.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
}

// Removes count units from the end: "hello" with 2 gives "hel", and any count of at least the
// length empties the text.
void PMString::Truncate(int32 count) {
    if (count <= 0)
        return;
    fText.resize(count >= CharCount() ? 0 : fText.size() - static_cast<size_t>(count));
}

void PMString::ToLower() {
    unicode::ToLower(fText);
}

void PMString::ToUpper() {
    unicode::ToUpper(fText);
}

namespace {
bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}
} // namespace

void PMString::StripWhiteSpace() {
    size_t b = 0, e = fText.size();
    while (b < e && IsSpace(fText[b]))
        ++b;
    while (e > b && IsSpace(fText[e - 1]))
        --e;
    fText = fText.substr(b, e - b);
}

// A start equal to the length is allowed, so an empty needle is found there.
int32 PMString::IndexOfString(const PMString& s, int32 start) const {
    if (start < 0 || static_cast<size_t>(start) > fText.size())
        return -1;
    auto p = fText.find(s.fText, static_cast<size_t>(start));
    return p == std::u16string::npos ? -1 : static_cast<int32>(p);
}

int32 PMString::IndexOfCharacter(textchar c, int32 start) const {
    if (start < 0 || static_cast<size_t>(start) > fText.size())
        return -1;
    auto p = fText.find(c, static_cast<size_t>(start));
    return p == std::u16string::npos ? -1 : static_cast<int32>(p);
}

int32 PMString::LastIndexOfCharacter(textchar c) const {
    auto p = fText.rfind(c);
    return p == std::u16string::npos ? -1 : static_cast<int32>(p);
}

// A pos at or past the end gives an empty text, a negative count takes the rest, and a count that
// is too long is clamped by substr.
PMString PMString::Substring(int32 pos, int32 count) const {
    if (pos < 0 || static_cast<size_t>(pos) >= fText.size())
        return PMString();
    return PMString(fText.substr(static_cast<size_t>(pos),
                                 count < 0 ? std::u16string::npos : static_cast<size_t>(count)));
}

bool PMString::BeginsWith(const PMString& s) const {
    return fText.starts_with(s.fText);
}
bool PMString::EndsWith(const PMString& s) const {
    return fText.ends_with(s.fText);
}

// Returns -1, 0 or 1. The case-sensitive order compares raw UTF-16 units.
int32 PMString::Compare(bool caseSensitive, const PMString& other) const {
    if (caseSensitive)
        return fText < other.fText ? -1 : (fText == other.fText ? 0 : 1);
    // As if both were lowered (ToLower). Texts compared this way (IDs,
    // names) often share long prefixes: the equal part is passed over four
    // units at a time, as equal units stay equal when lowered, short of a
    // surrogate pair that the step would split.
    const size_t n = std::min(fText.size(), other.fText.size());
    size_t i = 0;
    // Each step compares four units as one 64-bit block. For example, with "ABCDEfg" against
    // "ABCDEFG", the first block matches, so i is 4 and only "Efg" against "EFG" reaches
    // CompareLowered.
    for (; i + 4 <= n; i += 4) {
        uint64_t p, q;
        std::memcpy(&p, fText.data() + i, sizeof p);
        std::memcpy(&q, other.fText.data() + i, sizeof q);
        if (p != q)
            break;
    }
    // If the last skipped unit is a high surrogate, i backs up one unit so that CompareLowered
    // sees the whole pair.
    if (i > 0 && fText[i - 1] >= 0xD800 && fText[i - 1] <= 0xDBFF)
        --i;
    return unicode::CompareLowered(std::u16string_view(fText).substr(i),
                                   std::u16string_view(other.fText).substr(i));
}

namespace {

// Reads the whole text as a number of type T. Numbers are written in ASCII:
// a text with any other character is none, and a short one is narrowed on
// the stack rather than converted.
template <class T> bool ParseAscii(const std::u16string& text, T& value) {
    char small[64];
    std::string large;
    std::string_view s;
    // Texts longer than the stack buffer are converted to UTF-8 instead. Any non-ASCII byte then
    // stops from_chars early, so those texts fail just the same.
    if (text.size() <= sizeof small) {
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] >= 0x80)
                return false;
            small[i] = static_cast<char>(text[i]);
        }
        s = std::string_view(small, text.size());
    } else {
        large = unicode::Utf16ToUtf8(text);
        s = large;
    }
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Succeeds only when the whole text is consumed. Empty text, trailing characters such as
    // "12x", a leading '+' or space (which from_chars does not take) and out-of-range values all
    // fail.
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

} // namespace

// "42" gives 42; "4.2" fails because parsing stops at the point. On failure the result is 0, and
// *ok is set whenever ok is given.
int32 PMString::GetAsNumber(bool* ok) const {
    int32 v = 0;
    bool good = ParseAscii(fText, v);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

PMReal PMString::GetAsDouble(bool* ok) const {
    double v = 0;
    // from_chars accepts "inf" and "nan", so they are rejected here by the finiteness check.
    bool good = ParseAscii(fText, v) && std::isfinite(v);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

// Runs at most once per string. The flag is cleared even when the host has no entry, in which case
// the text stays as it is.
void PMString::Translate() {
    if (!fTranslatable)
        return;
    if (const PMString* text = host::Host::Get().FindString(*this))
        fText = text->fText;
    fTranslatable = false;
}

void WideString::ReadWrite(IPMStream* stream) {
    PMString text(fText);
    text.ReadWrite(stream);
    if (stream && stream->IsReading())
        fText = text.Raw();
}

// Format: an int32 unit count, then each unit as two bytes in memory order. A count of zero or
// less, or a failed stream, reads as an empty text. A short read stops the loop and keeps the
// units read so far.
void PMString::ReadWrite(IPMStream* stream) {
    if (!stream)
        return;
    if (stream->IsReading()) {
        int32 n = 0;
        stream->XferInt32(n);
        fText.clear();
        // A count larger than what is left cannot be genuine.
        if (n <= 0 || !stream->GetStreamState())
            return;
        for (int32 i = 0; i < n && stream->GetStreamState(); ++i) {
            uint16 c = 0;
            if (stream->XferByte(reinterpret_cast<uint8*>(&c), 2) != 2)
                break;
            fText.push_back(static_cast<char16_t>(c));
        }
    } else {
        int32 n = CharCount();
        stream->XferInt32(n);
        for (char16_t c : fText) {
            uint16 u = c;
            stream->XferByte(reinterpret_cast<uint8*>(&u), 2);
        }
    }
}

WideString::WideString(std::string_view utf8) : fText(unicode::Utf8ToUtf16(utf8)) {}
void WideString::Append(char32_t c) {
    unicode::AppendUtf16(fText, c);
}
std::string WideString::GetUTF8String() const {
    return unicode::Utf16ToUtf8(fText);
}

std::ostream& operator<<(std::ostream& os, const PMString& s) {
    return os << s.GetUTF8String();
}

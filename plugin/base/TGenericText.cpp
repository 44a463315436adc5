#include "TGenericText.h"

#include "host/MeasurementSystem.h"
#include "host/Unicode.h"
#include "host/XMLElement.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/random.h>
#include <unistd.h>

namespace {

PMString NotTranslated(PMString s) {
    s.SetTranslatable(kFalse);
    return s;
}

bool IsBlank16(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A plain decimal ("-12.5") of at most 15 digits, read exactly as from_chars
// reads it: the digits and the power of ten are both exact doubles, so the
// one division rounds once, correctly. Anything else is left to from_chars.
bool ShortDecimal(const char* s, size_t n, double& value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    bool negative = n > 0 && s[0] == '-';
    if (negative)
        ++i;
    int64 digits = 0;
    int count = 0, decimals = 0;
    bool point = false, any = false;
    for (; i < n; ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + (c - '0');
            decimals += point;
            any = true;
        } else if (c == '.' && !point && any) {
            point = true;
        } else {
            return false;
        }
    }
    if (!any || (point && decimals == 0))
        return false;
    double v = static_cast<double>(digits) / kPowers[decimals];
    value = negative ? -v : v;
    return true;
}

// The whole text as a number of type T; nothing when it is anything else.
// A number is ASCII: the text is narrowed as it stands, on the stack unless
// it is long, with no UTF-8 text made.
template <class T> bool ParseWhole(std::u16string_view s, T& value) {
    while (!s.empty() && IsBlank16(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank16(s.back()))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == u'+')
        s.remove_prefix(1); // from_chars takes no plus sign
    if (s.empty())
        return false;
    char small[64];
    std::string large;
    char* narrow = small;
    if (s.size() > sizeof small) {
        large.resize(s.size());
        narrow = large.data();
    }
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0x80)
            return false;
        narrow[i] = static_cast<char>(s[i]);
    }
    T v{};
    if constexpr (std::is_floating_point_v<T>) {
        if (ShortDecimal(narrow, s.size(), v)) {
            value = v;
            return true;
        }
    }
    auto [end, ec] = std::from_chars(narrow, narrow + s.size(), v);
    if (ec != std::errc() || end != narrow + s.size())
        return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v))
            return false;
    }
    value = v;
    return true;
}

// The decimal number at the start of the text ("12.5;" gives 12.5); 0 when
// the text starts with none.
double LeadingDecimal(std::u16string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    // A whole number of a few digits (colour percentages are) is read here
    // exactly as the decimal reading below would read it.
    {
        size_t j = i;
        bool negative = j < s.size() && s[j] == u'-';
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        size_t first = j;
        int64 whole = 0;
        for (; j < s.size() && j - first < 15 && s[j] >= u'0' && s[j] <= u'9'; ++j)
            whole = whole * 10 + (s[j] - u'0');
        bool more = j < s.size() && ((s[j] >= u'0' && s[j] <= u'9') || s[j] == u'.');
        if (j > first && !more)
            return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    }
    std::string ascii;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ascii.push_back(static_cast<char>(s[i++]));
    for (; i < s.size() && ((s[i] >= u'0' && s[i] <= u'9') || s[i] == u'.'); ++i)
        ascii.push_back(static_cast<char>(s[i]));
    if (!ascii.empty() && ascii.front() == '+')
        ascii.erase(0, 1);
    double v = 0;
    auto [end, ec] =
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, std::chars_format::fixed);
    (void)end;
    return ec == std::errc() && std::isfinite(v) ? v : 0.0;
}

// The value of the leading hexadecimal digits; 0 when there are none.
int HexPrefix(std::u16string_view s) {
    int v = 0;
    for (char16_t c : s) {
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            break;
        v = v * 16 + d;
    }
    return v;
}

// Shortest decimal text of a percentage. Products such as 0.07 * 100 carry
// binary noise in their last digits, so the value is rounded to six decimals
// first.
std::string PercentText(double value) {
    if (!std::isfinite(value))
        value = 0;
    double rounded = std::fabs(value) < 1e9 ? std::round(value * 1e6) / 1e6 : value;
    if (rounded == 0)
        rounded = 0; // no "-0"
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// RGB component 0..1 as a byte: times 255 in single precision, truncated,
// kept inside 0..255 so that no colour data can overflow the conversion.
int ComponentByte(double fraction) {
    float scaled = static_cast<float>(fraction * 255.0);
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<int>(scaled);
}

bool ReadRandom(unsigned char* out, size_t size) {
    size_t got = 0;
    while (got < size) {
        ssize_t n = getrandom(out + got, size - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (got == size)
        return true;
    // Kernels without getrandom: the same pool through its device.
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, out + got, size - got);
        if (n > 0)
            got += static_cast<size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    ::close(fd);
    return got == size;
}

} // namespace

// Text conversion -----------------------------------------------------------

bool16 TGenericText::UTF8ToString16(const char* utf8, int32 length, std::wstring& target) {
    if (length == 0) {
        target.clear();
        return kTrue;
    }
    if (length < 0 || !utf8)
        return kFalse;
    std::string_view bytes(utf8, static_cast<size_t>(length));
    std::u32string code = unicode::Utf8ToUtf32(bytes);
    target.assign(code.begin(), code.end());
    // Valid UTF-8 survives the trip back byte for byte; anything replaced by
    // U+FFFD does not.
    return unicode::Utf32ToUtf8(code) == bytes ? kTrue : kFalse;
}

std::wstring TGenericText::ConvertPMStringToWCharT(const PMString& text) {
    std::wstring result;
    if (text.IsEmpty())
        return result;
    std::string utf8 = text.GetUTF8String();
    UTF8ToString16(utf8.data(), static_cast<int32>(utf8.size()), result);
    size_t nul = result.find(L'\0');
    if (nul != std::wstring::npos)
        result.resize(nul);
    return result;
}

// Tests ----------------------------------------------------------------------

bool16 TGenericText::IsValidUrlDomain(const PMString& address) {
    try {
        static const boost::regex pattern(
            R"(^(https?:\/\/)?(?=.{1,254}$)(?:(?<ipaddress>(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)(?:\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)){3}(?:\:[\d]{2,5})?(?:\/?)$)|(?<hostname>(?:[a-zA-Z0-9\-]{1,63}\.){0,4}(?:[a-zA-Z0-9\-]){2,}(?:\:[\d]{2,5})?(?:\/?)$)))");
        return boost::regex_match(address.GetPlatformString(), pattern) ? kTrue : kFalse;
    } catch (...) {
        // The engine gives up on pathological input; such text is no address.
        return kFalse;
    }
}

bool16 TGenericText::IsStringNullOrEmpty(const PMString& text) {
    return text.IsEmpty() || text == PMString("null") ? kTrue : kFalse;
}

bool16 TGenericText::CompareWStr(const WideString& first, const WideString& second,
                                 bool16 caseSensitive) {
    if (caseSensitive)
        return first == second ? kTrue : kFalse;
    // Both lowered as PMString::ToLower lowers them, which keeps lengths.
    const std::u16string &a = first.Raw(), &b = second.Raw();
    return a.size() == b.size() && unicode::CompareLowered(a, b) == 0 ? kTrue : kFalse;
}

// Editing --------------------------------------------------------------------

PMString TGenericText::RemoveLastPart(const PMString& text, const PMString& separator,
                                      bool16 seekFirst) {
    if (separator.IsEmpty())
        return text;
    const std::u16string& raw = text.Raw();
    size_t at = seekFirst ? raw.find(separator.Raw()) : raw.rfind(separator.Raw());
    if (at == std::u16string::npos)
        return text;
    PMString result(raw.substr(0, at));
    result.SetTranslatable(text.GetTranslatable());
    return result;
}

PMString TGenericText::RemoveLastCharacter(const PMString& text, const PMString& separator) {
    if (separator.CharCount() != 1 || text.CharCount() < 2 || !text.EndsWith(separator))
        return text;
    PMString result(text);
    result.Truncate(1);
    return result;
}

void TGenericText::Truncate(PMString& text, PMString& part, bool atStart) {
    text.ToLower();
    part.ToLower();
    int32 at = text.IndexOfString(part);
    if (at < 0 || part.IsEmpty())
        return;
    if (atStart ? at == 0 : at + part.CharCount() == text.CharCount())
        text.Remove(at, part.CharCount());
}

void TGenericText::ReplaceString(PMString& text, PMString searched, PMString replacement) {
    if (searched == replacement || searched.IsEmpty() || replacement.Contains(searched))
        return;
    // Each round searches from the start again, so that an occurrence formed
    // by a replacement and its neighbours is replaced too. A shorter
    // replacement always ends; a longer one can, for rare pairs, make new
    // occurrences forever, so rounds and growth are bounded and a run that
    // exceeds them leaves the text as it was.
    const std::u16string& from = searched.Raw();
    const std::u16string& to = replacement.Raw();
    const std::u16string& original = text.Raw();
    const bool bounded = to.size() >= from.size();
    const size_t maxRounds = 4 * original.size() + 1024;
    const size_t maxSize = 16 * original.size() + 4096;
    size_t rounds = 0;
    // The text is streamed into the result, which never holds an occurrence;
    // the first occurrence is the first time the result ends with one. Its
    // replacement goes back to the front of the unread text, so that it is
    // read again together with its neighbours, as a search from the start
    // would find it.
    std::u16string unread(original.rbegin(), original.rend()); // next character last
    std::u16string result;
    result.reserve(original.size());
    while (!unread.empty()) {
        result.push_back(unread.back());
        unread.pop_back();
        if (!result.ends_with(from))
            continue;
        result.resize(result.size() - from.size());
        if (bounded && (++rounds > maxRounds || result.size() + unread.size() > maxSize))
            return;
        unread.append(to.rbegin(), to.rend());
    }
    text.Raw() = std::move(result);
}

// Lists ----------------------------------------------------------------------

K2Vector<PMString> TGenericText::SplitStringToVector(const PMString& text,
                                                     const PMString& separator) {
    K2Vector<PMString> pieces;
    std::u16string raw = text.Raw();
    const std::u16string& sep = separator.Raw();
    if (sep.empty()) {
        pieces.push_back(NotTranslated(PMString(raw)));
        return pieces;
    }
    if (sep.size() == 1 && raw.size() > 1 && raw.back() == sep.front())
        raw.pop_back();
    size_t start = 0;
    for (size_t at = raw.find(sep); at != std::u16string::npos; at = raw.find(sep, start)) {
        pieces.push_back(NotTranslated(PMString(raw.substr(start, at - start))));
        start = at + sep.size();
    }
    pieces.push_back(NotTranslated(PMString(raw.substr(start))));
    return pieces;
}

K2Vector<PMString> TGenericText::StringListEntries(const PMString& text) {
    PMString rest = RemoveLastCharacter(text, PMString("|"));
    if (rest.CharCount() > 0 && rest[0] == u'|')
        rest.Remove(0, 1);
    K2Vector<PMString> entries;
    for (PMString& piece : SplitStringToVector(rest, PMString("|")))
        if (!piece.IsEmpty())
            entries.push_back(std::move(piece));
    return entries;
}

// Numbers and units ----------------------------------------------------------

PMReal TGenericText::ToPMReal(const WideString& text) {
    return ToPMReal(std::u16string_view(text.Raw()));
}

PMReal TGenericText::ToPMReal(std::u16string_view text) {
    double v = 0;
    return ParseWhole(text, v) ? PMReal(v) : PMReal(0.0);
}

int16 TGenericText::ToInt16(const WideString& text) {
    int16 v = 0;
    return ParseWhole(std::u16string_view(text.Raw()), v) ? v : int16(0);
}

int32 TGenericText::ToInt32(const WideString& text) {
    return ToInt32(std::u16string_view(text.Raw()));
}

int32 TGenericText::ToInt32(std::u16string_view text) {
    int32 v = 0;
    return ParseWhole(text, v) ? v : 0;
}

namespace {
const UnitOfMeasure* SessionMillimetres() {
    MeasurementSystem* system = host::GetSessionMeasurementSystem();
    if (!system)
        return nullptr;
    return system->GetUnitOfMeasure(system->Location(kMillimetersBoss));
}
} // namespace

PMReal TGenericText::ConvertPointToMM(PMReal points) {
    const UnitOfMeasure* mm = SessionMillimetres();
    return mm ? mm->PointsToUnits(points) : PMReal(0.0);
}

PMReal TGenericText::ConvertMMToPoint(PMReal millimetres) {
    const UnitOfMeasure* mm = SessionMillimetres();
    return mm ? mm->UnitsToPoints(millimetres) : PMReal(0.0);
}

PMReal TGenericText::ConvertMMToPoint(bool16 isMillimetres, const WideString& text) {
    return ConvertMMToPoint(isMillimetres, std::u16string_view(text.Raw()));
}

PMReal TGenericText::ConvertMMToPoint(bool16 isMillimetres, std::u16string_view text) {
    PMReal value = ToPMReal(text);
    return isMillimetres ? ConvertMMToPoint(value) : value;
}

// Colour text ----------------------------------------------------------------

PMString TGenericText::ConvertColor(int32 colorSpace, const std::vector<PMReal>& components) {
    PMString result;
    result.SetTranslatable(kFalse);
    if (colorSpace == kColorSpaceCMYK && components.size() >= 4) {
        static const char* const kNames[] = {"c=", "m=", "y=", "k="};
        std::string text;
        for (size_t i = 0; i < 4; ++i)
            text += std::string(kNames[i]) + PercentText(components[i].Value() * 100) + ";";
        result.SetString(text);
    } else if (colorSpace == kColorSpaceRGB && components.size() >= 3) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", ComponentByte(components[0].Value()),
                      ComponentByte(components[1].Value()), ComponentByte(components[2].Value()));
        result.SetString(buf);
    }
    return result;
}

TGenericText::ColorText TGenericText::ParseColorText(const WideString& text) {
    ColorValues read = ReadColorText(text.Raw());
    ColorText color;
    color.form = read.form;
    color.colorSpace = read.colorSpace;
    color.components.assign(read.values, read.values + read.count);
    return color;
}

TGenericText::ColorValues TGenericText::ReadColorText(std::u16string_view raw) {
    ColorValues color;
    if (raw.empty())
        return color;
    constexpr size_t kNone = std::u16string_view::npos;
    // Where each of "c=", "m=", "y=" and "k=" first stands, found in one pass.
    size_t at[4] = {kNone, kNone, kNone, kNone};
    for (size_t j = 1; j < raw.size(); ++j) {
        if (raw[j] != u'=')
            continue;
        char16_t c = raw[j - 1];
        size_t i = c == u'c' ? 0 : c == u'm' ? 1 : c == u'y' ? 2 : c == u'k' ? 3 : 4;
        if (i < 4 && at[i] == kNone)
            at[i] = j - 1;
    }
    if (at[0] != kNone) {
        color.form = ColorText::kCMYK;
        color.colorSpace = kColorSpaceCMYK;
        color.count = 4;
        // Each value runs from behind its marker to the next marker; black
        // takes at most sixteen characters. A missing marker leaves 0.
        for (size_t i = 0; i < 4; ++i) {
            if (at[i] == kNone)
                continue;
            size_t begin = at[i] + 2;
            size_t end = i < 3 && at[i + 1] != kNone && at[i + 1] >= begin
                             ? at[i + 1]
                             : std::min(raw.size(), i == 3 ? begin + 16 : raw.size());
            color.values[i] = LeadingDecimal(raw.substr(begin, end - begin)) / 100.0;
        }
    } else if (raw.find(u'#') != kNone) {
        color.form = ColorText::kRGB;
        color.colorSpace = kColorSpaceRGB;
        color.count = 3;
        // Pairs at 1-2, 3-4 and 5-6, whatever stands at position 0.
        for (size_t pos = 1, i = 0; pos <= 5; pos += 2, ++i)
            if (pos < raw.size())
                color.values[i] = HexPrefix(raw.substr(pos, 2)) / 255.0;
    } else {
        color.form = ColorText::kSwatchName;
    }
    return color;
}

// XML ------------------------------------------------------------------------

PMString TGenericText::GetStringFromElement(const XMLElement* element) {
    return CleanElementText(element ? element->GetText() : WideString());
}

PMString TGenericText::CleanElementText(const WideString& text) {
    PMString result;
    result.SetTranslatable(kFalse);
    // Most element texts are short plain values: copied unit by unit, they
    // come out as the character walk below gives them. A surrogate sends the
    // text through that walk, which also mends a broken pair.
    std::u16string& out = result.Raw();
    out.reserve(text.Raw().size());
    bool plain = true;
    for (char16_t c : text.Raw()) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            plain = false;
            break;
        }
        if (c != u'\r' && c != u'\n' && c != u'\t' && c != 0x16 && c != 0x17 && c != 0xFEFF)
            out.push_back(c);
    }
    if (plain)
        return result;
    out.clear();
    for (char32_t c : unicode::Utf16ToUtf32(text.Raw())) {
        switch (c) {
        case U'\r':
        case U'\n':
        case U'\t':
        case 0x16:
        case 0x17:
        case 0xFEFF:
            break;
        default:
            result.AppendW(c);
        }
    }
    return result;
}

WideString TGenericText::GetAttrVal(const XMLElement* element, const WideString& name,
                                    const WideString& defaultValue) {
    if (!element)
        return defaultValue;
    const WideString* value = element->FindAttribute(name);
    return value ? *value : defaultValue;
}

// Identifiers ----------------------------------------------------------------

PMString TGenericText::CreateGuid() {
    unsigned char b[16];
    PMString result;
    result.SetTranslatable(kFalse);
    if (!ReadRandom(b, sizeof b))
        return result;
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    result.SetString(text);
    return result;
}

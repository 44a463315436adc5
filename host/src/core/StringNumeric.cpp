#include "host/StringNumeric.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace stringnumeric {

namespace {

// Beyond this many decimals a double has nothing more to say (the smallest
// subnormal needs 324 digits after the point).
constexpr int32 kMaxDecimals = 340;

// Every whole double below this is exact, and so are its neighbours.
constexpr double kWholeLimit = 4503599627370496.0; // 2^52

// 309 integer digits, a sign, a point and the decimals.
using NumberBuffer = std::array<char, 16 + 309 + kMaxDecimals>;

// The number text in buf, without a heap allocation: writers call this for
// every value they write.
std::string_view Format(double value, int32 precision, bool keepTrailingZeros, NumberBuffer& buf) {
    if (!std::isfinite(value) || value == 0.0)
        return "0";
    std::to_chars_result r;
    bool shortest = precision < 0 || precision == 15;
    // A whole number below 2^52 is its digits whatever the precision (the
    // shortest text that reads back, and no decimals to keep unless asked):
    // most numbers a document holds are whole, and the integer conversion
    // is several times quicker.
    if ((shortest || !keepTrailingZeros || precision == 0) && std::fabs(value) < kWholeLimit &&
        std::trunc(value) == value) {
        r = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<int64>(value));
        return std::string_view(buf.data(), static_cast<size_t>(r.ptr - buf.data()));
    }
    if (shortest) {
        r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    } else {
        r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed,
                          std::min(precision, kMaxDecimals));
    }
    if (r.ec != std::errc())
        return "0";
    std::string_view text(buf.data(), static_cast<size_t>(r.ptr - buf.data()));
    if (!shortest && !keepTrailingZeros && text.find('.') != std::string_view::npos) {
        text = text.substr(0, text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.remove_suffix(1);
    }
    // No "-0", whatever the rounding left.
    if (text.size() > 1 && text[0] == '-' &&
        text.find_first_not_of("0.", 1) == std::string_view::npos)
        text.remove_prefix(1);
    return text;
}

} // namespace

std::string NumberText(double value, int32 precision, bool keepTrailingZeros) {
    NumberBuffer buf;
    return std::string(Format(value, precision, keepTrailingZeros, buf));
}

void AppendNumberText(std::u16string& out, double value, int32 precision, bool keepTrailingZeros) {
    NumberBuffer buf;
    std::string_view text = Format(value, precision, keepTrailingZeros, buf);
    // ASCII only, so each byte is one UTF-16 unit.
    size_t at = out.size();
    out.resize(at + text.size());
    for (size_t i = 0; i < text.size(); ++i)
        out[at + i] = static_cast<char16_t>(text[i]);
}

bool ParseNumber(std::u16string_view text, double& value) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == u' ' || text[b] == u'\t'))
        ++b;
    while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t'))
        --e;
    if (b < e && text[b] == u'+')
        ++b; // from_chars takes no plus sign
    if (b == e || e - b > 4096)
        return false;
    std::string ascii;
    ascii.reserve(e - b);
    for (size_t i = b; i < e; ++i) {
        if (text[i] > 0x7F)
            return false;
        ascii.push_back(static_cast<char>(text[i]));
    }
    if (ascii[0] == '+')
        return false;
    double v = 0;
    auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

template <> void ToString<PMReal>(const PMReal& value, WideString& out, int32 precision) {
    out.Raw().clear();
    AppendNumberText(out.Raw(), value.Value(), precision);
}
template <> void ToString<PMReal>(const PMReal& value, PMString& out, int32 precision) {
    out = PMString();
    AppendNumberText(out.Raw(), value.Value(), precision);
    out.SetTranslatable(kFalse);
}
template <> void ToString<double>(const double& value, WideString& out, int32 precision) {
    out.Raw().clear();
    AppendNumberText(out.Raw(), value, precision);
}
template <> void ToString<int32>(const int32& value, WideString& out, int32 precision) {
    out.Raw().clear();
    AppendNumberText(out.Raw(), static_cast<double>(value), precision);
}

template <> PMReal FromString<PMReal>(const WideString& text, int32) {
    double v = 0;
    return ParseNumber(text.Raw(), v) ? PMReal(v) : PMReal(0.0);
}
template <> PMReal FromString<PMReal>(const PMString& text, int32) {
    double v = 0;
    return ParseNumber(text.Raw(), v) ? PMReal(v) : PMReal(0.0);
}
template <> double FromString<double>(const WideString& text, int32) {
    double v = 0;
    return ParseNumber(text.Raw(), v) ? v : 0.0;
}

} // namespace stringnumeric

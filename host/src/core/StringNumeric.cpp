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

void DropNegativeZero(std::string& text) {
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
}

} // namespace

std::string NumberText(double value, int32 precision, bool keepTrailingZeros) {
    if (!std::isfinite(value) || value == 0.0)
        return "0";
    // 309 integer digits, a sign, a point and the decimals.
    std::array<char, 16 + 309 + kMaxDecimals> buf;
    std::to_chars_result r;
    bool shortest = precision < 0 || precision == 15;
    if (shortest) {
        r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    } else {
        r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed,
                          std::min(precision, kMaxDecimals));
    }
    if (r.ec != std::errc())
        return "0";
    std::string text(buf.data(), r.ptr);
    if (!shortest && !keepTrailingZeros && text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    DropNegativeZero(text);
    return text;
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
    out = WideString(std::string_view(NumberText(value.Value(), precision)));
}
template <> void ToString<PMReal>(const PMReal& value, PMString& out, int32 precision) {
    out = PMString(std::string_view(NumberText(value.Value(), precision)));
    out.SetTranslatable(kFalse);
}
template <> void ToString<double>(const double& value, WideString& out, int32 precision) {
    out = WideString(std::string_view(NumberText(value, precision)));
}
template <> void ToString<int32>(const int32& value, WideString& out, int32 precision) {
    out = WideString(std::string_view(NumberText(static_cast<double>(value), precision)));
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

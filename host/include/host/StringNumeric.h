// The host's conversions between numbers and their text.
//
// Precision: -1 and 15 give the shortest plain decimal (never an exponent)
// that FromString reads back to the same double; 0 gives a whole number; any
// other positive precision gives at most that many decimals, trailing zeros
// dropped. "-0", NaN and the infinities all give "0", so no reader ever meets
// a text it cannot take.
#pragma once
#include "host/PMReal.h"
#include "host/PMString.h"
#include "host/Types.h"

#include <string>

namespace stringnumeric {

// The number text as ASCII; the one routine behind every conversion below and
// behind PMString::AppendNumber.
std::string NumberText(double value, int32 precision, bool keepTrailingZeros = false);
// The same text appended to UTF-16 text, without a detour through UTF-8.
void AppendNumberText(std::u16string& out, double value, int32 precision,
                      bool keepTrailingZeros = false);

// The whole text (blanks around it allowed, an optional sign, an exponent
// taken too) as a finite double; false for anything else.
bool ParseNumber(std::u16string_view text, double& value);

// Replaces the content of out with the number's text.
template <class T> void ToString(const T& value, WideString& out, int32 precision);
template <class T> void ToString(const T& value, PMString& out, int32 precision);
// The text read as a number; 0 when it is not one. The precision is the one
// the text was written with; reading does not depend on it.
template <class T> T FromString(const WideString& text, int32 precision);
template <class T> T FromString(const PMString& text, int32 precision);

template <> void ToString<PMReal>(const PMReal& value, WideString& out, int32 precision);
template <> void ToString<PMReal>(const PMReal& value, PMString& out, int32 precision);
template <> void ToString<double>(const double& value, WideString& out, int32 precision);
template <> void ToString<int32>(const int32& value, WideString& out, int32 precision);
template <> PMReal FromString<PMReal>(const WideString& text, int32 precision);
template <> PMReal FromString<PMReal>(const PMString& text, int32 precision);
template <> double FromString<double>(const WideString& text, int32 precision);

} // namespace stringnumeric

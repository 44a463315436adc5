// The number texts: the ASCII text, the same text appended to UTF-16, and the
// host string's AppendNumber built on them agree for every precision.
#include "host/PMString.h"
#include "host/StringNumeric.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Copies each char into one char16_t code unit; the number texts compared here are ASCII, so each
// character keeps its code and the widened text matches what the UTF-16 routes should produce.
std::u16string Wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

TEST(NumberText, AppendedTextIsTheSameText) {
    // The values take in both signed zeros, fractions that need rounding, a tiny negative, a whole
    // number with a binary fraction, a huge value, the smallest denormal, NaN and infinity, so all
    // three routes meet each of them.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.5,
                             2.0 / 3,
                             -1e-9,
                             123456789.125,
                             1e300,
                             std::numeric_limits<double>::denorm_min(),
                             std::nan(""),
                             std::numeric_limits<double>::infinity()};
    // 11 values by 5 precisions by 2 zero settings gives 110 cases, and each case checks two
    // routes against NumberText.
    for (double v : values)
        for (int32 precision : {-1, 0, 2, 3, 15})
            for (bool zeros : {false, true}) {
                std::string text = stringnumeric::NumberText(v, precision, zeros);
                // The "x" already in place shows that AppendNumberText adds to the end of its
                // target rather than replacing it.
                std::u16string appended = u"x";
                stringnumeric::AppendNumberText(appended, v, precision, zeros);
                EXPECT_EQ(appended, u"x" + Wide(text)) << v << " " << precision;
                PMString s("y");
                // The final kFalse asks for no leading "+" on positive numbers, so the appended
                // text can equal NumberText's; KnownTexts shows kTrue adding it.
                s.AppendNumber(PMReal(v), precision, zeros, kFalse);
                EXPECT_EQ(s.Raw(), u"y" + Wide(text)) << v << " " << precision;
            }
}

// What the general conversion makes of a number: the reference for the
// whole numbers, which take a quicker road.
std::string General(double v, int32 precision, bool zeros) {
    // 400 chars is enough for the widest fixed text these tests ask for: -1e300 has 301 digits,
    // plus the sign, the point and at most 15 decimals.
    char buf[400];
    // A negative precision or exactly 15 takes the shortest round-trip form, with no trimming
    // afterwards; KnownTexts expects 0.1 at -1 to come out as "0.1".
    bool shortest = precision < 0 || precision == 15;
    std::to_chars_result r =
        shortest ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                 : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
    std::string text(buf, r.ptr);
    // Trimming only happens when a fixed precision was given and zeros were not asked for: 2.5 at
    // precision 2 gives "2.50", which is cut back to "2.5".
    if (!shortest && !zeros && text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        // When every decimal was a zero, the point is left at the end and goes too: 7.0 at
        // precision 2 gives "7.00", then "7.", then "7".
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

TEST(NumberText, WholeNumbersAsTheGeneralConversionWritesThem) {
    // 2^52: every double from here up is whole. The values on either side of it, 2^53 and its
    // neighbours (9007199254740993.0 rounds to 2^53), and halves such as two52 - 0.5 check where
    // the whole-number road must hand over to the general one.
    const double two52 = 4503599627370496.0;
    const double values[] = {1.0,
                             -1.0,
                             7.0,
                             100.0,
                             -2147483648.0,
                             4294967296.0,
                             1e15,
                             -1e15 - 1,
                             two52 - 1,
                             two52,
                             -two52,
                             two52 + 2,
                             9007199254740993.0,
                             123456789012345678.0,
                             1e22,
                             -1e300,
                             0.5,
                             -2.5,
                             two52 - 0.5,
                             1e15 + 0.25};
    for (double v : values)
        for (int32 precision : {-1, 0, 1, 2, 15})
            for (bool zeros : {false, true})
                EXPECT_EQ(stringnumeric::NumberText(v, precision, zeros),
                          General(v, precision, zeros))
                    << v << " " << precision << " " << zeros;
}

TEST(NumberText, KnownTexts) {
    EXPECT_EQ(stringnumeric::NumberText(-0.0001, 2), "0"); // no "-0" after rounding
    EXPECT_EQ(stringnumeric::NumberText(2.5, 3), "2.5");
    EXPECT_EQ(stringnumeric::NumberText(2.5, 3, true), "2.500");
    EXPECT_EQ(stringnumeric::NumberText(0.1, -1), "0.1");
    PMString plus;
    plus.AppendNumber(PMReal(2.0), -1, kFalse, kTrue);
    plus.AppendNumber(PMReal(0.0), -1, kFalse, kTrue);
    plus.AppendNumber(PMReal(-3.0), -1, kFalse, kTrue);
    EXPECT_EQ(plus.Raw(), u"+20-3");
    PMString whole;
    // INT32_MIN is written as -2147483647 - 1 because 2147483648 does not fit in int32; the
    // expected text is "-2147483648" with "7" appended straight after it.
    whole.AppendNumber(int32(-2147483647 - 1));
    whole.AppendNumber(int32(7));
    EXPECT_EQ(whole.Raw(), u"-21474836487");
    WideString w(u"old");
    // The result replaces the "old" content of w instead of being added after it.
    stringnumeric::ToString<PMReal>(PMReal(1.25), w, 15);
    EXPECT_EQ(w.Raw(), u"1.25");
}

} // namespace

#include "host/Unicode.h"
#include "host/PMString.h"

#include <gtest/gtest.h>

TEST(Unicode, BadSequencesBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"ascii", "abc", u"abc"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         u"\u00E9\u20AC\U0001F600"},
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"truncated sequence at the end", "ab\xE2\x82", u"ab\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80x", u"\uFFFDx"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"embedded NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (auto& c : cases)
        EXPECT_EQ(unicode::Utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

TEST(Unicode, UnpairedSurrogatesBecomeReplacementCharacters) {
    std::u16string s = u"x";
    s.push_back(0xD800);
    s += u"y";
    s.push_back(0xDC00);
    EXPECT_EQ(unicode::Utf16ToUtf8(s), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
    EXPECT_EQ(unicode::Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(PMStringTest, NumbersAndSearch) {
    bool ok = false;
    EXPECT_EQ(PMString("42").GetAsNumber(&ok), 42);
    EXPECT_TRUE(ok);
    for (const char* bad : {"", "4x", " 4", "99999999999"}) {
        EXPECT_EQ(PMString(bad).GetAsNumber(&ok), 0) << bad;
        EXPECT_FALSE(ok) << bad;
    }
    // Long texts read whole as well; any character outside ASCII makes the
    // text no number.
    const std::string zeros(80, '0');
    EXPECT_EQ(PMString(zeros + "12").GetAsNumber(&ok), 12);
    EXPECT_TRUE(ok);
    EXPECT_EQ(PMString(zeros + "2.5").GetAsDouble(&ok).Value(), 2.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(PMString("-0.25").GetAsDouble(&ok).Value(), -0.25);
    EXPECT_TRUE(ok);
    for (const std::string& bad :
         {std::string("1e999"), std::string("nan"), std::string(""), std::string("\xEF\xBC\x91"),
          std::string("1\xC2\xA0"), zeros + "1\xC3\xA9", std::string("2.5 ")}) {
        EXPECT_EQ(PMString(bad).GetAsDouble(&ok).Value(), 0.0) << bad;
        EXPECT_FALSE(ok) << bad;
        EXPECT_EQ(PMString(bad).GetAsNumber(&ok), 0) << bad;
        EXPECT_FALSE(ok) << bad;
    }
    PMString s("Hello World");
    EXPECT_EQ(s.IndexOfString("World"), 6);
    EXPECT_EQ(s.IndexOfString("x"), -1);
    EXPECT_EQ(s.IndexOfString("H", 99), -1);
    EXPECT_EQ(s.Substring(6), PMString("World"));
    EXPECT_EQ(s.Substring(99), PMString());
    PMString t(" \t a b \r\n");
    t.StripWhiteSpace();
    EXPECT_EQ(t, PMString("a b"));
}

// Letters are lowered and raised by the Unicode tables, beyond ASCII and
// beyond the basic plane too; a surrogate without its partner stays, and
// case-blind comparison agrees with comparing lowered copies.
TEST(PMStringTest, CaseFollowsTheUnicodeTables) {
    std::u16string lone = u"A";
    lone.push_back(0xD801);
    lone += u"B";
    std::u16string loneLower = u"a";
    loneLower.push_back(0xD801);
    loneLower += u"b";
    struct Case {
        std::u16string text, lower, upper;
    } cases[] = {
        {u"MÜLLER.de", u"müller.de", u"MÜLLER.DE"},
        {u"ΑΘΗΝΑ Дом", u"αθηνα дом", u"ΑΘΗΝΑ ДОМ"},
        {u"\u0130\u212A", u"i\u006B", u"\u0130\u212A"},   // dotted I, Kelvin sign
        {u"\U00010400x", u"\U00010428x", u"\U00010400X"}, // Deseret
        {u"straße", u"straße", u"STRAßE"},                // no simple upper case
        {lone, loneLower, lone},
    };
    for (const Case& c : cases) {
        PMString lower(c.text), upper(c.text);
        lower.ToLower();
        upper.ToUpper();
        EXPECT_EQ(lower.Raw(), c.lower);
        EXPECT_EQ(upper.Raw(), c.upper);
        EXPECT_EQ(PMString(c.text).Compare(false, PMString(c.lower)), 0);
        EXPECT_EQ(PMString(c.upper).Compare(false, lower), 0);
    }
    EXPECT_LT(PMString("Äpfel").Compare(false, PMString("äpfelX")), 0);
    EXPECT_LT(PMString("B").Compare(false, PMString("c")), 0);
    EXPECT_NE(PMString("Ü").Compare(false, PMString("U")), 0);
}

// Without regard to case, texts compare as their lowered forms do, wherever
// the first difference of case or of letter falls.
TEST(PMStringTest, CompareWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        int32 sign;
    } cases[] = {
        {"", "", 0},
        {"{B4000000-0000-4000-8000-0000000000AB}", "{b4000000-0000-4000-8000-0000000000ab}", 0},
        {"{B4000000-0000-4000-8000-0000000000AB}", "{B4000000-0000-4000-8000-0000000000AC}", -1},
        {"ABCDEFGH", "abcdefgh", 0},
        {"abcdXfgh", "ABCDEFGH", 1},
        {"abcdefgZ", "ABCDEFGH", 1},
        {"abcDefgh", "abcdefgi", -1},
        {"abcdefgh", "abcdefg", 1},
        {"abcd", "ABCDE", -1},
        // Lowered, "Z" stands above "_", which stands above "Z" as it is.
        {"Z", "_", 1},
        {"abcdZ", "ABCD_", 1},
        // A pair that the equal start ends inside is lowered whole.
        {"abc\U00010400", "abc\U00010428", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(PMString(c.a).Compare(kFalse, PMString(c.b)), c.sign);
        EXPECT_EQ(PMString(c.b).Compare(kFalse, PMString(c.a)), -c.sign);
    }
}

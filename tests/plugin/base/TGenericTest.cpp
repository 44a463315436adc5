/*
 * Exercises TGeneric's helpers with table-driven and randomized cases: UTF-8 and UTF-16 conversion
 * to wide strings, string tests and edits, splitting text into vectors and string list widgets,
 * number parsing, and point and millimetre conversion through the session's measurement system. It
 * also covers colour text in both directions, text and attribute reading from XMLElement trees,
 * and GUID creation. Table loops label each case with SCOPED_TRACE. The randomized tests use fixed
 * seeds and compare against a local reference, ReplaceByRule or std::from_chars. Unit conversion
 * needs a running session, which the TGenericUnits fixture starts and ends around each test.
 */
#include "TGeneric.h"

#include "host/Host.h"
#include "host/MeasurementSystem.h"
#include "host/XMLElement.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Wraps a literal in a std::u16string so a lone char16_t can be appended with +; applied to a bare
// literal, + would be pointer arithmetic.
std::u16string U16(std::u16string_view s) {
    return std::u16string(s);
}
// Builds a WideString from UTF-8 text.
WideString W(std::string_view utf8) {
    return WideString(utf8);
}

// Turns the pieces into UTF-8 std::strings so they compare against, and print like, the expected
// vectors.
std::vector<std::string> Utf8(const K2Vector<PMString>& pieces) {
    std::vector<std::string> out;
    for (const PMString& p : pieces)
        out.push_back(p.GetUTF8String());
    return out;
}

// Text conversion ------------------------------------------------------------

TEST(TGenericText, UTF8ToString16) {
    struct Case {
        const char* label;
        std::string bytes;
        std::wstring want;
        bool valid;
    };
    // Invalid input still fills the target, with each bad spot replaced by U+FFFD, and only the
    // return value reports the problem. Code points up to U+10FFFF are expected as single wchar_t
    // values.
    const std::vector<Case> cases = {
        {"empty", "", L"", true},
        {"ASCII", "abc", L"abc", true},
        {"two-byte", "caf\xC3\xA9", L"caf\u00E9", true},
        {"outside the BMP", "a\xF0\x9F\x98\x80z", std::wstring(L"a") + wchar_t(0x1F600) + L"z",
         true},
        {"highest code point", "\xF4\x8F\xBF\xBF", std::wstring(1, wchar_t(0x10FFFF)), true},
        {"NUL inside the given length", std::string("a\0b", 3), std::wstring(L"a\0b", 3), true},
        {"stray continuation byte", "a\x80z", L"a\uFFFDz", false},
        {"invalid byte", "a\xFFz", L"a\uFFFDz", false},
        {"truncated sequence at the end", "ok\xC3", L"ok\uFFFD", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The target is pre-filled so each case shows it is replaced rather than appended to, even
        // for empty input.
        std::wstring target = L"previous";
        bool16 ok =
            TGeneric::UTF8ToString16(c.bytes.data(), static_cast<int32>(c.bytes.size()), target);
        EXPECT_EQ(c.valid, ok != 0);
        EXPECT_EQ(c.want, target);
    }
}

TEST(TGenericText, InvalidUTF8KeepsTheRestOfTheText) {
    // Overlong forms, surrogates and values above U+10FFFF: the answer is
    // false, the bad bytes become U+FFFD and the good text around them stays.
    for (std::string bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xF8\x88\x80\x80\x80", "\xE2\x82"}) {
        SCOPED_TRACE(testing::PrintToString(bad));
        std::string bytes = "head" + bad + "tail";
        std::wstring target;
        EXPECT_FALSE(
            TGeneric::UTF8ToString16(bytes.data(), static_cast<int32>(bytes.size()), target));
        // Four characters each for head and tail, plus at least one replacement, give the minimum
        // of 9.
        ASSERT_GE(target.size(), 9u);
        EXPECT_EQ(L"head", target.substr(0, 4));
        EXPECT_EQ(L"tail", target.substr(target.size() - 4));
        // The number of U+FFFD characters between head and tail is not fixed; the check is only
        // that nothing else appears there.
        std::wstring middle = target.substr(4, target.size() - 8);
        EXPECT_EQ(std::wstring::npos, middle.find_first_not_of(L'\uFFFD'));
    }
}

TEST(TGenericText, UTF8ToString16HonoursTheLength) {
    // No terminating zero: only the given bytes are read.
    std::array<char, 3> unterminated{'a', 'b', 'c'};
    std::wstring target;
    EXPECT_TRUE(TGeneric::UTF8ToString16(unterminated.data(), 3, target));
    EXPECT_EQ(L"abc", target);
    // Only 2 of the six bytes are read.
    EXPECT_TRUE(TGeneric::UTF8ToString16("abcdef", 2, target));
    EXPECT_EQ(L"ab", target);
    // Length 0 gives an empty target whatever the text.
    EXPECT_TRUE(TGeneric::UTF8ToString16("abc", 0, target));
    EXPECT_EQ(L"", target);
    // A sequence cut by the length is a truncated sequence.
    EXPECT_FALSE(TGeneric::UTF8ToString16("\xC3\xA9", 1, target));
    EXPECT_EQ(L"\uFFFD", target);
    // Impossible arguments leave the target alone.
    target = L"kept";
    // A negative length and a null pointer are both refused before the target is touched, so it
    // still holds kept afterwards.
    EXPECT_FALSE(TGeneric::UTF8ToString16("abc", -1, target));
    EXPECT_FALSE(TGeneric::UTF8ToString16(nullptr, 4, target));
    EXPECT_EQ(L"kept", target);
}

TEST(TGenericText, ConvertPMStringToWCharT) {
    struct Case {
        const char* label;
        std::u16string text;
        std::wstring want;
    };
    // A surrogate pair becomes one wchar_t and an unpaired half becomes U+FFFD. The text stops at
    // the first NUL, unlike UTF8ToString16, which keeps a NUL inside the given length.
    const std::vector<Case> cases = {
        {"empty", u"", L""},
        {"plain", u"Hello", L"Hello"},
        {"surrogate pair becomes one character", U16(u"x\U0001F600y"),
         std::wstring(L"x") + wchar_t(0x1F600) + L"y"},
        {"unpaired high surrogate", U16(u"a") + char16_t(0xD800) + u"b", L"a\uFFFDb"},
        {"unpaired low surrogate at the end", U16(u"story") + char16_t(0xDC00), L"story\uFFFD"},
        {"ends at the first NUL", std::u16string(u"ab\0cd", 5), L"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.want, TGeneric::ConvertPMStringToWCharT(PMString(c.text)));
    }
}

// Tests and editing ------------------------------------------------------------

TEST(TGenericEditing, NullOrEmptyAndCompare) {
    // Only the empty text and exactly lower-case null count. Upper case or a leading blank makes
    // it an ordinary string.
    EXPECT_TRUE(TGeneric::IsStringNullOrEmpty(PMString("")));
    EXPECT_TRUE(TGeneric::IsStringNullOrEmpty(PMString("null")));
    EXPECT_FALSE(TGeneric::IsStringNullOrEmpty(PMString("NULL")));
    EXPECT_FALSE(TGeneric::IsStringNullOrEmpty(PMString(" null")));
    EXPECT_FALSE(TGeneric::IsStringNullOrEmpty(PMString("x")));

    // The third argument turns on case-sensitivity. With kFalse, case is folded, including for Ü
    // and ü, but accents are not dropped, so Ü does not match u.
    EXPECT_TRUE(TGeneric::CompareWStr(W("Abc"), W("aBC"), kFalse));
    EXPECT_FALSE(TGeneric::CompareWStr(W("Abc"), W("aBC"), kTrue));
    EXPECT_TRUE(TGeneric::CompareWStr(W("Abc"), W("Abc"), kTrue));
    EXPECT_FALSE(TGeneric::CompareWStr(W("Abc"), W("Abcd"), kFalse));
    EXPECT_TRUE(TGeneric::CompareWStr(W("MÜLLER"), W("müller"), kFalse));
    EXPECT_FALSE(TGeneric::CompareWStr(W("MÜLLER"), W("muller"), kFalse));
}

TEST(TGenericEditing, RemoveLastPartAndLastCharacter) {
    struct Case {
        const char* text;
        const char* separator;
        bool first;
        const char* want;
    };
    // first chooses the first separator instead of the last. With no separator in the text, or an
    // empty separator, the text comes back whole. A separator at position 0 leaves an empty
    // result.
    for (const Case& c : std::vector<Case>{
             {"server.com/pressvane/x", "/", true, "server.com"},
             {"server.com/pressvane/x", "/", false, "server.com/pressvane"},
             {"server.com", "/", true, "server.com"},
             {"a::b::c", "::", false, "a::b"},
             {"/lead", "/", true, ""},
             {"text", "", true, "text"},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PMString(c.want),
                  TGeneric::RemoveLastPart(PMString(c.text), PMString(c.separator), c.first));
    }
    struct LastCase {
        const char* text;
        const char* separator;
        const char* want;
    };
    // A trailing one-character separator is dropped only when more text comes before it. A lone
    // separator, empty text and a trailing two-character separator stay as they are.
    for (const LastCase& c : std::vector<LastCase>{
             {"a|b|", "|", "a|b"},
             {"a|b", "|", "a|b"},
             {"|", "|", "|"},
             {"", "|", ""},
             {"ab::", "::", "ab::"},
             {"path/", "/", "path"},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PMString(c.want),
                  TGeneric::RemoveLastCharacter(PMString(c.text), PMString(c.separator)));
    }
}

TEST(TGenericEditing, Truncate) {
    struct Case {
        const char* text;
        const char* part;
        bool atStart;
        const char* want;
    };
    // Matching ignores case, and the result is lower-cased. The part is removed only when its
    // first occurrence sits at the start, or at the end when atStart is false.
    for (const Case& c : std::vector<Case>{
             {"HTTP://Server.Example.com", "http://", true, "server.example.com"},
             {"https://server", "http://", true, "https://server"},
             {"www.Example.COM", ".com", false, "www.example"},
             {"a.com.com", ".com", false, "a.com.com"}, // the first occurrence is not at the end
             {"xhttp://", "http://", true, "xhttp://"},
         }) {
        SCOPED_TRACE(c.text);
        PMString text(c.text), part(c.part);
        TGeneric::Truncate(text, part, c.atStart);
        EXPECT_EQ(PMString(c.want), text);
        // Truncate lower-cases part in place, so the expected value is the lowered literal.
        PMString lowered(c.part);
        lowered.ToLower();
        EXPECT_EQ(lowered, part);
    }
    PMString text("ABC"), part("HTTP://");
    TGeneric::Truncate(text, part, true);
    EXPECT_EQ(PMString("http://"), part); // the caller's part is lower-cased too
}

TEST(TGenericEditing, ReplaceString) {
    struct Case {
        const char* label;
        const char* text;
        const char* searched;
        const char* replacement;
        const char* want;
    };
    // Replacement repeats until no occurrence remains: aabb loses ab, then the ab its removal
    // forms, and ends empty. The text is left unchanged when the replacement contains the searched
    // text or the searched text is empty. It is also left unchanged when rewriting keeps growing,
    // as aab does: it becomes abbaa, then bbaabaa, and so on without end.
    for (const Case& c : std::vector<Case>{
             {"URL spaces", "a b c", " ", "%20", "a%20b%20c"},
             {"same text", "x y x", "x", "x", "x y x"},
             {"braces of an ID", "{AB-12}", "{", "", "AB-12}"},
             {"colon of a host", "server:8080", ":", "", "server8080"},
             {"path separators", "a\\b\\c", "\\", "/", "a/b/c"},
             {"occurrence formed by the neighbours", "aabb", "ab", "", ""},
             {"nothing to replace", "abc", "x", "y", "abc"},
             {"replacement containing the searched text", "a b", " ", "  ", "a b"},
             {"another such replacement", "{x}", "x", "xx", "{x}"},
             {"empty searched text", "abc", "", "y", "abc"},
             {"rewriting that never ends", "aab", "ab", "bbaa", "aab"},
         }) {
        SCOPED_TRACE(c.label);
        PMString text(c.text);
        TGeneric::ReplaceString(text, PMString(c.searched), PMString(c.replacement));
        EXPECT_EQ(PMString(c.want), text);
    }
}

// The rule as written: remove the first occurrence, insert the replacement,
// search again from the start. Null when it has not ended after the rounds.
std::optional<std::u16string> ReplaceByRule(std::u16string text, const std::u16string& from,
                                            const std::u16string& to, size_t rounds) {
    // The search restarts from the beginning after every replacement, and rounds counts the
    // replacements allowed before giving up.
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from)) {
        if (rounds-- == 0)
            return std::nullopt;
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(TGenericEditing, ReplaceStringFollowsTheRule) {
    // The fixed seed makes failures repeatable, and three letters make overlapping occurrences
    // common.
    std::mt19937 random(12345);
    auto word = [&](size_t minLength, size_t maxLength) {
        std::u16string w(std::uniform_int_distribution<size_t>(minLength, maxLength)(random), u'a');
        for (auto& c : w)
            c = static_cast<char16_t>(u'a' + random() % 3);
        return w;
    };
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        // Lengths are 0 to 14 for the text, 1 to 3 for the searched text and 0 to 4 for the
        // replacement.
        std::u16string text = word(0, 14), from = word(1, 3), to = word(0, 4);
        // ReplaceString leaves these cases unchanged instead of applying the rule, so they are
        // skipped.
        if (to.find(from) != std::u16string::npos)
            continue;
        // The reference gets 4 rounds per character of text, so a 10-character text gets 40.
        auto want = ReplaceByRule(text, from, to, 4 * text.size());
        // The reference did not end within its rounds. ReplaceString leaves such text unchanged,
        // so these cases are not compared.
        if (!want)
            continue;
        PMString got(text);
        TGeneric::ReplaceString(got, PMString(from), PMString(to));
        ASSERT_EQ(*want, got.Raw())
            << PMString(text) << " " << PMString(from) << " -> " << PMString(to);
        ++compared;
    }
    // More than half of the 20000 draws must reach the comparison, so the skips cannot hollow out
    // the test.
    EXPECT_GT(compared, 10000);
}

TEST(TGenericEditing, ReplaceStringOnLongText) {
    // Every character replaced: linear, not one search from the start per hit.
    PMString text(std::string(200000, ' '));
    TGeneric::ReplaceString(text, PMString(" "), PMString("%20"));
    // Each of the 200000 spaces becomes three characters, giving 600000.
    EXPECT_EQ(600000, text.CharCount());
    EXPECT_EQ(PMString("%20%20"), text.Substring(0, 6));
}

// Lists ------------------------------------------------------------------------

TEST(TGenericLists, SplitStringToVector) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> want;
    };
    // One trailing one-character separator adds no empty last piece, but a second one does, as in
    // a||. Empty text yields one empty piece, and an empty separator yields the whole text.
    for (const Case& c : std::vector<Case>{
             {"a|b|", "|", {"a", "b"}},
             {"a||c", "|", {"a", "", "c"}},
             {"a||", "|", {"a", ""}},
             {"|a", "|", {"", "a"}},
             {"|", "|", {"", ""}},
             {"", "|", {""}},
             {"abc", "|", {"abc"}},
             {"r1#r2#", "#", {"r1", "r2"}},
             {"a::b::c", "::", {"a", "b", "c"}},
             {"a::", "::", {"a", ""}}, // a separator of several characters is never cut
             {"abc", "", {"abc"}},
         }) {
        SCOPED_TRACE(c.text);
        K2Vector<PMString> pieces =
            TGeneric::SplitStringToVector(PMString(c.text), PMString(c.separator));
        EXPECT_EQ(c.want, Utf8(pieces));
        // No piece is marked translatable.
        for (const PMString& p : pieces)
            EXPECT_FALSE(p.GetTranslatable());
    }
}

// Records what a string list widget is given.
class RecordingList : public IPMUnknown {
public:
    struct Entry {
        std::string text;
        int32 position;
        bool16 invalidate, notify;
        bool translatable;
    };
    // Reference counting does nothing, so wrapping a stack object in an InterfacePtr frees
    // nothing. QueryInterface always returns null.
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    // Records the text, the position, both flags and whether the string was translatable.
    void AddString(const PMString& s, int32 position, bool16 invalidate, bool16 notify) {
        entries.push_back(
            {s.GetUTF8String(), position, invalidate, notify, s.GetTranslatable() != 0});
    }
    std::vector<Entry> entries;
};

std::vector<std::string> Texts(const RecordingList& list) {
    std::vector<std::string> out;
    for (const auto& e : list.entries)
        out.push_back(e.text);
    return out;
}

TEST(TGenericLists, SplitStringToStringList) {
    struct Case {
        const char* text;
        std::vector<std::string> want;
    };
    for (const Case& c : std::vector<Case>{
             {"|a||b|", {"a", "b"}},
             {"a|b|c", {"a", "b", "c"}},
             {"||", {}},
             {"", {}},
         }) {
        SCOPED_TRACE(c.text);
        RecordingList list;
        InterfacePtr<RecordingList> face(&list);
        // Empty pieces are never added. Each string goes in at position -2 with invalidate and
        // notify off.
        TGeneric::SplitStringToStringList(PMString(c.text), face);
        EXPECT_EQ(c.want, Texts(list));
        for (const auto& e : list.entries) {
            EXPECT_EQ(-2, e.position);
            EXPECT_FALSE(e.invalidate);
            EXPECT_FALSE(e.notify);
            EXPECT_FALSE(e.translatable);
        }
    }
}

TEST(TGenericLists, SplitDisplayNamesToStringList) {
    RecordingList list;
    InterfacePtr<RecordingList> face(&list);
    K2Vector<PMString> all =
        TGeneric::SplitDisplayNamesToStringList(PMString("{1}|First|{2}|Second|"), face);
    EXPECT_EQ((std::vector<std::string>{"{1}", "First", "{2}", "Second"}), Utf8(all));
    EXPECT_EQ((std::vector<std::string>{"First", "Second"}), Texts(list));
    for (const auto& e : list.entries) {
        EXPECT_EQ(-2, e.position);
        EXPECT_TRUE(e.invalidate);
        EXPECT_TRUE(e.notify);
    }

    RecordingList untouched;
    InterfacePtr<RecordingList> untouchedFace(&untouched);
    // Empty text gives an empty vector and no AddString call.
    EXPECT_TRUE(TGeneric::SplitDisplayNamesToStringList(PMString(""), untouchedFace).empty());
    EXPECT_TRUE(untouched.entries.empty());
}

// Numbers and units ------------------------------------------------------------

TEST(TGenericNumbers, Parsing) {
    struct Case {
        const char* text;
        double real;
        int32 int32Value;
        int16 int16Value;
    };
    // Each row gives the expected double, int32 and int16 readings, and any failure gives 0. ASCII
    // blanks around the number are allowed, but inner blanks, a comma, trailing letters and
    // non-ASCII spaces or digits fail. The integer readers reject fractions, exponents and
    // out-of-range values, so 40000 fails for int16 and 2147483648 for int32. nan, inf and 1e999
    // fail for the double as well.
    for (const Case& c : std::vector<Case>{
             {"12", 12, 12, 12},
             {"-7", -7, -7, -7},
             {"+7", 7, 7, 7},
             {" 42\t", 42, 42, 42},
             {"12.5", 12.5, 0, 0},
             {"1e3", 1000, 0, 0},
             {"-0.25", -0.25, 0, 0},
             {"40000", 40000, 40000, 0},
             {"2147483647", 2147483647.0, 2147483647, 0},
             {"2147483648", 2147483648.0, 0, 0},
             {"", 0, 0, 0},
             {"abc", 0, 0, 0},
             {"12abc", 0, 0, 0},
             {"1 2", 0, 0, 0},
             {"12,5", 0, 0, 0},
             {"nan", 0, 0, 0},
             {"inf", 0, 0, 0},
             {"1e999", 0, 0, 0},
             {"--1", 0, 0, 0},
             {"\xD9\xA3", 0, 0, 0}, // an Arabic-Indic digit
             {"\xC2\xA0"
              "5",
              0, 0, 0},                  // a no-break space is no blank
             {"5\xE2\x80\x83", 0, 0, 0}, // nor an em space
             // Long texts: 63 zeros and a digit (64 characters), and 80 zeros
             // and a digit with blanks around them.
             {"000000000000000000000000000000000000000000000000000000000000000"
              "9",
              9, 9, 9},
             {" 00000000000000000000000000000000000000000000000000000000000000000000000000000000"
              "7 ",
              7, 7, 7},
             {"00000000000000000000000000000000000000000000000000000000000000000000000000000000"
              "7\xC3\xA9",
              0, 0, 0},
             {"0.1", 0.1, 0, 0},
             {"-0", -0.0, 0, 0},
             {"5.", 5, 0, 0},
             {".5", 0.5, 0, 0},
             {"1.2.3", 0, 0, 0},
             {"-", 0, 0, 0},
             {"123456789012345", 123456789012345.0, 0, 0},
             {"1234567890123456789", 1234567890123456789.0, 0, 0},
             {"0.30000000000000004", 0.30000000000000004, 0, 0},
             {"000000000000000012.5", 12.5, 0, 0},
         }) {
        SCOPED_TRACE(c.text);
        WideString text{std::string_view(c.text)};
        // EXPECT_EQ compares doubles exactly. Because -0.0 equals 0.0, the sign of the -0 row is
        // not checked.
        EXPECT_EQ(c.real, TGeneric::ToPMReal(text).Value());
        EXPECT_EQ(c.int32Value, TGeneric::ToInt32(text));
        EXPECT_EQ(c.int16Value, TGeneric::ToInt16(text));
    }
}

// Plain decimals, short and long, read exactly as the standard reader reads
// them, digit for digit.
TEST(TGenericNumbers, DecimalsReadAsTheStandardReaderReadsThem) {
    // With a fixed seed, each draw has 1 to 12 whole digits, 0 to 11 decimals and a minus sign
    // about one time in four.
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const int whole = 1 + static_cast<int>(random() % 12);
        const int decimals = static_cast<int>(random() % 12);
        for (int d = 0; d < whole; ++d)
            text += static_cast<char>('0' + random() % 10);
        if (decimals > 0) {
            text += '.';
            for (int d = 0; d < decimals; ++d)
                text += static_cast<char>('0' + random() % 10);
        }
        double expected = 0;
        // std::from_chars gives the correctly rounded double, and ToPMReal must equal it exactly.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(TGeneric::ToPMReal(WideString(std::string_view(text))).Value(), expected) << text;
    }
}

class TGenericUnits : public testing::Test {
protected:
    // Every test in this fixture needs the session's measurement system.
    void SetUp() override {
        host::Host::Get().StartSession();
        ASSERT_NE(nullptr, host::GetSessionMeasurementSystem());
    }
    // Restores the defaults before ending the session, so a test that removes the millimetre unit
    // leaves no trace for the next test.
    void TearDown() override {
        if (MeasurementSystem* system = host::GetSessionMeasurementSystem())
            system->ResetToDefaults();
        host::Host::Get().EndSession();
    }
};

TEST_F(TGenericUnits, PointsAndMillimetres) {
    struct Case {
        double points, millimetres;
    };
    // Exact where inches relate them in whole numbers.
    for (const Case& c : std::vector<Case>{
             {72, 25.4}, {0, 0}, {-72, -25.4}, {144, 50.8}, {7.2, 2.54}, {36, 12.7}}) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(c.millimetres, TGeneric::ConvertPointToMM(c.points).Value());
        EXPECT_EQ(c.points, TGeneric::ConvertMMToPoint(c.millimetres).Value());
    }
    EXPECT_NEAR(2.8346456692913, TGeneric::ConvertMMToPoint(1.0).Value(), 1e-12);
    EXPECT_NEAR(0.3527777777778, TGeneric::ConvertPointToMM(1.0).Value(), 1e-12);
    // There and back.
    for (double p : {0.5, 1.0, 11.0, 595.275590551, 841.889763779, 1e6})
        EXPECT_NEAR(p, TGeneric::ConvertMMToPoint(TGeneric::ConvertPointToMM(p)).Value(), 1e-9 * p);
}

TEST_F(TGenericUnits, NumberTextInMillimetresOrPoints) {
    // kTrue reads the text as millimetres and returns points, while kFalse returns the number as
    // read. Text that is not a number gives 0.
    EXPECT_EQ(72.0, TGeneric::ConvertMMToPoint(kTrue, W("25.4")).Value());
    EXPECT_EQ(25.4, TGeneric::ConvertMMToPoint(kFalse, W("25.4")).Value());
    EXPECT_EQ(0.0, TGeneric::ConvertMMToPoint(kTrue, W("wide")).Value());
}

TEST_F(TGenericUnits, NoMillimetreUnitGivesZero) {
    // Once the session has no millimetre unit, every conversion gives 0.
    ASSERT_TRUE(host::GetSessionMeasurementSystem()->RemoveUnit(kMillimetersBoss));
    EXPECT_EQ(0.0, TGeneric::ConvertPointToMM(72).Value());
    EXPECT_EQ(0.0, TGeneric::ConvertMMToPoint(25.4).Value());
    EXPECT_EQ(0.0, TGeneric::ConvertMMToPoint(kTrue, W("25.4")).Value());
}

TEST(TGenericUnitsWithoutSession, GiveZero) {
    // This is a plain test with no fixture to start a session, and ending the session first leaves
    // no measurement system.
    host::Host::Get().EndSession();
    EXPECT_EQ(nullptr, host::GetSessionMeasurementSystem());
    EXPECT_EQ(0.0, TGeneric::ConvertPointToMM(72).Value());
    EXPECT_EQ(0.0, TGeneric::ConvertMMToPoint(25.4).Value());
}

// Colour text ------------------------------------------------------------------

TEST(TGenericColor, ColorDataToText) {
    struct Case {
        const char* label;
        int32 space;
        std::vector<PMReal> components;
        const char* want;
    };
    const double nan = std::nan("");
    // The cases pass 5 for RGB and 6 for CMYK. RGB components from 0 to 1 are scaled by 255,
    // clamped, and truncated, with NaN read as 0, so 0.5 gives 127.5 and then 7F. CMYK values
    // print as percentages with at most one decimal: 0.333 gives 33.3, and 0.3 prints as 30
    // despite binary noise. Any other space, or too few components, gives empty text.
    for (const Case& c : std::vector<Case>{
             {"RGB orange, 127.5 truncated", 5, {1, 0.5, 0}, "#FF7F00"},
             {"RGB white", 5, {1, 1, 1}, "#FFFFFF"},
             {"RGB black", 5, {0, 0, 0}, "#000000"},
             {"RGB out of range is clamped", 5, {2, -1, nan}, "#FF0000"},
             {"CMYK black", 6, {0, 0, 0, 1}, "c=0;m=0;y=0;k=100;"},
             {"CMYK fractions", 6, {0.07, 0.5, 0.333, 0.125}, "c=7;m=50;y=33.3;k=12.5;"},
             {"CMYK with binary noise", 6, {0.3, 0.29, 0.57, 0.58}, "c=30;m=29;y=57;k=58;"},
             {"Lab", 7, {50, 10, 10}, ""},
             {"too few RGB components", 5, {1, 1}, ""},
             {"too few CMYK components", 6, {1, 1, 1}, ""},
         }) {
        SCOPED_TRACE(c.label);
        PMString text = TGeneric::ConvertColor(c.space, c.components);
        EXPECT_EQ(std::string(c.want), text.GetUTF8String());
        // No result is translatable.
        EXPECT_FALSE(text.GetTranslatable());
    }
}

TEST(TGenericColor, ColorTextToData) {
    using Form = TGeneric::ColorText::Form;
    struct Case {
        const char* text;
        Form form;
        std::vector<double> components;
    };
    // Hex pairs are read from position 1; a pair with a non-hex digit reads 0, and missing pairs
    // are 0. CMYK markers may come in any order, separated by semicolons or blanks, and each value
    // is a percentage divided by 100. Absent or unreadable values are 0, and a marker's first
    // occurrence wins. The 20-digit value is expected as its first 16 digits, while the 18-digit
    // one is read whole. Text without markers is a swatch name.
    for (const Case& c : std::vector<Case>{
             {"#FF7F00", Form::kRGB, {1, 127 / 255.0, 0}},
             {"#ff8000", Form::kRGB, {1, 128 / 255.0, 0}},
             {"#FF8000", Form::kRGB, {1, 128 / 255.0, 0}},
             {"#F", Form::kRGB, {15 / 255.0, 0, 0}},
             {"#GG0011", Form::kRGB, {0, 0, 17 / 255.0}},
             {"x#0000FF", Form::kRGB, {0, 0, 15 / 255.0}}, // pairs counted from position 1
             {"c=0;m=100;y=100;k=0;", Form::kCMYK, {0, 1, 1, 0}},
             {"c=10 m=20 y=30 k=40", Form::kCMYK, {0.1, 0.2, 0.3, 0.4}},
             {"c=12.5;m=0;y=0;k=33.3;", Form::kCMYK, {0.125, 0, 0, 0.333}},
             {"c=12.5;", Form::kCMYK, {0.125, 0, 0, 0}},
             {"c=;m=x;y=;k=;", Form::kCMYK, {0, 0, 0, 0}},
             {"k=5;c=10;", Form::kCMYK, {0.1, 0, 0, 0.05}},
             {"c=1;m=2;y=3;k=12345678901234567890",
              Form::kCMYK,
              {0.01, 0.02, 0.03, 1234567890123456.0 / 100}},
             // Signs, blanks and fractions; a marker's first place counts.
             {"c=-5;m=+7;y= 40;k=2.5", Form::kCMYK, {-0.05, 0.07, 0.4, 0.025}},
             {"cc=5;mm=6;yy=7;kk=8;", Form::kCMYK, {0.05, 0.06, 0.07, 0.08}},
             {"c=1;c=2;m=3;", Form::kCMYK, {0.01, 0.03, 0, 0}},
             {"c=007;m=1.;y=.5;k=--3;", Form::kCMYK, {0.07, 0.01, 0.005, 0}},
             {"c=123456789012345678;", Form::kCMYK, {1234567890123456.78, 0, 0, 0}},
             {"Corporate Blue", Form::kSwatchName, {}},
             {"C=10;M=20;", Form::kSwatchName, {}}, // the markers are case-sensitive
             {"", Form::kEmpty, {}},
         }) {
        SCOPED_TRACE(c.text);
        TGeneric::ColorText color = TGeneric::ParseColorText(WideString(std::string_view(c.text)));
        EXPECT_EQ(c.form, color.form);
        ASSERT_EQ(c.components.size(), color.components.size());
        for (size_t i = 0; i < c.components.size(); ++i)
            EXPECT_DOUBLE_EQ(c.components[i], color.components[i].Value()) << i;
        // The colour space is checked only for the two forms that carry one.
        if (c.form == Form::kCMYK)
            EXPECT_EQ(TGeneric::kColorSpaceCMYK, color.colorSpace);
        if (c.form == Form::kRGB)
            EXPECT_EQ(TGeneric::kColorSpaceRGB, color.colorSpace);
    }
}

// Parsing divides each byte by 255, and formatting multiplies back and truncates, so every byte
// must come back whole rather than one less. The buffer holds seven characters plus the
// terminating NUL.
TEST(TGenericColor, EveryRGBByteSurvivesTheRoundTrip) {
    for (int v = 0; v < 256; ++v) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", v, 255 - v, v / 2);
        TGeneric::ColorText color = TGeneric::ParseColorText(WideString(std::string_view(text)));
        EXPECT_EQ(std::string(text),
                  TGeneric::ConvertColor(color.colorSpace, color.components).GetUTF8String());
    }
}

// Percentages with one decimal must also survive division by 100 and printing again.
TEST(TGenericColor, CMYKPercentagesSurviveTheRoundTrip) {
    for (const char* text :
         {"c=0;m=0;y=0;k=100;", "c=12.5;m=33.3;y=7;k=0.1;", "c=100;m=100;y=100;k=100;"}) {
        TGeneric::ColorText color = TGeneric::ParseColorText(WideString(std::string_view(text)));
        EXPECT_EQ(std::string(text),
                  TGeneric::ConvertColor(color.colorSpace, color.components).GetUTF8String());
    }
}

// XML --------------------------------------------------------------------------

TEST(TGenericXML, ElementText) {
    XMLElement root(W("Story"));
    root.AppendText(W("A\tB\n"));
    // The tab and the newline are dropped from the element's text.
    EXPECT_EQ(PMString("AB"), TGeneric::GetStringFromElement(&root));

    // Children's text counts, in document order; characters outside the BMP
    // stay whole; the layout characters are dropped.
    std::u16string outside = u"\U0001F600\U00010348";
    XMLElement story(W("Story"));
    story.AppendText(WideString(u"x" + outside + u"\r"));
    XMLElement* inner = story.AppendChild(W("Bold"));
    inner->AppendText(WideString(std::u16string(u"\uFEFFy\u0016z\u0017") + u"\U0001D11E"));
    story.AppendText(WideString(u"\u00E9\n"));
    // Carriage return, newline, U+FEFF, U+0016 and U+0017 are dropped here. The child's text sits
    // between the texts appended before and after it.
    PMString text = TGeneric::GetStringFromElement(&story);
    EXPECT_EQ(u"x" + outside + u"yz\U0001D11E\u00E9", text.Raw());
    EXPECT_FALSE(text.GetTranslatable());

    // A broken surrogate pair becomes the replacement character; plain
    // text comes back as it is.
    XMLElement broken(W("Broken"));
    broken.AppendText(WideString(std::u16string(u"a\tb") + char16_t(0xD800) + u"c"));
    // The tab is dropped, and the lone high surrogate becomes U+FFFD.
    EXPECT_EQ(u"ab\uFFFDc", TGeneric::GetStringFromElement(&broken).Raw());
    XMLElement plain(W("Plain"));
    plain.AppendText(W("Minion Pro 12"));
    EXPECT_EQ(u"Minion Pro 12", TGeneric::GetStringFromElement(&plain).Raw());

    // A null element and an element without text both give empty text.
    EXPECT_EQ(PMString(""), TGeneric::GetStringFromElement(nullptr));
    XMLElement empty(W("Empty"));
    EXPECT_EQ(PMString(""), TGeneric::GetStringFromElement(&empty));
}

TEST(TGenericXML, AttributeValues) {
    XMLElement frame(W("Frame"));
    frame.SetAttribute(W("Width"), W("210"));
    frame.SetAttribute(W("Label"), W(""));
    frame.SetAttribute(WideString(u"N\u00E4me"), WideString(u"\U0001F600"));
    const WideString def = W("default");
    // An attribute that is present with an empty value returns that empty value, not the default.
    // A missing name, a name that differs only in case, or a null element returns the default.
    EXPECT_EQ(W("210"), TGeneric::GetAttrVal(&frame, W("Width"), def));
    EXPECT_EQ(W(""), TGeneric::GetAttrVal(&frame, W("Label"), def));
    EXPECT_EQ(WideString(u"\U0001F600"),
              TGeneric::GetAttrVal(&frame, WideString(u"N\u00E4me"), def));
    EXPECT_EQ(def, TGeneric::GetAttrVal(&frame, W("width"), def)); // case-sensitive
    EXPECT_EQ(def, TGeneric::GetAttrVal(nullptr, W("Width"), def));
}

TEST(XMLElementStructure, TagAttributesChildrenParent) {
    XMLElement root(W("Document"));
    XMLElement* page = root.AppendChild(W("Page"));
    XMLElement* frame = page->AppendChild(W("Frame"));
    root.AppendChild(W("Page"));
    EXPECT_EQ(nullptr, root.GetParent());
    EXPECT_EQ(&root, page->GetParent());
    EXPECT_EQ(page, frame->GetParent());
    EXPECT_EQ(2, root.GetChildCount());
    // GetNthChild returns null outside the range 0 to count minus one.
    EXPECT_EQ(page, root.GetNthChild(0));
    EXPECT_EQ(nullptr, root.GetNthChild(2));
    EXPECT_EQ(nullptr, root.GetNthChild(-1));
    EXPECT_EQ(W("Frame"), frame->GetTagString());

    frame->SetAttribute(W("B"), W("1"));
    frame->SetAttribute(W("A"), W("2"));
    frame->SetAttribute(W("B"), W("3")); // replaced in place
    ASSERT_EQ(2, frame->GetAttributeCount());
    // Replacing an attribute keeps its index, so B stays first. GetAttributeNameAt returns empty
    // text when out of range.
    EXPECT_EQ(W("B"), frame->GetAttributeNameAt(0));
    EXPECT_EQ(W("3"), frame->GetAttributeValueAt(0));
    EXPECT_EQ(W(""), frame->GetAttributeNameAt(5));
    EXPECT_TRUE(frame->RemoveAttribute(W("B")));
    EXPECT_FALSE(frame->RemoveAttribute(W("B")));
    EXPECT_FALSE(frame->HasAttribute(W("B")));

    page->AppendText(W("p"));
    frame->AppendText(W("f"));
    page->AppendText(W("q"));
    // GetText joins all descendant text in document order. The frame was appended before the text
    // p, so its f comes first, and GetOwnText leaves children out.
    EXPECT_EQ(WideString(u"fpq"), page->GetText());
    EXPECT_EQ(WideString(u"fpq"), root.GetText());
    EXPECT_EQ(WideString(u"pq"), page->GetOwnText());

    EXPECT_TRUE(page->RemoveChild(frame));
    EXPECT_EQ(0, page->GetChildCount());
    // Removing the child also removes its text from the parent's text.
    EXPECT_EQ(WideString(u"pq"), page->GetText());
    EXPECT_FALSE(page->RemoveChild(nullptr));
}

TEST(XMLElementStructure, DeepNestingNeedsNoDeepStack) {
    auto root = std::make_unique<XMLElement>(W("r"));
    XMLElement* e = root.get();
    // With 200000 nested levels, both GetStringFromElement and destruction must walk the tree
    // without recursing once per level.
    for (int i = 0; i < 200000; ++i) {
        e = e->AppendChild(W("e"));
    }
    e->AppendText(W("leaf"));
    EXPECT_EQ(PMString("leaf"), TGeneric::GetStringFromElement(root.get()));
    root.reset(); // must not overflow the stack
}

// Identifiers ------------------------------------------------------------------

TEST(TGenericGuid, RandomVersion4InUpperCase) {
    // Each of 1000 GUIDs must be 36 characters long, with hyphens at 8, 13, 18 and 23 and
    // upper-case hex elsewhere. Position 14 must hold 4, and position 19 must hold one of 8, 9, A
    // or B. All 1000 must differ.
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string g = TGeneric::CreateGuid().GetUTF8String();
        ASSERT_EQ(36u, g.size()) << g;
        for (size_t pos : {8u, 13u, 18u, 23u})
            EXPECT_EQ('-', g[pos]) << g;
        for (size_t pos = 0; pos < g.size(); ++pos) {
            if (pos == 8 || pos == 13 || pos == 18 || pos == 23)
                continue;
            EXPECT_TRUE((g[pos] >= '0' && g[pos] <= '9') || (g[pos] >= 'A' && g[pos] <= 'F')) << g;
        }
        EXPECT_EQ('4', g[14]) << g;                                         // version
        EXPECT_NE(std::string::npos, std::string("89AB").find(g[19])) << g; // RFC 4122 variant
        seen.insert(g);
    }
    EXPECT_EQ(1000u, seen.size());
}

} // namespace

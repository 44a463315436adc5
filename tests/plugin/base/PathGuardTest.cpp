// The one gate for cache paths built from outside text.
#include "PathGuard.h"

#include <gtest/gtest.h>

// Ordinary names, names that merely start with two dots and accented letters pass. The empty name,
// a single dot, two dots, either slash, a newline, DEL and U+0085 are refused.
TEST(PathGuard, RefusesComponentsThatCouldLeaveTheirFolder) {
    struct {
        const char16_t* text;
        bool safe;
    } cases[] = {
        {u"job.xml", true}, {u"Master A.indd", true},
        {u"..x", true},     {u"\u00e9t\u00e9", true},
        {u"", false},       {u".", false},
        {u"..", false},     {u"a/b", false},
        {u"a\\b", false},   {u"a\nb", false},
        {u"\x7f", false},   {u"a\u0085", false},
    };
    for (const auto& c : cases) {
        PMString s{std::u16string(c.text)};
        EXPECT_EQ(PathGuard::IsSafeComponent(s), c.safe) << s;
    }
    // The explicit length of 3 keeps the embedded NUL inside the string instead of ending the
    // literal there.
    PMString withNul{std::u16string(u"a\0b", 3)};
    EXPECT_FALSE(PathGuard::IsSafeComponent(withNul));
}

TEST(PathGuard, JoinsOnlyInsideTheRoot) {
    PMString out("unchanged");
    EXPECT_TRUE(PathGuard::Join("/cache/", {"srv", "anna", "0", "id.xml"}, out));
    // The root's trailing slash is not doubled when the components are joined.
    EXPECT_EQ(out, PMString("/cache/srv/anna/0/id.xml"));
    out = "unchanged";
    EXPECT_FALSE(PathGuard::Join("/cache", {"srv", "..", "x"}, out));
    EXPECT_FALSE(PathGuard::Join("/cache", {"srv", ""}, out));
    EXPECT_FALSE(PathGuard::Join("", {"x"}, out));
    // None of the refused joins wrote to out.
    EXPECT_EQ(out, PMString("unchanged"));

    EXPECT_TRUE(PathGuard::IsInside("/cache", "/cache/a/b"));
    // The root itself is not inside itself.
    EXPECT_FALSE(PathGuard::IsInside("/cache", "/cache"));
    // Dot-dot steps are resolved before the comparison.
    EXPECT_FALSE(PathGuard::IsInside("/cache", "/cache/a/../../etc"));
    // A sibling folder that merely shares the root as a prefix is outside, so the match is by
    // whole components.
    EXPECT_FALSE(PathGuard::IsInside("/cache", "/cachex/a"));
}

// The text of one field read as UTF-16 instead of into its wide string: the
// same characters (a supplementary one as a surrogate pair), the same
// failures, only the named field, and the message's defaults clearing it.
#include "ServiceTestSupport.h"
#include "ServiceText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Envelope(const std::string& body,
                     const char* env = "http://www.w3.org/2003/05/soap-envelope") {
    return std::string("<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"") + env + "\" xmlns:x=\"" +
           kLayonetServiceNamespace + "\"><s:Body>" + body + "</s:Body></s:Envelope>";
}

std::string ParentReply(const std::string& text) {
    return Envelope("<x:GetParentIDResponse><x:GetParentIDResult>" + text +
                    "</x:GetParentIDResult></x:GetParentIDResponse>");
}

// Each wide character as UTF-16, as the facade converts a wide reply.
std::u16string Utf16(const std::wstring& w) {
    std::u16string u;
    for (wchar_t c : w) {
        char16_t units[2];
        u.append(units, ServicePutUtf16(static_cast<char32_t>(c), units));
    }
    return u;
}

// Reads the reply twice, into the wide field and redirected; both must give
// the same answer.
struct Both {
    int wideError;
    std::wstring wide;
    int redirectedError;
    std::u16string redirected;
    std::wstring fieldWhileRedirected;
};

Both ReadBoth(const std::string& xml, long maxlength = 0) {
    Both b;
    {
        SoapContext ctx;
        ctx.get()->maxlength = maxlength;
        _ns1__GetParentIDResponse r;
        b.wideError = ReadReply(ctx.get(), xml, r);
        b.wide = r.GetParentIDResult;
    }
    SoapContext ctx;
    ctx.get()->maxlength = maxlength;
    _ns1__GetParentIDResponse r;
    ServiceTextRedirect redirect(ctx.get(), &r.GetParentIDResult, b.redirected);
    b.redirectedError = ReadReply(ctx.get(), xml, r);
    b.fieldWhileRedirected = r.GetParentIDResult;
    return b;
}

} // namespace

TEST(TextRedirect, TheSameTextAsUtf16) {
    // Long runs cross the runtime's 64 KB buffer with sequences of every
    // length cut at different places.
    std::string longText;
    std::u16string longExpected;
    for (int i = 0; longText.size() < 200000; ++i) {
        const std::string n = std::to_string(i);
        longText += "item-" + n + " J\xC3\xBCrgen \xE2\x82\xAC\xF0\x9D\x84\x9E;";
        longExpected +=
            u"item-" + std::u16string(n.begin(), n.end()) + u" J\u00FCrgen \u20AC\U0001D11E;";
    }
    const struct {
        const char* name;
        std::string text;
        std::u16string expected;
    } cases[] = {
        {"plain", "p-17", u"p-17"},
        {"empty", "", u""},
        {"references", "a &amp; b &#x20AC; &#66;&lt;", u"a & b \u20AC B<"},
        {"UTF-8 of every length", "\xC3\xBC \xE2\x82\xAC \xF0\x9D\x84\x9E",
         u"\u00FC \u20AC \U0001D11E"},
        {"beyond the basic plane through the runtime", "<![CDATA[\xF0\x9D\x84\x9E]]>",
         u"\U0001D11E"},
        {"CDATA", "<![CDATA[<raw> &amp;]]>", u"<raw> &amp;"},
        {"child element kept as markup", "a<x:b c=\"1\">d</x:b>e", u"a<x:b c=\"1\">d</x:b>e"},
        {"long text", longText, longExpected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Both b = ReadBoth(ParentReply(c.text));
        ASSERT_EQ(b.wideError, SOAP_OK);
        ASSERT_EQ(b.redirectedError, SOAP_OK);
        EXPECT_EQ(Utf16(b.wide), c.expected);
        EXPECT_TRUE(b.redirected == c.expected);
        EXPECT_TRUE(b.fieldWhileRedirected.empty());
    }
}

// Whatever the wide reader answers, refusal or value, the redirected one
// answers too.
TEST(TextRedirect, TheSameAnswers) {
    const std::string cut = ParentReply("abc");
    const struct {
        const char* name;
        std::string xml;
        long maxlength;
        int error; // -1: as the wide reader
    } cases[] = {
        // The limit counts characters: a surrogate pair is one.
        {"at the length limit",
         ParentReply("a\xF0\x9D\x84\x9E"
                     "b"),
         3, SOAP_OK},
        {"over the length limit",
         ParentReply("a\xF0\x9D\x84\x9E"
                     "bc"),
         3, SOAP_LENGTH},
        {"invalid UTF-8",
         ParentReply("ab\xFF"
                     "cd"),
         0, -1},
        {"unknown entity", ParentReply("a&bad;b"), 0, -1},
        {"cut reply", cut.substr(0, cut.find("</x:GetParentIDResult>")), 0, -1},
        {"cut in a reference", cut.substr(0, cut.find("</x:GetParentIDResult>")) + "&#x20", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Both b = ReadBoth(c.xml, c.maxlength);
        EXPECT_EQ(b.redirectedError, b.wideError);
        if (c.error >= 0)
            EXPECT_EQ(b.redirectedError, c.error);
        EXPECT_EQ(Utf16(b.wide), b.redirected);
        EXPECT_TRUE(b.fieldWhileRedirected.empty());
    }
}

// Only the field named is redirected, only while the redirection lives, and
// the message's defaults clear its text as they clear the field.
TEST(TextRedirect, OnlyTheNamedFieldWhileItLives) {
    SoapContext ctx;
    _ns1__GetParentIDResponse named, other;
    std::u16string text;
    {
        ServiceTextRedirect redirect(ctx.get(), &named.GetParentIDResult, text);
        ASSERT_EQ(ReadReply(ctx.get(), ParentReply("p-18"), other), SOAP_OK);
        EXPECT_EQ(other.GetParentIDResult, L"p-18");
        EXPECT_TRUE(text.empty());
        ASSERT_EQ(ReadReply(ctx.get(), ParentReply("p-19"), named), SOAP_OK);
        EXPECT_TRUE(text == u"p-19");
        EXPECT_TRUE(named.GetParentIDResult.empty());
        named.soap_default(ctx.get());
        EXPECT_TRUE(text.empty());
    }
    ASSERT_EQ(ReadReply(ctx.get(), ParentReply("p-20"), named), SOAP_OK);
    EXPECT_EQ(named.GetParentIDResult, L"p-20");
    EXPECT_TRUE(text.empty());
}

// Text given by reference is copied in by the runtime once the body is read:
// it lands in the field, where a caller looks first.
TEST(TextRedirect, TextByReferenceLandsInTheField) {
    const std::string xml = Envelope(
        "<x:GetParentIDResponse><x:GetParentIDResult href=\"#t1\"/></x:GetParentIDResponse>"
        "<x:text id=\"t1\">p-21</x:text>",
        "http://schemas.xmlsoap.org/soap/envelope/");
    const Both b = ReadBoth(xml);
    ASSERT_EQ(b.wideError, SOAP_OK);
    ASSERT_EQ(b.redirectedError, SOAP_OK);
    EXPECT_EQ(b.wide, L"p-21");
    EXPECT_EQ(b.fieldWhileRedirected, L"p-21");
    EXPECT_TRUE(b.redirected.empty());
}

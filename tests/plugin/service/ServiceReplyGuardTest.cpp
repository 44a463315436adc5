// The reply guard on its own: each reply is fed whole and split at every
// byte, so that no check depends on where the network cut the bytes; and the
// readers given a fault whose records carry empty ids.
#include "ServiceReplyGuard.h"
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

struct GuardCase {
    const char* name;
    std::string bytes;
    int error; // SOAP_OK: accepted
};

// Concatenates n copies of s; n of 0 gives an empty string, and Repeat("ab", 3) gives "ababab".
std::string Repeat(const std::string& s, unsigned n) {
    std::string out;
    for (unsigned i = 0; i < n; ++i)
        out += s;
    return out;
}

// Builds n attributes named prefix0, prefix1, and so on, each set to 'v' and led by a space, so
// Attributes(2, "a") gives " a0='v' a1='v'"; the names never repeat within one call.
std::string Attributes(unsigned n, const char* prefix) {
    std::string out;
    for (unsigned i = 0; i < n; ++i)
        out += std::string(" ") + prefix + std::to_string(i) + "='v'";
    return out;
}

// The limit cases sit on both sides of the guard's own constants. The namespace pair adds one
// default xmlns to kMaxNamespaceDeclarations - 1 or kMaxNamespaceDeclarations prefixed ones, so
// the default declaration counts towards the same limit. The case with spaces around '=' still
// expects SOAP_OCCURS, so padding the '=' does not hide a declaration from the count.
const GuardCase kCases[] = {
    {"declaration, comment, CDATA, references",
     "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- &x; <!DOCTYPE --><a b='&lt;&#x10FFFF;' "
     "c=\"&quot;\">&amp;&#65;&#x1;<![CDATA[&y; <!DOCTYPE]]></a>",
     SOAP_OK},
    {"attributes at the limit", "<a" + Attributes(ServiceReplyGuard::kMaxAttributes, "a") + "/>",
     SOAP_OK},
    {"one attribute too many", "<a" + Attributes(ServiceReplyGuard::kMaxAttributes + 1, "a") + "/>",
     SOAP_OCCURS},
    {"attributes counted per element",
     Repeat("<a" + Attributes(ServiceReplyGuard::kMaxAttributes, "a") + ">", 3), SOAP_OK},
    {"spaces around the equals sign", "<a" + Repeat(" xmlns:p = 'u'", 65) + "/>", SOAP_OCCURS},
    {"namespace declarations at the limit",
     "<a" + Attributes(ServiceReplyGuard::kMaxNamespaceDeclarations - 1, "xmlns:p") +
         " xmlns='u'/>",
     SOAP_OK},
    {"one namespace declaration too many",
     "<a" + Attributes(ServiceReplyGuard::kMaxNamespaceDeclarations, "xmlns:p") + " xmlns='u'/>",
     SOAP_OCCURS},
    {"an equals sign inside a value counts nothing", "<a b='" + Repeat("=", 1000) + "'/>", SOAP_OK},
    {"document type", "<?xml version='1.0'?><!DOCTYPE a><a/>", SOAP_SYNTAX_ERROR},
    {"entity declaration", "<a><!ENTITY x 'y'></a>", SOAP_SYNTAX_ERROR},
    {"unknown entity", "<a>&x;</a>", SOAP_SYNTAX_ERROR},
    {"unknown entity in a value", "<a b='&ent;'/>", SOAP_SYNTAX_ERROR},
    {"unterminated reference", "<a>&ampxxxxxxxxxxxxxxx</a>", SOAP_SYNTAX_ERROR},
    {"reference to NUL", "<a>&#0;</a>", SOAP_SYNTAX_ERROR},
    {"hex reference to NUL", "<a>&#x0000;</a>", SOAP_SYNTAX_ERROR},
    {"reference past U+10FFFF", "<a>&#x110000;</a>", SOAP_SYNTAX_ERROR},
    {"reference to a surrogate", "<a>&#55296;</a>", SOAP_SYNTAX_ERROR},
    {"reference to U+FFFE", "<a>&#xFFFE;</a>", SOAP_SYNTAX_ERROR},
    {"empty reference", "<a>&#;</a>", SOAP_SYNTAX_ERROR},
    {"NUL byte", std::string("<a>\0</a>", 8), SOAP_SYNTAX_ERROR},
    {"overlong slash", "<a>\xC0\xAF</a>", SOAP_UTF_ERROR},
    {"overlong three bytes", "<a>\xE0\x80\xAF</a>", SOAP_UTF_ERROR},
    {"encoded surrogate", "<a>\xED\xA0\x80</a>", SOAP_UTF_ERROR},
    {"past U+10FFFF", "<a>\xF4\x90\x80\x80</a>", SOAP_UTF_ERROR},
    {"lone continuation byte", "<a>\x80</a>", SOAP_UTF_ERROR},
    {"truncated sequence", "<a>\xE2\x82</a>", SOAP_UTF_ERROR},
    {"Latin-1 byte", "<a>caf\xE9</a>", SOAP_UTF_ERROR},
    {"four-byte character", "<a>\xF0\x9F\x93\xB0</a>", SOAP_OK},
};

// Each case is checked twice over: fed whole to one guard, then split at every cut from 1 to size
// - 1 across two Feed calls on a fresh guard. For example, "<a>\x80</a>" cut at 3 has "<a>"
// accepted first, and the lone byte must then be refused in the second call.
TEST(ReplyGuard, CasesWholeAndSplitAtEveryByte) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ServiceReplyGuard whole;
        EXPECT_EQ(whole.Feed(c.bytes.data(), c.bytes.size()), c.error);
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            ServiceReplyGuard split;
            int first = split.Feed(c.bytes.data(), cut);
            // A failure on the first part is already the verdict, so the rest is fed only when
            // that call returned SOAP_OK; ASSERT stops the case at its first wrong cut.
            int second = first ? first : split.Feed(c.bytes.data() + cut, c.bytes.size() - cut);
            ASSERT_EQ(second, c.error) << "cut at " << cut;
        }
    }
}

// Plain text is skipped many bytes at a time: each verdict must hold
// wherever in a long run of it the telling bytes fall.
TEST(ReplyGuard, VerdictsAtEveryOffsetInsideLongText) {
    // Each snippet is wrapped as "<a>" plus 0 to 40 'p' bytes, the snippet, 37 'q' bytes and
    // "</a>". Its telling bytes therefore land at every offset within a run of plain text,
    // including at either edge of any block the guard skips at once.
    const GuardCase snippets[] = {
        {"NUL byte", std::string(1, '\0'), SOAP_SYNTAX_ERROR},
        {"unknown entity", "&x;", SOAP_SYNTAX_ERROR},
        {"reference to NUL", "&#0;", SOAP_SYNTAX_ERROR},
        {"overlong slash", "\xC0\xAF", SOAP_UTF_ERROR},
        {"lone continuation byte", "\x80", SOAP_UTF_ERROR},
        {"Latin-1 byte", "\xE9", SOAP_UTF_ERROR},
        {"document type", "<!DOCTYPE a>", SOAP_SYNTAX_ERROR},
        {"known entity", "&amp;", SOAP_OK},
        {"four-byte character", "\xF0\x9F\x93\xB0", SOAP_OK},
        {"child element", "<b c='&lt;'/>", SOAP_OK},
    };
    for (const auto& c : snippets) {
        SCOPED_TRACE(c.name);
        for (size_t before = 0; before <= 40; ++before) {
            const std::string bytes =
                "<a>" + std::string(before, 'p') + c.bytes + std::string(37, 'q') + "</a>";
            ServiceReplyGuard whole;
            ASSERT_EQ(whole.Feed(bytes.data(), bytes.size()), c.error) << before << " before";
            for (size_t cut = 1; cut < bytes.size(); ++cut) {
                ServiceReplyGuard split;
                int first = split.Feed(bytes.data(), cut);
                int second = first ? first : split.Feed(bytes.data() + cut, bytes.size() - cut);
                ASSERT_EQ(second, c.error) << before << " before, cut at " << cut;
            }
        }
    }
}

// Feeds 1 MiB chunks of 'a' until the guard answers with an error or more than kMaxReplyBytes have
// gone in; the bound on fed keeps the loop finite if no refusal ever comes. The two expectations
// then require SOAP_LENGTH, and only once the running total has passed the limit.
TEST(ReplyGuard, SizeLimitAndStickyFailure) {
    ServiceReplyGuard g;
    std::string chunk(1 << 20, 'a');
    int rc = SOAP_OK;
    uint64_t fed = 0;
    while (rc == SOAP_OK && fed <= ServiceReplyGuard::kMaxReplyBytes) {
        rc = g.Feed(chunk.data(), chunk.size());
        fed += chunk.size();
    }
    EXPECT_EQ(rc, SOAP_LENGTH);
    EXPECT_GT(fed, ServiceReplyGuard::kMaxReplyBytes);
    // Once the guard has refused, even four well-formed bytes get the same code; only Reset clears
    // the failure.
    EXPECT_EQ(g.Feed("<a/>", 4), SOAP_LENGTH); // stays failed until reset
    g.Reset();
    EXPECT_EQ(g.Feed("<a/>", 4), SOAP_OK);
}

// Empty ids on a fault and on elements in it once had the runtime copy an
// id onto itself; the reply reads as a fault either way.
TEST(ReplyGuard, AFaultWithEmptyIdsReadsAsAFault) {
    // The fixture is read in binary so the reader sees its bytes unchanged; the ASSERT below stops
    // the test on a missing file rather than testing an empty reply.
    std::ifstream in(std::string(LAYONIX_FIXTURES_DIR) + "/service/replies/FaultEmptyIds.xml",
                     std::ios::binary);
    std::string xml{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(xml.empty());
    // The reply is read once on a bare context and once with the guard installed. Both reads must
    // fail, and Refusal must report SOAP_OK, so the failure comes from reading the fault and never
    // from the guard refusing the bytes.
    for (bool guarded : {false, true}) {
        SoapContext ctx;
        if (guarded)
            ASSERT_EQ(ServiceReplyGuard::Install(ctx.get()), SOAP_OK);
        _ns1__GetFrameChildIdResponse r;
        EXPECT_NE(ReadReply(ctx.get(), xml, r), SOAP_OK);
        EXPECT_EQ(ServiceReplyGuard::Refusal(ctx.get()), SOAP_OK);
    }
}

} // namespace

// Replies a hostile or broken server may send: each one fails the call with
// the facade's default instead of being read with its text altered, and each
// is refused before it costs more than its limit in memory or time. Replies
// just inside the limits are read as usual.
#include "ClientTestSupport.h"

#include "MTTransfer.h"
#include "ServiceReplyGuard.h"

#include <cstring>

namespace fs = std::filesystem;

namespace {

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");

const char kEnvelopeStart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
                              "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>";
const char kEnvelopeEnd[] = "</env:Body></env:Envelope>";

// A GetItemNameByID reply whose result element carries the attributes and
// the text given.
std::string NameReply(const std::string& text, const std::string& attributes = {}) {
    return std::string(kEnvelopeStart) + "<ns1:GetItemNameByIDResponse><ns1:GetItemNameByIDResult" +
           attributes + ">" + text + "</ns1:GetItemNameByIDResult></ns1:GetItemNameByIDResponse>" +
           kEnvelopeEnd;
}

// The same reply element alone, without an envelope.
std::string BareReply(const std::string& text, const std::string& attributes = {}) {
    return "<ns1:GetItemNameByIDResponse xmlns:ns1=\"http://www.layonet.com/layonetservice/\">"
           "<ns1:GetItemNameByIDResult" +
           attributes + ">" + text + "</ns1:GetItemNameByIDResult></ns1:GetItemNameByIDResponse>";
}

struct ReplyCase {
    const char* name;
    std::string body;       // "{{fill}}" is replaced by fill, fill_count times
    std::string extra = {}; // more JSON members of the rule
    int status = 200;
    const char* expected = nullptr; // the name read, or null for a failed call
    int code = 0;                   // the call's result when it fails (0: any)
};

std::string Rule(const ReplyCase& c) {
    return "{\"kind\":\"raw\",\"operation\":\"GetItemNameByID\",\"status\":" +
           std::to_string(c.status) +
           ",\"headers\":[[\"Content-Type\",\"application/soap+xml; charset=utf-8\"]],"
           "\"body_base64\":\"" +
           Base64(c.body) + "\"" + c.extra + "}";
}

} // namespace

TEST_F(ClientTest, HostileRepliesFailTheCall) {
    const size_t kOver = ServiceReplyGuard::kMaxReplyBytes + 1024;
    // A SOAP 1.1 reply whose result holds the text given.
    auto soap11 = [](const std::string& text) {
        return "<?xml version=\"1.0\"?><e:Envelope "
               "xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><e:Body>"
               "<ns1:GetItemNameByIDResponse><ns1:GetItemNameByIDResult>" +
               text +
               "</ns1:GetItemNameByIDResult></ns1:GetItemNameByIDResponse></e:Body></e:Envelope>";
    };
    const std::string kDoctype =
        "<?xml version=\"1.0\"?><!DOCTYPE env:Envelope [<!ENTITY x \"Catalogue\">]>" +
        NameReply("&x;").substr(std::strlen("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The same replies with the head sent apart from the body, or the body
    // in small pieces: the guard sees the whole reply however it arrives.
    const std::string kHeadApart = ",\"split_head\":true";
    const std::string kPieces = ",\"split_chunk\":7";
    const ReplyCase cases[] = {
        // Within the limits: read as usual.
        {"plain reply", NameReply("Catalogue"), {}, 200, "Catalogue"},
        {"predefined entities and character references",
         NameReply("A&amp;B &#x41;&#66;&lt;"),
         {},
         200,
         "A&B AB<"},
        {"UTF-8 text",
         NameReply("Kan\xC3\xA4le \xE2\x82\xAC \xF0\x9F\x93\xB0"),
         {},
         200,
         "Kan\xC3\xA4le \xE2\x82\xAC \xF0\x9F\x93\xB0"},
        {"comment and CDATA",
         NameReply("<!-- <!DOCTYPE x> &bad; --><![CDATA[&x;<y>]]>"),
         {},
         200,
         "&x;<y>"},
        {"attributes at the limit", NameReply("Catalogue", "{{fill}}"),
         Fill(" a{n}=\"1\"", ServiceReplyGuard::kMaxAttributes), 200, "Catalogue"},
        {"plain reply, head apart", NameReply("Catalogue"), kHeadApart, 200, "Catalogue"},
        {"plain reply in pieces", NameReply("Catalogue"), kPieces, 200, "Catalogue"},
        // Over the limits.
        {"oversized string", NameReply("{{fill}}"), Fill("a", kOver), 200, nullptr, SOAP_LENGTH},
        {"100,000 attributes on one element", NameReply("Catalogue", "{{fill}}"),
         Fill(" a{n}=\"1\"", 100000), 200, nullptr, SOAP_OCCURS},
        {"100,000 attributes, head apart", NameReply("Catalogue", "{{fill}}"),
         Fill(" a{n}=\"1\"", 100000) + kHeadApart, 200, nullptr, SOAP_OCCURS},
        {"100,000 attributes in pieces", NameReply("Catalogue", "{{fill}}"),
         Fill(" a{n}=\"1\"", 100000) + ",\"split_chunk\":4096", 200, nullptr, SOAP_OCCURS},
        {"100,000 namespace declarations", NameReply("Catalogue", "{{fill}}"),
         Fill(" xmlns:p{n}=\"urn:x\"", 100000), 200, nullptr, SOAP_OCCURS},
        // Compressed: refused by its head, whatever it would inflate to.
        {"a compressed reply", NameReply("Catalogue"), ",\"gzip\":true", 200, nullptr,
         SOAP_ZLIB_ERROR},
        {"a compressed reply in pieces", NameReply("Catalogue"), ",\"gzip\":true" + kPieces, 200,
         nullptr, SOAP_ZLIB_ERROR},
        {"a compressed reply inflating past the limit", NameReply("{{fill}}"),
         Fill("a", kOver) + ",\"gzip\":true", 200, nullptr, SOAP_ZLIB_ERROR},
        // Not SOAP or not well-formed.
        {"document type declaration", kDoctype, {}, 200, nullptr, SOAP_SYNTAX_ERROR},
        {"document type declaration, head apart", kDoctype, kHeadApart, 200, nullptr,
         SOAP_SYNTAX_ERROR},
        {"document type declaration in pieces", kDoctype, kPieces, 200, nullptr, SOAP_SYNTAX_ERROR},
        {"unknown entity", NameReply("Cata&logue;"), {}, 200, nullptr, SOAP_SYNTAX_ERROR},
        {"character reference to NUL",
         NameReply("Cata&#0;logue"),
         {},
         200,
         nullptr,
         SOAP_SYNTAX_ERROR},
        {"character reference to a surrogate",
         NameReply("&#xD800;"),
         {},
         200,
         nullptr,
         SOAP_SYNTAX_ERROR},
        {"invalid UTF-8", NameReply("Cata\xFFlogue"), {}, 200, nullptr, SOAP_UTF_ERROR},
        {"invalid UTF-8 in pieces", NameReply("Cata\xFFlogue"), kPieces, 200, nullptr,
         SOAP_UTF_ERROR},
        {"overlong slash", NameReply("..\xC0\xAF..\xC0\xAF"), {}, 200, nullptr, SOAP_UTF_ERROR},
        {"encoded surrogate", NameReply("\xED\xA0\x80"), {}, 200, nullptr, SOAP_UTF_ERROR},
        {"NUL byte",
         NameReply(std::string("Cata\0logue", 10)),
         {},
         200,
         nullptr,
         SOAP_SYNTAX_ERROR},
        // SOAP 1.1 is read, under the same limits.
        {"SOAP 1.1 envelope", soap11("Catalogue"), {}, 200, "Catalogue"},
        {"SOAP 1.1, oversized string", soap11("{{fill}}"), Fill("a", kOver), 200, nullptr,
         SOAP_LENGTH},
        {"SOAP 1.1, document type declaration",
         "<?xml version=\"1.0\"?><!DOCTYPE e:Envelope [<!ENTITY x \"Catalogue\">]>" +
             soap11("&x;").substr(std::strlen("<?xml version=\"1.0\"?>")),
         {},
         200,
         nullptr,
         SOAP_SYNTAX_ERROR},
        {"SOAP 1.1, invalid UTF-8", soap11("Cata\xFFlogue"), {}, 200, nullptr, SOAP_UTF_ERROR},
        // The reply element without an envelope is read as well.
        {"no envelope", BareReply("Catalogue"), {}, 200, "Catalogue"},
        {"redirect with a page", "<html><body>Moved</body></html>",
         ",\"headers\":[[\"Location\",\"http://127.0.0.1:1/\"],[\"Content-Type\",\"text/html\"]]",
         302, nullptr, 302},
    };
    ASSERT_TRUE(LogIn());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string rule = Rule(c);
        if (c.extra.find("\"headers\"") != std::string::npos) {
            // The case's own headers replace the SOAP ones.
            size_t from = rule.find(",\"headers\"");
            size_t to = rule.find("]],", from) + 2;
            rule.erase(from, to - from);
        }
        server.Fail(rule);
        TCorvantis* f = Facade();
        PMString name = f->GetItemNameByID(kItem);
        if (c.expected) {
            EXPECT_EQ(Text(name), c.expected);
            EXPECT_FALSE(f->LastCallFailed());
        } else {
            EXPECT_TRUE(name.IsEmpty()) << Text(name).substr(0, 40);
            EXPECT_TRUE(f->LastCallFailed());
            if (c.code)
                EXPECT_EQ(f->GetLastCallResult(), c.code);
        }
        // The session goes on: the next call is read as usual.
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    }
}

// A reply without an envelope is held to every limit that one with an
// envelope is held to, and fails as that one fails.
TEST_F(ClientTest, TheGuardsHoldForAReplyWithoutAnEnvelope) {
    const size_t kOver = ServiceReplyGuard::kMaxReplyBytes + 1024;
    const struct {
        const char* name;
        std::string text;       // the result's text, "{{fill}}" filled as in the rule
        std::string attributes; // of the result element
        std::string extra;      // more JSON members of the rule
        std::string declaration = "<?xml version=\"1.0\"?>";
    } cases[] = {
        {"oversized string", "{{fill}}", {}, Fill("a", kOver)},
        {"100,000 attributes", "Catalogue", "{{fill}}", Fill(" a{n}=\"1\"", 100000)},
        {"100,000 namespace declarations", "Catalogue", "{{fill}}",
         Fill(" xmlns:p{n}=\"urn:x\"", 100000)},
        {"document type declaration",
         "&x;",
         {},
         {},
         "<?xml version=\"1.0\"?><!DOCTYPE ns1:GetItemNameByIDResponse [<!ENTITY x \"C\">]>"},
        {"unknown entity", "Cata&logue;", {}, {}},
        {"character reference to NUL", "Cata&#0;logue", {}, {}},
        {"invalid UTF-8", "Cata\xFFlogue", {}, {}},
    };
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With an envelope first, for the failure it gets.
        ReplyCase enveloped{c.name, NameReply(c.text, c.attributes), c.extra};
        server.Fail(Rule(enveloped));
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "");
        const int expected = f->GetLastCallResult();
        EXPECT_NE(expected, 0);
        ReplyCase bare{c.name, c.declaration + BareReply(c.text, c.attributes), c.extra};
        server.Fail(Rule(bare));
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "");
        EXPECT_EQ(f->GetLastCallResult(), expected);
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    }
}

// A server that stalls the log-out at quit: the call gives up at its limit
// (the server would answer after 20 s, which would make it succeed), and
// the session's calls afterwards have their usual idle limit again.
TEST_F(ClientTest, AStalledLogOutAtQuitGivesUp) {
    ASSERT_TRUE(LogIn());
    server.Fail(R"({"kind":"delay","seconds":20,"operation":"LogOut"})");
    TCorvantis* f = Facade();
    EXPECT_FALSE(f->LogOutWithin(1));
    EXPECT_NE(f->GetLastCallResult(), 0);
    EXPECT_EQ(f->GetProxy().recv_timeout, LayonetServiceSoapProxy::kDefaultIdleSeconds);
    EXPECT_EQ(f->GetProxy().connect_timeout, LayonetServiceSoapProxy::kDefaultIdleSeconds);
    EXPECT_EQ(f->GetProxy().send_timeout, LayonetServiceSoapProxy::kDefaultIdleSeconds);
    // The next session works as before.
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(f->LogOut());
}

// A server address from "config.ini" with characters outside ASCII: the
// endpoint and the downloads get the address's own UTF-8 bytes, so no
// character can turn into "@", "/" or ":" and send the calls to another
// host than the one the address names (here, the loopback server's).
TEST_F(ClientTest, ANonAsciiServerAddressReachesNoOtherHost) {
    const std::string port = server.HttpURL().substr(server.HttpURL().rfind(':') + 1);
    const char* const kLookAlikes[] = {
        "\xC5\x80",     // U+0140, whose low byte is "@"
        "\xC4\xAF",     // U+012F, whose low byte is "/"
        "\xC4\xBA",     // U+013A, whose low byte is ":"
        "\xEF\xBC\xA0", // U+FF20, the full-width "@"
    };
    for (const char* c : kLookAlikes) {
        SCOPED_TRACE(c);
        std::string url = "http://trusted.example" + std::string(c) + "127.0.0.1:" + port;
        server.ClearRequests();
        server.Post("_test/downloads/clear");
        EXPECT_FALSE(LogIn(url + "/"));
        TCorvantis* f = Facade(url + "/");
        EXPECT_EQ(f->GetEndpointURL().find("trusted.example" + std::string(c)), 7u);
        fs::path local = cache / "lookalike.png";
        EXPECT_FALSE(MTTransfer().Download(PMString(url + "/pressvane/files/t/x.png"),
                                           PMString(local.string())));
        EXPECT_TRUE(server.Requests().empty());
        EXPECT_TRUE(server.Downloads().empty());
    }
}

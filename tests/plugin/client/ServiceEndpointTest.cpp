// How an endpoint's text is read: scheme, host, port and path, which pieces
// of a text apart by spaces are tried, and which endpoints are read but
// never reached. The runtime is never handed a text it would read otherwise:
// none holds '@', '[' or '?', and each is its scheme, host and port alone.
#include "ServiceEndpoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Reading {
    std::string text;
    bool tls;
    std::string host;
    int port;
    std::string path;
    bool reached;
    bool wholeUrl;
};

const std::string kService = "/pressvane/services/layonetservice.asmx";

// The text with its control characters escaped, for a trace.
std::string Shown(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static const char kDigits[] = "0123456789ABCDEF";
            shown += std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 15];
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace

TEST(ServiceEndpointTest, ReadsSchemeHostPortAndPathAsTheTextGivesThem) {
    const std::string longPath(1500, 'p');
    const Reading cases[] = {
        {"http://127.0.0.1" + kService, false, "127.0.0.1", 80, kService, true, true},
        {"HTTPS://Server:8443/x/y", true, "Server", 8443, "/x/y", true, true},
        {"https://server", true, "server", 443, "/", true, true},
        {"127.0.0.1:8080/x", false, "127.0.0.1", 8080, "/x", true, false},
        {"server/x", false, "server", 80, "/x", true, false},
        // ':' without digits: the scheme's port; digits and more: the digits,
        // and the path from the next '/'.
        {"http://host:/x", false, "host", 80, "/x", true, true},
        {"https://host:/", true, "host", 443, "/", true, true},
        {"http://host:80x/y/z", false, "host", 80, "/y/z", true, true},
        {"http://host:8080x", false, "host", 8080, "/", true, true},
        {"http://host:00081/", false, "host", 81, "/", true, true},
        // '@' in the path is the path's.
        {"http://127.0.0.1:81/~ann@dept/x", false, "127.0.0.1", 81, "/~ann@dept/x", true, true},
        {"http://127.0.0.1:81/ann@127.0.0.1:81/x", false, "127.0.0.1", 81, "/ann@127.0.0.1:81/x",
         true, true},
        {"http://h/%@\"@[x", false, "h", 80, "/%@\"@[x", true, true},
        {"udp://127.0.0.1:81/", false, "127.0.0.1", 81, "/", true, false},
        {"soap.udp://127.0.0.1:81/", false, "127.0.0.1", 81, "/", true, false},
        // Bytes from 0x80 on are the text's: UTF-8 (NEL too), or not.
        {"http://127.0.0.1:81/caf\xc3\xa9/", false, "127.0.0.1", 81, "/caf\xc3\xa9/", true, true},
        {"http://h/\xc2\x85\x80\xff/", false, "h", 80, "/\xc2\x85\x80\xff/", true, true},
        {"http://h\xc3\xa9/", false, "h\xc3\xa9", 80, "/", true, true},
        // A host that merely begins with a scheme's name is a host.
        {"http://https.example/", false, "https.example", 80, "/", true, true},
        {"http://httpserver:81/", false, "httpserver", 81, "/", true, true},
        // Read, but not reached: a control character anywhere, in a path or
        // a host, whatever else the text holds.
        {"http://127.0.0.1:81/a\nb/svc", false, "127.0.0.1", 81, "/a\nb/svc", false, true},
        {"http://127.0.0.1:81/a\rb/svc", false, "127.0.0.1", 81, "/a\rb/svc", false, true},
        {"http://127.0.0.1:81/a\r\nX-Injected:1\r\nCookie:sid=evil/", false, "127.0.0.1", 81,
         "/a\r\nX-Injected:1\r\nCookie:sid=evil/", false, true},
        {"http://h/a\tb", false, "h", 80, "/a\tb", false, true},
        {"http://h/%@\"\t@[x", false, "h", 80, "/%@\"\t@[x", false, true},
        {"http://h/a\x7f", false, "h", 80, "/a\x7f", false, true},
        {"http://h/a\x01\x1b\x1f", false, "h", 80, "/a\x01\x1b\x1f", false, true},
        {"https://h:8443/\x0c", true, "h", 8443, "/\x0c", false, true},
        {std::string("http://h/a\0b", 12), false, "h", 80, std::string("/a\0b", 4), false, true},
        {"http://h\nx/", false, "h\nx", 80, "/", false, true},
        {"http://\r127.0.0.1:81/", false, "\r127.0.0.1", 81, "/", false, true},
        {"http://h\t/", false, "h\t", 80, "/", false, true},
        {"http://h\x7f:81/", false, "h\x7f", 81, "/", false, true},
        {"http://h\x01\x1f/", false, "h\x01\x1f", 80, "/", false, true},
        {"h\x1b/x", false, "h\x1b", 80, "/x", false, false},
        // Nor a host that is a scheme's name, any letter case: a mistyped
        // scheme behind the log-in dialog's "http://" ("https:server",
        // "https:/server", "https//server", "http:/server"), with the ':'
        // read as ever.
        {"http://https:server/", false, "https", 80, "/", false, true},
        {"http://https:/server/", false, "https", 80, "/server/", false, true},
        {"http://https//server/", false, "https", 80, "//server/", false, true},
        {"http://http:/server/", false, "http", 80, "/server/", false, true},
        {"http://HTTPS:/server/", false, "HTTPS", 80, "/server/", false, true},
        {"http://Http//server/", false, "Http", 80, "//server/", false, true},
        {"https://hTTps:8443/x", true, "hTTps", 8443, "/x", false, true},
        {"https:server", true, "https", 443, "/", false, false},
        {"http:/server/", false, "http", 80, "/server/", false, false},
        // The same name with one trailing dot ("https.//server") is the
        // same host; two dots, or more before the dot, make another name.
        {"http://https./", false, "https.", 80, "/", false, true},
        {"http://https.//server/", false, "https.", 80, "//server/", false, true},
        {"http://HTTPS./", false, "HTTPS.", 80, "/", false, true},
        {"http://Http.:81/x", false, "Http.", 81, "/x", false, true},
        {"https://https.", true, "https.", 443, "/", false, true},
        {"http://https../", false, "https..", 80, "/", true, true},
        {"http://https.x./", false, "https.x.", 80, "/", true, true},
        {"http://.https/", false, ".https", 80, "/", true, true},
        // Read, but not reached: a user name before the host, no host, a
        // host in brackets or with a character the runtime ends a host at,
        // a port above 65535, a path longer than the runtime holds.
        {"http://anna:pw@127.0.0.1:81/", false, "anna", 80, "/", false, true},
        {"http://anna@127.0.0.1/", false, "anna@127.0.0.1", 80, "/", false, true},
        {"http://a%@127.0.0.1/", false, "a%@127.0.0.1", 80, "/", false, true},
        {"http://a\"@127.0.0.1/", false, "a\"@127.0.0.1", 80, "/", false, true},
        {"http://a\t@127.0.0.1/", false, "a\t@127.0.0.1", 80, "/", false, true},
        {"anna@127.0.0.1/", false, "anna@127.0.0.1", 80, "/", false, false},
        {"http:///x", false, "", 80, "/x", false, false},
        {"", false, "", 80, "/", false, false},
        {"http://[127.0.0.1:81/", false, "[127.0.0.1", 81, "/", false, true},
        {"http://[::1]:81/", false, "[", 80, "/", false, true},
        {"http://ho[st/", false, "ho[st", 80, "/", false, true},
        {"http://host?x/", false, "host?x", 80, "/", false, true},
        {"http://host:99999/", false, "host", 80, "/", false, true},
        {"http://host/" + longPath, false, "host", 80, "/" + longPath, false, true},
    };
    for (const Reading& c : cases) {
        SCOPED_TRACE(Shown(c.text.substr(0, 80)));
        const ServiceEndpoint e(c.text);
        EXPECT_EQ(e.Text(), c.text);
        EXPECT_EQ(e.Tls(), c.tls);
        EXPECT_EQ(e.Host(), c.host);
        EXPECT_EQ(e.Port(), c.port);
        EXPECT_EQ(e.Path(), c.path);
        EXPECT_EQ(e.Refusal() == nullptr, c.reached) << (e.Refusal() ? e.Refusal() : "");
        EXPECT_EQ(e.IsWholeUrl(), c.wholeUrl);
        if (e.Refusal())
            continue;
        const std::string runtime = e.RuntimeText();
        EXPECT_EQ(runtime, std::string(c.tls ? "https://" : "http://") + c.host + ":" +
                               std::to_string(c.port) + "/");
        EXPECT_EQ(runtime.find_first_of("@[?"), std::string::npos);
        EXPECT_EQ(e.HeadText(), runtime.substr(0, runtime.size() - 1) + c.path);
    }
}

// The longest path the runtime holds whole is reached; one byte more is not.
TEST(ServiceEndpointTest, APathTheRuntimeCannotHoldWholeIsNotReached) {
    const std::string head = "http://h/";
    const ServiceEndpoint fits(head + std::string(1022, 'p'));
    EXPECT_EQ(fits.Refusal(), nullptr);
    EXPECT_EQ(fits.Path().size(), 1023u);
    EXPECT_NE(ServiceEndpoint(head + std::string(1023, 'p')).Refusal(), nullptr);
    EXPECT_NE(ServiceEndpoint(head + std::string(3000, 'p')).Refusal(), nullptr);
}

// The text splits at spaces; after the first piece, each whole URL is an
// alternative, and the first piece that is none ends the list.
TEST(ServiceEndpointTest, AlternativesAreWholeUrlsAfterTheFirst) {
    const struct {
        std::string text;
        std::vector<std::string> tried;
    } cases[] = {
        {"http://a/x", {"http://a/x"}},
        {"a/x  https://b/y HTTP://c:81/", {"a/x", "https://b/y", "HTTP://c:81/"}},
        {"https://a/Press Vane/x", {"https://a/Press"}},
        {"https://a/Press 127.0.0.1:81/x http://b/", {"https://a/Press"}},
        {"http://a/ http:///x http://b/", {"http://a/"}},
        {"http://a/ udp://b/ http://c/", {"http://a/"}},
        {"http://a/ http:b http://c/", {"http://a/"}},
        {"http://anna:pw@a/ http://b/ok/", {"http://anna:pw@a/", "http://b/ok/"}},
        // Only a space parts them: a tab is the piece's, and the piece it
        // lies in is still tried, and refused.
        {"http://a/\tb http://c/", {"http://a/\tb", "http://c/"}},
        {"http://a/\thttp://c/", {"http://a/\thttp://c/"}},
        {"http://https:server/ http://c/", {"http://https:server/", "http://c/"}},
        {"http://a/ ", {"http://a/"}},
        {" http://a/", {"", "http://a/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        std::vector<std::string> tried;
        for (const ServiceEndpoint& e : ServiceEndpoint::Alternatives(c.text))
            tried.push_back(e.Text());
        EXPECT_EQ(tried, c.tried);
    }
}

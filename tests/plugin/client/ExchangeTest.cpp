// One exchange as the server sees it and as the caller gets it: a connection
// of its own per call, the request head's lines in their order, a TLS
// session resumed by the next connection, a compressed reply refused, and
// the fault record a failure by status leaves.
#include "ClientTestSupport.h"

#include <boost/property_tree/ptree.hpp>

#include <vector>

namespace {

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");

// The names of the head's lines after the request line, in the order sent.
std::vector<std::string> HeadNames(const RecordedRequest& r) {
    std::vector<std::string> names;
    for (const auto& line : r.json.get_child("head", {}))
        names.push_back(line.second.front().second.get_value<std::string>());
    return names;
}

std::string HeadValue(const RecordedRequest& r, const std::string& name) {
    for (const auto& line : r.json.get_child("head", {}))
        if (line.second.front().second.get_value<std::string>() == name)
            return line.second.back().second.get_value<std::string>();
    return {};
}

int ClientPort(const RecordedRequest& r) {
    return r.json.get<int>("client_port", 0);
}

std::string NameReply() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>"
           "<ns1:GetItemNameByIDResponse><ns1:GetItemNameByIDResult>Catalogue"
           "</ns1:GetItemNameByIDResult></ns1:GetItemNameByIDResponse></env:Body></env:Envelope>";
}

} // namespace

// Two calls of a session on the server given, as the server received them;
// each must have had a connection of its own.
class ExchangeTest : public ClientTest {
protected:
    std::vector<RecordedRequest> TwoCalls(const std::string& url) {
        std::vector<RecordedRequest> requests;
        if (!LogIn(url))
            return requests;
        TCorvantis* f = Facade(url);
        server.ClearRequests();
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
        requests = server.Requests();
        EXPECT_EQ(requests.size(), 2u);
        if (requests.size() == 2)
            EXPECT_NE(ClientPort(requests[0]), ClientPort(requests[1]));
        return requests;
    }
};

// Every call opens a connection, sends one request whose head holds exactly
// the exchange's lines in their order, and closes: the cookie lines of the
// session and nothing that asks for compression, a kept connection or
// anything else.
TEST_F(ExchangeTest, EachCallHasAConnectionOfItsOwnAndTheHeadItsLinesInOrder) {
    const std::vector<RecordedRequest> requests = TwoCalls(server.HttpURL());
    ASSERT_EQ(requests.size(), 2u);
    const std::string action = "http://www.layonet.com/layonetservice/GetItemNameByID";
    for (const RecordedRequest& r : requests) {
        EXPECT_EQ(r.json.get<std::string>("request_line", ""),
                  "POST /pressvane/services/layonetservice.asmx HTTP/1.1");
        std::vector<std::string> names = HeadNames(r);
        // The session's cookies may take more than one line.
        std::vector<std::string> lines;
        for (const std::string& n : names)
            if (lines.empty() || n != "Cookie" || lines.back() != "Cookie")
                lines.push_back(n);
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"Host", "User-Agent", "Content-Type", "Content-Length",
                                            "Connection", "Cookie", "SOAPAction"}));
        const std::string host = server.HttpURL().substr(7, server.HttpURL().size() - 8);
        EXPECT_EQ(HeadValue(r, "Host"), host);
        EXPECT_EQ(HeadValue(r, "User-Agent"), "gSOAP/2.8");
        EXPECT_EQ(HeadValue(r, "Content-Type"),
                  "application/soap+xml; charset=utf-8; action=\"" + action + "\"");
        EXPECT_EQ(HeadValue(r, "Connection"), "close");
        EXPECT_EQ(HeadValue(r, "SOAPAction"), "\"" + action + "\"");
    }
}

// Over TLS the second connection to the same host and port resumes the
// session of the first.
TEST_F(ExchangeTest, TheNextConnectionResumesTheTlsSession) {
    SetCAFile(server.CAFile());
    const std::vector<RecordedRequest> requests = TwoCalls(server.HttpsURL());
    ASSERT_EQ(requests.size(), 2u);
    for (const RecordedRequest& r : requests) {
        EXPECT_EQ(r.json.get<std::string>("tls_version", ""), "TLSv1.2");
        EXPECT_EQ(HeadValue(r, "Connection"), "close");
        EXPECT_TRUE(r.json.get<bool>("tls_session_reused", false));
    }
}

// A reply that names itself compressed ends the call with SOAP_ZLIB_ERROR
// before its body is read, the response left at its defaults, whatever its
// bytes; a reply under any other coding is read as it stands. (Bodies that
// are compressed indeed are among the hostile replies.)
TEST_F(ExchangeTest, ACompressedReplyFailsTheCall) {
    const struct {
        const char* name;
        std::string extra;
        Outcome expected;
    } cases[] = {
        {"gzip named in capitals, plain bytes",
         ",\"headers\":[[\"Content-Type\",\"application/soap+xml\"],[\"Content-Encoding\","
         "\"GZIP\"]]",
         {"", SOAP_ZLIB_ERROR, ""}},
        {"deflate, plain bytes",
         ",\"headers\":[[\"Content-Type\",\"application/soap+xml\"],[\"Content-Encoding\","
         "\"deflate\"]]",
         {"", SOAP_ZLIB_ERROR, ""}},
        {"identity",
         ",\"headers\":[[\"Content-Type\",\"application/soap+xml\"],[\"Content-Encoding\","
         "\"identity\"]]",
         {"Catalogue", 0, ""}},
    };
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string rule = "{\"kind\":\"raw\",\"operation\":\"GetItemNameByID\",\"status\":200,"
                           "\"body\":" +
                           JsonString(NameReply()) + c.extra + "}";
        server.Fail(rule);
        const Outcome o = Call(server);
        EXPECT_EQ(o.value, c.expected.value);
        EXPECT_EQ(o.code, c.expected.code);
        // The next call is read as usual.
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    }
}

// A failure by status leaves a fault record: the status line and the body's
// text, however the body is framed, when the reply has one; "HTTP Error" and
// the status line when it has none, whatever the status, 400 and 500 among
// them; a 2xx without a body leaves none. The body is text, not XML: what the
// guards refuse in a reply read as SOAP (a document type declaration, bytes
// that are not UTF-8) is kept as it stands.
TEST_F(ExchangeTest, AFailureByStatusLeavesTheStatusLineAndTheBodyInItsFault) {
    const std::string kPage = "<!DOCTYPE html><html>missing \xE9</html>";
    const struct {
        const char* name;
        int status;
        const char* reason;
        std::string framing; // more head lines, as JSON
        std::string body;    // as sent
        Outcome expected;
    } cases[] = {
        {"404, a page up to the close",
         404,
         "Not Found",
         "",
         kPage,
         {"", 404, "HTTP/1.1 404 Not Found", kPage}},
        {"404, a page of declared length",
         404,
         "Not Found",
         ",[\"Content-Length\",\"" + std::to_string(kPage.size()) + "\"]",
         kPage,
         {"", 404, "HTTP/1.1 404 Not Found", kPage}},
        {"302, a page in chunks",
         302,
         "Found",
         ",[\"Transfer-Encoding\",\"chunked\"]",
         "5\r\nmoved\r\n5\r\n away\r\n0\r\n\r\n",
         {"", 302, "HTTP/1.1 302 Found", "moved away"}},
        {"503 of no length",
         503,
         "Busy",
         ",[\"Content-Length\",\"0\"]",
         "",
         {"", 503, "HTTP Error", "HTTP/1.1 503 Busy"}},
        {"400 of no length",
         400,
         "Bad Request",
         ",[\"Content-Length\",\"0\"]",
         "",
         {"", 400, "HTTP Error", "HTTP/1.1 400 Bad Request"}},
        {"500 of no length",
         500,
         "Internal Server Error",
         ",[\"Content-Length\",\"0\"]",
         "",
         {"", 500, "HTTP Error", "HTTP/1.1 500 Internal Server Error"}},
        {"202 of no length: no record",
         202,
         "Accepted",
         ",[\"Content-Length\",\"0\"]",
         "",
         {"", 202, "", ""}},
        {"500 closed after its head",
         500,
         "Internal Server Error",
         "",
         "",
         {"", 500, "HTTP Error", "HTTP/1.1 500 Internal Server Error"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Fail("{\"kind\":\"raw\",\"operation\":\"GetItemNameByID\",\"status\":" +
                    std::to_string(c.status) + ",\"reason\":" + JsonString(c.reason) +
                    ",\"headers\":[[\"Content-Type\",\"text/html\"]" + c.framing +
                    "],\"body_base64\":\"" + Base64(c.body) + "\"}");
        const Outcome o = Call(server);
        EXPECT_EQ(o.value, c.expected.value);
        EXPECT_EQ(o.code, c.expected.code);
        EXPECT_EQ(o.faultString, c.expected.faultString);
        EXPECT_EQ(o.faultDetail, c.expected.faultDetail);
    }
}

// A call that gets no reply, its server closing without a byte or saying
// nothing past the idle limit, ends with -1 and no fault record whatever the
// call before it left (a failure by status with its record, a compressed
// reply), over HTTP and HTTPS alike; the call after it reads its reply.
TEST_F(ExchangeTest, ACallWithoutAReplyOwesNothingToTheCallBeforeIt) {
    const std::string raw = "{\"kind\":\"raw\",\"operation\":\"GetItemNameByID\",";
    const struct {
        const char* name;
        std::string rule;
        int code;
    } befores[] = {
        {"a 404 with a page",
         raw + "\"status\":404,\"reason\":\"Not Found\",\"headers\":[[\"Content-Type\","
               "\"text/html\"]],\"body\":\"<html>gone</html>\"}",
         404},
        {"a compressed reply",
         raw + "\"status\":200,\"gzip\":true,\"body\":" + JsonString(NameReply()) + "}",
         SOAP_ZLIB_ERROR},
        {"a 503 of no length",
         raw + "\"status\":503,\"reason\":\"Busy\",\"headers\":[[\"Content-Length\",\"0\"]]}", 503},
    };
    const struct {
        const char* name;
        const char* rule;
    } silences[] = {
        {"closed without a byte", R"({"kind":"close","operation":"GetItemNameByID"})"},
        {"silent past the idle limit",
         R"({"kind":"delay","seconds":2,"operation":"GetItemNameByID"})"},
    };
    for (const bool secure : {false, true}) {
        SCOPED_TRACE(secure ? "https" : "http");
        const std::string url = secure ? server.HttpsURL() : server.HttpURL();
        SetCAFile(secure ? server.CAFile() : "");
        ASSERT_TRUE(LogIn(url));
        TCorvantis* f = Facade(url);
        LayonetServiceSoapProxy& proxy = f->GetProxy();
        const int idle = proxy.IdleLimit();
        proxy.SetIdleLimit(1);
        for (const auto& before : befores) {
            for (const auto& silence : silences) {
                SCOPED_TRACE(std::string(before.name) + ", then " + silence.name);
                server.Fail(before.rule);
                EXPECT_TRUE(f->GetItemNameByID(kItem).IsEmpty());
                EXPECT_EQ(f->GetLastCallResult(), before.code);
                server.Fail(silence.rule);
                EXPECT_TRUE(f->GetItemNameByID(kItem).IsEmpty());
                EXPECT_EQ(f->GetLastCallResult(), SOAP_EOF);
                EXPECT_EQ(proxy.soap_fault(), nullptr);
                EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
            }
        }
        proxy.SetIdleLimit(idle);
    }
}

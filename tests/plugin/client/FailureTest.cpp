// Faults, HTTP errors, a closed connection, a reply cut short and an
// unreachable server end in the facade's defaults, and the facade tells a
// failed call from an empty answer.
#include "ClientTestSupport.h"

#include <functional>

namespace {
const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");
}

TEST_F(ClientTest, FailuresOfTheExchangeEndInTheDefaults) {
    ASSERT_TRUE(LogIn());
    struct {
        const char* rule;
        int code; // 0: any non-zero code
    } cases[] = {
        {R"({"kind":"fault","code":"Receiver"})", 0},
        {R"({"kind":"fault","code":"Sender","soap11":true})", 0},
        {R"({"kind":"fault","code":"VersionMismatch"})", 0},
        {R"({"kind":"http","status":404,"body":"<html>missing</html>","content_type":"text/html"})",
         404},
        {R"({"kind":"http","status":503,"body":"busy","content_type":"text/plain"})", 503},
        {R"({"kind":"empty","status":200})", 200},
        {R"({"kind":"close"})", SOAP_EOF},
        {R"({"kind":"raw","status":200,"headers":[["Content-Type","application/soap+xml"]],"body":"<not-soap/>"})",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        std::string rule = c.rule;
        rule.insert(rule.size() - 1, R"(,"operation":"GetItemNameByID")");
        server.Fail(rule);
        TCorvantis* f = Facade();
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "");
        EXPECT_TRUE(f->LastCallFailed());
        if (c.code)
            EXPECT_EQ(f->GetLastCallResult(), c.code);
        // The next call is served as usual.
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
        EXPECT_FALSE(f->LastCallFailed());
    }
}

// Every call opens a connection of its own: after a good reply as after a
// failed exchange, the next call is read as usual on a new one. A request
// is never sent twice.
TEST_F(ClientTest, EveryCallOpensAConnectionOfItsOwn) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    auto portOfLastCall = [&] { return server.LastRequest().json.get<int>("client_port", 0); };
    ASSERT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    const int first = portOfLastCall();
    ASSERT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    EXPECT_NE(portOfLastCall(), first);

    const std::string wholeReply =
        R"(<?xml version=\"1.0\" encoding=\"UTF-8\"?>)"
        R"(<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" )"
        R"(xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>)"
        R"(<ns1:GetItemNameByIDResponse><ns1:GetItemNameByIDResult>Closing)"
        R"(</ns1:GetItemNameByIDResult></ns1:GetItemNameByIDResponse></env:Body></env:Envelope>)";
    const struct {
        std::string rule;
        const char* answer;
    } cases[] = {
        {R"({"kind":"close","operation":"GetItemNameByID"})", ""},
        {R"({"kind":"raw","status":200,"operation":"GetItemNameByID","headers":[["Content-Type","application/soap+xml"]],"body":"<not-soap/>"})",
         ""},
        // A good reply after which the server closes, and says so.
        {R"({"kind":"raw","status":200,"operation":"GetItemNameByID","headers":[["Content-Type","application/soap+xml"]],"body":")" +
             wholeReply + R"("})",
         "Closing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const int before = portOfLastCall();
        server.Fail(c.rule);
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), c.answer);
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
        EXPECT_NE(portOfLastCall(), before);
        const int renewed = portOfLastCall();
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
        EXPECT_NE(portOfLastCall(), renewed);
    }
}

TEST_F(ClientTest, AnEmptyAnswerIsNoFailure) {
    ASSERT_TRUE(LogIn());
    ReplyWith("FetchOwnerOfItem", "");
    TCorvantis* f = Facade();
    EXPECT_EQ(Text(f->FetchOwnerOfItem(kItem)), "");
    EXPECT_FALSE(f->LastCallFailed());
}

TEST_F(ClientTest, AResultReadBeforeTheReplyBreaksOffIsKept) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade({}, "anna", 0);
    // The reply ends right after the result element.
    auto cutReply = [&](const std::string& operation, const std::string& value) {
        std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
                           "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body><ns1:" +
                           operation + "Response><ns1:" + operation + "Result>" + value +
                           "</ns1:" + operation + "Result>";
        server.Fail("{\"kind\":\"raw\",\"status\":200,\"operation\":" + JsonString(operation) +
                    ",\"headers\":[[\"Content-Type\",\"application/soap+xml\"]],\"body\":" +
                    JsonString(body) + "}");
    };
    cutReply("GetItemNameByID", "Catalogue");
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    EXPECT_TRUE(f->LastCallFailed());
    cutReply("GetUserDefaultLanguage", "2");
    EXPECT_EQ(f->GetUserDefaultLanguage(), -1);
    EXPECT_TRUE(f->LastCallFailed());
}

TEST_F(ClientTest, AnUnreachableServer) {
    std::string url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/";
    EXPECT_FALSE(LogIn(url));
    TCorvantis* f = Facade(url);
    EXPECT_EQ(f->GetLastCallResult(), SOAP_TCP_ERROR);
    EXPECT_EQ(f->GetNumberOfLinksForItem(kItem), 0);
    EXPECT_EQ(f->SetDataFieldValue(kItem, "a", "b"), -1);
    EXPECT_EQ(f->CheckIfItemCanBeEdited(kItem), 0);
    EXPECT_EQ(Text(f->BuildXML(kItem, 1, 0)), "");
    EXPECT_TRUE(f->LastCallFailed());
}

// A reply whose connection ends part way, as when the server restarts or a
// proxy gives up, hands on no part of a value: a result whose element was
// cut, in its value or in its end tag, gives the method's default whatever
// the kind of result; one read to its end before the cut is kept; and a
// reply whose envelope came whole is no failure, though its declared length
// promised more.
TEST_F(ClientTest, AResultCutShortGivesTheDefault) {
    server.Put("_test/files/flags/cut.png", "flag");
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade({}, "anna", 0);
    const std::string flagURL = server.HttpURL() + "pressvane/files/flags/cut.png?size=large";
    const std::string flagPath = (cache / "srv" / "Flags" / "cut.png?size=large").string();
    auto number = [](int32 n) { return std::to_string(n); };
    struct Kind {
        const char* operation;
        std::string value; // the result element's text on the wire
        size_t cutInValue; // how much of it comes when the cut falls inside it
        std::function<std::string()> call;
        std::string whole;  // the answer when the reply is whole
        std::string before; // when it was read to its end before a later cut
        std::string cut;    // when its element was cut
    };
    const Kind kinds[] = {
        {"GetItemNameByID", std::string(8192, 'n'), 700,
         [&] { return Text(f->GetItemNameByID(kItem)); }, std::string(8192, 'n'),
         std::string(8192, 'n'), ""},
        // The whole word, its element still open.
        {"CheckIfItemCanBeEdited", "true", 4,
         [&] { return number(f->CheckIfItemCanBeEdited(kItem)); }, "1", "1", "0"},
        {"GetNumberOfLinksForItem", "123456789", 3,
         [&] { return number(f->GetNumberOfLinksForItem(kItem)); }, "123456789", "123456789", "0"},
        {"SetDataFieldValue", "7", 1,
         [&] { return number(f->SetDataFieldValue(kItem, "Title", "T")); }, "7", "-1", "-1"},
        {"SetItemName", "0", 1, [&] { return number(f->SetItemName(kItem, "N")); }, "1", "0", "0"},
        // The cut URL names a file that is there.
        {"DownloadCountryFlag", flagURL, flagURL.find('?'),
         [&] { return Text(f->DownloadCountryFlag()); }, flagPath, flagPath, ""},
    };
    enum class Cut { InValue, InEndTag, AfterElement, AfterEnvelope };
    const struct {
        const char* name;
        Cut at;
        bool failed;
    } cuts[] = {
        {"inside the value", Cut::InValue, true},
        {"inside the value's end tag", Cut::InEndTag, true},
        {"just after the value's element", Cut::AfterElement, true},
        {"after the envelope", Cut::AfterEnvelope, false},
    };
    for (const Kind& k : kinds) {
        const std::string op = k.operation;
        const std::string open = "<ns1:" + op + "Result>";
        const std::string close = "</ns1:" + op + "Result>";
        const std::string body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
            "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body><ns1:" +
            op + "Response>" + open + k.value + close + "</ns1:" + op +
            "Response></env:Body></env:Envelope>";
        const size_t value = body.find(open) + open.size();
        for (const auto& c : cuts) {
            SCOPED_TRACE(op + ", cut " + c.name);
            size_t sent = body.size();
            switch (c.at) {
            case Cut::InValue:
                sent = value + k.cutInValue;
                break;
            case Cut::InEndTag:
                sent = value + k.value.size() + close.size() / 2;
                break;
            case Cut::AfterElement:
                sent = value + k.value.size() + close.size();
                break;
            case Cut::AfterEnvelope:
                break;
            }
            // The head promises more than comes; then the connection closes.
            server.Fail("{\"kind\":\"raw\",\"status\":200,\"operation\":" + JsonString(op) +
                        ",\"headers\":[[\"Content-Type\",\"application/soap+xml; "
                        "charset=utf-8\"],[\"Content-Length\",\"" +
                        std::to_string(body.size() + 100) +
                        "\"]],\"body\":" + JsonString(body.substr(0, sent)) + "}");
            const std::string answer = k.call();
            const std::string& expected = c.at == Cut::AfterEnvelope  ? k.whole
                                          : c.at == Cut::AfterElement ? k.before
                                                                      : k.cut;
            // A long text is shown by its length.
            EXPECT_TRUE(answer == expected)
                << answer.size() << " characters: " << answer.substr(0, 60) << ", expected "
                << expected.size() << ": " << expected.substr(0, 60);
            EXPECT_EQ(f->LastCallFailed(), c.failed ? kTrue : kFalse);
        }
    }
}

// The result of a call by what its reply holds: only a Fault the server sent
// decides it by its code; a body with neither the reply element nor such a
// Fault fails by its HTTP status; a reply in SOAP 1.1 ends as the same reply
// in SOAP 1.2, but for what its body holds after the first element; and XML
// without an envelope is read when it is the reply element of a 2xx reply,
// and fails by its status otherwise.
#include "ClientTestSupport.h"

#include "ServiceReplyGuard.h"

namespace {

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");
const char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";
const char kSoap11[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char kService[] = "http://www.layonet.com/layonetservice/";

std::string Envelope(bool soap11, const std::string& body) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><e:Envelope xmlns:e=\"") +
           (soap11 ? kSoap11 : kSoap12) + "\" xmlns:ns1=\"" + kService +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><e:Body>" + body +
           "</e:Body></e:Envelope>";
}

std::string Answer(const std::string& prefix = "ns1") {
    return "<" + prefix + ":GetItemNameByIDResponse><" + prefix +
           ":GetItemNameByIDResult>Catalogue</" + prefix + ":GetItemNameByIDResult></" + prefix +
           ":GetItemNameByIDResponse>";
}

// The receiver's Fault in the version's own form, its text "refused".
std::string Fault(bool soap11) {
    return soap11 ? "<e:Fault><faultcode>e:Server</faultcode><faultstring>refused</faultstring>"
                    "</e:Fault>"
                  : "<e:Fault><e:Code><e:Value>e:Receiver</e:Value></e:Code><e:Reason><e:Text "
                    "xml:lang=\"en\">refused</e:Text></e:Reason></e:Fault>";
}

struct Reply {
    int status;
    std::string body;
    std::string extra = {}; // more JSON members of the rule
};

void Serve(LoopbackServer& server, const Reply& r) {
    server.Fail("{\"kind\":\"raw\",\"operation\":\"GetItemNameByID\",\"status\":" +
                std::to_string(r.status) +
                ",\"headers\":[[\"Content-Type\",\"application/soap+xml; charset=utf-8\"]],"
                "\"body\":" +
                JsonString(r.body) + r.extra + "}");
}

} // namespace

TEST_F(ClientTest, EveryReplyEndsAsTheResultTableSays) {
    const size_t kOver = ServiceReplyGuard::kMaxReplyBytes + 1024;
    const struct {
        const char* name;
        int status;
        std::string (*body)(bool soap11);
        std::string extra;
        Outcome expected;
        // In SOAP 1.1 the body's first element that the codec cannot place
        // ends the call by its status, and an answer read before keeps its
        // value; SOAP 1.2 reads no element after the first.
        bool soap11EndsByStatus = false;
    } cases[] = {
        // Neither the reply element nor a Fault: the reply's status.
        {"an answer in another namespace",
         200,
         [](bool) -> std::string {
             return "<x:GetItemNameByIDResponse xmlns:x=\"urn:layonet:other\">"
                    "<x:GetItemNameByIDResult>Catalogue</x:GetItemNameByIDResult>"
                    "</x:GetItemNameByIDResponse>";
         },
         {},
         {"", 200, ""}},
        {"an unknown element",
         200,
         [](bool) -> std::string { return std::string("<ns1:Unexpected/>"); },
         {},
         {"", 200, ""}},
        {"an unknown element, status 500",
         500,
         [](bool) -> std::string { return std::string("<ns1:Unexpected>x</ns1:Unexpected>"); },
         {},
         {"", 500, ""}},
        {"an empty body",
         200,
         [](bool) -> std::string { return std::string(); },
         {},
         {"", 200, ""}},
        // A Fault the server sent, whatever follows it.
        {"a Fault",
         500,
         [](bool soap11) -> std::string { return Fault(soap11); },
         {},
         {"", 2, "refused"}},
        {"a Fault and an element after it",
         500,
         [](bool soap11) -> std::string { return Fault(soap11) + "<ns1:Note>later</ns1:Note>"; },
         {},
         {"", 2, "refused"},
         true},
        {"a Fault and a multi-reference entry after it",
         500,
         [](bool soap11) -> std::string {
             // As SOAP 1.1 toolkits write a value referred to more than once.
             return Fault(soap11) + "<multiRef id=\"id0\" xsi:type=\"x:Info\" "
                                    "xmlns:x=\"urn:layonet:other\"><x:text>later</x:text>"
                                    "</multiRef>";
         },
         {},
         {"", 2, "refused"},
         true},
        // The answer, whatever follows it.
        {"the answer and an element after it",
         200,
         [](bool) -> std::string { return Answer() + "<ns1:Note>later</ns1:Note>"; },
         {},
         {"Catalogue", 0, ""},
         true},
        {"the answer and a value it places after it",
         200,
         [](bool) -> std::string {
             return Answer() + "<x:note xsi:type=\"xsd:string\" xmlns:x=\"urn:layonet:other\" "
                               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">later</x:note>";
         },
         {},
         {"Catalogue", 0, ""}},
        {"the answer and blanks up to the size limit",
         200,
         [](bool) -> std::string { return Answer() + "{{fill}}"; },
         Fill(" ", kOver),
         {"Catalogue", SOAP_LENGTH, ""}},
        {"the answer and a comment up to the size limit",
         200,
         [](bool) -> std::string { return Answer() + "<!--{{fill}}-->"; },
         Fill("c", kOver),
         {"Catalogue", SOAP_LENGTH, ""}},
    };
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    for (const auto& c : cases)
        for (bool soap11 : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (soap11 ? ", SOAP 1.1" : ", SOAP 1.2"));
            Serve(server, {c.status, Envelope(soap11, c.body(soap11)), c.extra});
            const Outcome o = Call(server);
            const Outcome expected = soap11 && c.soap11EndsByStatus
                                         ? Outcome{c.expected.value, c.status, ""}
                                         : c.expected;
            EXPECT_EQ(o.value, expected.value);
            EXPECT_EQ(o.code, expected.code);
            if (!expected.faultString.empty())
                EXPECT_EQ(o.faultString, expected.faultString);
            // The session goes on.
            EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
        }
}

TEST_F(ClientTest, AReplyWithoutAnEnvelopeIsReadOnlyAsTheReplyElementOf2xx) {
    const std::string bareAnswer =
        "<ns1:GetItemNameByIDResponse xmlns:ns1=\"" + std::string(kService) +
        "\"><ns1:GetItemNameByIDResult>Catalogue</ns1:GetItemNameByIDResult>"
        "</ns1:GetItemNameByIDResponse>";
    const std::string bareFault =
        "<e:Fault xmlns:e=\"" + std::string(kSoap12) +
        "\"><e:Code><e:Value>e:Receiver</e:Value></e:Code><e:Reason><e:Text>refused</e:Text>"
        "</e:Reason></e:Fault>";
    const struct {
        const char* name;
        Reply reply;
        std::string value;
        int code;
    } cases[] = {
        {"the reply element", {200, bareAnswer}, "Catalogue", 0},
        {"the reply element with a declaration",
         {200, "<?xml version=\"1.0\"?>" + bareAnswer},
         "Catalogue",
         0},
        {"the reply element, status 202", {202, bareAnswer}, "Catalogue", 0},
        {"the reply element, status 500", {500, bareAnswer}, "", 500},
        {"the reply element, status 400", {400, bareAnswer}, "", 400},
        {"other XML", {200, "<not-soap/>"}, "", 200},
        {"other XML, status 500", {500, "<not-soap>x</not-soap>"}, "", 500},
        {"a Fault without an envelope", {500, bareFault}, "", 500},
        {"a Fault without an envelope, status 200", {200, bareFault}, "", 200},
        {"an element named fault", {200, "<fault><reason>refused</reason></fault>"}, "", 200},
    };
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(server, c.reply);
        const Outcome o = Call(server);
        EXPECT_EQ(o.value, c.value);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    }
}

// The envelope namespace of the other SOAP version is another namespace: a
// code in it is no code of the table, wherever its prefix is declared, and
// the reply is still read in the version of its own envelope.
TEST_F(ClientTest, AFaultCodeInTheOtherVersionsEnvelopeNamespaceIsAnotherNamespace) {
    enum class At { Envelope, Fault, Code };
    for (bool soap11 : {false, true})
        for (At at : {At::Envelope, At::Fault, At::Code})
            for (const char* name : {"Receiver", "Server", "Sender", "Client"}) {
                const std::string own = soap11 ? kSoap11 : kSoap12;
                const std::string other = soap11 ? kSoap12 : kSoap11;
                const std::string declaration = " xmlns:o=\"" + other + "\"";
                SCOPED_TRACE(std::string(soap11 ? "SOAP 1.1" : "SOAP 1.2") + ", declared on the " +
                             (at == At::Envelope ? "envelope"
                              : at == At::Fault  ? "fault"
                                                 : "code") +
                             ", " + name);
                auto on = [&](At where) { return at == where ? declaration : std::string(); };
                const std::string code = std::string("o:") + name;
                const std::string fault =
                    soap11 ? "<faultcode" + on(At::Code) + ">" + code +
                                 "</faultcode><faultstring>refused</faultstring>"
                           : "<e:Code><e:Value" + on(At::Code) + ">" + code +
                                 "</e:Value></e:Code><e:Reason><e:Text>refused</e:Text></e:Reason>";
                Serve(server, {500, "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"" + own + "\"" +
                                        on(At::Envelope) + "><e:Body><e:Fault" + on(At::Fault) +
                                        ">" + fault + "</e:Fault></e:Body></e:Envelope>"});
                const Outcome o = Call(server);
                EXPECT_EQ(o.code, SOAP_FAULT);
                EXPECT_EQ(o.faultString, "refused");
            }
}

// What follows a SOAP 1.1 Fault is read as independent elements: elements
// its parts refer to are placed and the Fault stands; a Fault that is itself
// a reference to an element no reader places ends the call by its status.
TEST_F(ClientTest, TheElementsAfterASoap11FaultAreReadUpToTheFirstNotPlaced) {
    const struct {
        const char* name;
        std::string body;
        Outcome expected;
    } cases[] = {
        {"code and string as references to the elements after the Fault",
         "<e:Fault><faultcode href=\"#c\"/><faultstring href=\"#s\"/></e:Fault>"
         "<x:code id=\"c\" xmlns:x=\"urn:layonet:other\">e:Server</x:code>"
         "<x:text id=\"s\" xmlns:x=\"urn:layonet:other\">refused</x:text>",
         {"", 2, "refused"}},
        {"the Fault a reference to a multi-reference entry after it",
         "<e:Fault href=\"#id0\"/><multiRef id=\"id0\"><faultcode>e:Server</faultcode>"
         "<faultstring>refused</faultstring></multiRef>",
         {"", 500, ""}},
    };
    ASSERT_TRUE(LogIn());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(server, {500, Envelope(true, c.body)});
        const Outcome o = Call(server);
        EXPECT_EQ(o.value, c.expected.value);
        EXPECT_EQ(o.code, c.expected.code);
        if (!c.expected.faultString.empty())
            EXPECT_EQ(o.faultString, c.expected.faultString);
    }
}

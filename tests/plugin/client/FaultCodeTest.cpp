// A Fault's code decides the call's result by its namespace and local name,
// whatever prefix the server wrote it with, in SOAP 1.1 and 1.2 alike; a
// reply in SOAP 1.1 is read, and the next request is SOAP 1.2 again.
#include "ClientTestSupport.h"

namespace {

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");
const char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";
const char kSoap11[] = "http://schemas.xmlsoap.org/soap/envelope/";

// A Fault envelope of the version whose code is written as the prefix, ":"
// and the local name; an empty prefix writes the local name alone, in the
// default namespace declared as the given URI.
std::string FaultReply(bool soap11, const std::string& prefix, const std::string& codeURI,
                       const std::string& localName) {
    const std::string env = soap11 ? kSoap11 : kSoap12;
    std::string declarations = " xmlns:e=\"" + env + "\"";
    if (prefix.empty())
        declarations += " xmlns=\"" + codeURI + "\"";
    else if (prefix != "e")
        declarations += " xmlns:" + prefix + "=\"" + codeURI + "\"";
    const std::string code = prefix.empty() ? localName : prefix + ":" + localName;
    const std::string fault =
        soap11 ? "<faultcode>" + code + "</faultcode><faultstring>refused</faultstring>"
               : "<e:Code><e:Value>" + code +
                     "</e:Value></e:Code><e:Reason><e:Text xml:lang=\"en\">refused</e:Text>"
                     "</e:Reason>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><e:Envelope" + declarations +
           "><e:Body><e:Fault>" + fault + "</e:Fault></e:Body></e:Envelope>";
}

} // namespace

TEST_F(ClientTest, AFaultCodeIsMatchedByItsNamespaceAndLocalName) {
    const struct {
        const char* name;
        int code;
    } names[] = {
        {"Server", SOAP_SVR_FAULT},
        {"Receiver", SOAP_SVR_FAULT},
        {"Client", SOAP_CLI_FAULT},
        {"Sender", SOAP_CLI_FAULT},
        {"MustUnderstand", SOAP_MUSTUNDERSTAND},
        {"VersionMismatch", SOAP_VERSIONMISMATCH},
        {"DataEncodingUnknown", SOAP_FAULT},
        {"Busy", SOAP_FAULT},
    };
    // Prefixes bound to the reply's envelope namespace, the default
    // namespace bound to it, and prefixes of other namespaces.
    const struct {
        const char* prefix;
        bool envelope; // bound to the envelope namespace of the reply
        const char* other = "";
    } prefixes[] = {
        {"SOAP-ENV", true},
        {"soap", true},
        {"env", true},
        {"s", true},
        {"e", true},
        {"", true},
        {"x", false, "urn:layonet:faults"},
        {"SOAP-ENV", false, "urn:layonet:faults"},
        {"", false, "urn:layonet:faults"},
        {"ns1", false, "http://www.layonet.com/layonetservice/"},
    };
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    for (bool soap11 : {false, true})
        for (const auto& p : prefixes)
            for (const auto& n : names) {
                const std::string uri = p.envelope ? (soap11 ? kSoap11 : kSoap12) : p.other;
                SCOPED_TRACE(std::string(soap11 ? "SOAP 1.1, " : "SOAP 1.2, ") + "\"" + p.prefix +
                             "\" of " + uri + ", " + n.name);
                const std::string body = FaultReply(soap11, p.prefix, uri, n.name);
                server.Fail("{\"kind\":\"raw\",\"status\":500,\"operation\":\"GetItemNameByID\","
                            "\"headers\":[[\"Content-Type\",\"" +
                            std::string(soap11 ? "text/xml; charset=utf-8"
                                               : "application/soap+xml; charset=utf-8") +
                            "\"]],\"body\":" + JsonString(body) + "}");
                EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "");
                EXPECT_TRUE(f->LastCallFailed());
                EXPECT_EQ(f->GetLastCallResult(), p.envelope ? n.code : SOAP_FAULT);
            }
    // The session goes on.
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
}

TEST_F(ClientTest, AReplyInSoap11IsReadAndTheNextRequestIsSoap12) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    // The server's own answer, moved into a SOAP 1.1 envelope.
    server.Fail(R"({"kind":"soap11","operation":"GetItemNameByID"})");
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    EXPECT_FALSE(f->LastCallFailed());
    // And its Fault: Server is the receiver's fault.
    server.Fail(
        R"({"kind":"fault","code":"Receiver","soap11":true,"operation":"GetItemNameByID"})");
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "");
    EXPECT_EQ(f->GetLastCallResult(), SOAP_SVR_FAULT);
    server.Fail(R"({"kind":"soap11","operation":"GetItemNameByID"})");
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    server.ClearRequests();
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    EXPECT_FALSE(f->LastCallFailed());
    const RecordedRequest next = server.LastRequest(true);
    EXPECT_EQ(next.json.get<std::string>("soap_version", ""), "1.2");
    EXPECT_EQ(next.json.get<std::string>("content_type", "").rfind("application/soap+xml", 0), 0u)
        << next.json.get<std::string>("content_type", "");
    EXPECT_NE(next.body.find(std::string("xmlns:SOAP-ENV=\"") + kSoap12 + "\""), std::string::npos)
        << next.body;
}

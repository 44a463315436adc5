// The service proxy itself: endpoint and action rules, the two argument
// forms and the second binding, the context's lifecycle.
#include "ClientTestSupport.h"

namespace {

// The string returned here must outlive any proxy holding its c_str(), because the tests below
// compare active_endpoint with that very pointer.
std::string Endpoint(const LoopbackServer& s) {
    return s.HttpURL() + "pressvane/services/layonetservice.asmx";
}

} // namespace

TEST_F(ClientTest, ProxyEndpointAndActionRules) {
    LayonetServiceSoapProxy proxy;
    EXPECT_EQ(proxy.active_endpoint, nullptr);
    std::string endpoint = Endpoint(server);
    _ns1__LogIn request;
    request.username = L"anna";
    request.password = L"secret";
    _ns1__LogInResponse response;

    // An endpoint given once holds for later calls; an action only for its call.
    EXPECT_EQ(proxy.LogIn(endpoint.c_str(), nullptr, &request, response), SOAP_OK);
    // EXPECT_EQ on two const char* compares addresses, so this passes only if the proxy stores the
    // caller's pointer itself; that is why endpoint stays alive for the whole test.
    EXPECT_EQ(proxy.active_endpoint, endpoint.c_str());
    EXPECT_EQ(response.LogInResult, 0);
    // With a foreign action the call fails, yet the request still reaches the server, which
    // records the action exactly as given.
    EXPECT_NE(
        proxy.LogIn(nullptr, "http://www.layonet.com/layonetservice/Other", &request, response),
        SOAP_OK);
    EXPECT_EQ(server.LastRequest().soapAction, "http://www.layonet.com/layonetservice/Other");
    // Putting 9 in the result first shows that the next call writes the response afresh rather
    // than leaving the old value.
    response.LogInResult = 9;
    // The two-argument form uses the endpoint kept from the first call and the operation's own
    // action, not the one given for the previous call.
    EXPECT_EQ(proxy.LogIn(&request, response), SOAP_OK);
    EXPECT_EQ(response.LogInResult, 0);
    EXPECT_EQ(server.LastRequest().soapAction, "http://www.layonet.com/layonetservice/LogIn");

    // reset forgets the endpoint: the next call goes to the built-in one.
    proxy.reset();
    EXPECT_EQ(proxy.active_endpoint, nullptr);
    EXPECT_EQ(std::string(LayonetServiceSoapAction(1)),
              "http://www.layonet.com/layonetservice/BuildPublishXml");
    EXPECT_EQ(std::string(LayonetServiceSoapAction(81)),
              "http://www.layonet.com/layonetservice/IsItemNameValid");
}

TEST_F(ClientTest, TheSecondBindingSendsTheSameBytes) {
    LayonetServiceSoapProxy proxy;
    std::string endpoint = Endpoint(server);
    proxy.active_endpoint = endpoint.c_str();
    _ns1__SetDataFieldValue request;
    request.username = L"anna";
    request.itemID = L"{A1B2C3D4-0000-4000-8000-000000000013}";
    request.fieldname = L"Content";
    // The value mixes XML specials, CRLF, a non-ASCII letter and U+0085, so both bindings are
    // checked on escaping and line-end handling.
    request.value = L"a<b&c\r\n\u00e9\u0085";
    request.languageIndex = -2;
    _ns1__SetDataFieldValueResponse response;
    // Clearing first leaves only these two calls recorded, and Requests(true) asks the server to
    // keep their raw bodies for comparison.
    server.ClearRequests();
    proxy.SetDataFieldValue(&request, response);
    proxy.SetDataFieldValue_(&request, response);
    auto requests = server.Requests(true);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].operation, "SetDataFieldValue");
    EXPECT_FALSE(requests[0].body.empty());
    EXPECT_EQ(requests[0].body, requests[1].body);
    EXPECT_EQ(requests[0].fields, requests[1].fields);
    // fields are in wire order, so index 3 is the value, which must decode to exactly what was
    // set.
    EXPECT_EQ(requests[0].fields[3].second, "a<b&c\r\n\u00e9\u0085");
}

TEST_F(ClientTest, TheProxyLeavesTheResponseAloneWhenNothingWasSent) {
    LayonetServiceSoapProxy proxy;
    // Nothing listens on this port, so the connection fails with SOAP_TCP_ERROR before any request
    // is sent.
    std::string endpoint = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x";
    _ns1__GetItemNameByID request;
    _ns1__GetItemNameByIDResponse response;
    response.GetItemNameByIDResult = L"untouched";
    EXPECT_EQ(proxy.GetItemNameByID(endpoint.c_str(), nullptr, &request, response), SOAP_TCP_ERROR);
    EXPECT_EQ(response.GetItemNameByIDResult, L"untouched");
}

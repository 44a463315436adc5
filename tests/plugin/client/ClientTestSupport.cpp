/*
 * Helpers for client tests that talk to one shared loopback server. Each test's SetUp resets that
 * server, makes a fresh cache folder and clears the configured authority file. After that, Facade
 * and LogIn build the client from the test's connection values. ReplyWith and Fill build JSON
 * rules that the server replays as raw replies. Call, CallName and NameHttpReply bypass the facade
 * and use a bare proxy or raw HTTP. TestServerContext supplies the OpenSSL context for a test's
 * own TLS server.
 */
#include "ClientTestSupport.h"

#include "TConfigFileHandler.h"

#include <cstring>

namespace fs = std::filesystem;

void ClientTest::SetUp() {
    server.Reset();
    cache = host.DataDir() / "cache";
    fs::create_directories(cache);
    // Clearing the key here keeps an authority set by an earlier test from reaching this one.
    SetCAFile("");
}

// An empty url falls back to the server's HTTP address; "srv" and the cache path are the same
// values that CacheUserFolder builds on.
TCorvantis* ClientTest::Facade(const std::string& url, const std::string& user, int32 language) {
    return TCorvantis::GetInstance(PMString(user), language,
                                   PMString(url.empty() ? server.HttpURL() : url),
                                   PMString(cache.string()), PMString("srv"));
}

bool ClientTest::LogIn(const std::string& url, const std::string& user,
                       const std::string& password) {
    // A nonzero result from the facade's LogIn counts as success.
    return Facade(url, user)->LogIn(PMString(password)) != 0;
}

void ClientTest::SetCAFile(const std::string& path) {
    TConfigFileHandler config;
    // ASSERT_TRUE inside this helper only returns from the helper; the calling test keeps running
    // after a failed write unless it checks for fatal failures.
    ASSERT_TRUE(config.OpenConfig(GetConfigFilePath()));
    ASSERT_TRUE(config.WriteConfigValue("Layonix", "CAFile", PMString(path)));
}

void ClientTest::ReplyWith(const std::string& operation, const std::string& resultXml,
                           const std::string& resultName) const {
    // With no name given, "GetItemNameByID" gives the element "GetItemNameByIDResult".
    std::string name = resultName.empty() ? operation + "Result" : resultName;
    std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body><ns1:" +
        operation + "Response>" +
        (resultXml == "\x01" ? std::string()
                             : "<ns1:" + name + ">" + resultXml + "</ns1:" + name + ">") +
        "</ns1:" + operation + "Response></env:Body></env:Envelope>";
    // The SOAP envelope is JSON-escaped into a raw rule with status 200 and the SOAP 1.2 content
    // type, so the server sends it as the body unchanged.
    server.Fail("{\"kind\":\"raw\",\"status\":200,\"operation\":" + JsonString(operation) +
                ",\"headers\":[[\"Content-Type\",\"application/soap+xml; charset=utf-8\"]],"
                "\"body\":" +
                JsonString(body) + "}");
}

fs::path ClientTest::CacheUserFolder(int32 language) const {
    // These path pieces match Facade's defaults for the server name and the user.
    return cache / "srv" / "anna" / std::to_string(language);
}

std::string Text(const PMString& s) {
    return s.GetUTF8String();
}

std::string Fill(const std::string& text, size_t count) {
    // The leading comma lets the result be appended right after the other members of a rule.
    return ",\"fill\":" + JsonString(text) + ",\"fill_count\":" + std::to_string(count);
}

std::string Base64(const std::string& in) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Each full group of three bytes becomes four digits; "i + 2 < size" stops before a partial
    // group.
    for (; i + 2 < in.size(); i += 3) {
        unsigned v =
            (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        for (int shift : {18, 12, 6, 0})
            out += kDigits[(v >> shift) & 63];
    }
    // A tail of one or two bytes is padded: "M" gives "TQ==", and "Ma" gives "TWE=".
    if (size_t rest = in.size() - i) {
        unsigned v = (unsigned char)in[i] << 16 | (rest > 1 ? (unsigned char)in[i + 1] << 8 : 0);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += rest > 1 ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

const std::string kServicePath = "pressvane/services/layonetservice.asmx";
const std::wstring kNameItemID = L"{A1B2C3D4-0000-4000-8000-000000000013}";

int CallName(LayonetServiceSoapProxy& proxy, const std::string& endpoint,
             const std::wstring& itemID) {
    _ns1__GetItemNameByID request;
    request.itemID = itemID;
    _ns1__GetItemNameByIDResponse response;
    return proxy.GetItemNameByID(endpoint.c_str(), nullptr, &request, response);
}

Outcome Call(const LoopbackServer& server) {
    LayonetServiceSoapProxy proxy;
    _ns1__GetItemNameByIDResponse response;
    Outcome o;
    _ns1__GetItemNameByID request;
    request.itemID = kNameItemID;
    o.code = proxy.GetItemNameByID((server.HttpURL() + kServicePath).c_str(), nullptr, &request,
                                   response);
    // Each wide unit is copied as one char, without UTF-8 encoding.
    o.value.assign(response.GetItemNameByIDResult.begin(), response.GetItemNameByIDResult.end());
    // The fault text is read only when the proxy holds a fault, and null pointers become empty
    // strings.
    if (proxy.soap_fault()) {
        const char* text = proxy.soap_fault_string();
        o.faultString = text ? text : "";
        const char* detail = proxy.soap_fault_detail();
        o.faultDetail = detail ? detail : "";
    }
    return o;
}

std::string NameHttpReply() {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>"
        "<ns1:GetItemNameByIDResponse><ns1:GetItemNameByIDResult>Catalogue"
        "</ns1:GetItemNameByIDResult></ns1:GetItemNameByIDResponse></env:Body></env:Envelope>";
    // Content-Length is taken from the body's size, so the reply can be written as it stands.
    return "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

SslCtxPtr TestServerContext(const char* sessionName, const fs::path& certificates) {
    SslCtxPtr ctx(SSL_CTX_new(TLS_server_method()));
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(ctx.get(), TLS1_3_VERSION);
    if (!certificates.empty()) {
        SSL_CTX_use_certificate_chain_file(ctx.get(), (certificates / "server.pem").c_str());
        SSL_CTX_use_PrivateKey_file(ctx.get(), (certificates / "server.key").c_str(),
                                    SSL_FILETYPE_PEM);
    }
    // The server-side cache, together with the session ID context named below, lets a returning
    // client resume its session by ID.
    SSL_CTX_set_session_cache_mode(ctx.get(), SSL_SESS_CACHE_SERVER);
    SSL_CTX_set_session_id_context(ctx.get(), reinterpret_cast<const unsigned char*>(sessionName),
                                   static_cast<unsigned>(std::strlen(sessionName)));
    return ctx;
}

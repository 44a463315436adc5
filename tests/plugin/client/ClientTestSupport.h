// A host session, the shared loopback server and a facade pointed at it.
#pragma once
#include "LoopbackServer.h"
#include "TCorvantis.h"
#include "TestHost.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <filesystem>
#include <memory>
#include <string>

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override;

    // The facade with the test's connection values; url defaults to the
    // server's HTTP address.
    TCorvantis* Facade(const std::string& url = {}, const std::string& user = "anna",
                       int32 language = 3);
    bool LogIn(const std::string& url = {}, const std::string& user = "anna",
               const std::string& password = "secret");
    // Sets or clears the "CAFile" key of "config.ini".
    static void SetCAFile(const std::string& path);
    // A reply sent verbatim for the next call of the operation.
    void ReplyWith(const std::string& operation, const std::string& resultXml,
                   const std::string& resultName = {}) const;
    // The host-side cache root and the per-user folder below it.
    std::filesystem::path CacheUserFolder(int32 language = 3) const;

    TestHost host;
    LoopbackServer& server = LoopbackServer::Shared();
    std::filesystem::path cache;
};

std::string Text(const PMString& s);

// The JSON members of a raw reply rule that replace "{{fill}}" in its body
// with the text repeated count times.
std::string Fill(const std::string& text, size_t count);
// Standard Base64 of the bytes, for a raw rule's "body_base64".
std::string Base64(const std::string& bytes);

// What a GetItemNameByID call through a proxy of its own gave: the value,
// the result code and, when it left a fault record, its string and detail.
struct Outcome {
    std::string value;
    int code = 0;
    std::string faultString = {};
    std::string faultDetail = {};
};
// One call to the server's endpoint through a proxy of its own (no session),
// so that the fault record it leaves stays for the test to look at.
Outcome Call(const LoopbackServer& server);

// The service's path behind a server URL.
extern const std::string kServicePath;
// The item whose name the calls below ask for.
extern const std::wstring kNameItemID;
// One GetItemNameByID call through the proxy to the endpoint, without a
// session: a call that reaches the server gets its Sender fault, unless a
// rule answers it.
int CallName(LayonetServiceSoapProxy& proxy, const std::string& endpoint,
             const std::wstring& itemID = kNameItemID);

// The whole HTTP reply, head and body, of a GetItemNameByID call that
// answers "Catalogue", as a raw server of a test sends it.
std::string NameHttpReply();

struct SslCtxDeleter {
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};
using SslCtxPtr = std::unique_ptr<SSL_CTX, SslCtxDeleter>;
// The context of a test's own TLS server: TLS 1.2 and 1.3, sessions kept by
// ID under the name given; with the loopback server's certificate when its
// folder is given (else each connection names its own).
SslCtxPtr TestServerContext(const char* sessionName,
                            const std::filesystem::path& certificates = {});

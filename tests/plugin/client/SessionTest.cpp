// Log-in, cookies, log-out and the connection values of the facade.
#include "ClientTestSupport.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The item every call here asks for; while a session is valid its name comes back as "Catalogue",
// and a rejected call gives "".
const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");

// Values of the session cookie the last request carried.
std::vector<std::string> SessionCookies(const RecordedRequest& r) {
    // Collects every value sent under the session cookie's name, in the order the request carried
    // them. A request that sent the cookie twice yields two values, and one without it yields an
    // empty vector, so callers can check both absence and agreement.
    std::vector<std::string> values;
    for (const auto& [name, value] : r.cookies)
        if (name == "LayonetSession")
            values.push_back(value);
    return values;
}

// Walks the tree with the error_code overloads, so a missing or unreadable root ends the walk and
// gives false instead of throwing.
bool AnyFileHolds(const fs::path& root, const std::string& text) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::end(it);
         it.increment(ec)) {
        // Skips directories and any entry whose status cannot be read, since is_regular_file
        // reports false on error.
        if (!it->is_regular_file(ec))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        // Reads the whole file in binary mode so the search matches the exact bytes, wherever they
        // lie in the file.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

TEST_F(ClientTest, LogInKeepsTheSessionCookieInMemoryAndReplaysIt) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    // This is the request of the GetItemNameByID call just made, so its cookies are the ones the
    // facade replayed.
    RecordedRequest r = server.LastRequest();
    auto values = SessionCookies(r);
    ASSERT_FALSE(values.empty());
    // Duplicates are allowed, but every copy must be the same session value.
    for (const auto& v : values)
        EXPECT_EQ(v, values.front());
    // The server matched the replayed cookie to the logged-in user's session.
    EXPECT_EQ(r.json.get("session_user", ""), "anna");

    // The secret is neither a session value nor in any file the host writes.
    std::string collection = TestHost::Get("CookiesCollection");
    // The collection names the cookie but must not hold its value.
    EXPECT_NE(collection.find("LayonetSession"), std::string::npos);
    EXPECT_EQ(collection.find(values.front()), std::string::npos);
    host.Restart(); // saves the workspace
    // After the restart has written the workspace, no file under the host's data directory may
    // contain the token.
    EXPECT_FALSE(AnyFileHolds(host.DataDir(), values.front()));
}

TEST_F(ClientTest, ASecondLogInReplaysOnlyTheNewCookie) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    f->GetItemNameByID(kItem);
    // at(0) ends the test with an exception if the call carried no cookie, instead of reading past
    // an empty vector.
    std::string first = SessionCookies(server.LastRequest()).at(0);

    ASSERT_TRUE(LogIn());
    EXPECT_EQ(Text(Facade()->GetItemNameByID(kItem)), "Catalogue");
    auto values = SessionCookies(server.LastRequest());
    ASSERT_FALSE(values.empty());
    // No value from the first session is sent, so the second log-in replaced the cookie rather
    // than adding to it.
    for (const auto& v : values)
        EXPECT_NE(v, first);
    EXPECT_EQ(server.LastRequest().json.get("session_user", ""), "anna");
}

TEST_F(ClientTest, AFailedLogInStoresNoCookie) {
    ASSERT_TRUE(LogIn());
    EXPECT_FALSE(LogIn({}, "anna", "wrong"));
    // The failed log-in also clears the cookie of the earlier successful one, so the next call
    // goes out with no cookie and fails.
    EXPECT_EQ(TestHost::Get("CookiesCollection"), "");
    TCorvantis* f = Facade();
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "");
    EXPECT_TRUE(f->LastCallFailed());
    EXPECT_TRUE(SessionCookies(server.LastRequest()).empty());
}

TEST_F(ClientTest, LogOutAndLogInAgainOnTheSameFacade) {
    // The same sequence runs over plain http and then over https, with no CA file set for http.
    for (bool secure : {false, true}) {
        SCOPED_TRACE(secure ? "https" : "http");
        server.Reset();
        SetCAFile(secure ? server.CAFile() : "");
        std::string url = secure ? server.HttpsURL() : server.HttpURL();
        ASSERT_TRUE(LogIn(url));
        TCorvantis* f = Facade(url);
        EXPECT_EQ(f->LogOut(), kTrue);
        EXPECT_EQ(server.LastRequest().operation, "LogOut");
        // The server's session list no longer names the user.
        EXPECT_EQ(server.Get("_test/sessions").find("anna"), std::string::npos);
        // Nothing of the ended session is sent any more.
        EXPECT_EQ(Text(Facade(url)->GetItemNameByID(kItem)), "");
        EXPECT_TRUE(SessionCookies(server.LastRequest()).empty());

        ASSERT_TRUE(LogIn(url));
        EXPECT_EQ(Text(Facade(url)->GetItemNameByID(kItem)), "Catalogue");
        // Twice, as the context is ended and started again each time.
        Facade(url)->LogOut();
        ASSERT_TRUE(LogIn(url));
        EXPECT_EQ(Text(Facade(url)->GetItemNameByID(kItem)), "Catalogue");
    }
}

TEST_F(ClientTest, LogOutWithoutLogInStillSendsTheUserName) {
    // A facade that never logged in still sends a LogOut whose only field is the user name it was
    // given.
    Facade({}, "bert")->LogOut();
    RecordedRequest r = server.LastRequest();
    EXPECT_EQ(r.operation, "LogOut");
    EXPECT_EQ(r.fields, (std::vector<std::pair<std::string, std::string>>{{"username", "bert"}}));
}

TEST_F(ClientTest, CookiesAreDroppedWhenTheServerChanges) {
    ASSERT_TRUE(LogIn());
    // The same server under another address is another server to the facade.
    std::string other = server.HttpURL() + "other/";
    // The other address is the same server with "other/" added to the path; the call there carries
    // no cookie and fails.
    Facade(other)->GetItemNameByID(kItem);
    EXPECT_TRUE(SessionCookies(server.LastRequest()).empty());
    EXPECT_TRUE(Facade(other)->LastCallFailed());
    // Back at the first address the cookie is still absent, so the switch dropped it rather than
    // keeping one per address.
    Facade()->GetItemNameByID(kItem);
    EXPECT_TRUE(SessionCookies(server.LastRequest()).empty());
}

TEST_F(ClientTest, ConnectionValuesOfGetInstance) {
    ASSERT_TRUE(LogIn());
    TCorvantis* a = Facade({}, "anna", 65536);
    // A call with no arguments returns the same instance as the earlier one.
    EXPECT_EQ(a, Facade());
    EXPECT_EQ(a->GetEndpointURL(), server.HttpURL() + "pressvane/services/layonetservice.asmx");
    struct {
        int32 language;
        const char* sent;
    } cases[] = {{65536, "0"}, {65535, "-1"}, {7, "7"}};
    for (const auto& c : cases) {
        Facade({}, "anna", c.language)->GetItemNameByID(kItem);
        auto fields = server.LastRequest().fields;
        // The request carries exactly three fields, and the third is the language.
        ASSERT_EQ(fields.size(), 3u);
        EXPECT_EQ(fields[2].second, c.sent);
    }
}

TEST_F(ClientTest, EachCallReleasesWhatTheRuntimeTookForIt) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    f->GetItemNameByID(kItem);
    // The runtime's allocation and object lists are empty after a successful call.
    EXPECT_EQ(f->GetProxy().alist, nullptr);
    EXPECT_EQ(f->GetProxy().clist, nullptr);
    // The next GetParentID is answered with a Sender fault, so the release is also checked on a
    // failed call, together with the fault.
    server.Fail(R"({"kind":"fault","code":"Sender","operation":"GetParentID"})");
    f->GetParentID(kItem);
    EXPECT_TRUE(f->LastCallFailed());
    EXPECT_EQ(f->GetProxy().alist, nullptr);
    EXPECT_EQ(f->GetProxy().clist, nullptr);
    EXPECT_EQ(f->GetProxy().fault, nullptr);
}

TEST_F(ClientTest, ARenewedCookieReplacesTheStoredOne) {
    ASSERT_TRUE(LogIn());
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
                       "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>"
                       "<ns1:GetParentIDResponse><ns1:GetParentIDResult>p</ns1:GetParentIDResult>"
                       "</ns1:GetParentIDResponse></env:Body></env:Envelope>";
    // A successful GetParentID reply whose Set-Cookie header carries a new session value.
    server.Fail(R"({"kind":"raw","status":200,"operation":"GetParentID","headers":[)"
                R"(["Content-Type","application/soap+xml"],)"
                R"(["Set-Cookie","LayonetSession=renewed0123456789; Path=/"]],"body":)" +
                JsonString(body) + "}");
    TCorvantis* f = Facade();
    EXPECT_EQ(Text(f->GetParentID(kItem)), "p");
    // The following call replays only the renewed value, not the one stored at log-in.
    f->GetItemNameByID(kItem);
    auto values = SessionCookies(server.LastRequest());
    ASSERT_FALSE(values.empty());
    for (const auto& v : values)
        EXPECT_EQ(v, "renewed0123456789");
}

TEST_F(ClientTest, AServerAddressOutsideASCIIReachesTheServerAsUTF8) {
    // "zweigstelle-ü": the endpoint keeps every character, as the downloads do.
    ASSERT_TRUE(LogIn(server.HttpURL() + "zweigstelle-\xC3\xBC/"));
    EXPECT_EQ(Facade(server.HttpURL() + "zweigstelle-\xC3\xBC/")->GetEndpointURL(),
              server.HttpURL() + "zweigstelle-\xC3\xBC/pressvane/services/layonetservice.asmx");
    // The request line carries the two bytes of "ü", which the server reads
    // as UTF-8.
    EXPECT_EQ(server.LastRequest().json.get("path", ""),
              "/zweigstelle-\xC3\xBC/pressvane/services/layonetservice.asmx");
    // The log-in request itself reached the server under the non-ASCII path.
    EXPECT_EQ(server.LastRequest().operation, "LogIn");
}

// The attributes of a "Set-Cookie" line are no cookies: the next request
// carries the session cookie alone, the session goes on, and the recorded
// collection names only the session cookie.
TEST_F(ClientTest, CookieAttributesAreNeverStoredAsCookies) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    f->GetItemNameByID(kItem);
    // The token of the current session; every Set-Cookie line below repeats it with a different
    // set of attributes in varied letter case.
    const std::string token = SessionCookies(server.LastRequest()).at(0);
    const std::string session = "LayonetSession=" + token;
    const std::string lines[] = {
        session + "; Path=/; SameSite=Lax; HttpOnly",
        session + "; Max-Age=3600; Expires=Wed, 21 Oct 2037 07:28:00 GMT; Priority=High; "
                  "Partitioned",
        session + "; path=/; samesite=Strict; httponly; domain=127.0.0.1; priority=low",
        session + "; Secure; SameSite=None",
    };
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>"
        "<ns1:LogInResponse><ns1:LogInResult>0</ns1:LogInResult></ns1:LogInResponse>"
        "</env:Body></env:Envelope>";
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // Each line is served as the reply to the next LogIn, so the log-in stores it.
        server.Fail(R"({"kind":"raw","status":200,"operation":"LogIn","headers":[)"
                    R"(["Content-Type","application/soap+xml"],["Set-Cookie",)" +
                    JsonString(line) + "]],\"body\":" + JsonString(body) + "}");
        ASSERT_TRUE(LogIn());
        // The first and last comma coincide, so the collection holds at most one; a stored
        // attribute would add more, as the Expires date carries a comma of its own.
        EXPECT_EQ(TestHost::Get("CookiesCollection").find(','),
                  TestHost::Get("CookiesCollection").rfind(','));
        // The collection begins with the session cookie's name.
        EXPECT_EQ(TestHost::Get("CookiesCollection").rfind("LayonetSession", 0), 0u);
        // Two calls, so the cookie is checked again on a second replay after the first.
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
            RecordedRequest r = server.LastRequest();
            ASSERT_FALSE(r.cookies.empty());
            for (const auto& [name, value] : r.cookies) {
                EXPECT_EQ(name, "LayonetSession");
                EXPECT_EQ(value, token);
            }
        }
    }
}

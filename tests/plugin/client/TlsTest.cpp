// TLS is verified for SOAP calls and downloads: the test CA named by
// "CAFile" is trusted, nothing else, and the host name must match.
#include "ClientTestSupport.h"

#include "MTTransfer.h"

namespace fs = std::filesystem;

namespace {
const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");
}

TEST_F(ClientTest, HttpsWithTheConfiguredAuthority) {
    SetCAFile(server.CAFile());
    ASSERT_TRUE(LogIn(server.HttpsURL()));
    EXPECT_EQ(Text(Facade(server.HttpsURL())->GetItemNameByID(kItem)), "Catalogue");
    fs::path out = cache / "flag.png";
    EXPECT_EQ(MTTransfer().Download(PMString(server.HttpsURL() + "pressvane/files/flags/de.png"),
                                    PMString(out.string())),
              kTrue);
    EXPECT_GT(fs::file_size(out), 0u);
}

TEST_F(ClientTest, HttpsRefusedWithoutTheAuthority) {
    SetCAFile("");
    EXPECT_FALSE(LogIn(server.HttpsURL()));
    EXPECT_EQ(Facade(server.HttpsURL())->GetLastCallResult(), SOAP_SSL_ERROR);
    EXPECT_EQ(server.Requests().size(), 0u);
    fs::path out = cache / "flag.png";
    EXPECT_EQ(MTTransfer().Download(PMString(server.HttpsURL() + "pressvane/files/flags/de.png"),
                                    PMString(out.string())),
              kFalse);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ClientTest, HttpsRefusedForAnotherHostName) {
    ASSERT_FALSE(server.WrongHostHttpsURL().empty());
    SetCAFile(server.CAFile());
    EXPECT_FALSE(LogIn(server.WrongHostHttpsURL()));
    EXPECT_EQ(Facade(server.WrongHostHttpsURL())->GetLastCallResult(), SOAP_SSL_ERROR);
    fs::path out = cache / "flag.png";
    EXPECT_EQ(
        MTTransfer().Download(PMString(server.WrongHostHttpsURL() + "pressvane/files/flags/de.png"),
                              PMString(out.string())),
        kFalse);
    EXPECT_FALSE(fs::exists(out));
    // The same authority on the right host name is trusted.
    EXPECT_TRUE(LogIn(server.HttpsURL()));
}

// The system's certificate store is loaded at the first https endpoint, not
// for a server on http; the https calls after it are verified as strictly.
TEST_F(ClientTest, TlsIsSetUpAtTheFirstHttpsEndpoint) {
    SetCAFile(server.CAFile());
    ASSERT_TRUE(LogIn(server.HttpURL()));
    EXPECT_EQ(Facade(server.HttpURL())->GetProxy().ctx, nullptr);
    ASSERT_TRUE(LogIn(server.HttpsURL()));
    EXPECT_NE(Facade(server.HttpsURL())->GetProxy().ctx, nullptr);
    EXPECT_EQ(Text(Facade(server.HttpsURL())->GetItemNameByID(kItem)), "Catalogue");
    // Back on http and then on a host name the certificate does not name.
    ASSERT_TRUE(LogIn(server.HttpURL()));
    EXPECT_FALSE(LogIn(server.WrongHostHttpsURL()));
    EXPECT_EQ(Facade(server.WrongHostHttpsURL())->GetLastCallResult(), SOAP_SSL_ERROR);
    // After a log-out the context starts afresh, and its TLS with it.
    ASSERT_TRUE(LogIn(server.HttpsURL()));
    EXPECT_TRUE(Facade(server.HttpsURL())->LogOut());
    EXPECT_NE(Facade(server.HttpsURL())->GetProxy().ctx, nullptr);
    EXPECT_TRUE(LogIn(server.HttpsURL()));
}

TEST_F(ClientTest, HttpsRefusedWithoutTheAuthorityAfterHttp) {
    SetCAFile("");
    ASSERT_TRUE(LogIn(server.HttpURL()));
    EXPECT_FALSE(LogIn(server.HttpsURL()));
    EXPECT_EQ(Facade(server.HttpsURL())->GetLastCallResult(), SOAP_SSL_ERROR);
}

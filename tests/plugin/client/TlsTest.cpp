// TLS is verified for SOAP calls and downloads: the test CA named by
// "CAFile" is trusted, nothing else, and the host name must match.
#include "ClientTestSupport.h"

#include "MTTransfer.h"
#include "TConfigFileHandler.h"
#include "TTlsSettings.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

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
    // The facade outlives a test; a log-out on http starts its context
    // afresh, without TLS, whatever a test before left.
    Facade(server.HttpURL())->LogOut();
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

// The setting is asked for at every call; each change of config.ini holds
// at the next one, also right after the file had been left alone long
// enough to be trusted unchanged, and also two writes of the same length in
// quick succession. The named file must still be there at each call.
TEST_F(ClientTest, TheAuthoritySettingFollowsEveryChange) {
    const fs::path a = host.DataDir() / "ca-a.pem";
    const fs::path b = host.DataDir() / "ca-b.pem";
    for (const fs::path& p : {a, b})
        std::ofstream(p) << "not read here\n";
    const PMString config = GetConfigFilePath();
    auto remove = [&] { fs::remove(config.GetUTF8String()); };
    auto missing = [&] { fs::remove(a); };

    SetCAFile(a.string());
    EXPECT_EQ(TTlsSettings::GetCAFile(), a.string());
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    EXPECT_EQ(TTlsSettings::GetCAFile(), a.string());
    struct Step {
        std::function<void()> change;
        std::string expected;
    } steps[] = {
        {[&] { SetCAFile(b.string()); }, b.string()}, {[&] { SetCAFile(a.string()); }, a.string()},
        {[&] { SetCAFile(b.string()); }, b.string()}, {[&] { SetCAFile(""); }, ""},
        {[&] { SetCAFile(a.string()); }, a.string()}, {missing, ""},
        {[&] { SetCAFile(b.string()); }, b.string()}, {remove, ""},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].change();
        EXPECT_EQ(TTlsSettings::GetCAFile(), steps[i].expected) << "step " << i;
        EXPECT_EQ(TTlsSettings::GetCAFile(), steps[i].expected) << "step " << i << ", again";
    }
}

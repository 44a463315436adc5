// The panel menu: the log-in's server text, log-off, the content language,
// the resolution entry, "config.ini" and the cache wipe, against the
// loopback server and real folders.
#include "MTMenuEvents.h"
#include "MainPanelFixture.h"
#include "PathGuard.h"
#include "ProjectTVServer.h"
#include "TConfigFileHandler.h"
#include "host/Menu.h"
#include "host/model/Application.h"

#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The cache folder names of server texts, by Python's own string functions:
// the text lower-cased, a leading "http://" and then "https://" dropped,
// every ":" removed, cut before the first "/"; a path after it (its one final
// "/" dropped) follows with every byte but lower-case letters, digits and
// "-._~" escaped, a final "." too. No name is shortened here.
std::vector<std::string> PythonHosts(const std::vector<std::string>& texts) {
    fs::path script = fs::temp_directory_path() / "mainpanel_hosts.py";
    {
        std::ofstream out(script);
        out << "import sys\n"
               "plain = b'abcdefghijklmnopqrstuvwxyz0123456789-._~'\n"
               "def esc(s):\n"
               "    out = ''.join(chr(b) if b in plain else '%%%02x' % b for b in s.encode())\n"
               "    return out[:-1] + '%2e' if out.endswith('.') else out\n"
               "for t in sys.stdin.read().split('\\n')[:-1]:\n"
               "    for scheme in ('http://', 'https://'):\n"
               "        if t.lower().startswith(scheme):\n"
               "            t = t[len(scheme):]\n"
               "    host, slash, path = t.partition('/')\n"
               "    host = host.lower().replace(':', '')\n"
               "    path = (slash + path)[:-1] if path.endswith('/') or path == '' else slash + "
               "path\n"
               "    print(host + esc(path) if path and host not in ('', '.', '..') else host)\n";
    }
    fs::path input = fs::temp_directory_path() / "mainpanel_hosts.txt";
    {
        std::ofstream in(input);
        for (const auto& t : texts)
            in << t << "\n";
    }
    std::string command = "/usr/bin/python3 " + script.string() + " < " + input.string();
    std::vector<std::string> out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, p)) {
            std::string s(line);
            if (!s.empty() && s.back() == '\n')
                s.pop_back();
            out.push_back(s);
        }
        pclose(p);
    }
    return out;
}

// The server text as the URL of the session and as the name of its cache
// folder: the address lower-cased, without its scheme and its ":", up to the
// first "/"; a path after it adds itself to the name.
TEST(ServerText, TheURLAndTheCacheFolderName) {
    struct Case {
        const char* text;
        const char* url;
        const char* folder;
    } cases[] = {
        {"http://Host:8080/", "http://Host:8080/", "host8080"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080/", "127.0.0.18080"},
        {"http://cms.example.com/", "http://cms.example.com/", "cms.example.com"},
        {"https://CMS.example.com", "https://CMS.example.com/", "cms.example.com"},
        // Host and port run together: these two servers share a folder.
        {"10.0.0.1:2345", "http://10.0.0.1:2345/", "10.0.0.12345"},
        {"10.0.0.12:345", "http://10.0.0.12:345/", "10.0.0.12345"},
        // The scheme test of the URL is case-sensitive; the name's is not,
        // and drops "http://" and then "https://".
        {"HTTPS://X", "http://HTTPS://X/", "x"},
        {"http://https://x:1", "http://https://x:1/", "x1"},
        // Whatever is not ":" or "/" stays, lower-cased, beyond ASCII too.
        {"http://MÜLLER.de/", "http://MÜLLER.de/", "müller.de"},
        {"[::1]:80", "http://[::1]:80/", "[1]80"},
        {"a+80", "http://a+80/", "a+80"},
        {"user@Host?x", "http://user@Host?x/", "user@host?x"},
        {"b%c3%bccher.example", "http://b%c3%bccher.example/", "b%c3%bccher.example"},
        // A path: "%2f" and the path, every byte but lower-case letters,
        // digits and "-._~" escaped (capitals, ":" and "%" too).
        {"Host:8080/p/", "http://Host:8080/p/", "host8080%2fp"},
        {"host:8080/prod", "http://host:8080/prod/", "host8080%2fprod"},
        {"https://Host:8080/Prod/v 2/", "https://Host:8080/Prod/v 2/", "host8080%2f%50rod%2fv%202"},
        {"host/a:b%2f", "http://host/a:b%2f/", "host%2fa%3ab%252f"},
        {"ΑΘΗΝΑ.example:8080/Ü", "http://ΑΘΗΝΑ.example:8080/Ü/", "αθηνα.example8080%2f%c3%9c"},
        {"host/prod.", "http://host/prod./", "host%2fprod%2e"},
        {"host//", "http://host//", "host%2f"},
        // No host: the name the guard refuses, so that nothing is sent.
        {"http:///x", "http:///x/", ""},
        {"http://./x", "http://./x/", "."},
        {"../x", "http://../x/", ".."},
        {"a:/x", "http://a:/x/", "a%2fx"},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases)
        texts.push_back(c.text);
    auto python = PythonHosts(texts);
    ASSERT_EQ(python.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(Str(MTMenuEvents::ServerURL(PMString(texts[i]))), cases[i].url);
        PMString folder = MTMenuEvents::ServerHost(PMString(texts[i]));
        EXPECT_EQ(Str(folder), cases[i].folder);
        EXPECT_EQ(Str(folder), python[i]);
        const std::string name = Str(folder);
        EXPECT_EQ(PathGuard::IsSafeComponent(folder), name != "" && name != "." && name != "..");
    }
}

// Servers on one host and port at different paths have folders of their own,
// each one safe name without capitals (so that a file system blind to case
// keeps them apart too); the path's one final "/" makes no difference.
TEST(ServerText, PathsOnOneHostAndPortKeepTheirFoldersApart) {
    const char* addresses[] = {
        "http://host:8080",       "http://host:8080/prod/",
        "http://host:8080/test/", "host:8080/prod//",
        "host:8080/Prod",         "host:8080/PROD",
        "host:8080/prod.",        "host:8080/prod%2e",
        "host:8080/p/q",          "host:8080/p%2fq",
        "host:8080/p:q",          "host:8080/p%3aq",
        "host:8080/a+b",          "host:8080/a%2bb",
        "host:8080/a b",          "host:8080/a%20b",
        "host:8080/übung",        "host:8080/%c3%bcbung",
        "host:8080/Übung",        "host:8080/a\\b",
        "host:8080/a%5cb",        "host:8080/a\tb",
        "host:8080/..",           "host:8080/.",
        "host:8080/?x",           "host:8080/%",
        "host:8080/%25",          "host:8080//",
        "host:8080///",
    };
    std::set<std::string> folders;
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        PMString folder = MTMenuEvents::ServerHost(PMString(address));
        EXPECT_TRUE(PathGuard::IsSafeComponent(folder)) << Str(folder);
        PMString lower(folder);
        lower.ToLower();
        EXPECT_EQ(Str(lower), Str(folder));
        EXPECT_EQ(Str(folder).rfind("host8080", 0), 0u) << Str(folder);
        EXPECT_TRUE(folders.insert(Str(folder)).second) << Str(folder) << " is taken";
    }
    // The same server written otherwise: one folder.
    const std::pair<const char*, const char*> same[] = {
        {"host:8080/prod", "HTTP://HOST:8080/prod/"},
        {"host:8080", "host:8080/"},
        {"https://host:8080/x", "http://host:8080/x/"},
    };
    for (const auto& [a, b] : same)
        EXPECT_EQ(Str(MTMenuEvents::ServerHost(PMString(a))),
                  Str(MTMenuEvents::ServerHost(PMString(b))))
            << a;
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string Sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr), 1);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// An address in capitals shares the folder of the same address in small
// letters, beyond ASCII too; a name longer than a file name may be (255
// bytes) is cut short of any escape or character it would split and ends in
// "=" and the first 16 hexadecimal digits of the SHA-256 digest of the whole
// name, as Python's string functions give it.
TEST(ServerText, CasingsShareAFolderAndEveryNameFitsAFileName) {
    const std::pair<const char*, const char*> casings[] = {
        {"http://MÜLLER.de/", "http://müller.de/"},
        {"ÄRGER.example:8080/x", "ärger.example:8080/x"},
        {"https://ΑΘΗΝΑ.GR", "αθηνα.gr"},
        {"ДОМ.рф", "дом.рф"},
    };
    for (const auto& [upper, lower] : casings)
        EXPECT_EQ(Str(MTMenuEvents::ServerHost(PMString(upper))),
                  Str(MTMenuEvents::ServerHost(PMString(lower))))
            << upper;

    const std::string a(400, 'a');
    struct Case {
        std::string address;
        size_t kept; // bytes of the whole name before "=" and the digest; 0: it fits
    } cases[] = {
        {"host/" + a.substr(0, 248), 0}, // 255 bytes: as it is
        {"host/" + a.substr(0, 249), 238},
        {"host/" + a.substr(0, 249) + "1", 238},
        {"host/" + a.substr(0, 249) + "2", 238},
        {"HOST/" + a.substr(0, 249) + "2", 238},
        // An escape at the cut is left whole, or out.
        {"host/" + a.substr(0, 229) + "ü" + a.substr(0, 20), 236},
        {"host/" + a.substr(0, 230) + "ü" + a.substr(0, 20), 237},
        {"host/" + a.substr(0, 231) + "ü" + a.substr(0, 20), 238},
        {"host:8080/" + a + "/übung", 238},
        {"http://" + a + "/", 238},
        // Without a path: the name is the address's, cut the same way.
        {a.substr(0, 250) + ":12345", 0}, // 255 bytes
        {a.substr(0, 251) + ":12345", 238},
        {"a" + Repeat("ü", 130), 237}, // the cut would split a "ü"
        {Repeat("Ü", 130), 238},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases)
        texts.push_back(c.address);
    auto whole = PythonHosts(texts);
    ASSERT_EQ(whole.size(), texts.size());
    std::set<std::string> folders;
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        PMString folder = MTMenuEvents::ServerHost(PMString(texts[i]));
        std::string name = Str(folder);
        EXPECT_LE(name.size(), 255u);
        EXPECT_TRUE(PathGuard::IsSafeComponent(folder));
        PMString joined;
        EXPECT_TRUE(PathGuard::Join(PMString("/cache"), {folder}, joined));
        if (cases[i].kept == 0)
            EXPECT_EQ(name, whole[i]);
        else
            EXPECT_EQ(name,
                      whole[i].substr(0, cases[i].kept) + "=" + Sha256Hex(whole[i]).substr(0, 16));
        folders.insert(name);
    }
    // The capitals alone share a folder.
    EXPECT_EQ(folders.size(), texts.size() - 1);
}

TEST(LanguageList, AFinalBarAddsNoEntryAndEmptyOnesKeepPositions) {
    auto entries = MTMenuEvents::LanguageEntries(PMString("a||b|"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(Str(entries[0]), "a");
    EXPECT_EQ(Str(entries[1]), "");
    EXPECT_EQ(Str(entries[2]), "b");
}

class MenuEventsTest : public MainPanelTest {
protected:
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (auto& e : host::GetMenuManager()->GetEntries(PMString(kMTInternalPopupMenuNameKey)))
            if (e.position.Value() == 5.0)
                out.push_back(std::to_string(e.action));
        return out;
    }
};

TEST_F(MenuEventsTest, AServerHostThatCouldLeaveTheCacheIsRefusedBeforeAnyRequest) {
    TestHost::Set("Username", "");
    TestHost::Set("ServerHost", "before");
    ASSERT_TRUE(MTMenuEvents::WriteValueToConfig("WebHosts", "..|http://./x"));
    for (const char* server : {"..", "http://./x"}) {
        host::ui::QueueDialogAnswer(250, [server] {
            host::ui::ScriptedUser u;
            u.Type(0x149710, PMString("anna"));
            u.Type(0x149711, PMString("secret"));
            u.Choose(0x149776, PMString(server));
            u.Press(kOKButtonWidgetID);
        });
    }
    host::ui::QueueDialogAnswer(250,
                                [] { host::ui::ScriptedUser().Press(kCancelButton_WidgetID); });
    MTMenuEvents menu;
    EXPECT_FALSE(menu.DoLogInDialog());
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"error 0x149700kLoginFailedStringKey",
                                                  "error 0x149700kLoginFailedStringKey"}));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(TestHost::Get("ServerHost"), "before");
}

TEST_F(MenuEventsTest, LogInStoresNoPasswordAndLogOffEmptiesTheClipboard) {
    TestHost::Set("Username", "");
    ASSERT_TRUE(MTMenuEvents::WriteValueToConfig("WebHosts", PMString(server.HttpURL())));
    host::ui::QueueDialogAnswer(250, [this] {
        host::ui::ScriptedUser u;
        u.Type(0x149710, PMString("anna"));
        u.Type(0x149711, PMString("secret"));
        u.Choose(0x149776, PMString(server.HttpURL()));
        u.Press(kOKButtonWidgetID);
    });
    MTMenuEvents menu;
    ASSERT_TRUE(menu.DoLogInDialog());
    EXPECT_EQ(TestHost::Get("Password"), "");
    EXPECT_EQ(TestHost::Get("LanguageIndex"), "1"); // anna's default
    TestHost::Set("cpCommand", "cut");
    TestHost::Set("cpItemID", ItemText(0x106));
    host::Host::Get().QueueModalAnswer(1);
    ASSERT_TRUE(menu.DoLogOff());
    EXPECT_EQ(TestHost::Get("cpCommand"), "");
    EXPECT_EQ(TestHost::Get("cpItemID"), "");
    EXPECT_EQ(TestHost::Get("Username"), "");
}

// A server whose address is longer than a file name may be: its cache
// folder's name fits, and a job downloads into it.
TEST_F(MenuEventsTest, AServerWithALongAddressDownloadsIntoItsCacheFolder) {
    TestHost::Set("Username", "");
    const std::string address = server.HttpURL() + std::string(300, 'p') + "/";
    ASSERT_TRUE(MTMenuEvents::WriteValueToConfig("WebHosts", PMString(address)));
    host::ui::QueueDialogAnswer(250, [&address] {
        host::ui::ScriptedUser u;
        u.Type(0x149710, PMString("anna"));
        u.Type(0x149711, PMString("secret"));
        u.Choose(0x149776, PMString(address));
        u.Press(kOKButtonWidgetID);
    });
    ASSERT_TRUE(MTMenuEvents().DoLogInDialog());
    const std::string folder = TestHost::Get("ServerHost");
    EXPECT_LE(folder.size(), 255u);
    PMString job = ProjectTVServer::Facade()->BuildXML(PMString(ItemText(0x10)), 0, 0);
    ASSERT_FALSE(job.IsEmpty());
    fs::path path(job.GetUTF8String());
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(fs::relative(path, TestHost::Get("ProjectFolder")).begin()->string(), folder);
}

TEST_F(MenuEventsTest, OneResolutionEntryOffersTheOtherResolution) {
    MTMenuEvents menu;
    menu.DoUseHighRes();
    EXPECT_EQ(TestHost::Get("UseHighRes"), "true");
    EXPECT_EQ(Entries(), std::vector<std::string>{std::to_string(kMTUseLowResActionID)});
    menu.DoUseLowRes();
    EXPECT_EQ(TestHost::Get("UseHighRes"), "false");
    EXPECT_EQ(Entries(), std::vector<std::string>{std::to_string(kMTUseHighResActionID)});
}

TEST_F(MenuEventsTest, TheChosenLanguageShowsItsNameAndFlag) {
    ASSERT_TRUE(fUser.OpenPanel(kMTPanelWID));
    host::ui::QueueDialogAnswer(251, [] {
        host::ui::ScriptedUser u;
        u.Choose(0x149715, PMString("Deutsch"));
        u.Press(kOKButtonWidgetID);
    });
    MTMenuEvents menu;
    ASSERT_TRUE(menu.SetLanguage());
    EXPECT_EQ(TestHost::Get("LanguageIndex"), "2");
    EXPECT_EQ(Str(fUser.TextOf(0x149734)), "Deutsch");
    IDFile flag = fUser.Find(0x149733)->fFileData;
    EXPECT_EQ(flag.Path().filename(), "de.png");
    EXPECT_TRUE(fs::exists(flag.Path()));
    // Cancelled: nothing changes.
    host::ui::QueueDialogAnswer(251,
                                [] { host::ui::ScriptedUser().Press(kCancelButton_WidgetID); });
    EXPECT_FALSE(menu.SetLanguage());
    EXPECT_EQ(TestHost::Get("LanguageIndex"), "2");
}

TEST_F(MenuEventsTest, LogOffTakesTheLanguagesNameAndFlagAway) {
    ASSERT_TRUE(fUser.OpenPanel(kMTPanelWID));
    MTMenuEvents menu;
    menu.SetLanguageWidgets(2);
    ASSERT_EQ(Str(fUser.TextOf(0x149734)), "Deutsch");
    ASSERT_FALSE(fUser.Find(0x149733)->fFileData.Path().empty());
    host::Host::Get().QueueModalAnswer(1);
    ASSERT_TRUE(menu.DoLogOff());
    EXPECT_EQ(TestHost::Get("LanguageIndex"), "0");
    EXPECT_EQ(Str(fUser.TextOf(0x149734)), "");
    EXPECT_TRUE(fUser.Find(0x149733)->fFileData.Path().empty());
}

TEST_F(MenuEventsTest, ConfigValuesAreReadAndWrittenWithTheFileMadeWhenMissing) {
    fs::remove(fs::path(GetConfigFilePath().GetUTF8String()));
    EXPECT_EQ(Str(MTMenuEvents::ReadValueFromConfig("WebHosts")), "");
    EXPECT_TRUE(MTMenuEvents::WriteValueToConfig("WebHosts", "a|b"));
    EXPECT_EQ(Str(MTMenuEvents::ReadValueFromConfig("WebHosts")), "a|b");
    EXPECT_TRUE(MTMenuEvents::WriteValueToConfig("WebHosts", "c"));
    EXPECT_EQ(Str(MTMenuEvents::ReadValueFromConfig("WebHosts")), "c");
}

class WipeTest : public MenuEventsTest {
protected:
    void SetUp() override {
        MenuEventsTest::SetUp();
        root = fHost->DataDir() / "wipe-root";
        outside = fHost->DataDir() / "outside";
        fs::create_directories(root / "127.0.0.1" / "jobs");
        fs::create_directories(outside);
        WriteFile(root / "127.0.0.1" / "jobs" / "a.xml", "<a/>");
        WriteFile(outside / "keep.txt", "keep");
        fs::create_directory_symlink(outside, root / "127.0.0.1" / "link");
        WriteFile(root / "other" / "b.txt", "b");
        TestHost::Set("ProjectFolder", root.string());
        TestHost::Set("ServerHost", "127.0.0.1");
    }
    // Runs the wipe, confirmed; answers the last alert.
    std::string Wipe() {
        host::Host::Get().Alerts().clear();
        host::Host::Get().QueueModalAnswer(1);
        MTMenuEvents().WipeCachedFiles();
        auto alerts = Alerts();
        return alerts.empty() ? "" : alerts.back();
    }
    fs::path root, outside;
};

TEST_F(WipeTest, RemovesTheServersFolderAndLinksInsideItAsLinks) {
    EXPECT_EQ(Wipe(), "information 0x149700kMTClearCacheSuccessfullLabelKey");
    EXPECT_FALSE(fs::exists(root / "127.0.0.1"));
    EXPECT_EQ(ReadFile(outside / "keep.txt"), "keep");
    EXPECT_TRUE(fs::exists(root / "other" / "b.txt"));
    // A folder that is not there is no failure.
    EXPECT_EQ(Wipe(), "information 0x149700kMTClearCacheSuccessfullLabelKey");
}

TEST_F(WipeTest, RefusesEveryTargetOutsideTheCache) {
    struct Case {
        const char* what;
        std::string folder;
        std::string host;
    } cases[] = {
        {"root folder", "/", "127.0.0.1"},
        {"empty folder", "", "127.0.0.1"},
        {"relative folder", "wipe-root", "127.0.0.1"},
        {"empty host", root.string(), ""},
        {"host ..", root.string(), ".."},
        {"host with a slash", root.string(), "a/b"},
        {"home folder", std::getenv("HOME") ? std::getenv("HOME") : "/root", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost::Set("ProjectFolder", c.folder);
        TestHost::Set("ServerHost", c.host);
        EXPECT_EQ(Wipe(), "error 0x149700kMTClearCacheUnSuccessfullLabelKey");
    }
    EXPECT_TRUE(fs::exists(root / "127.0.0.1" / "jobs" / "a.xml"));
    // The server's folder itself a link out of the cache.
    TestHost::Set("ProjectFolder", root.string());
    TestHost::Set("ServerHost", "linked");
    fs::create_directory_symlink(outside, root / "linked");
    EXPECT_EQ(Wipe(), "error 0x149700kMTClearCacheUnSuccessfullLabelKey");
    EXPECT_EQ(ReadFile(outside / "keep.txt"), "keep");
}

TEST_F(WipeTest, AnOpenDocumentOrACancelKeepsEverything) {
    host::model::Application::Get().NewDocument();
    host::Host::Get().Alerts().clear();
    MTMenuEvents().WipeCachedFiles();
    EXPECT_EQ(Alerts(), std::vector<std::string>{"error 0x149700kMTMenuEvents5StringKey"});
    host::model::Application::Get().Reset();
    host::Host::Get().QueueModalAnswer(2);
    MTMenuEvents().WipeCachedFiles();
    EXPECT_TRUE(fs::exists(root / "127.0.0.1" / "jobs" / "a.xml"));
}

} // namespace

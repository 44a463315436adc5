/*
 * Starts the host under different product values and checks what startup leaves behind: the
 * settings and projects folders it makes, the two-line config.ini written on first start, the
 * session keys it resets and the login entries of the menu. Other tests hand the host a prepared
 * data folder. They show that an existing config.ini is read but not rewritten, how the project
 * folder value is taken from it, and the warning given when the file cannot be made. The last test
 * checks that stopping the host with no user logged in sends no command.
 */
#include "LayonixID.h"
#include "SessionKeys.h"
#include "TestHost.h"
#include "host/Menu.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace fs = std::filesystem;

namespace {

struct EditionCase {
    int32 productFS;
    const char* settingsFolder;
    const char* projectsFolder;
};

// 0x200 and 0x400 give the Scrivonet folders; every other value here, including 0x1FF, 0xFF00 and
// 0xFFFF, gives the Layonet folders.
const EditionCase kEditions[] = {
    {0x100, "Layonet", "InDesignProjects"},
    {0x200, "Scrivonet", "InCopyProjects"},
    {0x400, "Scrivonet", "InCopyProjects"},
    {0x1FF, "Layonet", "InDesignProjects"}, // only the high byte counts
    {0xFF00, "Layonet", "InDesignProjects"},
    {0xFFFF, "Layonet", "InDesignProjects"},
};

// Collects the action of every entry under the internal popup menu, so tests can check which
// entries exist.
std::vector<ActionID> MenuActions() {
    std::vector<ActionID> out;
    for (auto& e : host::GetMenuManager()->GetEntries(PMString(kMTInternalPopupMenuNameKey)))
        out.push_back(e.action);
    return out;
}

} // namespace

class StartupByEdition : public testing::TestWithParam<EditionCase> {};

TEST_P(StartupByEdition, FirstStartCreatesFoldersAndTwoLineConfig) {
    const EditionCase& c = GetParam();
    TestHost host(c.productFS);
    fs::path projects = host.DataDir() / c.projectsFolder;
    fs::path config = host.DataDir() / c.settingsFolder / "config.ini";
    EXPECT_TRUE(fs::is_directory(projects));
    // The first-start file has no trailing line break and names the created projects folder and
    // one default host.
    EXPECT_EQ(ReadFile(config),
              "ProjectFolder=" + projects.string() + "\nWebHosts=http://127.0.0.1/");
    EXPECT_EQ(TestHost::Get("ProjectFolder"), projects.string());
    EXPECT_EQ(TestHost::Get("UseHighRes"), "false");
    EXPECT_TRUE(host.Host().Alerts().empty());
}

INSTANTIATE_TEST_SUITE_P(Editions, StartupByEdition, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<EditionCase>& info) {
                             char name[16];
                             // A name reads like "fs01FF" for 0x1FF; every productFS in the table
                             // differs, so the names are unique.
                             std::snprintf(name, sizeof name, "fs%04X",
                                           unsigned(info.param.productFS));
                             return std::string(name);
                         });

TEST(Startup, ResetsEveryKeyAndPutsTheMenuInItsLoggedOffState) {
    TestHost host;
    for (const auto& d : kSessionKeyDefaults)
        TestHost::Set(d.key, "stale");
    TestHost::Set("UseHighRes", "true");
    host.Restart();
    for (const auto& d : kSessionKeyDefaults) {
        // ProjectFolder is skipped because it is set from config.ini at startup, as the
        // relative-folder test shows.
        if (std::string(d.key) == "ProjectFolder")
            continue;
        EXPECT_EQ(TestHost::Get(d.key), d.atStartup) << d.key;
    }
    EXPECT_EQ(TestHost::Get("UseHighRes"), "false");
    auto actions = MenuActions();
    EXPECT_NE(std::find(actions.begin(), actions.end(), kMTLogInActionID), actions.end());
    EXPECT_EQ(std::find(actions.begin(), actions.end(), kMTLogOffActionID), actions.end());
    // Low resolution in force: the one resolution entry offers high resolution.
    EXPECT_NE(std::find(actions.begin(), actions.end(), kMTUseHighResActionID), actions.end());
    EXPECT_EQ(std::find(actions.begin(), actions.end(), kMTUseLowResActionID), actions.end());
}

TEST(Startup, ExistingConfigIsLeftByteForByte) {
    TempDir dir;
    // Spaces around keys and values, a CRLF line end and an unknown key; the value is still read,
    // trimmed, as "/srv/cache".
    const std::string text = "WebHosts = a|b\r\nProjectFolder =  /srv/cache  \nOther=1";
    WriteFile(dir.Path() / "Layonet" / "config.ini", text);
    TestHost host(0x100, dir.Path());
    EXPECT_EQ(ReadFile(dir.Path() / "Layonet" / "config.ini"), text);
    EXPECT_EQ(TestHost::Get("ProjectFolder"), "/srv/cache");
    EXPECT_FALSE(fs::exists(dir.Path() / "InDesignProjects")); // not made when the file exists
}

// A relative cache folder is taken inside the host's data folder, never the
// process's working folder.
TEST(Startup, RelativeProjectFolderIsInsideTheDataFolder) {
    TempDir dir;
    WriteFile(dir.Path() / "Layonet" / "config.ini",
              "\xEF\xBB\xBFProjectFolder=cache/./projects\nWebHosts=http://127.0.0.1/");
    TestHost host(0x100, dir.Path());
    // The "./" segment does not appear in the stored path.
    EXPECT_EQ(TestHost::Get("ProjectFolder"), (dir.Path() / "cache" / "projects").string());
}

TEST(Startup, ConfigWithoutProjectFolderGivesEmptyValue) {
    TempDir dir;
    WriteFile(dir.Path() / "Scrivonet" / "config.ini", "WebHosts=x");
    TestHost host(0x200, dir.Path());
    EXPECT_EQ(TestHost::Get("ProjectFolder"), "");
    EXPECT_TRUE(host.Host().Alerts().empty());
}

TEST(Startup, UncreatableConfigWarnsAndLeavesProjectFolderEmpty) {
    TempDir dir;
    // A plain file where the settings folder should go means config.ini cannot be made.
    WriteFile(dir.Path() / "Layonet", "a file where the settings folder belongs");
    TestHost host(0x100, dir.Path());
    EXPECT_EQ(TestHost::Get("ProjectFolder"), "");
    ASSERT_EQ(host.Host().Alerts().size(), 1u);
    EXPECT_EQ(host.Host().Alerts()[0].kind, CAlert::kWarning);
    EXPECT_EQ(host.Host().Alerts()[0].key, PMString("0x149700kMTStartUpShutDown1StringKey"));
}

TEST(Startup, ShutdownWithoutUserMakesNoCall) {
    TestHost host;
    // The log is cleared after startup, so only commands sent by Stop would remain.
    host.Host().CommandLog().clear();
    host.Stop();
    EXPECT_TRUE(host.Host().CommandLog().empty());
}

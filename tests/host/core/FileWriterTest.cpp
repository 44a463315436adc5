// The one file writer: whatever is planted in the target's folder, however the
// target is protected and however the write ends, the target holds either its
// old bytes or the new ones, keeps its mode, and nothing else is left behind.
#include "host/FileUtils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteRaw(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// lstat describes a link itself rather than its target, and only the permission bits are kept. A
// failed lstat leaves the zeroed struct, so the mode reads 0.
mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// The folder's entry names, compared before and after a write to show that no temporary file was
// left.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class FileWriterTest : public ::testing::Test {
protected:
    // The root is named from the process ID and the test's name, and any leftover from an earlier
    // run is removed first.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("filewriter-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::create_directories(root / "outside");
        folder = root / "data";
    }
    // Gives the owner full rights on the folder again before removing the tree, so the folder's
    // mode cannot stop the removal.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    fs::path root, folder;
};

// One arrangement of the target and its folder, with the result ReplaceFileContents must return
// and what it must leave behind.
struct WriterCase {
    const char* name;
    std::function<void(const fs::path& target, const fs::path& outside)> arrange;
    bool written; // the new bytes are in place
    mode_t mode;  // the target's mode afterwards (0: not checked)
};

TEST_F(FileWriterTest, CasesOfTheTargetAndItsFolder) {
    const std::string oldBytes = "ProjectFolder=/old\n";
    const std::string newBytes = "ProjectFolder=/new\nWebHosts=http://127.0.0.1/";
    // Symlinks at neighbouring names point into the outside folder, so a write through any of them
    // shows up in the checks below. The mode cases check that the mode survives the replacement.
    // The read-only and folder cases must keep the old state.
    const WriterCase cases[] = {
        {"plain file", [&](const fs::path& t, const fs::path&) { WriteRaw(t, oldBytes); }, true, 0},
        {"links planted at every fixed neighbour name",
         [&](const fs::path& t, const fs::path& outside) {
             WriteRaw(t, oldBytes);
             for (const char* suffix : {".tmp", "temp", ".part", "~"}) {
                 fs::path link = t;
                 link += suffix;
                 fs::create_symlink(outside / "victim", link);
             }
             // A dotted temporary-style name as well, pointing at a file that must never come to
             // exist.
             fs::create_symlink(outside / "victim2", t.parent_path() / ".config.ini.tmp");
         },
         true, 0},
        {"mode 0600 kept",
         [&](const fs::path& t, const fs::path&) {
             WriteRaw(t, oldBytes);
             fs::permissions(t, fs::perms(0600));
         },
         true, 0600},
        {"mode 0640 kept",
         [&](const fs::path& t, const fs::path&) {
             WriteRaw(t, oldBytes);
             fs::permissions(t, fs::perms(0640));
         },
         true, 0640},
        {"read-only 0444 refused",
         [&](const fs::path& t, const fs::path&) {
             WriteRaw(t, oldBytes);
             fs::permissions(t, fs::perms(0444));
         },
         false, 0444},
        {"a folder in the target's place refused",
         [&](const fs::path& t, const fs::path&) { fs::create_directory(t); }, false, 0},
        {"new file", [](const fs::path&, const fs::path&) {}, true, 0},
    };
    // A file rebuilt anyway skips the syncs only: every case holds alike.
    for (const auto durability :
         {FileUtils::Durability::kSynced, FileUtils::Durability::kRebuiltAnyway})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(durability == FileUtils::Durability::kSynced ? "synced"
                                                                      : "rebuilt anyway");
            // Each case starts from empty data and outside folders, plus a victim file for the
            // links to point at.
            fs::remove_all(folder);
            fs::remove_all(root / "outside");
            fs::create_directories(folder);
            fs::create_directories(root / "outside");
            WriteRaw(root / "outside" / "victim", "untouched");
            fs::path target = folder / "config.ini";
            c.arrange(target, root / "outside");
            // The names expected afterwards: those present before, plus the target, which the set
            // adds only once.
            std::set<std::string> before = Names(folder);
            before.insert("config.ini");
            bool isFolder = fs::is_directory(target);
            // A folder in the target's place has no contents to compare.
            std::string oldContent = isFolder ? "" : ReadAll(target);

            // The result's truth value must match written in both durability modes.
            EXPECT_EQ(bool(FileUtils::ReplaceFileContents(target, newBytes, durability)),
                      c.written);

            if (!isFolder)
                EXPECT_EQ(ReadAll(target), c.written ? newBytes : oldContent);
            if (c.mode)
                EXPECT_EQ(ModeOf(target), c.mode);
            EXPECT_FALSE(fs::is_symlink(target));
            // Nothing reached the outside folder and no temporary stayed.
            EXPECT_EQ(ReadAll(root / "outside" / "victim"), "untouched");
            // victim2 exists only if something wrote through the .config.ini.tmp link.
            EXPECT_FALSE(fs::exists(root / "outside" / "victim2"));
            EXPECT_EQ(Names(folder), before);
        }
}

TEST_F(FileWriterTest, ANewFileTakesTheUsualMode) {
    // With the mask 022 in force, the expected 0644 is 0666 with the mask taken off; the previous
    // mask is restored before the check.
    mode_t mask = ::umask(022);
    ASSERT_TRUE(FileUtils::ReplaceFileContents(folder / "new.txt", "x"));
    ::umask(mask);
    EXPECT_EQ(ModeOf(folder / "new.txt"), 0644u);
}

TEST_F(FileWriterTest, ANameOfTheLongestLengthCanBeWritten) {
    // 250 'n' plus ".indd" makes 255 characters. Success at that length, with a single name left
    // afterwards, shows the writer copes at the limit and leaves no temporary file.
    fs::path target = folder / (std::string(250, 'n') + ".indd");
    ASSERT_EQ(target.filename().string().size(), 255u);
    EXPECT_TRUE(FileUtils::ReplaceFileContents(target, "bytes"));
    EXPECT_EQ(ReadAll(target), "bytes");
    EXPECT_EQ(Names(folder).size(), 1u);
}

TEST_F(FileWriterTest, AMissingFolderIsAFailure) {
    EXPECT_FALSE(FileUtils::ReplaceFileContents(folder / "no" / "such" / "file", "x"));
    // An empty path must fail as well.
    EXPECT_FALSE(FileUtils::ReplaceFileContents("", "x"));
}

// A disk that fills up midway: the size limit makes the write fail the way a
// full file system does (a small mounted file system needs privileges the
// test may not have).
TEST_F(FileWriterTest, AWriteThatRunsOutOfRoomLeavesTheOldFile) {
    fs::path target = folder / "workspace.dat";
    WriteRaw(target, "old workspace");
    std::string big(1 << 20, 'w');

    // RLIMIT_FSIZE caps file size at 64 KiB for this call. With SIGXFSZ ignored, the oversized
    // write fails with an error instead of ending the process. Both settings are restored before
    // any EXPECT runs.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The 1 MiB of data is sixteen times the limit.
    bool ok = FileUtils::ReplaceFileContents(target, big);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadAll(target), "old workspace");
    // Only the old file remains, so the partial temporary was removed.
    EXPECT_EQ(Names(folder), std::set<std::string>{"workspace.dat"});
}

} // namespace

/*
 * Tests TConfigFileHandler against real files in a temporary folder. Each case writes config.ini,
 * opens it with a fresh handler, and reads or writes one key under the "Layonix" section name. The
 * read table pins down how lines are matched: exact key, trimmed blanks, first match winning, CRLF
 * endings, and a byte-order mark honoured only at the very start. The write table pins down the
 * exact bytes of the resulting file. The failure test covers opening a missing file or a folder,
 * refused keys and values, a read-only file, and a file removed after OpenConfig.
 */
#include "TConfigFileHandler.h"
#include "TestHost.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// One read case: the whole file content, the key to read, and the UTF-8 value ReadConfigValue must
// return. An empty expected string stands for a missing key or a key line without '='.
struct ReadCase {
    const char* name;
    std::string file;
    const char* key;
    std::string expected;
};

// Defined once at namespace scope so the file text and the expected value of the long-line case
// share the same 5000-character path.
const std::string kLongPath = "/" + std::string(5000, 'p');

// The cases run in order on one file path, each rewriting it. In the last case the 3000-byte line
// has no break before the second "WebHosts=", so the whole rest of the line must come back as one
// value rather than start a new key.
const ReadCase kReads[] = {
    {"start-up file, first key", "ProjectFolder=/data/InDesignProjects\nWebHosts=http://127.0.0.1/",
     "ProjectFolder", "/data/InDesignProjects"},
    {"start-up file, last line without break", "ProjectFolder=/p\nWebHosts=http://127.0.0.1/",
     "WebHosts", "http://127.0.0.1/"},
    {"blanks around", "ProjectFolder =  /with space/x  \n", "ProjectFolder", "/with space/x"},
    {"CRLF line", "WebHosts=a|b\r\n", "WebHosts", "a|b"},
    {"longer key is another key", "WebHostsOld=old\nWebHosts=new\n", "WebHosts", "new"},
    {"value with =", "WebHosts=http://h/?a=b\n", "WebHosts", "http://h/?a=b"},
    {"first line wins", "WebHosts=one\nWebHosts=two\n", "WebHosts", "one"},
    {"missing key", "ProjectFolder=/p\n", "WebHosts", ""},
    {"key without =", "WebHosts\n", "WebHosts", ""},
    {"empty file", "", "WebHosts", ""},
    {"UTF-8 value", "ProjectFolder=/Users/Jürgen/缓存\n", "ProjectFolder", "/Users/Jürgen/缓存"},
    {"long line read whole", "ProjectFolder=" + kLongPath + "\nWebHosts=w", "ProjectFolder",
     kLongPath},
    {"byte-order mark before the first key", "\xEF\xBB\xBFProjectFolder=/p\nWebHosts=w",
     "ProjectFolder", "/p"},
    {"byte-order mark elsewhere is text", "WebHosts=w\n\xEF\xBB\xBFProjectFolder=/p\n",
     "ProjectFolder", ""},
    {"long line does not leak into the next key",
     "WebHosts=" + std::string(3000, 'h') + "WebHosts=x\n", "WebHosts",
     std::string(3000, 'h') + "WebHosts=x"},
};

// One write case: the file before the write, the key and value passed to WriteConfigValue, and the
// exact file bytes expected afterwards.
struct WriteCase {
    const char* name;
    std::string before;
    const char* key;
    std::string value;
    std::string after;
};

// Every line of the key is rewritten as key=value with its blanks dropped, and a missing key is
// appended with a trailing newline. Lines not touched keep their form, including a missing final
// newline, as 'WebHosts=w' in the byte-order-mark case shows.
const WriteCase kWrites[] = {
    {"replace the last line", "ProjectFolder=/p\nWebHosts=http://127.0.0.1/", "WebHosts", "a|b",
     "ProjectFolder=/p\nWebHosts=a|b\n"},
    {"replace every line of the key", "WebHosts=1\nX=y\nWebHosts = 2\n", "WebHosts", "3",
     "WebHosts=3\nX=y\nWebHosts=3\n"},
    {"longer key untouched", "WebHostsOld=1\n", "WebHosts", "2", "WebHostsOld=1\nWebHosts=2\n"},
    {"missing key appended", "ProjectFolder=/p", "WebHosts", "h", "ProjectFolder=/p\nWebHosts=h\n"},
    {"empty file", "", "ProjectFolder", "/q", "ProjectFolder=/q\n"},
    {"byte-order mark kept, its key replaced", "\xEF\xBB\xBFProjectFolder=/p\nWebHosts=w",
     "ProjectFolder", "/q", "\xEF\xBB\xBFProjectFolder=/q\nWebHosts=w"},
    {"long value", "WebHosts=x\n", "WebHosts", std::string(2620, 'w'),
     "WebHosts=" + std::string(2620, 'w') + "\n"},
};

} // namespace

// A new handler is made per case, so nothing loaded by an earlier OpenConfig can answer for the
// rewritten file.
TEST(ConfigFile, Reads) {
    TempDir dir;
    fs::path file = dir.Path() / "config.ini";
    for (auto& c : kReads) {
        WriteFile(file, c.file);
        TConfigFileHandler h;
        ASSERT_TRUE(h.OpenConfig(PMString(file.string()))) << c.name;
        EXPECT_EQ(h.ReadConfigValue("Layonix", c.key).GetUTF8String(), c.expected) << c.name;
    }
}

TEST(ConfigFile, Writes) {
    TempDir dir;
    fs::path file = dir.Path() / "config.ini";
    for (auto& c : kWrites) {
        WriteFile(file, c.before);
        TConfigFileHandler h;
        ASSERT_TRUE(h.OpenConfig(PMString(file.string())));
        EXPECT_TRUE(h.WriteConfigValue("Layonix", c.key, PMString(c.value))) << c.name;
        EXPECT_EQ(ReadFile(file), c.after) << c.name;
        EXPECT_EQ(h.ReadConfigValue("Layonix", c.key).GetUTF8String(), c.value) << c.name;
        // After a successful write, no temporary sibling named config.initemp may remain next to
        // the file.
        EXPECT_FALSE(fs::exists(dir.Path() / "config.initemp")) << c.name;
    }
}

// The handler 'none' is never opened successfully. Reads must then return an empty PMString, and
// writes must fail without creating the file.
TEST(ConfigFile, Failures) {
    TempDir dir;
    fs::path file = dir.Path() / "config.ini";
    TConfigFileHandler none;
    EXPECT_FALSE(none.OpenConfig(PMString(file.string())));
    EXPECT_EQ(none.ReadConfigValue("Layonix", "WebHosts"), PMString());
    EXPECT_FALSE(none.WriteConfigValue("Layonix", "WebHosts", "x"));
    EXPECT_FALSE(fs::exists(file));

    fs::create_directories(dir.Path() / "folder");
    // A directory path fails to open just as a missing file does.
    EXPECT_FALSE(none.OpenConfig(PMString((dir.Path() / "folder").string())));

    const std::string original = "ProjectFolder=/p\nWebHosts=w";
    WriteFile(file, original);
    TConfigFileHandler h;
    ASSERT_TRUE(h.OpenConfig(PMString(file.string())));
    // Values containing LF or CR are refused, as is an empty key. The file must remain
    // byte-for-byte as first written.
    for (const char* bad : {"a\nProjectFolder=/evil", "a\rb"})
        EXPECT_FALSE(h.WriteConfigValue("Layonix", "WebHosts", bad));
    EXPECT_FALSE(h.WriteConfigValue("Layonix", "", "x"));
    EXPECT_EQ(ReadFile(file), original);

    // A read-only file is not replaced: the original stays as it was.
    fs::permissions(file, fs::perms(0444));
    // With the file read-only, the write must report failure and leave the file unchanged rather
    // than replace it.
    EXPECT_FALSE(h.WriteConfigValue("Layonix", "WebHosts", "new"));
    EXPECT_EQ(ReadFile(file), original);
    // Owner write permission is restored before the next step.
    fs::permissions(file, fs::perms(0644));

    // The file vanished after OpenConfig.
    fs::remove(file);
    // Once the file is gone, the write fails and the read returns empty instead of the "w" loaded
    // at open, so reads go back to the file.
    EXPECT_FALSE(h.WriteConfigValue("Layonix", "WebHosts", "new"));
    EXPECT_EQ(h.ReadConfigValue("Layonix", "WebHosts"), PMString());
}

// A host session for tests: installs the plug-in linked into the test
// program (once per process), points the host at a fresh temporary data
// folder and starts the session; ends it on destruction.
#pragma once
#include "host/Host.h"

#include <filesystem>
#include <string>
#include <vector>

class TestHost {
public:
    explicit TestHost(int32 productFS = 0x100, std::filesystem::path dataDir = {});
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const std::filesystem::path& DataDir() const { return fDataDir; }
    // Quits (saving the workspace) and starts again on the same data folder.
    void Restart();
    void Stop();
    host::Host& Host() { return host::Host::Get(); }

    // The session values through the plug-in's facade.
    static std::string Get(const std::string& key);
    static int32 Set(const std::string& key, const std::string& value);
    // The session values of the loopback server's user anna at the URL, with
    // the cache in the data folder; logging in is left to the caller.
    void SetLoopbackSession(const std::string& url) const;

private:
    std::filesystem::path fDataDir;
    bool fOwnsDir;
};

// A temporary folder removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return fPath; }

private:
    std::filesystem::path fPath;
};

// The alerts shown since the alert log was last cleared, from a position of
// the log on, as "kind key". Records the log no longer keeps come first as
// one line that says how many, so a list compared with them never matches
// on the newest alone.
std::vector<std::string> AlertLines(size_t from = 0);

std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::string& bytes);

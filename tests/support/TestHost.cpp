/*
 * Runs a host session for tests around the process-wide host singleton. Each TestHost resets the
 * host, installs the linked plug-in only once per process, then starts a session on either the
 * given data folder or a fresh temporary one it owns. Its destructor ends the session, resets the
 * host and deletes an owned folder. Session values go through the plug-in's IMTFacade, and alert
 * lines and whole-file reads and writes are helpers for the tests.
 */
#include "TestHost.h"

#include "IMTFacade.h"
#include "host/PlugIn.h"
#include "host/Session.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern "C" PlugIn* GetPlugIn();

namespace fs = std::filesystem;

namespace {
fs::path MakeTempDir() {
    // mkdtemp replaces the XXXXXX in the buffer itself, which is why the string's own data is
    // passed and then returned.
    std::string tmpl = (fs::temp_directory_path() / "layonix-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    return tmpl;
}
} // namespace

std::vector<std::string> AlertLines(size_t from) {
    static const char* kinds[] = {"information", "warning", "error", "modal"};
    const auto& alerts = host::Host::Get().Alerts();
    std::vector<std::string> out;
    // Positions are absolute, counting dropped records. For example, with 5 dropped and from = 2,
    // one line "(3 alerts not kept)" comes first, then records from position 5 on.
    if (from < alerts.Dropped())
        out.push_back("(" + std::to_string(alerts.Dropped() - from) + " alerts not kept)");
    for (size_t i = std::max(from, alerts.Dropped()); i < alerts.size(); ++i) {
        const host::AlertRecord& a = alerts[i];
        out.push_back(std::string(kinds[a.kind]) + " " + a.key.GetUTF8String());
    }
    return out;
}

TempDir::TempDir() : fPath(MakeTempDir()) {}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(fPath, ec);
}

TestHost::TestHost(int32 productFS, fs::path dataDir) : fOwnsDir(dataDir.empty()) {
    // The flag outlives each TestHost, so later instances reuse the plug-in installed by the
    // first.
    static bool installed = false;
    auto& h = host::Host::Get();
    h.Reset();
    if (!installed) {
        h.InstallPlugIn(GetPlugIn());
        installed = true;
    }
    // A folder is owned only when none was passed in; only an owned folder is removed on
    // destruction.
    fDataDir = fOwnsDir ? MakeTempDir() : dataDir;
    h.GetSettings().productFS = productFS;
    h.GetSettings().dataDir = fDataDir;
    h.StartSession();
}

TestHost::~TestHost() {
    Stop();
    host::Host::Get().Reset();
    if (fOwnsDir) {
        std::error_code ec;
        // The error code keeps a failed removal from throwing out of the destructor.
        fs::remove_all(fDataDir, ec);
    }
}

void TestHost::Stop() {
    host::Host::Get().EndSession();
}

void TestHost::Restart() {
    auto& h = host::Host::Get();
    h.EndSession();
    h.StartSession();
}

std::string TestHost::Get(const std::string& key) {
    Utils<IMTFacade> facade;
    // Without a facade, Get answers an empty string and Set answers -1.
    return facade ? facade->GetValueFromKey(PMString(key)).GetUTF8String() : std::string();
}

int32 TestHost::Set(const std::string& key, const std::string& value) {
    Utils<IMTFacade> facade;
    return facade ? facade->SetKeyValuePair(PMString(key), PMString(value)) : -1;
}

void TestHost::SetLoopbackSession(const std::string& url) const {
    Set("Username", "anna");
    Set("LanguageIndex", "1");
    Set("URL", url);
    Set("ProjectFolder", (fDataDir / "cache").string());
    Set("ServerHost", "127.0.0.1");
}

std::string ReadFile(const fs::path& p) {
    // Reads the whole file as bytes; a missing file gives an empty string.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

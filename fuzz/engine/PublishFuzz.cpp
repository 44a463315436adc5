// Runs the publishing run on fuzzed bytes as a job file in a folder of its
// own, then checks that every file the run names lies inside that folder
// and exists, that the job itself was not overwritten, and that nothing was
// written beside the folder.
#include "PELogWriter.h"
#include "PathGuard.h"
#include "TPublisher.h"

#include "host/Host.h"
#include "host/model/Application.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Session {
    fs::path base;
    Session() {
        base = fs::temp_directory_path() / ("layonix-fuzz-publish-" + std::to_string(getpid()));
        host::Host::Get().GetSettings().dataDir = base / "data";
        host::Host::Get().StartSession(); // the millimetre unit lives in the session
        host::model::Application::Get().SetSpoolFolder(base / "data" / "spool");
    }
    ~Session() {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
};

// Names directly inside the base folder: the job's folder and the host's.
bool OnlyExpectedEntries(const fs::path& base) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(base, ec)) {
        std::string name = e.path().filename().string();
        if (name != "job" && name != "data")
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Session session;
    fs::path dir = session.base / "job";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    fs::path job = dir / "job.xml";
    {
        std::ofstream out(job, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    PELogWriter log;
    TPublisher publisher(&log);
    PMString result = publisher.Publish(PMString(job.string()), 0, "", "", 0);

    std::string all = result.GetUTF8String();
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find(';', start);
        if (end == std::string::npos) {
            std::fprintf(stderr, "result without its final \";\": %s\n", all.c_str());
            std::abort();
        }
        std::string path = all.substr(start, end - start);
        // No name holds ";", so each piece is one file the run wrote.
        if (!PathGuard::IsInside(PMString(dir.string()), PMString(path))) {
            std::fprintf(stderr, "output outside the job folder: %s\n", path.c_str());
            std::abort();
        }
        if (!fs::is_regular_file(fs::path(path), ec)) {
            std::fprintf(stderr, "output listed but not written: %s\n", path.c_str());
            std::abort();
        }
        start = end + 1;
    }
    {
        std::ifstream in(job, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes != std::string_view(reinterpret_cast<const char*>(data), size)) {
            std::fprintf(stderr, "the run overwrote its job\n");
            std::abort();
        }
    }
    if (!OnlyExpectedEntries(session.base)) {
        std::fprintf(stderr, "the run wrote beside its job folder\n");
        std::abort();
    }
    host::model::Application::Get().Reset();
    host::model::Application::Get().SetSpoolFolder(session.base / "data" / "spool");
    return 0;
}

// The image viewer's grid for a folder of 500 media items, side by side with
// its yardsticks in one run, the loopback server's journal off:
// - filled from the cache (one list call, then each thumbnail found in the
//   cache and shown) against the bare GetImagesIDsNames plus reading the 500
//   cached files;
// - filled with an empty cache (each thumbnail downloaded) against 500 bare
//   DownloadImageThumbnail calls;
// - re-flowed to a new width, per element, for grids of 125 to 2,000
//   elements (the time per element should stay flat).
#include "IVListBoxHelper.h"
#include "IVWidgets.h"
#include "LoopbackServer.h"
#include "ProjectTVServer.h"
#include "TestHost.h"
#include "host/ui/ScriptedUser.h"
#include "host/ui/UIHost.h"
#include "host/ui/Widget.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kImages = 500;

std::string Id(int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{C0000000-0000-4000-8000-%012X}", n);
    return buf;
}

struct World {
    TestHost host;
    LoopbackServer server;
    host::ui::ScriptedUser user;
    std::string folder = Id(0xFFFF);
    std::vector<std::string> ids;

    World() {
        host.SetLoopbackSession(server.HttpURL());
        ProjectTVServer::Facade()->LogIn(PMString("secret"));
        server.Post("_test/items", R"({"id":")" + folder +
                                       R"(","parent":"{A1B2C3D4-0000-4000-8000-000000000300}",)"
                                       R"("master":"Media Folder","name":"Many"})");
        std::ostringstream json;
        json << "[";
        for (int n = 0; n < kImages; ++n) {
            ids.push_back(Id(n));
            json
                << (n ? "," : "") << R"({"id":")" << Id(n) << R"(","parent":")" << folder
                << R"(","master":"P_Image","name":"image )" << n
                << R"(.png","files":{"media":"images/chair.png","thumbnail":"images/chair_th.png"},)"
                << R"("fields":{"Extension":"png"}})";
        }
        json << "]";
        server.Post("_test/items", json.str());
        server.Post("_test/config", R"({"journal": false})");
        user.OpenPanel(kIVPanelWID);
    }
    fs::path Cache() const { return host.DataDir() / "cache" / "127.0.0.1" / kIVCacheFolder; }
    int32 Shown() const {
        return static_cast<int32>(
            host::ui::FindPanel(kIVPanelWID)->Find(kIVListContainerWID)->Children().size());
    }
};

World& TheWorld() {
    static World* w = new World();
    return *w;
}

void PerImage(benchmark::State& state) {
    state.counters["per_image"] =
        benchmark::Counter(double(kImages) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The grid filled from the cache.
void FillCached(benchmark::State& state) {
    World& w = TheWorld();
    IVListBoxHelper::FillThumbnailsList(PMString(w.folder), PMString());
    for (auto _ : state) {
        state.PauseTiming();
        host::ui::ReleaseRetired(); // the host between two user actions
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            IVListBoxHelper::FillThumbnailsList(PMString(w.folder), PMString()));
    }
    state.counters["shown"] = w.Shown();
    PerImage(state);
}

// A file's bytes in one plain read, as a well-written reader takes a file
// whose size it knows.
std::string ReadWhole(const fs::path& file) {
    struct Fd {
        int fd;
        ~Fd() {
            if (fd >= 0)
                ::close(fd);
        }
    } in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    std::string data;
    struct stat st {};
    if (in.fd >= 0 && ::fstat(in.fd, &st) == 0 && st.st_size > 0) {
        data.resize(static_cast<size_t>(st.st_size));
        const ssize_t got = ::read(in.fd, data.data(), data.size());
        data.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    return data;
}

// Its yardstick: the list call and reading each cached file.
void BareListAndReads(benchmark::State& state) {
    World& w = TheWorld();
    IVListBoxHelper::FillThumbnailsList(PMString(w.folder), PMString());
    std::vector<fs::path> files;
    for (const auto& id : w.ids)
        files.push_back(w.Cache() / (id + "_th.png"));
    for (auto _ : state) {
        PMString reply = ProjectTVServer::Facade()->GetImagesIDsNames(PMString(w.folder));
        benchmark::DoNotOptimize(reply);
        size_t bytes = 0;
        for (const auto& f : files)
            bytes += ReadWhole(f).size();
        benchmark::DoNotOptimize(bytes);
    }
    PerImage(state);
}

// The grid filled with an empty cache: every thumbnail downloaded.
void FillUncached(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(w.Cache());
        host::ui::ReleaseRetired();
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            IVListBoxHelper::FillThumbnailsList(PMString(w.folder), PMString()));
    }
    state.counters["shown"] = w.Shown();
    PerImage(state);
}

// Its yardstick: the 500 bare downloads.
void BareDownloads(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(w.Cache());
        fs::create_directories(w.Cache());
        state.ResumeTiming();
        for (const auto& id : w.ids) {
            PMString name;
            benchmark::DoNotOptimize(ProjectTVServer::Facade()->DownloadImageThumbnail(
                PMString(id), PMString(kIVCacheFolder), name));
        }
    }
    PerImage(state);
}

// Re-flowing a grid of state.range(0) elements to a new width, as a resize
// does; the grid is built beforehand from one cached thumbnail.
void Reflow(benchmark::State& state) {
    World& w = TheWorld();
    const int32 n = static_cast<int32>(state.range(0));
    IVListBoxHelper::FillThumbnailsList(PMString(w.folder), PMString());
    IDFile file(w.Cache() / (w.ids[0] + "_th.png"));
    IVListBoxHelper::RemoveAll();
    for (int32 k = 0; k < n; ++k)
        IVListBoxHelper::AddElement(file, PMString(w.ids[0]), PMString("image"), kFalse);
    IControlView* list = IVWidgets::Find(kIVListContainerWID);
    bool wide = false;
    for (auto _ : state) {
        state.PauseTiming();
        PMRect f = list->GetFrame();
        f.Right(f.Left() + (wide ? 545 : 340));
        list->SetFrame(f, kFalse);
        wide = !wide;
        state.ResumeTiming();
        IVListBoxHelper::RearrangeThumbnailsList();
    }
    state.counters["per_element"] =
        benchmark::Counter(double(n) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    IVListBoxHelper::RemoveAll();
}

// The cached fill reads its cache folder on a second thread while the server
// answers: the CPU time of the pair counts every thread of the process.
BENCHMARK(FillCached)->Unit(benchmark::kMillisecond)->Iterations(50)->MeasureProcessCPUTime();
BENCHMARK(BareListAndReads)->Unit(benchmark::kMillisecond)->Iterations(50)->MeasureProcessCPUTime();
BENCHMARK(FillUncached)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareDownloads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Reflow)->Unit(benchmark::kMicrosecond)->RangeMultiplier(4)->Range(125, 2000);

} // namespace

BENCHMARK_MAIN();

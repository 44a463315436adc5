// Building a document of 200 pages with 20 page items each (text frames,
// placed images and shapes) through the model's commands, saving it and
// opening it again. Counters give the time per page item.
#include "BenchDocument.h"
#include "host/Host.h"
#include "host/model/DocumentBuilder.h"
#include "host/model/DocumentFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace host::model;

namespace {

// Each build holds kPages times bench::kItemsPerPage page items, so 200 × 20 = 4,000 items; every
// per-item counter below divides by this.
constexpr int kPages = 200;

std::filesystem::path Folder() {
    // The static is set once, on the first call, so the folder is created only once and every
    // later call returns the same path.
    static std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "layonix-bench-model";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

IDocument* Build() {
    return bench::BuildDocument(kPages, Folder());
}

// Every benchmark calls this before building and again at its end, so each starts from the same
// state and leaves none for the next.
void Reset() {
    host::Host::Get().Reset();
    Application::Get().Reset();
}

void BM_BuildDocument(benchmark::State& state) {
    for (auto _ : state) {
        Reset();
        benchmark::DoNotOptimize(Build());
    }
    // kIsRate divides the count by the elapsed time and kInvert turns that into time per item: a
    // 40 ms iteration over 4,000 items gives 10 µs.
    state.counters["us_per_item"] =
        benchmark::Counter(static_cast<double>(kPages * bench::kItemsPerPage) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Reset();
}

void BM_SaveDocument(benchmark::State& state) {
    Reset();
    // The document is built once, outside the loop, so only saving is timed; each iteration writes
    // over the same bench.lnx.
    IDocument* doc = Build();
    IDFile file(Folder() / "bench.lnx");
    for (auto _ : state)
        benchmark::DoNotOptimize(Application::Get().SaveDocumentAs(doc, file));
    state.counters["us_per_item"] =
        benchmark::Counter(static_cast<double>(kPages * bench::kItemsPerPage) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["objects"] = doc->GetDataBase()->ObjectCount();
    Reset();
}

void BM_OpenDocument(benchmark::State& state) {
    Reset();
    IDocument* doc = Build();
    IDFile file(Folder() / "bench.lnx");
    // The file is written and the built document closed before the loop, so each timed call opens
    // it from the file.
    Application::Get().SaveDocumentAs(doc, file);
    Application::Get().CloseDocument(doc);
    for (auto _ : state) {
        IDocument* opened = Application::Get().OpenDocument(file);
        benchmark::DoNotOptimize(opened);
        // Closing is untimed but still done, so documents do not pile up from one iteration to the
        // next.
        state.PauseTiming();
        Application::Get().CloseDocument(opened);
        state.ResumeTiming();
    }
    state.counters["us_per_item"] =
        benchmark::Counter(static_cast<double>(kPages * bench::kItemsPerPage) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Reset();
}

} // namespace

BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

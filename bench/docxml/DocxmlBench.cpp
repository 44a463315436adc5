// The document XML writer on the model benchmark's document (200 pages of 20
// page items, a quarter of them text frames with stories): every item's
// attribute list and every story's markup, beside two yardsticks in the same
// program: the model's own save of the document to text, and pugixml
// serialising the writer's output (parsed beforehand). Counters give the
// time per page item.
#include "BenchDocument.h"
#include "WPGeneralFunctions.h"
#include "WPPagesPrinter.h"

#include "host/Host.h"
#include "host/model/Document.h"
#include "host/model/DocumentBuilder.h"
#include "host/model/DocumentFile.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <filesystem>
#include <sstream>

using namespace host::model;

namespace {

constexpr int kPages = 200;
constexpr double kItems = kPages * bench::kItemsPerPage;

struct Fixture {
    IDocument* doc = nullptr;
    std::vector<std::pair<UID, UID>> items; // page, item
};

Fixture Build() {
    host::Host::Get().Reset();
    Application::Get().Reset();
    auto dir = std::filesystem::temp_directory_path() / "layonix-bench-docxml";
    std::filesystem::create_directories(dir);
    host::Host::Get().GetSettings().dataDir = dir;
    if (!host::Host::Get().SessionRunning())
        host::Host::Get().StartSession(); // the millimetre unit lives in the session
    Fixture f;
    f.doc = bench::BuildDocument(kPages, dir, &f.items);
    return f;
}

// Everything the writer makes of the document, as the object model asks for
// it, one item at a time; keep: gather the text too.
size_t WriteAll(const Fixture& f, std::u16string* keep = nullptr) {
    Database& db = *f.doc->GetDataBase();
    UIDRef document(&db, db.RootUID());
    size_t written = 0;
    auto add = [&](const WideString& w) {
        written += w.Raw().size();
        if (keep)
            *keep += w.Raw();
    };
    for (const auto& [page, uid] : f.items) {
        UIDRef item(&db, uid);
        PMString kind = WPPagesPrinter::GetFrameType(item);
        WPPagesPrinter::AttributeList list;
        if (kind == PMString("TextFrame")) {
            list = WPPagesPrinter::attList_TextFrame(page, item);
            WideString story;
            WPPagesPrinter(document, 1).CollectContent(item, &story);
            add(story);
        } else if (kind == PMString("ImageFrame")) {
            list = WPPagesPrinter::attList_ImageFrame(page, item);
            add(WPGeneralFunctions::WriteAttributeListXml(list));
            list = WPPagesPrinter::attList_Image(page, item);
        } else if (kind == PMString("Ellipse")) {
            list = WPPagesPrinter::attList_Elipse(page, item);
        } else {
            list = WPPagesPrinter::attList_Rectangle(page, item);
        }
        add(WPGeneralFunctions::WriteAttributeListXml(list));
    }
    return written;
}

void PerItem(benchmark::State& state) {
    state.counters["us_per_item"] =
        benchmark::Counter(kItems * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WriterAllItems(benchmark::State& state) {
    Fixture f = Build();
    size_t units = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(units = WriteAll(f));
    PerItem(state);
    state.counters["utf16_units"] = static_cast<double>(units);
}

void BM_ModelSave(benchmark::State& state) {
    Fixture f = Build();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteDatabaseText(*f.doc->GetDataBase()));
    PerItem(state);
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

void BM_PugixmlSerialise(benchmark::State& state) {
    Fixture f = Build();
    std::u16string text;
    WriteAll(f, &text);
    std::string wrapped = "<root>" + PMString(text).GetUTF8String() + "</root>";
    pugi::xml_document doc;
    if (!doc.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default | pugi::parse_cdata))
        state.SkipWithError("the writer's output does not parse");
    for (auto _ : state) {
        StringWriter w;
        doc.save(w, "", pugi::format_raw);
        benchmark::DoNotOptimize(w.text);
    }
    PerItem(state);
}

} // namespace

BENCHMARK(BM_WriterAllItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlSerialise)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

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
#include <type_traits>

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

// Walks the document as the object model asks for it, one item at a time:
// each attribute list to onList, each text frame's story markup to onStory;
// a null onList makes no lists.
template <class OnList, class OnStory>
void Walk(const Fixture& f, OnList&& onList, OnStory&& onStory) {
    Database& db = *f.doc->GetDataBase();
    UIDRef document(&db, db.RootUID());
    auto list = [&](auto&& make) {
        if constexpr (!std::is_null_pointer_v<std::decay_t<OnList>>)
            onList(make());
    };
    for (const auto& [page, uid] : f.items) {
        UIDRef item(&db, uid);
        PMString kind = WPPagesPrinter::GetFrameType(item);
        if (kind == PMString("TextFrame")) {
            list([&] { return WPPagesPrinter::attList_TextFrame(page, item); });
            onStory(document, item);
        } else if (kind == PMString("ImageFrame")) {
            list([&] { return WPPagesPrinter::attList_ImageFrame(page, item); });
            list([&] { return WPPagesPrinter::attList_Image(page, item); });
        } else if (kind == PMString("Ellipse")) {
            list([&] { return WPPagesPrinter::attList_Elipse(page, item); });
        } else {
            list([&] { return WPPagesPrinter::attList_Rectangle(page, item); });
        }
    }
}

// Everything the writer makes of the document; keep: gather the text too.
size_t WriteAll(const Fixture& f, std::u16string* keep = nullptr) {
    size_t written = 0;
    auto add = [&](const WideString& w) {
        written += w.Raw().size();
        if (keep)
            *keep += w.Raw();
    };
    Walk(
        f,
        [&](const WPPagesPrinter::AttributeList& list) {
            add(WPGeneralFunctions::WriteAttributeListXml(list));
        },
        [&](const UIDRef& document, const UIDRef& item) {
            WideString story;
            WPPagesPrinter(document, 1).CollectContent(item, &story);
            add(story);
        });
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

// Where the writer's time goes: the lists alone, their attribute XML alone
// (from lists made beforehand), the stories alone.
void BM_WriterListsOnly(benchmark::State& state) {
    Fixture f = Build();
    for (auto _ : state)
        Walk(
            f, [](WPPagesPrinter::AttributeList list) { benchmark::DoNotOptimize(list); },
            [](const UIDRef&, const UIDRef&) {});
    PerItem(state);
}

void BM_WriterXmlOnly(benchmark::State& state) {
    Fixture f = Build();
    std::vector<WPPagesPrinter::AttributeList> lists;
    Walk(
        f, [&](WPPagesPrinter::AttributeList list) { lists.push_back(std::move(list)); },
        [](const UIDRef&, const UIDRef&) {});
    for (auto _ : state)
        for (const auto& list : lists)
            benchmark::DoNotOptimize(WPGeneralFunctions::WriteAttributeListXml(list));
    PerItem(state);
}

void BM_WriterStoriesOnly(benchmark::State& state) {
    Fixture f = Build();
    for (auto _ : state)
        Walk(f, nullptr, [](const UIDRef& document, const UIDRef& item) {
            WideString story;
            WPPagesPrinter(document, 1).CollectContent(item, &story);
            benchmark::DoNotOptimize(story);
        });
    PerItem(state);
}

BENCHMARK(BM_WriterAllItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlSerialise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterListsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterXmlOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterStoriesOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

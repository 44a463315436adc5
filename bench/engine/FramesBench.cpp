// Text and image frames: 100 pages, each with four text frames of one flow
// (short stories, "FlowOrder" shuffled over the whole document) and four
// image frames, built by DoPages from imported XML and, in the same run, by
// the model's commands directly (new text frame, inserted text, placed file,
// then the frames linked in flow order). The ratio of the two is the
// builder's cost of reading XML and running its recipes.
//
// Threading alone: a flow of 200 and of 2,000 frames recorded and threaded
// by ConnectAllTextFrames; the time per frame at 2,000 against 200 shows
// whether threading grows faster than the flow.
#include "TPagesBuilder.h"

#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/model/XMLStructure.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>

using namespace host::model;

namespace {

constexpr int kTextFrames = 4, kImageFrames = 4, kPages = 100;
constexpr const char* kFolder = "/tmp/layonix-bench-frames";

std::string Photo(int i) {
    return std::string(kFolder) + "/photo-" + std::to_string(i) + ".png";
}

struct Session {
    Session() {
        std::filesystem::create_directories(kFolder);
        host::Host::Get().GetSettings().dataDir = kFolder;
        host::Host::Get().StartSession();
        const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                     'I',  'H', 'D', 'R', 0,    0,    0,    90,   0, 0, 0, 60};
        // One image file for each image frame, as pages of a catalogue have.
        for (int i = 0; i < kPages * kImageFrames; ++i)
            if (FILE* f = std::fopen(Photo(i).c_str(), "wb")) {
                std::fwrite(png, 1, sizeof png, f);
                std::fclose(f);
            }
    }
};

// The flow orders 1 .. n in a fixed shuffled order.
std::vector<int> Shuffled(int n) {
    std::vector<int> orders(static_cast<size_t>(n));
    std::iota(orders.begin(), orders.end(), 1);
    std::shuffle(orders.begin(), orders.end(), std::mt19937(7));
    return orders;
}

std::string Story(int i) {
    return "Story text of frame " + std::to_string(i);
}

std::string FramesXML(int pages) {
    std::vector<int> orders = Shuffled(pages * kTextFrames);
    std::string xml = "<Pages>";
    for (int p = 0; p < pages; ++p) {
        xml += "<Page Number=\"" + std::to_string(p + 1) + "\">";
        for (int i = 0; i < kTextFrames; ++i) {
            int n = p * kTextFrames + i;
            xml += "<TextFrame Z-Index=\"" + std::to_string(i) + "\" X=\"" +
                   std::to_string(30 + i * 40) + "\" Y=\"40\" Width=\"35\" Height=\"20\" " +
                   "FlowName=\"Flow\" FlowOrder=\"" + std::to_string(orders[size_t(n)]) +
                   "\"><ParagraphStyle>" + Story(n) + "</ParagraphStyle></TextFrame>";
        }
        for (int i = 0; i < kImageFrames; ++i)
            xml += "<ImageFrame Z-Index=\"" + std::to_string(kTextFrames + i) + "\" X=\"" +
                   std::to_string(30 + i * 40) +
                   "\" Y=\"120\" Width=\"35\" Height=\"30\" "
                   "Scaling=\"AsIs\"><Image LowResSrc=\"photo-" +
                   std::to_string(p * kImageFrames + i) + ".png\"/></ImageFrame>";
        xml += "</Page>";
    }
    return xml + "</Pages>";
}

void FramesFromXML(benchmark::State& state) {
    static Session session;
    int pages = static_cast<int>(state.range(0));
    std::string xml = FramesXML(pages);
    for (auto _ : state) {
        state.PauseTiming();
        IDocument* doc = Application::Get().NewDocument();
        Database& db = *doc->GetDataBase();
        ImportXMLText(db, xml);
        XMLReference root(&db, db.Find(XMLRootElement(db))->children.back());
        state.ResumeTiming();
        TPagesBuilder(1, 0, PMString(kFolder)).DoPages(doc->GetRef(), root);
        state.PauseTiming();
        Application::Get().CloseDocument(doc);
        state.ResumeTiming();
    }
    state.counters["us/page"] = benchmark::Counter(
        double(pages) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// The same frames through the model's commands: a page, four text frames
// with their text, four placed images; then the text frames linked in flow
// order, as threading does.
void FramesDirect(benchmark::State& state) {
    static Session session;
    int pages = static_cast<int>(state.range(0));
    constexpr double mm = 72.0 / 25.4;
    std::vector<int> orders = Shuffled(pages * kTextFrames);
    for (auto _ : state) {
        state.PauseTiming();
        IDocument* doc = Application::Get().NewDocument();
        Database& db = *doc->GetDataBase();
        state.ResumeTiming();
        std::vector<std::pair<int, UID>> flow;
        UID layer = kInvalidUID;
        for (int p = 0; p < pages; ++p) {
            UID page = p == 0 ? Pages(db).front() : cmd::NewPage(db);
            UID spread = SpreadOf(db, page);
            layer = SpreadLayerFor(db, spread, Layers(db).back());
            PMPoint origin = BoundsInSpread(db, page).LeftTop();
            for (int i = 0; i < kTextFrames; ++i) {
                int n = p * kTextFrames + i;
                double x = origin.X() + (30 + i * 40 - 17.5) * mm, y = origin.Y() + 30 * mm;
                UID frame = cmd::NewTextFrame(db, layer, PMRect(x, y, x + 35 * mm, y + 20 * mm));
                cmd::InsertText(db, StoryOf(db, TextColumnsOf(db, frame)), 0,
                                PMString(Story(n).c_str()));
                flow.emplace_back(orders[size_t(n)], frame);
            }
            for (int i = 0; i < kImageFrames; ++i) {
                double x = origin.X() + (30 + i * 40 - 17.5) * mm, y = origin.Y() + 105 * mm;
                cmd::PlaceFile(db, layer, PMRect(x, y, x + 35 * mm, y + 30 * mm),
                               IDFile(Photo(p * kImageFrames + i)));
            }
        }
        std::sort(flow.begin(), flow.end());
        for (size_t i = 0; i + 1 < flow.size(); ++i)
            cmd::LinkFrames(db, TextColumnsOf(db, flow[i].second),
                            TextColumnsOf(db, flow[i + 1].second));
        state.PauseTiming();
        Application::Get().CloseDocument(doc);
        state.ResumeTiming();
    }
    state.counters["us/page"] = benchmark::Counter(
        double(pages) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// Threading one flow of n frames (ten to a page, shuffled orders).
void Threading(benchmark::State& state) {
    static Session session;
    int frames = static_cast<int>(state.range(0));
    std::vector<int> orders = Shuffled(frames);
    for (auto _ : state) {
        state.PauseTiming();
        IDocument* doc = Application::Get().NewDocument();
        Database& db = *doc->GetDataBase();
        TPagesBuilder builder(0, 0, PMString());
        UID layer = kInvalidUID;
        for (int n = 0; n < frames; ++n) {
            if (n % 10 == 0) {
                UID page = n == 0 ? Pages(db).front() : cmd::NewPage(db);
                layer = SpreadLayerFor(db, SpreadOf(db, page), Layers(db).back());
            }
            double x = 10 + (n % 10) * 50;
            UID frame = cmd::NewTextFrame(db, layer, PMRect(x, 10, x + 45, 40));
            cmd::InsertText(db, StoryOf(db, TextColumnsOf(db, frame)), 0,
                            PMString(Story(n).c_str()));
            builder.UpdateLinkedTextFramesVectors(WideString("Flow"),
                                                  WideString(std::to_string(orders[size_t(n)])),
                                                  UIDRef(&db, frame));
        }
        state.ResumeTiming();
        builder.ConnectAllTextFrames();
        state.PauseTiming();
        Application::Get().CloseDocument(doc);
        state.ResumeTiming();
    }
    state.counters["us/frame"] = benchmark::Counter(
        double(frames) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

} // namespace

BENCHMARK(FramesFromXML)->Arg(kPages)->Unit(benchmark::kMillisecond);
BENCHMARK(FramesDirect)->Arg(kPages)->Unit(benchmark::kMillisecond);
BENCHMARK(Threading)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

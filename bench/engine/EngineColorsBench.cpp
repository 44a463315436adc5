// Colours in both directions, each against a yardstick in the same program:
// - GetColorUID on n distinct colour texts (a third swatch names, a third
//   CMYK values, a third RGB values) against the model's own commands making
//   the same colours;
// - PrintColors of n swatches against appending its finished text to a
//   string.
// The "per_colour" counter is the time for one colour; compare it at 1,000
// and 10,000 colours.
#include "TFunctions.h"
#include "WPColorPrinter.h"

#include "host/Host.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace host::model;

namespace {

std::unique_ptr<Database> NewDocument() {
    host::Host::Get().CommandLog().clear();
    auto db = std::make_unique<Database>(Kind::kDocument, PMString("Bench"));
    cmd::SetUpDocument(*db, {});
    return db;
}

std::vector<std::string> ColorTexts(int n) {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(n));
    char buf[64];
    for (int i = 0; i < n; ++i) {
        switch (i % 3) {
        case 0:
            std::snprintf(buf, sizeof buf, "Swatch %d", i);
            break;
        case 1:
            std::snprintf(buf, sizeof buf, "c=%d;m=%d;y=%d;k=%d;", i % 101, (i / 7) % 101,
                          (i / 13) % 101, (i / 17) % 101);
            break;
        default:
            std::snprintf(buf, sizeof buf, "#%02X%02X%02X", i % 256, (i / 256) % 256,
                          (i * 7) % 256);
            break;
        }
        out.push_back(buf);
    }
    return out;
}

void PerColour(benchmark::State& state, int n) {
    state.counters["per_colour"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_GetColorUID(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::vector<WideString> texts;
    for (const std::string& t : ColorTexts(n))
        texts.emplace_back(t);
    for (auto _ : state) {
        state.PauseTiming();
        auto db = NewDocument();
        UIDRef doc(db.get(), db->RootUID());
        state.ResumeTiming();
        TFunctions f;
        for (const WideString& t : texts)
            benchmark::DoNotOptimize(f.GetColorUID(doc, t));
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    PerColour(state, n);
}

// The yardstick: the same colours made straight through the model's commands.
void BM_ModelCommands(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::vector<PMString> names;
    for (int i = 0; i < n; i += 3)
        names.emplace_back("Swatch " + std::to_string(i));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = NewDocument();
        state.ResumeTiming();
        size_t name = 0;
        for (int i = 0; i < n; ++i) {
            double v = (i % 101) / 100.0;
            if (i % 3 == 0)
                benchmark::DoNotOptimize(
                    cmd::NewSwatch(*db, names[name++], ColorSpace::kCMYK, {0.5, 0.5, 0.5, 0.5}));
            else if (i % 3 == 1)
                benchmark::DoNotOptimize(
                    cmd::NewColor(*db, PMString(), ColorSpace::kCMYK, {v, v, v, v}));
            else
                benchmark::DoNotOptimize(
                    cmd::NewColor(*db, PMString(), ColorSpace::kRGB, {v, v, v}));
        }
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    PerColour(state, n);
}

// A document with n listed swatches, half CMYK and half RGB.
std::unique_ptr<Database> Swatched(int n) {
    auto db = NewDocument();
    for (int i = 0; i < n; ++i) {
        double v = (i % 101) / 100.0;
        PMString name("Swatch & Co " + std::to_string(i));
        if (i % 2)
            cmd::NewSwatch(*db, name, ColorSpace::kCMYK, {v, 1 - v, v / 2, 0.25});
        else
            cmd::NewSwatch(*db, name, ColorSpace::kRGB, {v, 1 - v, v / 2});
    }
    return db;
}

void BM_PrintColors(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    auto db = Swatched(n);
    UIDRef doc(db.get(), db->RootUID());
    for (auto _ : state) {
        WideString text = WPColorPrinter(doc).PrintColors();
        benchmark::DoNotOptimize(text);
    }
    PerColour(state, n);
}

// The yardstick: the finished text appended to a new string, one swatch's
// piece at a time, the least any printer of the same text must do. The
// pieces are cut from PrintColors' own text beforehand.
void BM_AppendFinishedText(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    auto db = Swatched(n);
    const std::u16string text = WPColorPrinter(UIDRef(db.get(), db->RootUID())).PrintColors().Raw();
    std::vector<std::u16string> pieces;
    for (size_t at = 0; at < text.size();) {
        size_t next = text.find(u"<Swatch", at + 1);
        if (next == std::u16string::npos)
            next = text.size();
        pieces.push_back(text.substr(at, next - at));
        at = next;
    }
    for (auto _ : state) {
        // Room for the whole text at once, as PrintColors makes room.
        WideString out;
        out.Raw().reserve(text.size());
        for (const std::u16string& piece : pieces)
            out.Raw() += piece;
        benchmark::DoNotOptimize(out);
    }
    PerColour(state, n);
}

} // namespace

BENCHMARK(BM_GetColorUID)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelCommands)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintColors)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendFinishedText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

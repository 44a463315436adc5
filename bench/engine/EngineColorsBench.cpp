// Colours in both directions, each against a yardstick in the same program:
// - GetColorUID on n distinct colour texts (a third swatch names, a third
//   CMYK values, a third RGB values) against the model's own commands making
//   the same colours;
// - PrintColors of n swatches against pugixml building and serialising the
//   same "Colors" tree.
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

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

// The yardstick: pugixml building the same tree from the same swatches and
// writing it out (raw, no indentation, as the writer does).
void BM_PugixmlColors(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    auto db = Swatched(n);
    static const char* const kCMYK[] = {"Cyan", "Magenta", "Yellow", "Key"};
    static const char* const kRGB[] = {"Red", "Green", "Blue"};
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_node colors = doc.append_child("Colors");
        for (UID uid : Swatches(*db)) {
            const Object* s = db->Find(uid);
            auto space = static_cast<ColorSpace>(s->attrs.GetOr<int32>(prop::kColorSpace, 0));
            if (space != ColorSpace::kCMYK && space != ColorSpace::kRGB)
                continue;
            const RealList& c = *s->attrs.Get<RealList>(prop::kColorComponents);
            pugi::xml_node sw = colors.append_child("Swatch");
            sw.append_attribute("Name") = s->name.GetUTF8String().c_str();
            bool cmyk = space == ColorSpace::kCMYK;
            sw.append_child("Mode").text() = cmyk ? "CMYK" : "RGB";
            for (size_t i = 0; i < (cmyk ? 4u : 3u); ++i)
                sw.append_child(cmyk ? kCMYK[i] : kRGB[i]).text() =
                    static_cast<int>(c[i] * (cmyk ? 100 : 255) + 0.5);
        }
        StringWriter w;
        doc.save(w, "", pugi::format_raw | pugi::format_no_declaration);
        benchmark::DoNotOptimize(w.out);
    }
    PerColour(state, n);
}

} // namespace

BENCHMARK(BM_GetColorUID)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelCommands)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintColors)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlColors)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// The page builder against the model's own commands: pages of 20 shapes
// (fills, strokes, rotation, labels) built by DoPages from imported XML, and
// the same pages and shapes made through the model's commands directly. The
// ratio of the two is the builder's cost of reading XML and running its
// recipe; the time per page at 1,000 pages against 50 shows whether finding
// pages by "Number" grows with the document.
#include "ShapeAttributes.h"
#include "TPagesBuilder.h"

#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/model/XMLStructure.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace host::model;

namespace {

constexpr int kShapesPerPage = 20;

struct Session {
    Session() {
        host::Host::Get().GetSettings().dataDir = "/tmp/layonix-bench-pages";
        host::Host::Get().StartSession();
    }
};

const char* Fill(int i) {
    static const char* const fills[] = {"Cyan", "Magenta", "Yellow", "Black"};
    return fills[i % 4];
}

std::string PagesXML(int pages) {
    std::string xml = "<Pages>";
    for (int p = 1; p <= pages; ++p) {
        xml += "<Page Number=\"" + std::to_string(p) + "\">";
        for (int i = 0; i < kShapesPerPage; ++i)
            xml += std::string(i % 2 ? "<Ellipse" : "<Rectangle") + " Z-Index=\"" +
                   std::to_string(i) + "\" Name=\"s" + std::to_string(i) + "\" X=\"" +
                   std::to_string(10 + i * 9) + "\" Y=\"50\" Width=\"8\" Height=\"20\" " +
                   "LayerName=\"Art\" Background=\"" + Fill(i) +
                   "\" Stroke=\"Black\" StrokeThickness=\"0.5\" Rotation=\"" +
                   std::to_string(i * 4) + "\"/>";
        xml += "</Page>";
    }
    return xml + "</Pages>";
}

void FromXML(benchmark::State& state) {
    static Session session;
    int pages = static_cast<int>(state.range(0));
    std::string xml = PagesXML(pages);
    for (auto _ : state) {
        state.PauseTiming();
        IDocument* doc = Application::Get().NewDocument();
        Database& db = *doc->GetDataBase();
        ImportXMLText(db, xml);
        XMLReference root(&db, db.Find(XMLRootElement(db))->children.back());
        state.ResumeTiming();
        TPagesBuilder(1, 0, PMString()).DoPages(doc->GetRef(), root);
        state.PauseTiming();
        Application::Get().CloseDocument(doc);
        state.ResumeTiming();
    }
    state.counters["us/item"] = benchmark::Counter(
        double(pages) * kShapesPerPage * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// The same pages and shapes through the model's commands, as a well-written
// peer makes them: page, shape, rotation, the shape's graphic attributes
// (fill, stroke colour and weight, line ends) applied as one list, and the
// name label.
void Direct(benchmark::State& state) {
    static Session session;
    int pages = static_cast<int>(state.range(0));
    constexpr double mm = 72.0 / 25.4;
    for (auto _ : state) {
        state.PauseTiming();
        IDocument* doc = Application::Get().NewDocument();
        Database& db = *doc->GetDataBase();
        state.ResumeTiming();
        UID art = cmd::NewLayer(db, "Art", true, false);
        for (int p = 0; p < pages; ++p) {
            UID page = p == 0 ? Pages(db).front() : cmd::NewPage(db);
            UID spread = db.Find(page)->parent;
            UID layer = SpreadLayerFor(db, spread, art);
            PMPoint origin = BoundsInSpread(db, page).LeftTop();
            for (int i = 0; i < kShapesPerPage; ++i) {
                double x = (10 + i * 9) * mm, y = 50 * mm;
                PMRect r(origin.X() + x - 4 * mm, origin.Y() + y - 10 * mm, origin.X() + x + 4 * mm,
                         origin.Y() + y + 10 * mm);
                UID item = cmd::NewSpline(db, layer,
                                          i % 2 ? ShapeKind::kEllipse : ShapeKind::kRectangle, r);
                UIDList one(&db);
                one.Append(item);
                PMPoint c = BoundsInPasteboard(db, item).GetCenter();
                cmd::TransformItems(one, Transform::kPasteboardCoordinates, c,
                                    Transform::kPasteboardCoordinates, PMMatrix().Rotate(i * 4));
                AttributeList attrs = bench::ShapeAttributes(FindSwatch(db, Fill(i)));
                attrs.Set(prop::kStrokeWeight, 0.5);
                attrs.Set(prop::kStrokeColor, FindSwatch(db, "Black"));
                cmd::ApplyGraphicAttributes(one, attrs);
                cmd::SetLabel(one, "Name", PMString("s" + std::to_string(i)));
            }
        }
        state.PauseTiming();
        Application::Get().CloseDocument(doc);
        state.ResumeTiming();
    }
    state.counters["us/item"] = benchmark::Counter(
        double(pages) * kShapesPerPage * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

} // namespace

BENCHMARK(FromXML)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(Direct)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

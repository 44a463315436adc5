// Opening a document of 200 pages of 20 linked items, with the plug-in's
// responder clearing the links and attaching 4,000 page-item observers,
// against the host's bare read of the same file; building and sending the
// attribute batch of 200 linked frames against the bare SetItemsByXml of the
// same bytes on the loopback server; rebuilding the document links model of
// 2,000 linked items.
#include "BenchDocument.h"
#include "LoopbackServer.h"
#include "MTItemsXml.h"
#include "MTObject.h"
#include "RVDataModel.h"
#include "TConnection.h"
#include "TCorvantis.h"
#include "TestHost.h"
#include "host/model/DocumentFile.h"
#include "host/ui/UIHost.h"
#include "host/ui/Widget.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace host::model;

namespace {

struct World {
    TestHost host;
    LoopbackServer server;
    TempDir dir;
    fs::path linkedFile = dir.Path() / "linked.indd";
    IDocument* frames = nullptr; // 10 pages of 20 text frames, linked
    IDocument* links = nullptr;  // 100 pages of 20 items showing fields
    std::vector<UIDRef> frameRefs;

    World() {
        Application::Get().Reset();
        // 200 pages, every item linked and bound to a field.
        {
            std::vector<std::pair<UID, UID>> items;
            IDocument* doc = bench::BuildDocument(200, dir.Path(), &items);
            DocumentBuilder b(doc);
            for (auto& [page, item] : items) {
                b.Label(item, "CorvantisFieldname", "Price");
                b.Label(item, "ItemReferenceID", "{00000000-0000-0000-0000-000000000001}");
            }
            Application::Get().SaveDocumentAs(doc, IDFile(linkedFile));
            Application::Get().CloseDocument(doc);
        }
        // The frames whose attributes are sent.
        {
            DocumentBuilder b({.pages = 10});
            for (int p = 0; p < 10; ++p)
                for (int i = 0; i < 20; ++i) {
                    double x = 20 + (i % 4) * 140, y = 20 + (i / 4) * 150;
                    UID f = b.TextFrame(p, PMRect(x, y, x + 120, y + 120), "Text & more");
                    frameRefs.push_back(b.Ref(f));
                }
            frames = b.Doc();
        }
        // The document the links model is built from.
        {
            std::vector<std::pair<UID, UID>> items;
            links = bench::BuildDocument(100, dir.Path(), &items);
            DocumentBuilder b(links);
            int n = 0;
            for (auto& [page, item] : items) {
                b.Label(item, "CorvantisFieldname", "Price");
                b.Label(item, "ItemReferenceID",
                        PMString("{REF-" + std::to_string(n++ % 50) + "}"));
            }
        }
        host.SetLoopbackSession(server.HttpURL());
        TCorvantis::GetInstance(TConnection::FromSession())->LogIn(PMString("secret"));
    }
};

World& TheWorld() {
    static World* w = new World();
    return *w;
}

// The observers that rebuild the document links panel when another document
// comes to the front: on the main tree and on the links tree.
std::vector<IObserver*> PanelObservers() {
    std::vector<IObserver*> out;
    for (auto [panelID, treeID] : {std::pair{0x149929u, 0x14992Au}, {0x149700u, 0x149709u}}) {
        host::ui::Widget* panel = host::ui::FindPanel(panelID);
        host::ui::Widget* tree = panel ? panel->Find(treeID) : nullptr;
        if (auto* o = tree ? static_cast<IObserver*>(tree->PlugInFace(0x614)) : nullptr)
            out.push_back(o);
    }
    return out;
}

void Open(benchmark::State& state, bool panel) {
    World& w = TheWorld();
    const std::vector<IObserver*> observers = PanelObservers();
    if (!panel)
        for (IObserver* o : observers)
            o->AutoDetach();
    for (auto _ : state) {
        IDocument* doc = Application::Get().OpenDocument(IDFile(w.linkedFile));
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();
        if (Application::Get().CloseDocument(doc) != kSuccess)
            state.SkipWithError("the document did not close");
        host::RunIdleTasks();
        state.ResumeTiming();
    }
    state.counters["observers"] = 4000;
    if (!panel)
        for (IObserver* o : observers)
            o->AutoAttach();
}

// The responder empties 4,000 links and attaches 4,000 page-item observers.
void BM_OpenWithTracking(benchmark::State& state) {
    Open(state, false);
}

// The same with the document links panel rebuilt for the new front document.
void BM_OpenWithTrackingAndPanel(benchmark::State& state) {
    Open(state, true);
}

void BM_BareRead(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        std::unique_ptr<Database> db = ReadDatabaseFile(w.linkedFile);
        benchmark::DoNotOptimize(db.get());
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The two opens taken in turn, so that a busy machine slows both alike; the
// counter is the tracked open's time over the bare read's.
void BM_OpenAgainstBareRead(benchmark::State& state) {
    World& w = TheWorld();
    const std::vector<IObserver*> observers = PanelObservers();
    for (IObserver* o : observers)
        o->AutoDetach();
    double tracked = 0, bare = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::unique_ptr<Database> db = ReadDatabaseFile(w.linkedFile);
        bare += Seconds(start);
        db.reset();
        start = std::chrono::steady_clock::now();
        IDocument* doc = Application::Get().OpenDocument(IDFile(w.linkedFile));
        tracked += Seconds(start);
        Application::Get().CloseDocument(doc);
        host::RunIdleTasks();
    }
    state.counters["ratio"] = bare > 0 ? tracked / bare : 0;
    for (IObserver* o : observers)
        o->AutoAttach();
}

PMString Batch(const World& w) {
    const MTObject object;
    MTItemsXml batch;
    for (const UIDRef& f : w.frameRefs)
        batch.Add("{A1B2C3D4-0000-4000-8000-000000000017}", object.GetTextFrameAttributesXml(f));
    return batch.GetXml();
}

void BM_BuildAndSendBatch(benchmark::State& state) {
    World& w = TheWorld();
    TCorvantis* facade = TCorvantis::GetInstance(TConnection::FromSession());
    for (auto _ : state)
        benchmark::DoNotOptimize(facade->SetItemsByXML(Batch(w)));
    state.counters["bytes"] = Batch(w).ByteCount();
}

void BM_BareSendBatch(benchmark::State& state) {
    World& w = TheWorld();
    TCorvantis* facade = TCorvantis::GetInstance(TConnection::FromSession());
    const PMString bytes = Batch(w);
    for (auto _ : state)
        benchmark::DoNotOptimize(facade->SetItemsByXML(bytes));
}

// Building and sending the batch, and sending its bytes bare, in turn.
void BM_BatchAgainstBareSend(benchmark::State& state) {
    World& w = TheWorld();
    TCorvantis* facade = TCorvantis::GetInstance(TConnection::FromSession());
    const PMString bytes = Batch(w);
    double built = 0, bare = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(facade->SetItemsByXML(bytes));
        bare += Seconds(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(facade->SetItemsByXML(Batch(w)));
        built += Seconds(start);
    }
    state.counters["ratio"] = bare > 0 ? built / bare : 0;
}

void BM_LinksModelRebuild2000(benchmark::State& state) {
    World& w = TheWorld();
    RVDataModel model(nullptr);
    for (auto _ : state) {
        model.Rebuild(w.links);
        benchmark::DoNotOptimize(model.GetRootItemID());
    }
    state.counters["nodes"] = 2000;
}

} // namespace

BENCHMARK(BM_OpenWithTracking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithTrackingAndPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndSendBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSendBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAgainstBareRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchAgainstBareSend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinksModelRebuild2000)->Unit(benchmark::kMillisecond);

// The documents and the log-in come first, outside every measurement.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TheWorld();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

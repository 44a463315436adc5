// Side by side in one run, with the server's journal off: a thumbnail
// dragged from the image viewer (its image cached) and dropped onto an empty
// frame of a spread holding 2,000 items, against the bare
// TFunctions::ImportResourceToFrame and MTSetScriptTagCmd on the same frame.
// Compare the drop's time with the yardstick's; the hit test's share is the
// view helper's frame hit test at the same point, alone; the server requests
// per drop are counted once, with the journal on.
#include "IMTOptions.h"
#include "LayonixID.h"
#include "LoopbackServer.h"
#include "ProjectTVServer.h"
#include "TFunctions.h"
#include "TestHost.h"
#include "host/Command.h"
#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/ui/LayoutView.h"
#include "host/ui/ScriptedUser.h"
#include "host/ui/UIHost.h"
#include "host/ui/Widget.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using host::model::Application;
namespace cmd = host::model::cmd;
namespace model = host::model;

namespace {

constexpr int kItems = 2000;
const char* const kMedia = "{A1B2C3D4-0000-4000-8000-000000000301}";
constexpr WidgetID kThumbnailPanel = 0x7300, kThumbnail = 0x7301;

struct World {
    TestHost host;
    LoopbackServer& server = LoopbackServer::Shared();
    host::ui::ScriptedUser user;
    IDocument* doc = nullptr;
    model::Database* db = nullptr;
    UID layer = kInvalidUID;
    PMRect page;
    IDFile image;
    double requestsPerDrop = 0;

    World() {
        server.Reset();
        host.SetLoopbackSession(server.HttpURL());
        ProjectTVServer::Facade()->LogIn(PMString("secret"));
        // The image is in the image viewer's cache already.
        const auto cache = host.DataDir() / "cache" / "127.0.0.1" / "ImageViewer";
        std::filesystem::create_directories(cache);
        const std::string source =
            std::string(LAYONIX_SOURCE_DIR) + "/server/fixtures/files/images/chair.png";
        std::filesystem::copy_file(source, cache / (std::string(kMedia) + ".png"));
        image = IDFile((cache / (std::string(kMedia) + ".png")).string());

        host::Host::Get().Objects().DefineBoss(
            {0x7F0300,
             kInvalidClass,
             "kBenchThumbnailBoss",
             {{IID_IDRAGDROPSOURCE, kIVListBoxItemDragSourceImpl}}});
        const char* texts[] = {R"(<resources><panel id="0x7300" title="Thumbnails">
            <group id="0x7301" class="0x7F0300"/></panel></resources>)",
                               nullptr};
        host::ui::LoadViewResources(texts);
        host::ui::AddPanel(host::ui::BuildWidget(host::ui::FindPanelView(kThumbnailPanel)->root));
        user.OpenPanel(kThumbnailPanel);
        user.Find(kThumbnail)->fStringData = PMString(kMedia);

        doc = Application::Get().NewDocument();
        db = doc->GetDataBase();
        const UID first = model::Pages(*db).front();
        layer = model::SpreadLayerFor(*db, model::SpreadOf(*db, first),
                                      Application::Get().ActiveLayer(doc));
        page = model::BoundsInSpread(*db, first);
        // 2,000 small frames in a grid over the lower half of the page.
        for (int i = 0; i < kItems; ++i) {
            const double x = page.Left() + 10 + (i % 50) * 11, y = page.Top() + 400 + (i / 50) * 9;
            cmd::NewSpline(*db, layer, model::ShapeKind::kRectangle, PMRect(x, y, x + 10, y + 8),
                           model::FrameType::kEmptyGraphic);
        }
        // One drop with the journal on counts its requests; then it goes off.
        const UID frame = NewEmptyFrame();
        server.ClearRequests();
        Drop(50, 50);
        requestsPerDrop = static_cast<double>(server.Requests().size());
        Remove(frame);
        server.Post("_test/config", R"({"journal": false})");
    }
    ~World() { Application::Get().Reset(); }

    // A fresh empty frame, with what its making told the observers
    // delivered before the clock runs.
    UID NewEmptyFrame() {
        const UID frame = cmd::NewSpline(
            *db, layer, model::ShapeKind::kRectangle,
            PMRect(page.Left() + 10, page.Top() + 10, page.Left() + 110, page.Top() + 110),
            model::FrameType::kEmptyGraphic);
        host::RunIdleTasks();
        return frame;
    }
    void Remove(UID frame) {
        cmd::Delete(UIDList(UIDRef(db, frame)));
        host::RunIdleTasks();
    }
    void Drop(double x, double y) {
        user.Drag(kThumbnail);
        user.Drop(host::ui::kLayoutWidgetID, PMString(), PMPoint(x, y));
    }
};

World& TheWorld() {
    static World w;
    return w;
}

void BM_ThumbnailDrop(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        const UID frame = w.NewEmptyFrame();
        state.ResumeTiming();
        w.Drop(50, 50);
        state.PauseTiming();
        w.Remove(frame);
        state.ResumeTiming();
    }
    state.counters["requests_per_drop"] = w.requestsPerDrop;
}

void BM_BareImportAndLabel(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        const UID frame = w.NewEmptyFrame();
        state.ResumeTiming();
        const UIDRef ref(w.db, frame);
        TFunctions().ImportResourceToFrame(ref, w.image);
        InterfacePtr<ICommand> label(CmdUtils::CreateCommand(kMTSetScriptTagCmdBoss));
        InterfacePtr<IMTOptions> pairs(label, IID_IMTOPTIONS);
        pairs->AddKeyValuePair("CorvantisMediaID", PMString(kMedia));
        label->SetItemList(UIDList(ref));
        CmdUtils::ProcessCommand(label);
        // The host delivers the lazy notifications when it goes idle, as it
        // does after the scripted user's drop.
        host::RunIdleTasks();
        state.PauseTiming();
        w.Remove(frame);
        state.ResumeTiming();
    }
}

// The hit test a drop makes, alone: its share of the drop.
void BM_HitTestOnly(benchmark::State& state) {
    World& w = TheWorld();
    const UID frame = w.NewEmptyFrame();
    InterfacePtr<IControlView> view(LayoutUtils::QueryFrontLayoutView());
    InterfacePtr<ILayoutControlViewHelper> helper(view, IID_ILAYOUTCONTROLVIEWHELPER);
    const PMPoint point = LayoutUtils::GlobalToPasteboard(view, PMPoint(50, 50));
    bool hit = true;
    for (auto _ : state) {
        const UIDRef found =
            helper->HitTestPageItem(point, IID_IFRAMEHITTESTFILTER, IID_IGEOMETRY, 2);
        hit &= found.GetUID() == frame;
        benchmark::DoNotOptimize(found);
    }
    if (!hit)
        state.SkipWithError("the hit test missed the frame");
    w.Remove(frame);
}

BENCHMARK(BM_ThumbnailDrop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareImportAndLabel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

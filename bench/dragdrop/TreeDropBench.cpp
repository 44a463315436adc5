// Side by side in one run, with the server's journal off: "Page 2" of the
// sample project dragged onto its pages folder in the main panel's tree,
// the server answering code 8 (nothing follows), against the same requests
// sent through bare facade calls. The server requests per drop are counted
// once, with the journal on.
#include "LoopbackServer.h"
#include "MTPanelLinks.h"
#include "ProjectTVServer.h"
#include "ProjectTreeIDs.h"
#include "TCorvantis.h"
#include "TestHost.h"
#include "host/ui/ScriptedUser.h"

#include <benchmark/benchmark.h>

namespace {

const char* const kPage2 = "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 2";
const char* const kPages = "Catalogue Book/Documents/Catalogue (EN)/Pages";
const char* const kPage2ID = "{A1B2C3D4-0000-4000-8000-000000000016}";
const char* const kPagesID = "{A1B2C3D4-0000-4000-8000-000000000014}";

struct World {
    TestHost host;
    LoopbackServer& server = LoopbackServer::Shared();
    host::ui::ScriptedUser user;
    double requestsPerDrop = 0;

    World() {
        server.Reset();
        host.SetLoopbackSession(server.HttpURL());
        ProjectTVServer::Facade()->LogIn(PMString("secret"));
        user.OpenPanel(kMTPanelWID);
        TestHost::Set("ProjectItemID", "{A1B2C3D4-0000-4000-8000-000000000010}");
        MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, PMString());
        // Every drop is answered 8.
        server.Fail(R"({"kind":"result","operation":"ProcessDragAndDropCommand","result":8,)"
                    R"("count":1000000000})");
        Drag();
        server.ClearRequests();
        Drop();
        requestsPerDrop = static_cast<double>(server.Requests().size());
        server.Post("_test/config", R"({"journal": false})");
    }
    void Drop() { user.Drop(kMTTreeWID, PMString(kPages)); }
    void Drag() { user.Drag(kMTTreeWID, PMString(kPage2)); }
};

World& TheWorld() {
    static World w;
    return w;
}

void BM_TreeDropCode8(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        w.Drag();
        state.ResumeTiming();
        w.Drop();
    }
    state.counters["requests_per_drop"] = w.requestsPerDrop;
}

void BM_BareFacadeCalls(benchmark::State& state) {
    World& w = TheWorld();
    (void)w;
    const PMString page2(kPage2ID), pages(kPagesID);
    for (auto _ : state) {
        TCorvantis* facade = ProjectTVServer::Facade();
        benchmark::DoNotOptimize(facade->CheckRequestedPrivelege(pages, "write"));
        benchmark::DoNotOptimize(facade->ProcessDragAndDropCommand(page2, pages));
    }
}

BENCHMARK(BM_TreeDropCode8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFacadeCalls)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

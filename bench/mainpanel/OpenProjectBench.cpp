// The workbox's open-project button on a project whose folder holds 8,000
// rectangles against the same on one of 2,000, on the loopback server with
// its journal off: the main tree is rebuilt, every item that is no page is
// expanded and the selected item is found, so the time should grow with the
// rows, not with their square.
#include "LoopbackServer.h"
#include "ProjectTVServer.h"
#include "ProjectTreeIDs.h"
#include "TestHost.h"
#include "WBMenuEvents.h"
#include "host/ui/ScriptedUser.h"
#include "host/ui/UIHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

constexpr WidgetID kOpenProject = 0x14977F;
const char* const kProjects = "{A1B2C3D4-0000-4000-8000-000000000001}";

std::string Id(int group, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{B3000000-0000-4000-8000-%04X%08X}", group, n);
    return buf;
}

std::string ProjectName(int rectangles) {
    return "Catalogue " + std::to_string(rectangles);
}

// A project with one folder of that many rectangles, in fixture form.
std::string Project(int rectangles) {
    const std::string project = Id(rectangles, 0x10000000), folder = Id(rectangles, 0x10000001);
    std::ostringstream json;
    json << R"([{"id":")" << project << R"(","parent":")" << kProjects
         << R"(","master":"P_Project","name":")" << ProjectName(rectangles) << R"("},)"
         << R"({"id":")" << folder << R"(","parent":")" << project
         << R"(","master":"Folder","name":"Shapes"})";
    for (int n = 0; n < rectangles; ++n)
        json << R"(,{"id":")" << Id(rectangles, n) << R"(","parent":")" << folder
             << R"(","master":"P_Rectangle","name":"Shape )" << n << R"("})";
    json << "]";
    return json.str();
}

struct World {
    TestHost host;
    LoopbackServer& server = LoopbackServer::Shared();
    host::ui::ScriptedUser user;

    World() {
        server.Reset();
        host.SetLoopbackSession(server.HttpURL());
        ProjectTVServer::Facade()->LogIn(PMString("secret"));
        for (int rectangles : {2000, 8000})
            server.Post("_test/items", Project(rectangles));
        server.Post("_test/config", R"({"journal": false})");
        user.OpenPanel(kMTPanelWID);
        user.OpenPanel(kWBPanelWID);
        WBMenuEvents::RefreshProjectContext(PMString());
    }
};

World& TheWorld() {
    static World* w = new World();
    return *w;
}

// The project selected in the workbox, opened in the main panel again and
// again; the rows each opening replaced are freed, as the host does between
// two user actions.
void OpenProject(benchmark::State& state) {
    World& w = TheWorld();
    const int rectangles = static_cast<int>(state.range(0));
    if (!w.user.SelectRow(kWBTreeWID, PMString(ProjectName(rectangles)))) {
        state.SkipWithError(w.user.Error().c_str());
        return;
    }
    // Opened once untimed, so that every timed opening replaces a tree of
    // its own size rather than the other project's.
    w.user.Press(kOpenProject);
    host::ui::ReleaseRetired();
    for (auto _ : state) {
        w.user.Press(kOpenProject);
        host::ui::ReleaseRetired();
    }
    state.counters["rows"] = rectangles + 2;
}

BENCHMARK(OpenProject)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

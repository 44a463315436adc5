// One level of 10,000 leaf items expanded through the stand-in's tree view
// (the tree model fetching the children and the widget manager filling every
// row) against the bare TCorvantis::CollectDataString of the same IDs, both
// on the loopback server with its journal off; a second pass over the loaded
// level, which asks the server nothing; and a level of 1,000 folders, where
// each row's expander asks the server for that folder's children.
#include "IProjectTVDataModel.h"
#include "LoopbackServer.h"
#include "ProjectTVServer.h"
#include "TestHost.h"
#include "host/ui/ScriptedUser.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIHost.h"
#include "host/ui/Widget.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr WidgetID kPanel = 0x149700, kTree = 0x149709;
constexpr int kLeaves = 10000, kFolders = 1000;

std::string Id(int group, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{B0000000-0000-4000-8000-%04X%08X}", group, n);
    return buf;
}

// Items in fixture form: a parent and count children (each with one leaf of
// its own when nested).
std::string Items(const std::string& parent, int group, int count, bool nested) {
    std::ostringstream json;
    json << "[";
    for (int n = 0; n < count; ++n) {
        json << (n ? "," : "") << R"({"id":")" << Id(group, n) << R"(","parent":")" << parent
             << R"(","master":")" << (nested ? "Folder" : "P_Page") << R"(","name":"Item )" << n
             << R"(","icon":"images/document_plain.png"})";
        if (nested)
            json << R"(,{"id":")" << Id(group + 1, n) << R"(","parent":")" << Id(group, n)
                 << R"(","master":"P_Page","name":"Leaf )" << n << R"("})";
    }
    json << "]";
    return json.str();
}

struct World {
    TestHost host;
    LoopbackServer server;
    host::ui::ScriptedUser user;
    std::string leafRoot = Id(0x10, 0xFFFF), folderRoot = Id(0x20, 0xFFFF);
    std::vector<std::string> leafIds;

    World() {
        host.SetLoopbackSession(server.HttpURL());
        ProjectTVServer::Facade()->LogIn(PMString("secret"));
        const std::string top = "{A1B2C3D4-0000-4000-8000-000000000001}";
        server.Post("_test/items", R"({"id":")" + leafRoot + R"(","parent":")" + top +
                                       R"(","master":"Folder","name":"Leaves"})");
        server.Post("_test/items", R"({"id":")" + folderRoot + R"(","parent":")" + top +
                                       R"(","master":"Folder","name":"Folders"})");
        server.Post("_test/items", Items(leafRoot, 0x11, kLeaves, false));
        server.Post("_test/items", Items(folderRoot, 0x21, kFolders, true));
        server.Post("_test/config", R"({"journal": false})");
        for (int n = 0; n < kLeaves; ++n)
            leafIds.push_back(Id(0x11, n));
        user.OpenPanel(kPanel);
    }

    IProjectTVDataModel* Model() {
        host::ui::Widget* t = host::ui::FindPanel(kPanel)->Find(kTree);
        return static_cast<IProjectTVDataModel*>(t->PlugInFace(IID_IPROJECTTVDATAMODEL));
    }
    ITreeViewMgr* Mgr() {
        host::ui::Widget* t = host::ui::FindPanel(kPanel)->Find(kTree);
        return static_cast<ITreeViewMgr*>(t->HostFace(IID_ITREEVIEWMGR));
    }
    // The tree rebuilt from the root item and its rows shown: the model asks
    // the server for the root's record and then for all its children at once.
    void Show(const std::string& root) {
        Model()->Rebuild(PMString(root), kFalse, kFalse, 0, kFalse);
        Mgr()->ChangeRoot();
    }
    // The same, and the rows it replaced freed, as the host does between two
    // user actions.
    void ShowAndRelease(const std::string& root) {
        Show(root);
        host::ui::ReleaseRetired();
    }
    ITreeViewHierarchyAdapter* Adapter() {
        host::ui::Widget* t = host::ui::FindPanel(kPanel)->Find(kTree);
        return static_cast<ITreeViewHierarchyAdapter*>(
            t->PlugInFace(IID_ITREEVIEWHIERARCHYADAPTER));
    }
    // What the host asks to show a level: the root's child count, each child
    // and each child's own count (for its expander).
    int32 Walk() {
        ITreeViewHierarchyAdapter* a = Adapter();
        NodeID root = a->GetRootNode();
        int32 count = a->GetNumChildren(root), grand = 0;
        for (int32 n = 0; n < count; ++n)
            grand += a->GetNumChildren(a->GetNthChild(root, n));
        return count + grand;
    }
    // The server requests one run of fn makes (the journal on for it only).
    template <class Fn> size_t Requests(Fn fn) {
        server.Post("_test/config", R"({"journal": true})");
        server.ClearRequests();
        fn();
        size_t n = server.Requests().size();
        server.Post("_test/config", R"({"journal": false})");
        return n;
    }
};

World& TheWorld() {
    static World* w = new World();
    return *w;
}

void Fills(benchmark::State& state, int rows, const host::ui::ScriptedUser::TreeCounts& before) {
    auto after = TheWorld().user.CountsOf(kTree);
    state.counters["fills_per_row"] =
        double(after.fills - before.fills) / double(rows) / double(state.iterations());
}

// The tree's first expansion of the 10,000 leaves.
void TreeFirstPass(benchmark::State& state) {
    World& w = TheWorld();
    state.counters["server_calls"] = double(w.Requests([&] { w.Show(w.leafRoot); }));
    auto before = w.user.CountsOf(kTree);
    for (auto _ : state)
        w.ShowAndRelease(w.leafRoot);
    Fills(state, kLeaves, before);
    state.counters["rows"] = kLeaves;
}

// The bare call of the same children's IDs.
void BareCollect(benchmark::State& state) {
    World& w = TheWorld();
    std::string joined;
    for (const auto& id : w.leafIds)
        joined += id + "|";
    PMString ids(joined);
    for (auto _ : state) {
        PMString reply = ProjectTVServer::Facade()->CollectDataString(ids, kFalse, kFalse, 0);
        benchmark::DoNotOptimize(reply);
    }
    state.counters["rows"] = kLeaves;
}

// The model and adapter alone expanding the level (the root's record read
// beforehand, outside the timing): one call for all the children.
void ModelAdapterExpand(benchmark::State& state) {
    World& w = TheWorld();
    state.counters["server_calls"] = double(w.Requests([&] {
        w.Model()->Rebuild(PMString(w.leafRoot), kFalse, kFalse, 0, kFalse);
        w.Walk();
    }));
    for (auto _ : state) {
        state.PauseTiming();
        w.Model()->Rebuild(PMString(w.leafRoot), kFalse, kFalse, 0, kFalse);
        state.ResumeTiming();
        benchmark::DoNotOptimize(w.Walk());
    }
    state.counters["rows"] = kLeaves;
}

// The same walk over the loaded level: no server call.
void ModelAdapterSecondPass(benchmark::State& state) {
    World& w = TheWorld();
    w.Model()->Rebuild(PMString(w.leafRoot), kFalse, kFalse, 0, kFalse);
    w.Walk();
    state.counters["server_calls"] = double(w.Requests([&] { w.Walk(); }));
    for (auto _ : state)
        benchmark::DoNotOptimize(w.Walk());
    state.counters["per_row"] =
        benchmark::Counter(double(kLeaves) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Rows shown again from the loaded level: the model answers, no server call.
void TreeSecondPass(benchmark::State& state) {
    World& w = TheWorld();
    w.Show(w.leafRoot);
    state.counters["server_calls"] = double(w.Requests([&] { w.Mgr()->ChangeRoot(); }));
    auto before = w.user.CountsOf(kTree);
    for (auto _ : state) {
        w.Mgr()->ChangeRoot();
        host::ui::ReleaseRetired();
    }
    Fills(state, kLeaves, before);
    state.counters["per_row"] =
        benchmark::Counter(double(kLeaves) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 1,000 folders: each row's expander asks its folder's children (one call a row).
void TreeFolders(benchmark::State& state) {
    World& w = TheWorld();
    state.counters["server_calls"] = double(w.Requests([&] { w.Show(w.folderRoot); }));
    auto before = w.user.CountsOf(kTree);
    for (auto _ : state)
        w.ShowAndRelease(w.folderRoot);
    Fills(state, kFolders, before);
    state.counters["per_row"] =
        benchmark::Counter(double(kFolders) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BareCollect)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelAdapterExpand)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelAdapterSecondPass)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeFirstPass)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeSecondPass)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeFolders)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

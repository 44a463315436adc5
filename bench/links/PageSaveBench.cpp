// Saving a page of 200 linked text frames (attributes and content) through
// MTPage::Save, side by side with the bare facade calls replaying the same
// requests taken from the server's journal; and loading a page of 200 items
// through MTPage::LoadPage against its bare rendering download and import.
// Both on the loopback server with its journal off while timed.
#include "LoopbackServer.h"
#include "MTPage.h"
#include "MTPanelLinks.h"
#include "ProjectTVServer.h"
#include "TestHost.h"
#include "host/model/Application.h"
#include "host/model/DocumentBuilder.h"
#include "host/model/XMLStructure.h"
#include "host/ui/ScriptedUser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>

using namespace host::model;

namespace {

// Both IDs are passed to MTPage::LoadPage, and the panel is the one the scripted user opens before
// the project context is refreshed.
constexpr WidgetID kPanel = 0x149700, kTree = 0x149709;
// The number of linked text frames on the saved page and of rectangles in the loaded page's
// rendering; it also divides the journal size for requests_per_frame.
constexpr int kFrames = 200;

// The last group is the group number as 4 hex digits followed by n as 8 hex digits, so Id(2, 26)
// gives "{C0000000-0000-4000-8000-00020000001A}". Group 1 holds the project and pages, group 2 the
// frames' items and group 3 the rendering's rectangles.
std::string Id(int group, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{C0000000-0000-4000-8000-%04X%08X}", group, n);
    return buf;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// Returns the first recorded value with that name; a missing name yields a default PMString, so
// the replayed call still runs, with that argument empty.
PMString Get(const Fields& f, const char* name) {
    for (const auto& [n, v] : f)
        if (n == name)
            return PMString(v);
    return {};
}

// One bare facade call per journal operation the save makes.
const std::map<std::string, std::function<void(TCorvantis*, const Fields&)>>& Replayers() {
    // Built once on first use and shared by the constructor's count and BareReplay's lookups. Keys
    // are journal operation names, which can differ from the facade method's name
    // (CollectDataStringCaller calls CollectDataString); operations with no entry are never
    // replayed.
    static const std::map<std::string, std::function<void(TCorvantis*, const Fields&)>> table = {
        {"SetDataFieldsValues",
         [](TCorvantis* f, const Fields& x) {
             // Each field name must match the one the journal recorded exactly, or Get hands the
             // call an empty argument.
             f->SetDataFieldsValues(Get(x, "itemID"), Get(x, "fieldnames"), Get(x, "values"),
                                    Get(x, "fieldSeperator"));
         }},
        {"SetDataFieldValue",
         [](TCorvantis* f, const Fields& x) {
             f->SetDataFieldValue(Get(x, "itemID"), Get(x, "fieldname"), Get(x, "value"));
         }},
        {"GetDataFieldValue",
         [](TCorvantis* f, const Fields& x) {
             f->GetDataFieldValue(Get(x, "itemID"), Get(x, "fieldname"));
         }},
        {"GetFrameChildId",
         [](TCorvantis* f, const Fields& x) {
             f->GetFrameChildId(Get(x, "itemId"), Get(x, "itemType"));
         }},
        {"SetItemsByXml",
         [](TCorvantis* f, const Fields& x) { f->SetItemsByXML(Get(x, "itemsXml")); }},
        {"SetItemsContentByXml",
         [](TCorvantis* f, const Fields& x) { f->SetItemsContentByXML(Get(x, "itemsXml")); }},
        {"CheckIfItemExist",
         [](TCorvantis* f, const Fields& x) { f->CheckIfItemExist(Get(x, "itemPath")); }},
        {"CollectDataStringCaller",
         [](TCorvantis* f, const Fields& x) {
             // The flags count as true only when the text is exactly "true"; caller goes through
             // atoi, so a missing or non-numeric value becomes 0.
             f->CollectDataString(Get(x, "itemID"), Get(x, "fromWorkBox") == PMString("true"),
                                  Get(x, "fromImagesViewer") == PMString("true"),
                                  std::atoi(Get(x, "caller").GetUTF8String().c_str()));
         }},
    };
    return table;
}

// The fixture, built once before any timed loop: server items, a rendering file, an opened panel,
// a document whose page and frames are labelled with item ids, and the journal of one save.
struct World {
    TestHost host;
    LoopbackServer server;
    host::ui::ScriptedUser user;
    std::string project = Id(1, 0), page = Id(1, 1), snippet = Id(1, 2), loadPage = Id(1, 3);
    IDocument* doc = nullptr;
    UID savedPage;
    // The requests of one steady-state save; replayable counts those that have a replayer.
    std::vector<RecordedRequest> journal;
    size_t replayable = 0;

    World() {
        // The session is pointed at the loopback server before the log-in, so every facade call
        // that follows reaches it.
        host.SetLoopbackSession(server.HttpURL());
        ProjectTVServer::Facade()->LogIn(PMString("secret"));
        std::ostringstream items;
        items
            << "[" << Item(project, "{A1B2C3D4-0000-4000-8000-000000000001}", "P_Project", "Bench")
            << "," << Item(page, project, "P_Page", "Saved page") << ","
            << Item(snippet, page, "P_Snippet", "Frames") << ","
            << R"({"id":")" << loadPage << R"(","parent":")" << project
            << R"(","master":"P_Page","name":"Loaded page","files":{"publish":"render/bench-page.xml"}})";
        // One text-frame item per frame under the snippet, with the ids Id(2, n) that label the
        // document's frames below, so each frame links to an existing item.
        for (int n = 0; n < kFrames; ++n)
            items << "," << Item(Id(2, n), snippet, "P_TextFrame", "Frame " + std::to_string(n));
        items << "]";
        server.Post("_test/items", items.str());
        std::ostringstream render;
        // Rectangles on a 20-column grid: n = 25 gives X = 10 + 5 * 9 = 55 and Y = 10 + 1 * 25 =
        // 35. The file is stored at the path named as the loaded page's publish file.
        render << R"(<Page Number="1" CorvantisID=")" << loadPage << R"(">)";
        for (int n = 0; n < kFrames; ++n)
            render << R"(<Rectangle X=")" << 10 + (n % 20) * 9 << R"(" Y=")" << 10 + (n / 20) * 25
                   << R"(" Width="8" Height="20" Z-Index=")" << n << R"(" CorvantisID=")"
                   << Id(3, n) << R"("/>)";
        render << "</Page>";
        server.Put("_test/files/render/bench-page.xml", render.str());

        user.OpenPanel(kPanel);
        TestHost::Set("ProjectItemID", project);
        MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, PMString());

        // Static, so the builder and the document that doc points to outlive the constructor.
        static DocumentBuilder b({.pages = 2});
        doc = b.Doc();
        savedPage = b.Page(0);
        b.Label(savedPage, "CorvantisID", PMString(page));
        for (int n = 0; n < kFrames; ++n) {
            // Cells 20 wide and 50 high on a 20-column grid: n = 21 gives (35, 70, 55, 120).
            UID f = b.TextFrame(0,
                                PMRect(10 + (n % 20) * 25, 10 + (n / 20) * 60, 30 + (n % 20) * 25,
                                       60 + (n / 20) * 60),
                                PMString("Text of frame " + std::to_string(n)));
            b.Label(f, "CorvantisID", PMString(Id(2, n)));
        }
        // A first save makes the frames' static text items; later saves keep them.
        Save();
        // The journal goes on only after the first save and is cleared, so it records exactly one
        // save of the kind every timed save makes.
        server.Post("_test/config", R"({"journal": true})");
        server.ClearRequests();
        Save();
        journal = server.Requests();
        // count on a map is 0 or 1, so this sums the operations that have a replayer.
        for (const auto& r : journal)
            replayable += Replayers().count(r.operation);
        // Off again so that timed saves neither record nor pay for recording.
        server.Post("_test/config", R"({"journal": false})");
    }
    // Ids and names are inserted with no escaping, so they must not contain quotes.
    static std::string Item(const std::string& id, const std::string& parent, const char* master,
                            const std::string& name) {
        return R"({"id":")" + id + R"(","parent":")" + parent + R"(","master":")" + master +
               R"(","name":")" + name + R"("})";
    }
    void Save() { MTPage().Save(PMString(page), savedPage, doc, 1, 1); }
};

// Allocated on first use and never freed, so the host, server and document stay alive for every
// benchmark.
World& TheWorld() {
    static World* w = new World();
    return *w;
}

void PageSave(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state)
        w.Save();
    // Taken from the journal recorded at setup, since the timed saves run with it off.
    state.counters["requests"] = double(w.journal.size());
    state.counters["requests_per_frame"] = double(w.journal.size()) / kFrames;
}

// The same requests, each made by the bare facade method.
void BareReplay(benchmark::State& state) {
    World& w = TheWorld();
    TCorvantis* facade = ProjectTVServer::Facade();
    // Each iteration replays the whole journal in recorded order, skipping operations with no
    // replayer.
    for (auto _ : state)
        for (const auto& r : w.journal)
            if (auto it = Replayers().find(r.operation); it != Replayers().end())
                it->second(facade, r.fields);
    state.counters["requests"] = double(w.replayable);
    state.counters["not_replayed"] = double(w.journal.size() - w.replayable);
}

void LoadPage(benchmark::State& state) {
    World& w = TheWorld();
    // One document made on first call, its first page labelled with the loaded page's id and
    // brought to the front before the loads.
    static DocumentBuilder b;
    b.Label(b.Page(0), "CorvantisID", PMString(w.loadPage));
    Application::Get().SetFrontDocument(b.Doc());
    for (auto _ : state)
        MTPage().LoadPage(PMString(w.loadPage), kPanel, kTree);
    state.counters["items"] = kFrames;
}

// The rendering downloaded and imported under a temporary element, then
// removed: what the load does besides clearing and building.
void BareBuildXMLAndImport(benchmark::State& state) {
    World& w = TheWorld();
    static DocumentBuilder b;
    Database& db = b.DB();
    TCorvantis* facade = ProjectTVServer::Facade();
    for (auto _ : state) {
        // BuildXML returns a local path to the downloaded rendering; deleting the temporary
        // element afterwards returns the structure to its state before the import for the next
        // iteration.
        PMString path = facade->BuildXML(PMString(w.loadPage), 0, 1);
        UID temp = NewXMLElement(db, "Pages", XMLRootElement(db), 0);
        ImportXMLFile(db, IDFile(std::filesystem::path(path.GetUTF8String())), temp);
        DeleteXMLElement(db, temp);
    }
    state.counters["items"] = kFrames;
}

} // namespace

// TheWorld runs in whichever of these comes first, before its timed loop.
BENCHMARK(PageSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BareReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BareBuildXMLAndImport)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

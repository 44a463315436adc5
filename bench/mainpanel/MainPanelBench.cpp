// Side by side in one run, with the server's journal off:
// - the load button's handler on a project whose job has 200 pages of 20
//   items (its tree as small as the sample's) against bare
//   TCorvantis::BuildXML plus TPublisher::Publish of the same item;
// - saving 200 selected linked text frames against the same requests sent
//   through bare facade calls.
// Each yardstick reports the ratio of the handler's mean time to its own
// ("handler/bare"); the refresh that ends the load reports its share of the
// load's time and the requests it sends.
#include "LoopbackServer.h"
#include "MTButtonEvents.h"
#include "MTGeneralFunctions.h"
#include "MTItemsXml.h"
#include "MTObject.h"
#include "ProjectTVServer.h"
#include "TCorvantis.h"
#include "TPublisher.h"
#include "TestHost.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/ui/ScriptedUser.h"
#include "host/ui/UIHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>

using host::model::Application;
namespace cmd = host::model::cmd;

namespace {

// kPages × kItemsPerPage gives 4,000 text frames in the big job; kFrames frames are made in the
// document and have server items.
constexpr int kPages = 200, kItemsPerPage = 20, kFrames = 200;
// The project whose publish file is the big job: loaded by LoadButton, built and published bare,
// and refreshed alone.
const char* const kBigProject = "{B1000000-0000-4000-8000-000000000001}";

// The decimal number is padded to 12 digits: FrameID(7) gives
// "{B2000000-0000-4000-8000-000000000007}". The same ids name the server's frame items and the
// labels MakeFrames sets.
std::string FrameID(int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{B2000000-0000-4000-8000-%012d}", i);
    return buf;
}

// Pages are numbered from 1, and each page's frames stack 13 apart: frame i = 3 gets Y = 49,
// Z-Index 4, name T3 and the text "Item p.3".
std::string BigJob() {
    std::ostringstream job;
    job << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project Units=\"mm\" "
           "RequestSender=\"0\"><Books><Book CreateBook=\"False\" ExportPDF=\"False\" "
           "UseHighRes=\"False\"><Documents><Document Name=\"Big\" "
           "CorvantisID=\"{B1000000-0000-4000-8000-000000000002}\" DocFilename=\"\" "
           "Type=\"Dynamic\"><Pages>";
    for (int p = 1; p <= kPages; ++p) {
        job << "<Page Number=\"" << p << "\" Width=\"210\" Height=\"297\" Margin=\"10|10|10|10\">";
        for (int i = 0; i < kItemsPerPage; ++i)
            job << "<TextFrame X=\"105\" Y=\"" << 10 + i * 13 << "\" Width=\"170\" Height=\"12\" "
                << "Z-Index=\"" << i + 1 << "\" Name=\"T" << i << "\">Item " << p << "." << i
                << "</TextFrame>";
        job << "</Page>";
    }
    job << "</Pages></Document></Documents></Book></Books></Project>\n";
    return job.str();
}

struct World {
    TestHost host;
    LoopbackServer& server = LoopbackServer::Shared();
    IDocument* doc = nullptr;
    UIDList frames;

    World() {
        server.Reset();
        // Stored at the path the project item names as its publish file, so building that project
        // yields this job.
        server.Put("_test/files/jobs/big-job.xml", BigJob());
        server.Post(
            "_test/items",
            std::string(R"([{"id":")") + kBigProject +
                R"(","parent":"{A1B2C3D4-0000-4000-8000-000000000001}","master":"P_Project","name":"Big","files":{"publish":"jobs/big-job.xml"}},)" +
                R"({"id":"{B1000000-0000-4000-8000-000000000002}","parent":")" + kBigProject +
                R"(","master":"P_Book","name":"Big book"}])");
        // Every frame item has the same parent, and FrameID(i) matches the label on the i-th
        // frame.
        std::string frames = "[";
        for (int i = 0; i < kFrames; ++i)
            frames +=
                std::string(i ? "," : "") + R"({"id":")" + FrameID(i) +
                R"(","parent":"{A1B2C3D4-0000-4000-8000-000000000015}","master":"P_TextFrame","name":"F)" +
                std::to_string(i) + R"("})";
        server.Post("_test/items", frames + "]");
        // The user, language, server URL, project folder and host are set before the log-in that
        // follows.
        TestHost::Set("Username", "anna");
        TestHost::Set("LanguageIndex", "0");
        TestHost::Set("URL", server.HttpURL());
        TestHost::Set("ProjectFolder", (host.DataDir() / "cache").string());
        TestHost::Set("ServerHost", "127.0.0.1");
        ProjectTVServer::Facade()->LogIn(PMString("secret"));
        // The journal goes off before the panel opens and the tree refreshes; only
        // RefreshAfterLoad turns it on again, outside its timed calls.
        server.Post("_test/config", R"({"journal": false})");
        host::ui::ScriptedUser().OpenPanel(0x149700);
        TestHost::Set("ProjectItemID", kBigProject);
        MTButtonEvents::RefreshProjectContext(PMString());
    }

    // Resets the application and makes a new document of 200 frames, each 190 wide and 1 high,
    // stepping 1 down: i = 5 gives (10, 15, 200, 16). Each frame is labelled with FrameID(i) and
    // all are selected, so both save benchmarks start from the same selection.
    void MakeFrames() {
        Application::Get().Reset();
        doc = Application::Get().NewDocument();
        auto& db = *doc->GetDataBase();
        UID layer = host::model::SpreadLayerFor(db, host::model::Spreads(db).front(),
                                                Application::Get().ActiveLayer(doc));
        frames = UIDList(&db);
        for (int i = 0; i < kFrames; ++i) {
            UID f = cmd::NewTextFrame(db, layer, PMRect(10, 10 + i, 200, 11 + i));
            cmd::InsertText(db, host::model::StoryOf(db, f), 0, PMString("frame text"));
            cmd::SetLabel(UIDList(UIDRef(&db, f)), PMString("CorvantisID"), PMString(FrameID(i)));
            frames.Append(f);
        }
        Application::Get().SelectItems(frames);
    }
};

// Mean wall time of a handler's timed calls, for its yardstick's ratio.
struct Clock {
    // Only the callable is timed, so work done while a benchmark's timing is paused stays out of
    // these sums.
    double seconds = 0;
    int64_t calls = 0;
    template <typename F> void Time(F&& f) {
        auto start = std::chrono::steady_clock::now();
        f();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++calls;
    }
    // Zero when nothing was timed; callers test for that before dividing.
    double Mean() const { return calls ? seconds / static_cast<double>(calls) : 0; }
};
// Globals, so a later benchmark can divide by an earlier one's mean. The ratios rely on
// registration order: LoadButton before BareBuildAndPublish and RefreshAfterLoad, and
// SaveSelectedPageItems before BareSaveRequests. If a filter skips the earlier benchmark,
// RefreshAfterLoad reports no share and the handler/bare counters come out 0.
Clock gLoad, gBareLoad, gSave, gBareSave;

World& TheWorld() {
    static World* w = new World();
    return *w;
}

void LoadButton(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        // Resetting and choosing the project are untimed, so each timed load starts from the same
        // empty application.
        state.PauseTiming();
        Application::Get().Reset();
        TestHost::Set("SelectedMaster", "P_Project");
        TestHost::Set("SelectedItemID", kBigProject);
        state.ResumeTiming();
        gLoad.Time([] { MTButtonEvents::LoadSelectedItem(0x149700, 0x149709); });
    }
    (void)w;
}

void BareBuildAndPublish(benchmark::State& state) {
    // Called only so the fixture exists; this benchmark uses none of its members.
    TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        Application::Get().Reset();
        state.ResumeTiming();
        gBareLoad.Time([] {
            // The same item and steps the handler goes through, without the handler's own work
            // around them.
            PMString job = ProjectTVServer::Facade()->BuildXML(PMString(kBigProject), 0, 0);
            TPublisher().Publish(job, 0, PMString(), PMString(), 0);
        });
    }
    if (gBareLoad.Mean() > 0)
        state.counters["handler/bare"] = gLoad.Mean() / gBareLoad.Mean();
}

// The tree refresh that ends the load, alone: its share of the load's time.
void RefreshAfterLoad(benchmark::State& state) {
    World& w = TheWorld();
    Clock refresh;
    for (auto _ : state)
        refresh.Time([] { MTButtonEvents::RefreshProjectContext(PMString(kBigProject)); });
    // Divides by the load's mean from LoadButton, so it appears only if that ran first.
    if (gLoad.Mean() > 0)
        state.counters["share_of_load"] = refresh.Mean() / gLoad.Mean();
    // One more, untimed, with the journal on: the requests it sends.
    w.server.Post("_test/config", R"({"journal": true})");
    w.server.ClearRequests();
    MTButtonEvents::RefreshProjectContext(PMString(kBigProject));
    state.counters["requests"] = static_cast<double>(w.server.Requests().size());
    w.server.Post("_test/config", R"({"journal": false})");
}

void SaveSelectedPageItems(benchmark::State& state) {
    World& w = TheWorld();
    // A fresh document and selection, made outside the timed loop.
    w.MakeFrames();
    for (auto _ : state) {
        // An answer is queued before each call, pressing OK on the dialog the handler shows.
        host::ui::QueueDialogAnswer(273, [] { host::ui::ScriptedUser().Press(kOKButtonWidgetID); });
        gSave.Time([] { MTButtonEvents::SaveSelectedPageItems(); });
    }
}

// The requests the handler sends for 200 plain linked text frames, through
// bare facade calls: the rights, the frame's children, the item's existence
// (its node's refresh) and the attribute batch.
void BareSaveRequests(benchmark::State& state) {
    World& w = TheWorld();
    w.MakeFrames();
    MTObject object;
    for (auto _ : state) {
        // The requests are in the handler's order, for each frame in turn, with one attribute
        // batch sent after the loop.
        gBareSave.Time([&] {
            TCorvantis* facade = ProjectTVServer::Facade();
            MTItemsXml batch;
            for (UID uid : w.frames) {
                UIDRef frame(w.frames.GetDataBase(), uid);
                PMString id = object.GetCorvantisID(frame);
                facade->CheckRequestedPrivelege(id, "write");
                facade->CheckIfItemCanBeEdited(id);
                batch.Add(id, object.GetItemsXml(frame, id));
                facade->GetFrameChildId(id, "p_contentmerge");
                // A static text item is made only when the frame has no p_text child; the
                // p_contentmerge lookup above is sent but its result is not used.
                if (facade->GetFrameChildId(id, "p_text").IsEmpty()) {
                    PMString content;
                    object.CollectContent(frame, &content);
                    facade->CreateStaticTextItem(id, content, "text");
                }
                facade->CheckIfItemExist(id);
            }
            facade->SetItemsByXML(batch.GetXml());
        });
    }
    if (gBareSave.Mean() > 0)
        state.counters["handler/bare"] = gSave.Mean() / gBareSave.Mean();
}

// Fixed counts give each handler and its yardstick the same number of calls, and the order here is
// the order the global clocks depend on.
BENCHMARK(LoadButton)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BareBuildAndPublish)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(RefreshAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(SaveSelectedPageItems)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BareSaveRequests)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();

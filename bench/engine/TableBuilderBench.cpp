// The table builder against the model's own commands: 100 tables of 10 rows
// by 6 cells, each cell with a paragraph of text, built by CreateTable from
// imported XML, and the same tables made by cmd::InsertTable with the cell
// texts set by cmd::SetCellText. The ratio of the two is the builder's cost
// of reading XML, setting rows and cells and building the cell paragraphs.
#include "TTableBuilder.h"

#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/model/DocumentBuilder.h"
#include "host/model/XMLStructure.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace host::model;

namespace {

constexpr int kTables = 100, kRows = 10, kColumns = 6;

std::string CellText(int t, int r, int c) {
    return "Table " + std::to_string(t) + " row " + std::to_string(r) + " cell " +
           std::to_string(c);
}

std::string TablesXML() {
    std::string xml = "<Tables>";
    for (int t = 0; t < kTables; ++t) {
        xml += "<Table HeaderRows=\"1\" TableStyle=\"Grid\">";
        for (int r = 0; r < kRows; ++r) {
            xml += "<Row RowMin=\"5\" RowMax=\"50\">";
            for (int c = 0; c < kColumns; ++c)
                xml += "<Cell CellStyle=\"Boxed\" ColWidth=\"30\"><ParagraphStyle Style=\"Body\">" +
                       CellText(t, r, c) + "</ParagraphStyle></Cell>";
            xml += "</Row>";
        }
        xml += "</Table>";
    }
    return xml + "</Tables>";
}

// A fresh document with one text frame; its story.
UID FreshStory(IDocument*& doc) {
    host::Host::Get().CommandLog().clear();
    doc = Application::Get().NewDocument();
    DocumentBuilder b(doc);
    return b.StoryOf(b.TextFrame(0, PMRect(36, 36, 500, 700), "x"));
}

void Start() {
    host::Host::Get().Reset();
    Application::Get().Reset();
    auto dir = std::filesystem::temp_directory_path() / "layonix-bench-tables";
    std::filesystem::create_directories(dir);
    host::Host::Get().GetSettings().dataDir = dir;
    if (!host::Host::Get().SessionRunning())
        host::Host::Get().StartSession(); // the millimetre unit lives in the session
}

void BM_CreateTable(benchmark::State& state) {
    Start();
    std::string xml = TablesXML();
    for (auto _ : state) {
        state.PauseTiming();
        IDocument* doc = nullptr;
        UID story = FreshStory(doc);
        Database& db = *doc->GetDataBase();
        ImportXMLText(db, xml);
        const Object* root = db.Find(db.Find(XMLRootElement(db))->children.back());
        std::vector<UID> tables = root->children;
        state.ResumeTiming();
        int index = 1;
        for (UID t : tables)
            index = TTableBuilder{kTrue, kFalse, PMString()}.CreateTable(
                UIDRef(&db, story), XMLReference(&db, t), index);
        state.PauseTiming();
        if (index != 1 + kTables)
            state.SkipWithError("a table was not made");
        Application::Get().CloseDocument(doc);
        state.ResumeTiming();
    }
    state.counters["tables"] = kTables;
}
BENCHMARK(BM_CreateTable)->Unit(benchmark::kMillisecond);

void BM_InsertTableDirect(benchmark::State& state) {
    Start();
    std::vector<PMString> texts;
    for (int t = 0; t < kTables; ++t)
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                texts.emplace_back(CellText(t, r, c));
    for (auto _ : state) {
        state.PauseTiming();
        IDocument* doc = nullptr;
        UID story = FreshStory(doc);
        Database& db = *doc->GetDataBase();
        state.ResumeTiming();
        const PMString* text = texts.data();
        for (int t = 0; t < kTables; ++t) {
            UID table =
                cmd::InsertTable(db, story, 1 + t, kRows, kColumns, 1, 0, 10.0, 10.0, kInvalidUID);
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c)
                    cmd::SetCellText(db, table, r, c, *text++);
        }
        state.PauseTiming();
        Application::Get().CloseDocument(doc);
        state.ResumeTiming();
    }
    state.counters["tables"] = kTables;
}
BENCHMARK(BM_InsertTableDirect)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

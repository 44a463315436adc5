// The publishing run against the model's own commands: a job of one
// document of 200 or 2,000 pages (20 shapes a page) published to a saved
// document and a PDF, and the same pages and shapes made through the model's
// commands with the same save and export. The counter "per_page" compares
// the cost of a page at 2,000 pages with that at 200. The steps of the run
// are timed apart too (split, import, build, save, export), on 200 pages, so
// that their shares of the run show. A job of many one-page documents is
// timed at 100 and 1,000 documents. The largest job the limits allow is
// timed and its peak memory taken, against the same job of one document.
// Two scans of the job text are timed at four times the size: the scan for
// the files a job reads, on a job whose comment holds all the names, and
// the run's reading of Book start tags that never close. Their runs are
// timed against jobs of the same size that give the scans nothing to do
// (other words in the comment, closed tags).
#include "PELogWriter.h"
#include "PeakMemory.h"
#include "ShapeAttributes.h"
#include "TDocumentBuilder.h"
#include "TJobLimits.h"
#include "TPublisher.h"

#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/model/XMLStructure.h"
#include "host/output/Output.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace host::model;

namespace {

constexpr int kPages = 200;
constexpr int kItemsPerPage = 20;

struct Session {
    fs::path dir;
    Session() {
        dir = fs::temp_directory_path() / "layonix-bench-publish";
        fs::remove_all(dir);
        fs::create_directories(dir / "job");
        host::Host::Get().GetSettings().dataDir = dir / "data";
        host::Host::Get().StartSession();
    }
};

Session& S() {
    static Session s;
    return s;
}

const char* Fill(int i) {
    static const char* const fills[] = {"Cyan", "Magenta", "Yellow", "Black"};
    return fills[i % 4];
}

std::string DocumentXML(int pages = kPages) {
    std::string xml = "<Document Name=\"bench\" CorvantisID=\"1\"><Pages>";
    for (int p = 1; p <= pages; ++p) {
        xml += "<Page Number=\"" + std::to_string(p) + "\">";
        for (int i = 0; i < kItemsPerPage; ++i)
            xml += std::string("<Rectangle Z-Index=\"") + std::to_string(i) + "\" X=\"" +
                   std::to_string(10 + i * 9) + "\" Y=\"50\" Width=\"8\" Height=\"20\" " +
                   "LayerName=\"Art\" Background=\"" + Fill(i) + "\"/>";
        xml += "</Page>";
    }
    return xml + "</Pages></Document>";
}

std::string Job(int pages = kPages) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project Units=\"mm\"><Books>"
           "<Book ExportPDF=\"True\"><Documents>" +
           DocumentXML(pages) + "</Documents></Book></Books></Project>";
}

fs::path JobFile(int pages) {
    fs::path p = S().dir / "job" / "job.xml";
    std::ofstream(p, std::ios::binary) << Job(pages);
    return p;
}

void PerPage(benchmark::State& state, int pages) {
    state.counters["pages"] = pages;
    state.counters["per_page"] = benchmark::Counter(
        pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Publish(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    fs::path job = JobFile(pages);
    for (auto _ : state) {
        TPublisher publisher;
        PMString result = publisher.Publish(PMString(job.string()), 0, "", "", 0);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        Application::Get().Reset();
        state.ResumeTiming();
    }
    PerPage(state, pages);
}

// A job of that many documents of one page each, published into a fresh
// folder each time (the outputs of a run are removed between runs, untimed).
// The counter "per_document" compares a document's cost at 1,000 documents
// with that at 100: each document looks among the open ones for its file.
void Documents(benchmark::State& state) {
    const int documents = static_cast<int>(state.range(0));
    const fs::path folder = S().dir / "documents";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string job = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project Units=\"mm\">"
                      "<Books><Book><Documents>";
    for (int d = 1; d <= documents; ++d)
        job += "<Document Name=\"doc\" CorvantisID=\"" + std::to_string(d) +
               "\"><Pages><Page Number=\"1\"><Rectangle Z-Index=\"0\" X=\"10\" Y=\"50\" "
               "Width=\"8\" Height=\"20\"/></Page></Pages></Document>";
    job += "</Documents></Book></Books></Project>";
    const fs::path file = folder / "job.xml";
    std::ofstream(file, std::ios::binary) << job;
    for (auto _ : state) {
        TPublisher publisher;
        PMString result = publisher.Publish(PMString(file.string()), 0, "", "", 0);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        Application::Get().Reset();
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path() != file)
                fs::remove_all(entry.path());
        state.ResumeTiming();
    }
    state.counters["per_document"] = benchmark::Counter(
        documents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The largest job the limits allow: documents of the most pages a document
// may hold, as many as the job's pages allow, bare pages all, in one book
// saved with its PDF; the documents kept open, as a sender may ask, so that
// the book's export finds them all in memory. Argument 1 is the same job of
// one document: "per_page" and "peak_kB_per_page" show whether a page costs
// more time or memory in the largest job; "peak_MB" is the run's peak.
void LargestJob(benchmark::State& state) {
    const int documents = static_cast<int>(state.range(0));
    const int pages = static_cast<int>(TJobLimits::kMaxPages);
    const fs::path folder = S().dir / "largest";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string job = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project RequestSender=\"1\">"
                      "<Books><Book CreateBook=\"True\" ExportPDF=\"True\"><Documents>";
    for (int d = 1; d <= documents; ++d) {
        job += "<Document Name=\"doc\" CorvantisID=\"" + std::to_string(d) + "\"><Pages>";
        for (int p = 0; p < pages; ++p)
            job += "<Page/>";
        job += "</Pages></Document>";
    }
    job += "</Documents></Book></Books></Project>";
    const fs::path file = folder / "job.xml";
    std::ofstream(file, std::ios::binary) << job;
    job = std::string();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeakMemory();
        state.ResumeTiming();
        TPublisher publisher;
        PMString result = publisher.Publish(PMString(file.string()), 0, "", "", 0);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        peak = std::max(peak, PeakMemoryMB());
        if (result.IsEmpty())
            state.SkipWithError("the job was not published");
        Application::Get().Reset();
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path() != file)
                fs::remove_all(entry.path());
        state.ResumeTiming();
    }
    const double all = double(documents) * pages;
    state.counters["pages"] = all;
    state.counters["per_page"] = benchmark::Counter(
        all, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_MB"] = peak;
    state.counters["peak_kB_per_page"] = peak * 1024 / all;
}

// Publishes the job in a folder of its own, made once; nothing is produced,
// so each run starts from the same folder.
void TimeJob(benchmark::State& state, const char* name, const std::string& job) {
    const fs::path folder = S().dir / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "job.xml";
    std::ofstream(file, std::ios::binary) << job;
    for (auto _ : state) {
        TPublisher publisher;
        PMString result = publisher.Publish(PMString(file.string()), 0, "", "", 0);
        benchmark::DoNotOptimize(result);
    }
    state.counters["bytes"] = static_cast<double>(job.size());
}

// A job whose comment holds that many names of files a job may read
// ("MasterFilename", "HighResSrc", "LowResSrc", "ScriptFilename" in turn),
// or as many other words of their lengths (the names in lower case), in a
// book without documents.
std::string CommentJob(int64_t count, bool names) {
    static const char* const kNames[] = {"MasterFilename", "HighResSrc", "LowResSrc",
                                         "ScriptFilename"};
    static const char* const kWords[] = {"masterfilename", "highressrc", "lowressrc",
                                         "scriptfilename"};
    std::string job = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project><!--";
    for (int64_t n = 0; n < count; ++n)
        job.append(" ").append((names ? kNames : kWords)[n % 4]);
    return job + " --><Books><Book><Documents/></Book></Books></Project>";
}

// The scan for the files a job reads, on the job's text.
void ReadFilesNames(benchmark::State& state) {
    const std::string job = CommentJob(state.range(0), true);
    const PMString text(job);
    const PMString path((S().dir / "names" / "job.xml").string());
    for (auto _ : state)
        benchmark::DoNotOptimize(TPublisher::ReadFiles(text, path, K2Vector<PMString>(), 0));
    state.counters["bytes"] = static_cast<double>(job.size());
}

// The whole run of the job of names, and of the same job with other words in
// their place: the names add their reading, in step with the text.
void NamesInAComment(benchmark::State& state) {
    TimeJob(state, "names", CommentJob(state.range(0), true));
}

void WordsInAComment(benchmark::State& state) {
    TimeJob(state, "words", CommentJob(state.range(0), false));
}

// A job of that many Books and no documents, whose start tags never close
// (each ends where its end tag begins, and that one where the next Book
// begins), so that the first ">" behind every Book is the one behind them
// all; or the same Books with their start tags closed.
std::string BooksJob(int64_t count, bool closed) {
    std::string job = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project><Books>";
    for (int64_t n = 0; n < count; ++n)
        job += closed ? "<Book PageOrder=\"Even\" ExportPDF=\"False\"></Book>"
                      : "<Book PageOrder=\"Even\" ExportPDF=\"False\"</Book";
    return job + "</Books><Documents/></Project>";
}

void UnclosedBooks(benchmark::State& state) {
    TimeJob(state, "books", BooksJob(state.range(0), false));
}

void ClosedBooks(benchmark::State& state) {
    TimeJob(state, "closed-books", BooksJob(state.range(0), true));
}

// The same pages and shapes through the model's commands (the attributes the
// builder's recipe leaves, applied to each shape as one list), saved and
// exported as the run saves and exports.
void Direct(benchmark::State& state) {
    S();
    const int pages = static_cast<int>(state.range(0));
    constexpr double mm = 72.0 / 25.4;
    for (auto _ : state) {
        IDocument* doc = Application::Get().NewDocument();
        Database& db = *doc->GetDataBase();
        Application::Get().SaveDocumentAs(doc, IDFile(S().dir / "direct.indd"));
        UID art = cmd::NewLayer(db, "Art", true, false);
        for (int p = 0; p < pages; ++p) {
            UID page = p == 0 ? Pages(db).front() : cmd::NewPage(db);
            UID layer = SpreadLayerFor(db, db.Find(page)->parent, art);
            PMPoint origin = BoundsInSpread(db, page).LeftTop();
            for (int i = 0; i < kItemsPerPage; ++i) {
                double x = (10 + i * 9) * mm, y = 50 * mm;
                UID item =
                    cmd::NewSpline(db, layer, ShapeKind::kRectangle,
                                   PMRect(origin.X() + x - 4 * mm, origin.Y() + y - 10 * mm,
                                          origin.X() + x + 4 * mm, origin.Y() + y + 10 * mm));
                UIDList one(&db);
                one.Append(item);
                // The attributes the builder's recipe leaves on a rectangle.
                cmd::ApplyGraphicAttributes(one, bench::ShapeAttributes(FindSwatch(db, Fill(i))));
            }
        }
        Application::Get().SaveDocument(doc);
        host::output::ExportPDF(doc, IDFile(S().dir / "direct.pdf"));
        state.PauseTiming();
        Application::Get().Reset();
        state.ResumeTiming();
    }
    PerPage(state, pages);
}

// The steps of the run, one by one.
void StepSplit(benchmark::State& state) {
    fs::path file = S().dir / "job" / "tmpDocXml1.xml";
    const std::string job = Job();
    for (auto _ : state) {
        TPublisher::JobParts parts = TPublisher::SplitJob(job);
        std::ofstream(file, std::ios::binary) << parts.declaration << parts.documents.front();
    }
}

// A new document with the job's document imported; answers its element.
XMLReference Imported(IDocument*& doc, const fs::path& xml) {
    doc = Application::Get().NewDocument();
    Database& db = *doc->GetDataBase();
    ImportXMLFile(db, IDFile(xml));
    return XMLReference(&db, db.Find(XMLRootElement(db))->children.back());
}

fs::path DocumentFile() {
    fs::path p = S().dir / "document.xml";
    std::ofstream(p, std::ios::binary) << "<?xml version=\"1.0\"?>" << DocumentXML();
    return p;
}

void StepImport(benchmark::State& state) {
    fs::path xml = DocumentFile();
    for (auto _ : state) {
        IDocument* doc = nullptr;
        benchmark::DoNotOptimize(Imported(doc, xml));
        state.PauseTiming();
        Application::Get().Reset();
        state.ResumeTiming();
    }
}

void StepBuild(benchmark::State& state) {
    fs::path xml = DocumentFile();
    for (auto _ : state) {
        state.PauseTiming();
        IDocument* doc = nullptr;
        XMLReference root = Imported(doc, xml);
        state.ResumeTiming();
        TDocumentBuilder(1, 0, PMString(S().dir.string())).Build(doc->GetRef(), root, 0);
        state.PauseTiming();
        Application::Get().Reset();
        state.ResumeTiming();
    }
}

// A built document, made once for the save and export steps.
IDocument* Built() {
    static IDocument* doc = nullptr;
    if (!doc || !Application::Get().IsOpen(doc)) {
        XMLReference root = Imported(doc, DocumentFile());
        TDocumentBuilder(1, 0, PMString(S().dir.string())).Build(doc->GetRef(), root, 0);
    }
    return doc;
}

void StepSave(benchmark::State& state) {
    IDocument* doc = Built();
    for (auto _ : state)
        Application::Get().SaveDocumentAs(doc, IDFile(S().dir / "built.indd"));
}

void StepExport(benchmark::State& state) {
    IDocument* doc = Built();
    for (auto _ : state)
        host::output::ExportPDF(doc, IDFile(S().dir / "built.pdf"));
}

} // namespace

BENCHMARK(Publish)->Arg(kPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Direct)->Arg(kPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Publish)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Direct)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Documents)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LargestJob)
    ->Arg(TJobLimits::kMaxJobPages / TJobLimits::kMaxPages)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(ReadFilesNames)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(NamesInAComment)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(WordsInAComment)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(UnclosedBooks)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ClosedBooks)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(StepSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(StepImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StepBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StepSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StepExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

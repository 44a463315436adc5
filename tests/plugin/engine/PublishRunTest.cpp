// The publishing run from a job file to documents, books and exports: the
// book and document loop, the result order, output names, masters, scripts,
// snapshot mode and closing.
#include "EngineFixture.h"

#include "PELogWriter.h"
#include "TJobLimits.h"
#include "TPublisher.h"

#include "host/model/DocumentFile.h"
#include "host/output/Output.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace host::model;
namespace out = host::output;

namespace {

// Reads the whole file in binary mode, so byte-for-byte comparisons see every byte. The tests use
// it to prove that a file kept its bytes across a run.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file names of a result, in order.
std::vector<std::string> Names(const PMString& result) {
    // The result lists names, each ended by ";". Only pieces followed by a ";" are taken, so a
    // trailing piece without one is dropped, and an empty result gives an empty vector.
    // Directories are dropped too: "/j/a_1.indd;/j/sub/out.pdf;" gives {"a_1.indd", "out.pdf"}.
    std::vector<std::string> names;
    std::string all = result.GetUTF8String();
    // Each pass finds the next ";" from start, takes the text before it and moves start one past
    // it. The loop ends when no ";" is left.
    for (size_t start = 0, end; (end = all.find(';', start)) != std::string::npos; start = end + 1)
        names.push_back(fs::path(all.substr(start, end - start)).filename().string());
    return names;
}

// Matches anywhere in a line, since IndexOfString answers a negative value when the text is
// absent. Callers pass fragments such as "more pages" rather than whole messages.
bool HasLine(const std::vector<PMString>& lines, const char* text) {
    for (const PMString& l : lines)
        if (l.IndexOfString(text) >= 0)
            return true;
    return false;
}

// Each test writes its job into a fresh "job" folder under the fixture's Dir() and publishes it
// with one publisher bound to one log writer. The tests then read back the result names, the
// files, the open documents and the log lines.
class PublishRunTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Every test starts from the same edition value. One test switches it to 0x400 to see kept
        // documents closed anyway, and TearDown sets it back.
        host::Host::Get().GetSettings().productFS = 0x100;
        // Output state and the print log are cleared, so PrintLog() holds only what this test's
        // run printed.
        out::ResetOutput();
        // The spool folder sits beside the job folder. The first test allows it there when it
        // checks that nothing else was written outside the job.
        Application::Get().SetSpoolFolder(Dir() / "spool");
        out::ClearPrintLog();
        // The job folder holds job.xml, the masters, scripts and images a job names, the run's
        // temporary files and all of its outputs.
        job = Dir() / "job";
        fs::create_directories(job);
    }
    void TearDown() override {
        // The edition is a host setting that outlives the test.
        host::Host::Get().GetSettings().productFS = 0x100;
        EngineTest::TearDown();
    }
    // Runs a job of the books (whole Book elements) and answers the result.
    // A prolog goes between the declaration and the project.
    PMString Run(const std::string& books, const std::string& project = "RequestSender=\"0\"",
                 short snapshot = 0, const std::string& snapPath = {},
                 const std::string& prolog = {}) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // job.xml before Publish reads it. With the defaults the file reads <?xml ...?> then
        // <Project RequestSender="0"><Books>...</Books></Project>.
        std::ofstream(job / "job.xml", std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << prolog << "<Project " << project << "><Books>" << books << "</Books></Project>";
        // Publish answers the ";"-ended output names, or an empty string when the job is refused.
        // A nonzero snapshot together with snapPath asks for snapshot mode.
        return publisher.Publish(PMString((job / "job.xml").string()), snapshot, PMString(snapPath),
                                 "36", 1);
    }
    // The open document saved at the file, or null.
    IDocument* Open(const char* name) {
        // Looks the document up by the file it was saved to. The tests take a null answer to mean
        // the run closed that document or never opened it.
        return Application::Get().FindDocument(IDFile(job / name));
    }
    fs::path job;
    // Declared before publisher, so it exists when publisher takes its address. Tests reset it by
    // assigning a fresh PELogWriter, which empties its lines while the pointer the publisher holds
    // stays valid.
    PELogWriter log;
    TPublisher publisher{&log};
};

// Builds one Document element whose output file is named after Name and CorvantisID. Doc("a", "1")
// gives <Document Name="a" CorvantisID="1" Type="Static"></Document>, which the run makes as
// a_1.indd.
std::string Doc(const char* name, const char* id, const char* more = "Type=\"Static\"",
                const char* body = "") {
    return std::string("<Document Name=\"") + name + "\" CorvantisID=\"" + id + "\" " + more + ">" +
           body + "</Document>";
}

} // namespace

// Each case runs a whole job and compares the result's names, in order, with its list. The book
// comes first, then the documents, then the exports.
TEST_F(PublishRunTest, BooksAndDocumentsGiveTheirFilesInOrder) {
    struct Case {
        const char* name;
        std::string books;
        std::vector<std::string> results;
        const char* error; // a line the run must log, or null
    } cases[] = {
        {"a created book is named after its first document",
         "<Book CreateBook=\"true\" ExportPDF=\"True\"><Documents>" + Doc("Spring", "{A1}") +
             Doc("Summer", "2") + "</Documents></Book>",
         {"Spring_{A1}.indb", "Spring_{A1}.indd", "Summer_2.indd", "Spring_{A1}.pdf"},
         nullptr},
        {"without a book each document exports to its own file",
         "<Book ExportPDF=\"True\" ExportSWF=\"True\"><Documents>" + Doc("a", "1") + Doc("b", "2") +
             "</Documents></Book>",
         {"a_1.indd", "b_2.indd", "a_1.pdf", "a_1.swf", "b_2.pdf", "b_2.swf"},
         nullptr},
        {"a given name used twice is numbered",
         "<Book ExportPDF=\"True\" PDFFilename=\"sub/out.pdf\"><Documents>" + Doc("a", "1") +
             Doc("b", "2") + "</Documents></Book>",
         {"a_1.indd", "b_2.indd", "out.pdf", "out-2.pdf"},
         nullptr},
        {"DocFilename keeps its file name only",
         "<Book><Documents>" + Doc("a", "1", "Type=\"Static\" DocFilename=\"x/y/own.indd\"") +
             "</Documents></Book>",
         {"own.indd"},
         nullptr},
        {"a name that would leave the folder is refused",
         "<Book><Documents>" + Doc("../up", "1") + Doc("b", "2") + "</Documents></Book>",
         {"b_2.indd"},
         "Output file name refused."},
        {"a missing master makes no document",
         "<Book><Documents>" + Doc("a", "1", "MasterFilename=\"nothere.indd\"") + Doc("b", "2") +
             "</Documents></Book>",
         {"b_2.indd"},
         "Document of MasterFilename attribute not found."},
        {"a second book without CreateBook makes none",
         "<Book CreateBook=\"True\" BookFilename=\"first.indb\"><Documents>" + Doc("a", "1") +
             "</Documents></Book><Book><Documents>" + Doc("b", "2") + "</Documents></Book>",
         {"first.indb", "a_1.indd", "b_2.indd"},
         nullptr},
        {"an unknown type is made but not exported",
         "<Book ExportPDF=\"True\"><Documents>" + Doc("a", "1", "Type=\"Other\"") +
             Doc("b", "2", "Type=\"static\"") + "</Documents></Book>",
         {"a_1.indd", "b_2.indd", "b_2.pdf"},
         nullptr},
        {"a document without its end tag ends the book",
         "<Book><Documents>" + Doc("a", "1") + "<Document Name=\"b\" CorvantisID=\"2\">",
         {"a_1.indd"},
         nullptr},
    };
    // A created book takes its first document's name ("Spring_{A1}.indb") and exports one PDF for
    // the whole book. Without a book, each document exports a PDF and an SWF under its own name. A
    // PDFFilename shared by two documents gives "out.pdf", then "out-2.pdf", and its directory
    // does not appear in the result's names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset application, an empty job folder and an empty log. Files,
        // open documents and error lines left by an earlier case cannot satisfy this one.
        Application::Get().Reset();
        fs::remove_all(job);
        fs::create_directories(job);
        log = PELogWriter();
        // Run uses RequestSender="0", the project the fixture defaults to.
        EXPECT_EQ(Names(Run(c.books)), c.results);
        // Only cases that skip a document name a log line; the others pass null and check nothing
        // here.
        if (c.error)
            EXPECT_TRUE(HasLine(log.GetErrorLines(), c.error));
        // Every listed name must also have been written in the job folder (out-2.pdf, for
        // example), not merely listed.
        for (const std::string& name : c.results)
            EXPECT_TRUE(fs::exists(job / name)) << name;
        // Nothing beside the job folder.
        for (const auto& e : fs::directory_iterator(Dir()))
            EXPECT_TRUE(e.path() == job || e.path().filename() == "spool" || e.is_directory())
                << e.path();
    }
}

// A document is saved as a_1.indd and kept open before the run, so the first element's output file
// is taken. The run must skip that element and still give each later document the content of its
// own element.
TEST_F(PublishRunTest, EachDocumentImportsItsOwnTemporaryFile) {
    // The first document's file is open already: it is passed over, and the
    // others still take the files of their own elements.
    {
        // The builder's scope ends with this block, while the saved document stays open in the
        // application.
        DocumentBuilder open({.pages = 1});
        ASSERT_EQ(Application::Get().SaveDocumentAs(open.Doc(), IDFile(job / "a_1.indd")),
                  kSuccess);
        open.Doc()->SetName("held open");
    }
    // Two books of two documents each, a_1 to d_4. Each holds one Marker whose Id equals its
    // CorvantisID, so an imported document shows which element it came from.
    std::string books;
    const char* names[] = {"a", "b", "c", "d"};
    for (int book = 0; book < 2; ++book) {
        books += "<Book><Documents>";
        for (int k = 0; k < 2; ++k) {
            int n = book * 2 + k;
            std::string id = std::to_string(n + 1);
            books += Doc(names[n], id.c_str(), "Type=\"Static\"",
                         ("<Marker Id=\"" + id + "\"/>").c_str());
        }
        books += "</Documents></Book>";
    }
    // RequestSender="1" keeps the made documents open for inspection. a_1 is absent from the
    // result because its file was already open.
    EXPECT_EQ(Names(Run(books, "RequestSender=\"1\"")),
              (std::vector<std::string>{"b_2.indd", "c_3.indd", "d_4.indd"}));
    EXPECT_TRUE(HasLine(log.GetErrorLines(), "Document of DocFilename attribute is already open."));
    // In each kept document, the last child of the XML root is its Document element, and its
    // single Marker's Id must be the character at index 2 of the file name. "c_3.indd"[2] is '3',
    // so c_3 must hold element 3's Marker, not the skipped element 1's.
    for (const char* file : {"b_2.indd", "c_3.indd", "d_4.indd"}) {
        SCOPED_TRACE(file);
        IDocument* doc = Open(file);
        ASSERT_TRUE(doc); // "RequestSender" 1 keeps them open
        Database& db = *doc->GetDataBase();
        const Object* root = db.Find(XMLRootElement(db));
        ASSERT_TRUE(root && !root->children.empty());
        InterfacePtr<IIDXMLElement> document(
            XMLReference(&db, root->children.back()).Instantiate());
        ASSERT_TRUE(document && document->GetChildCount() == 1);
        InterfacePtr<IIDXMLElement> marker(document->GetNthChild(0).Instantiate());
        EXPECT_EQ(PMString(marker->GetAttributeValue(WideString("Id"))),
                  PMString(std::string(1, file[2]).c_str()));
    }
    // The skipped element's temporary file stays; the imported ones are gone.
    EXPECT_TRUE(fs::exists(job / "tmpDocXml1.xml"));
    EXPECT_FALSE(fs::exists(job / "tmpDocXml2.xml"));
}

// A two-page master with one rectangle is saved and closed, so the run must open it from disk.
TEST_F(PublishRunTest, AMasterIsOpenedAsACopyAndLeftAsItWas) {
    {
        DocumentBuilder master({.pages = 2});
        master.Rect(0, PMRect(10, 10, 100, 100));
        ASSERT_EQ(Application::Get().SaveDocumentAs(master.Doc(), IDFile(job / "master.indd")),
                  kSuccess);
        Application::Get().CloseDocument(master.Doc());
    }
    // The master's bytes before the run. They must match afterwards, so the run made a_1 from a
    // copy without saving into master.indd.
    std::string before = Slurp(job / "master.indd");
    EXPECT_EQ(Names(Run("<Book><Documents>" +
                        Doc("a", "1", "Type=\"Static\" MasterFilename=\"master.indd\"") +
                        "</Documents></Book>")),
              std::vector<std::string>{"a_1.indd"});
    EXPECT_EQ(Slurp(job / "master.indd"), before);
    // The master is not left open, and the made document has the master's two pages.
    EXPECT_FALSE(Open("master.indd"));
    auto made = ReadDatabaseFile(job / "a_1.indd");
    ASSERT_TRUE(made);
    EXPECT_EQ(Pages(*made).size(), 2u);
    // A master that is open is not used.
    IDocument* held = Application::Get().OpenDocument(IDFile(job / "master.indd"));
    ASSERT_TRUE(held);
    EXPECT_EQ(Names(Run("<Book><Documents>" +
                        Doc("b", "2", "Type=\"Static\" MasterFilename=\"master.indd\"") +
                        "</Documents></Book>")),
              std::vector<std::string>{});
    EXPECT_TRUE(
        HasLine(log.GetErrorLines(), "Document of MasterFilename attribute is already open."));
}

// Three runs of one single-document book. RequestSender="1" keeps a_1.indd open, an empty project
// has it closed, and with the edition set to 0x400 it is closed even under RequestSender="1".
TEST_F(PublishRunTest, DocumentsCloseUnlessTheSenderKeepsThem) {
    std::string book = "<Book><Documents>" + Doc("a", "1") + "</Documents></Book>";
    Run(book, "RequestSender=\"1\"");
    EXPECT_TRUE(Open("a_1.indd"));
    // Reset between runs, so each lookup sees only what the run just before it left open.
    Application::Get().Reset();
    Run(book, "");
    EXPECT_FALSE(Open("a_1.indd"));
    Application::Get().Reset();
    host::Host::Get().GetSettings().productFS = 0x400;
    Run(book, "RequestSender=\"1\"");
    EXPECT_FALSE(Open("a_1.indd"));
}

// A document of a type the finishing does not know is saved when it is made,
// then imported, scripted and page-corrected, but neither saved again,
// exported nor closed: it stays open after the run with what the run made in
// it, whether the job keeps its documents open or has them closed.
TEST_F(PublishRunTest, ADocumentOfAnUnknownTypeStaysOpenAfterItsBook) {
    // The first book is created as b.indb. It holds a, of the unknown type Other with PageCount
    // Even and one Marker, and b. The second book holds only c, so three documents are made in
    // all.
    const std::string books = "<Book CreateBook=\"True\" BookFilename=\"b.indb\"><Documents>" +
                              Doc("a", "1", "Type=\"Other\" PageCount=\"Even\"", "<Marker/>") +
                              Doc("b", "2") + "</Documents></Book><Book><Documents>" +
                              Doc("c", "3") + "</Documents></Book>";
    // The saved file without the untitled name it was made under.
    auto saved = [&] {
        // Drops the first ` name="..."` attribute from the saved bytes. 7 is the length of `
        // name="`, so the search for the closing quote starts inside the value, and the erase runs
        // from the space through that quote. A file without the attribute comes back whole.
        std::string file = Slurp(job / "a_1.indd");
        size_t name = file.find(" name=\"");
        return name == std::string::npos ? file
                                         : file.erase(name, file.find('"', name + 7) + 1 - name);
    };
    // Kept open with the others when the job asks for that.
    const size_t before = Application::Get().Documents().size();
    Run(books, "RequestSender=\"1\"");
    ASSERT_TRUE(Open("a_1.indd"));
    // PageCount Even gave a a second page. The open document holds it, but the file on disk does
    // not, as the end of the test checks.
    EXPECT_EQ(Pages(*Open("a_1.indd")->GetDataBase()).size(), 2u) << "a page unsaved";
    EXPECT_EQ(Application::Get().Documents().size(), before + 3);
    // The bytes of the kept run's file, compared later with the file written by the closing run.
    const std::string kept = saved();
    Application::Get().Reset();
    // A fresh job folder, so the second run writes a_1.indd anew instead of finding the first
    // run's file.
    fs::remove_all(job);
    fs::create_directories(job);
    // The others are closed when the job has documents closed; it stays.
    PMString result = Run(books);
    EXPECT_EQ(Names(result),
              (std::vector<std::string>{"b.indb", "a_1.indd", "b_2.indd", "c_3.indd"}));
    EXPECT_EQ(Application::Get().Documents().size(), 1u);
    EXPECT_FALSE(Open("b_2.indd"));
    EXPECT_FALSE(Open("c_3.indd"));
    IDocument* a = Open("a_1.indd");
    ASSERT_TRUE(a);
    EXPECT_EQ(Pages(*a->GetDataBase()).size(), 2u) << "what the run made in it is kept";
    EXPECT_TRUE(a->IsModified());
    // Its file is the one saved when it was made, as when the job keeps it.
    EXPECT_EQ(saved(), kept);
    auto file = ReadDatabaseFile(job / "a_1.indd");
    ASSERT_TRUE(file);
    EXPECT_EQ(Pages(*file).size(), 1u);
}

TEST_F(PublishRunTest, ScriptsAndPageCountRunForEachDocument) {
    // The script inside the job folder. Document b names a script outside it.
    std::ofstream(job / "fix.jsx") << "// fix";
    Run("<Book><Documents>" +
            Doc("a", "1", "Type=\"Static\" ScriptFilename=\"fix.jsx\" PageCount=\"Even\"") +
            Doc("b", "2", "Type=\"Static\" ScriptFilename=\"/etc/passwd\"") + "</Documents></Book>",
        "RequestSender=\"1\"");
    // Only one script call is recorded, a's, with the canonical path of fix.jsx, so the script b
    // names is not run. PageCount="Even" gives a two pages, while b keeps one.
    auto& calls = Application::Get().Scripts().Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file.Path(), fs::canonical(job / "fix.jsx"));
    ASSERT_TRUE(Open("a_1.indd"));
    EXPECT_EQ(Pages(*Open("a_1.indd")->GetDataBase()).size(), 2u);
    EXPECT_EQ(Pages(*Open("b_2.indd")->GetDataBase()).size(), 1u);
}

// Each case writes a job one step past a limit and checks that the run refuses it whole. The
// result is empty, a log line names the limit, no document is newly open, and the job folder holds
// nothing but job.xml.
TEST_F(PublishRunTest, JobsBeyondTheLimitsAreRefusedWhole) {
    // repeat concatenates n copies of s. pages wraps n copies of a page in a Pages element.
    auto repeat = [](size_t n, const std::string& s) {
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += s;
        return out;
    };
    auto pages = [&](size_t n, const std::string& page) {
        return "<Pages>" + repeat(n, page) + "</Pages>";
    };
    // One page with 20,000 rectangles, each counted as an item through its own Z-Index.
    std::string crowded = "<Page>";
    for (int i = 0; i < 20000; ++i)
        crowded += "<Rectangle Z-Index=\"" + std::to_string(i) +
                   "\" X=\"10\" Y=\"10\" Width=\"5\" Height=\"5\"/>";
    crowded += "</Page>";
    std::string others;
    // Documents with ids 2 to kMaxDocuments + 1. With each case's "big" document, that makes
    // kMaxDocuments + 1 documents.
    for (size_t i = 2; i <= TJobLimits::kMaxDocuments + 1; ++i)
        others += Doc("d", std::to_string(i).c_str());
    // Full documents after the first up to the job's pages, and one page more.
    const size_t perDocument = TJobLimits::kMaxPages;
    std::string full;
    // With N = kMaxJobPages / kMaxPages, documents 2 to N of kMaxPages pages each, plus the case's
    // first document of kMaxPages pages, give N * kMaxPages pages. That reaches kMaxJobPages when
    // it divides evenly, and "last" adds one page on top.
    for (size_t i = 2; i <= TJobLimits::kMaxJobPages / perDocument; ++i)
        full += Doc("d", std::to_string(i).c_str(), "Type=\"Dynamic\"",
                    pages(perDocument, "<Page/>").c_str());
    full += Doc("last", "0", "Type=\"Dynamic\"", pages(1, "<Page/>").c_str());
    // A page counts itself, so a Page holding perPage E elements is perPage + 1 elements, one over
    // the limit. The next test's at-limit case uses perPage - 1 E elements.
    const size_t perPage = TJobLimits::kMaxElementsPerPage;
    // The job-elements case fills kMaxElements / (perPage / 2) + 1 pages with perPage / 2 E
    // elements each. Every page stays at half its own limit, while the E elements alone pass
    // kMaxElements.
    struct Case {
        const char* name;
        std::string body;      // of the first document
        std::string more = {}; // further documents
        bool oversize = false; // padded past the byte limit
        const char* line = "";
    } cases[] = {
        {"100,000 pages", pages(100000, "<Page/>"), {}, false, "more pages"},
        {"20,000 items on a page", pages(1, crowded), {}, false, "more items"},
        {"one document more than the limit", "", others, false, "more documents"},
        {"one page more than a job may hold", pages(perDocument, "<Page/>"), full, false,
         "more pages in all documents"},
        {"one element more than a page may hold",
         pages(1, "<Page>" + repeat(perPage, "<E/>") + "</Page>"),
         {},
         false,
         "page has more elements"},
        {"one element more than a job may hold",
         pages(TJobLimits::kMaxElements / (perPage / 2) + 1,
               "<Page>" + repeat(perPage / 2, "<E/>") + "</Page>"),
         {},
         false,
         "more elements than"},
        // Padded past the limit at the end, where no reader would get to.
        {"too many bytes", "", {}, true, "larger"},
    };
    // Documents open before any case; a refused job must add none.
    const size_t open = Application::Get().Documents().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string books = "<Book CreateBook=\"True\" ExportPDF=\"True\"><Documents>" +
                            Doc("big", "1", "Type=\"Dynamic\"", c.body.c_str()) + c.more +
                            "</Documents></Book>";
        PMString result;
        // The oversized job is written directly. resize_file then pads it with zero bytes after
        // its closing tag to kMaxJobBytes + 1, so only its size can refuse it. Publish is called
        // without a snapshot.
        if (c.oversize) {
            std::ofstream(job / "job.xml", std::ios::binary)
                << "<?xml version=\"1.0\"?>\n<Project><Books>" << books << "</Books></Project>";
            fs::resize_file(job / "job.xml", TJobLimits::kMaxJobBytes + 1);
            result = publisher.Publish(PMString((job / "job.xml").string()), 0, "", "", 0);
        } else {
            result = Run(books);
        }
        EXPECT_EQ(result, PMString());
        EXPECT_TRUE(HasLine(log.GetErrorLines(), c.line));
        // Nothing made half-way: no document, no book, no temporary file.
        EXPECT_EQ(Application::Get().Documents().size(), open);
        EXPECT_FALSE(fs::exists(job / "big_1.indd"));
        EXPECT_FALSE(fs::exists(job / "tmpDocXml1.xml"));
        // Only job.xml remains: no temporary file, book or export was written before the refusal.
        EXPECT_EQ(std::distance(fs::directory_iterator(job), fs::directory_iterator()), 1)
            << "the job only";
    }
}

// TJobLimits::Refusal is called on the text alone, without a run. Each case gives text at a limit,
// one past it, or text an XML reader would not count, and checks whether it is refused. Where a
// line is given, it also checks what the refusal says.
TEST_F(PublishRunTest, TheLimitsCountWhatTheBuildersWouldMake) {
    auto repeat = [](size_t n, const std::string& s) {
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += s;
        return out;
    };
    const size_t pages = TJobLimits::kMaxPages, items = TJobLimits::kMaxItemsPerPage,
                 documents = TJobLimits::kMaxDocuments, elements = TJobLimits::kMaxElements,
                 perPage = TJobLimits::kMaxElementsPerPage;
    auto doc = [&](size_t n) {
        return "<Document><Pages>" + repeat(n, "<Page/>") + "</Pages></Document>";
    };
    // That many elements in all, spread over pages that each stay within
    // their own limit.
    auto spread = [&](size_t n) {
        // Each page gets here - 1 E elements plus itself, so here elements, with here at most
        // perPage - 1. For n = 5 and perPage = 4: a page of 3 (the Page and two E), then a page of
        // 2, five in all.
        std::string out;
        for (size_t left = n; left > 0;) {
            size_t here = std::min(left, perPage - 1);
            out += "<Page>" + repeat(here - 1, "<E/>") + "</Page>";
            left -= here;
        }
        return out;
    };
    const size_t jobPages = TJobLimits::kMaxJobPages;
    auto docs = [&](size_t n) { return repeat(n, doc(pages)); };
    // item is one element with a Z-Index attribute. fullPage is a Page left open with items items,
    // so anything after it still counts with that page.
    const std::string item = "<R Z-Index=\"1\"/>", fullPage = "<Page>" + repeat(items, item);
    struct Case {
        const char* name;
        std::string text;
        bool refused;
        const char* line = nullptr; // what the refusal says, when it matters
    } cases[] = {
        {"pages at the limit", repeat(pages, "<Page Number=\"1\"/>"), false},
        {"one page more", repeat(pages, "<Page/>") + "<Page>", true},
        {"Pages elements are no pages", repeat(pages, "<Page/>") + "<Pages/><PageX/>", false},
        {"each document counts its own pages", doc(pages / 2 + 1) + doc(pages / 2 + 1), false},
        {"a document one page over", doc(1) + doc(pages + 1), true},
        {"pages of all documents at the limit", docs(jobPages / pages), false},
        {"one page more in all documents", docs(jobPages / pages) + doc(1), true,
         "more pages in all documents"},
        {"flows are pages of the job", repeat(jobPages, "<Flow/>"), false},
        {"one flow more than the job's pages", repeat(jobPages, "<Flow/>") + "<Page/>", true,
         "more pages in all documents"},
        {"pages before any document count as one document's",
         repeat(pages, "<Page/>") + "<Document><Page/></Document>", false},
        {"pages after a document count with those before it",
         repeat(pages, "<Page/>") + "<Document/><Page/>", true},
        {"a document inside another is part of it",
         "<Document>" + repeat(pages, "<Page/>") + "<Document/><Page/></Document>", true},
        {"Documents elements are no documents", repeat(documents + 1, "<Documents/>"), false},
        {"documents at the limit", repeat(documents, "<Document/>"), false},
        {"one document more", repeat(documents + 1, "<Document/>"), true},
        {"items at the limit", "<Page>" + repeat(items, "<R Z-Index=\"1\"/>"), false},
        {"one item more", "<Page>" + repeat(items, "<R Z-Index=\"1\"/>") + "<R Z-Index =\"1\"/>",
         true},
        {"an item in single quotes",
         "<Page>" + repeat(items, "<R Z-Index=\"1\"/>") + "<R\n Z-Index\t= '1'/>", true},
        {"each page counts its own",
         repeat(3, "<Page>" + repeat(items, "<R Z-Index=\"1\"/>") + "</Page>"), false},
        {"a flow holding a table of 12,000 rows",
         "<Document><Flows><Flow><Table ColCount=\"4\">" +
             repeat(12000, "<Row>" + repeat(4, "<Cell><P>12.50</P></Cell>") + "</Row>") +
             "</Table></Flow></Flows></Document>",
         false},
        {"a flow of 60,000 paragraphs with a character style each",
         "<Document><Pages><Flow><TextFrame Z-Index=\"1\" FlowName=\"main\">" +
             repeat(60000, "<P>A <Format CharacterStyle=\"Bold\">word</Format></P>") +
             "</TextFrame></Flow></Pages></Document>",
         false},
        {"a flow runs over pages: its elements count against the job only",
         "<Document><Flows><Flow>" + repeat(perPage + 1, "<P/>") + "</Flow></Flows></Document>",
         false},
        {"so do its items", "<Pages><Flow>" + repeat(items + 1, item) + "</Flow></Pages>", false},
        {"a flow on a page counts with the page", fullPage + "<Flow/>" + item, true},
        {"and what it holds", fullPage + "<Flow>" + item + "</Flow>", true},
        {"a page inside a page counts with it", fullPage + "<Page/>" + item + "</Page>", true},
        {"a document inside a page counts with it", fullPage + "<Document/>" + item, true},
        {"a page does not end the count of what lies outside it",
         "<Grid>" + repeat(items / 2, item) + "<Page/>" + repeat(items / 2 + 1, item), true},
        {"nor a document",
         "<Grid>" + repeat(items / 2, item) + "<Document/>" + repeat(items / 2 + 1, item), true},
        {"a document counts what it holds outside its pages apart",
         "<Grid>" + repeat(items / 2, item) + "<Document>" + repeat(items / 2 + 1, item) +
             "</Document>",
         false},
        {"items before any page", repeat(items + 1, "<R Z-Index=\"1\"/>"), true},
        {"Z-Index in text is no item", "<Page><P>" + repeat(items + 1, "Z-Index=1 ") + "</P>",
         false},
        {"Z-Index in an attribute value is no item",
         "<Page>" + repeat(items + 1, "<P Name=\"Z-Index=1\" Other='a Z-Index=\"2\"'/>"), false},
        {"Z-Index elements are no items", "<Page>" + repeat(items + 1, "<Z-Index>1</Z-Index>"),
         false},
        {"Z-Index in comments, CDATA and instructions is no item",
         "<Page><!-- <R Z-Index=\"1\"/> -->" +
             repeat(items + 1, "<P><![CDATA[<R Z-Index=\"1\"/>]]></P><?pi Z-Index=\"1\"?>"),
         false},
        {"a tag in a comment is no element", "<!--" + repeat(perPage + 1, "<E/>") + "-->", false},
        {"brackets quoted in a declaration hide nothing",
         "<!DOCTYPE Project [<!ENTITY e \"[\">]>" + repeat(documents + 1, "<Document/>"), true},
        {"nor do those in its comments and instructions",
         "<!DOCTYPE P [<!-- [ ' --><?pi [ \" ?><!ENTITY f '\"]>'>]>" +
             repeat(documents + 1, "<Document/>"),
         true},
        {"elements of a page at the limit", "<Page>" + repeat(perPage - 1, "<E/>"), false},
        {"one element more on a page", "<Page>" + repeat(perPage, "<E/>"), true},
        {"nested elements count", "<Page>" + repeat(perPage / 2, "<T><E>x</E></T>"), true},
        {"elements of a job at the limit", spread(elements), false},
        {"one element more in the job", spread(elements) + "<E/>", true},
    };
    // A Page or Flow, open or closed, counts as a page; Pages and PageX do not. An element with a
    // Z-Index attribute counts as an item in double or single quotes, with any whitespace around
    // "=". Z-Index in text, in attribute values, as an element name, or in comments, CDATA and
    // instructions does not. Nested elements count one each, so perPage / 2 copies of
    // <T><E>x</E></T> plus the Page make perPage + 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Null means the text is within every limit. A refusal names the limit it passed and is
        // matched here only by a fragment.
        const char* refusal = TJobLimits::Refusal(c.text);
        EXPECT_EQ(refusal != nullptr, c.refused);
        if (refusal && c.line)
            EXPECT_NE(std::string_view(refusal).find(c.line), std::string_view::npos) << refusal;
    }
    // The byte limit is inclusive: exactly kMaxJobBytes passes, and one byte more is refused.
    EXPECT_EQ(TJobLimits::SizeRefusal(TJobLimits::kMaxJobBytes), nullptr);
    EXPECT_NE(TJobLimits::SizeRefusal(TJobLimits::kMaxJobBytes + 1), nullptr);
}

// The run takes the books and documents that the limits count, reading
// the job as XML: a Document or Book in a comment, a CDATA section, a
// processing instruction or an attribute value is neither counted nor made,
// and brackets quoted in the declaration hide nothing from the limits.
TEST_F(PublishRunTest, TheRunMakesTheDocumentsTheLimitsCount) {
    auto repeat = [](size_t n, const std::string& s) {
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += s;
        return out;
    };
    auto book = [](const std::string& documents) {
        return "<Book><Documents>" + documents + "</Documents></Book>";
    };
    // hidden, id 9, is placed where XML holds no element, so the result must never list
    // hidden_9.indd.
    const std::string a = Doc("a", "1"), b = Doc("b", "2"), hidden = Doc("hidden", "9");
    // A Page with kMaxElementsPerPage E elements is one element past the page limit, counting the
    // Page itself.
    const std::string crowded =
        "<Pages><Page>" + repeat(TJobLimits::kMaxElementsPerPage, "<E/>") + "</Page></Pages>";
    struct Case {
        const char* name;
        std::string books;
        std::vector<std::string> results; // none: the job is refused
        std::string prolog = {};
    } cases[] = {
        {"a document in a comment",
         book(a + "<!-- " + hidden + " -->" + b),
         {"a_1.indd", "b_2.indd"}},
        {"in a CDATA section",
         book(a + "<![CDATA[" + hidden + "]]>" + b),
         {"a_1.indd", "b_2.indd"}},
        {"in a processing instruction",
         book(a + "<?keep " + hidden + " ?>" + b),
         {"a_1.indd", "b_2.indd"}},
        {"in an attribute value",
         book(a + "<Note Text='" + hidden + "'/>" + b),
         {"a_1.indd", "b_2.indd"}},
        {"a book in a comment",
         "<!-- <Book CreateBook=\"True\" BookFilename=\"old.indb\"> -->" + book(a),
         {"a_1.indd"}},
        {"a document's end tag in a comment ends nothing",
         book(Doc("a", "1", "Type=\"Static\"", "<!-- </Document> --><Marker/>") + b),
         {"a_1.indd", "b_2.indd"}},
        {"an empty document element is one document",
         book("<Document Name=\"a\" CorvantisID=\"1\" Type=\"Static\"/>" + b),
         {"a_1.indd", "b_2.indd"}},
        {"a page past the limits behind a bracket quoted in the declaration",
         book(Doc("big", "1", "Type=\"Dynamic\"", crowded.c_str())),
         {},
         "<!DOCTYPE Project [<!ENTITY open \"[\">]>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::Get().Reset();
        fs::remove_all(job);
        fs::create_directories(job);
        log = PELogWriter();
        // The prolog goes before <Project>. Only the last case uses one: a DOCTYPE whose quoted
        // "[" must not hide the crowded page from the limits.
        EXPECT_EQ(Names(Run(c.books, "RequestSender=\"0\"", 0, {}, c.prolog)), c.results);
        // "Job refused" is logged exactly when the case expects no result.
        EXPECT_EQ(HasLine(log.GetErrorLines(), "Job refused"), c.results.empty());
        // Every temporary file split was imported: none was split for what
        // the run did not make.
        for (const auto& e : fs::directory_iterator(job))
            EXPECT_NE(e.path().filename().string().rfind("tmpDocXml", 0), 0u) << e.path();
    }
}

// Snapshot mode with a created book and a PDF asked for. The result lists only the two documents,
// and the snapshot is written under a snaps folder the test never creates. The info log says no
// book is needed, and the empty project has the documents closed.
TEST_F(PublishRunTest, SnapshotModeMakesNoBookAndNoExports) {
    fs::path snap = Dir() / "snaps" / "first.jpg";
    PMString result = Run("<Book CreateBook=\"True\" ExportPDF=\"True\"><Documents>" +
                              Doc("a", "1") + Doc("b", "2") + "</Documents></Book>",
                          "", 1, snap.string());
    EXPECT_EQ(Names(result), (std::vector<std::string>{"a_1.indd", "b_2.indd"}));
    EXPECT_TRUE(fs::exists(snap));
    EXPECT_TRUE(HasLine(log.GetInfoLines(), "Creating snapshot, no book file needed"));
    EXPECT_FALSE(Open("a_1.indd"));
}

TEST_F(PublishRunTest, ACreatedBookIsNumberedPrintedAndClosed) {
    // A created book with PrintBook, a print preset and PageOrder="Odd"; a has PageCount Odd.
    PMString result = Run("<Book CreateBook=\"True\" BookFilename=\"b.indb\" PrintBook=\"true\" "
                          "PrintPreset=\"[Proof]\" PageOrder=\"Odd\"><Documents>" +
                          Doc("a", "1", "Type=\"Static\" PageCount=\"Odd\"") + Doc("b", "2") +
                          "</Documents></Book>");
    EXPECT_EQ(Names(result), (std::vector<std::string>{"b.indb", "a_1.indd", "b_2.indd"}));
    // One print call, with the preset the job names and a page count of 2.
    ASSERT_EQ(out::PrintLog().size(), 1u);
    EXPECT_EQ(out::PrintLog()[0].preset, PMString("[Proof]"));
    EXPECT_EQ(out::PrintLog()[0].pages, 2);
    // The book is closed after printing: none is open, yet its file holds both documents as book
    // contents.
    EXPECT_TRUE(Application::Get().Books().empty());
    auto book = ReadDatabaseFile(job / "b.indb");
    ASSERT_TRUE(book);
    EXPECT_EQ(OfKind(*book, book->RootUID(), Kind::kBookContent).size(), 2u);
    // The second member starts on the next odd page.
    auto second = ReadDatabaseFile(job / "b_2.indd");
    ASSERT_TRUE(second);
    // The start page is read with 1 as the default when it is absent. 3 is the next odd page after
    // a's single page.
    EXPECT_EQ(second->Root().attrs.GetOr<int32>(prop::kStartPageNumber, 1), 3);
}

// A Book's start tag, "<Book" through the first ">" behind it, gives the
// book's numbering and the documents' exports: a ">" inside a quoted value
// ends it, a tag that never closes is read up to the next "<", and Books
// whose tags share one ">" far behind each read their own.
TEST_F(PublishRunTest, EachBookReadsItsOwnStartTag) {
    // a, with PageCount Odd, then b, closing the Documents and the Book. Each case puts only start
    // tags in front of them.
    const std::string docs = "<Documents>" + Doc("a", "1", "Type=\"Static\" PageCount=\"Odd\"") +
                             Doc("b", "2") + "</Documents></Book>";
    struct Case {
        const char* name;
        std::string books;
        std::vector<std::string> results;
        int32 secondStart; // of the book's second document; 0: no book
    } cases[] = {
        {"a closed tag",
         "<Book CreateBook=\"True\" BookFilename=\"b.indb\" PageOrder=\"Even\">" + docs,
         {"b.indb", "a_1.indd", "b_2.indd"},
         2},
        {"a \">\" in a value before the numbering",
         "<Book CreateBook=\"True\" BookFilename=\"b.indb\" Title=\"x>y\" PageOrder=\"Even\">" +
             docs,
         {"b.indb", "a_1.indd", "b_2.indd"},
         3},
        {"a tag without \">\"",
         "<Book CreateBook=\"True\" BookFilename=\"b.indb\" PageOrder=\"Even\"" + docs,
         {"b.indb", "a_1.indd", "b_2.indd"},
         2},
        {"Books without \">\" before the last one's",
         "<Book PageOrder=\"Odd\" ExportPDF=\"True\"</Book><Book ExportPDF=\"False\"</Book"
         "<Book CreateBook=\"True\" BookFilename=\"b.indb\" PageOrder=\"Even\"" +
             docs,
         {"b.indb", "a_1.indd", "b_2.indd"},
         2},
        {"a PDF asked for before a \">\" in a value",
         "<Book ExportPDF=\"True\" PDFFilename=\"out.pdf\" Title='x>y'>" + docs,
         {"a_1.indd", "b_2.indd", "out.pdf", "out-2.pdf"},
         0},
        {"a PDF asked for behind a \">\" in a value",
         "<Book Title='x>y' ExportPDF=\"True\" PDFFilename=\"out.pdf\">" + docs,
         {"a_1.indd", "b_2.indd"},
         0},
        {"a PDF asked for by a Book behind one without \">\"",
         "<Book ExportPDF=\"False\"</Book<Book ExportPDF=\"True\" PDFFilename=\"out.pdf\"" + docs,
         {"a_1.indd", "b_2.indd", "out.pdf", "out-2.pdf"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::Get().Reset();
        fs::remove_all(job);
        fs::create_directories(job);
        // With a closed tag, PageOrder="Even" makes b start at 2. When a quoted ">" comes first,
        // the tag ends there, PageOrder is not read, and b starts at 3. An ExportPDF before such a
        // ">" gives the PDFs; one behind it gives none.
        EXPECT_EQ(Names(Run(c.books)), c.results);
        // Cases without a book check only the names.
        if (c.secondStart == 0)
            continue;
        auto second = ReadDatabaseFile(job / "b_2.indd");
        // EXPECT rather than ASSERT, so a missing file fails this case while the loop still runs
        // the rest.
        EXPECT_TRUE(second);
        if (second)
            EXPECT_EQ(second->Root().attrs.GetOr<int32>(prop::kStartPageNumber, 1), c.secondStart);
    }
}

// An output name that would replace a file the run reads (a master, an image
// or a script the job names, the run's own temporary files, the job itself),
// in any letter case, or that holds ";", the separator of the result's
// names, is refused with the refusal line; what the run reads keeps its
// bytes, and the rest of the job still runs.
TEST_F(PublishRunTest, AnOutputNamedAfterAFileTheRunReadsIsRefused) {
    struct Case {
        const char* name;
        std::string books;
        std::vector<std::string> results;
    } cases[] = {
        {"a document named after its own master",
         "<Book><Documents>" +
             Doc("a", "1",
                 "Type=\"Static\" DocFilename=\"master.indd\" MasterFilename=\"m/master.indd\"") +
             "</Documents></Book>",
         {}},
        {"a document named after the master of the next",
         "<Book><Documents>" + Doc("a", "1", "Type=\"Static\" DocFilename=\"Master.INDD\"") +
             Doc("b", "2", "Type=\"Static\" MasterFilename=\"master.indd\"") +
             "</Documents></Book>",
         {"b_2.indd"}},
        {"a document named after the next one's temporary file",
         "<Book><Documents>" + Doc("a", "1", "Type=\"Static\" DocFilename=\"tmpDocXml2.xml\"") +
             Doc("b", "2", "Type=\"Static\"", "<Marker Id=\"2\"/>") + "</Documents></Book>",
         {"b_2.indd"}},
        {"a PDF named after the job",
         "<Book ExportPDF=\"True\" PDFFilename=\"job.xml\"><Documents>" + Doc("a", "1") +
             "</Documents></Book>",
         {"a_1.indd"}},
        {"an SWF named after an image",
         "<Book ExportSWF=\"True\" SWFFilename=\"pic.png\"><Documents>" +
             Doc("a", "1", "Type=\"Static\"", "<Image LowResSrc=\"images/pic.png\"/>") +
             "</Documents></Book>",
         {"a_1.indd"}},
        {"a book named after a script",
         "<Book CreateBook=\"True\" BookFilename=\"fix.jsx\"><Documents>" +
             Doc("a", "1", "Type=\"Static\" ScriptFilename=\"fix.jsx\"") + "</Documents></Book>",
         {"a_1.indd"}},
        {"a document name holding the result's separator",
         "<Book><Documents>" + Doc("a", "1", "Type=\"Static\" DocFilename=\".;.\"") +
             Doc("b;c", "2") + Doc("d", "3") + "</Documents></Book>",
         {"d_3.indd"}},
    };
    // "Master.INDD" matches master.indd in other letters. The separator case refuses both ".;."
    // and the name built from "b;c", so only d_3 is made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::Get().Reset();
        fs::remove_all(job);
        fs::create_directories(job);
        {
            // Each case gets a fresh two-page master, an image and a script in the job folder: the
            // files its job may read.
            DocumentBuilder master({.pages = 2});
            ASSERT_EQ(Application::Get().SaveDocumentAs(master.Doc(), IDFile(job / "master.indd")),
                      kSuccess);
            Application::Get().CloseDocument(master.Doc());
        }
        std::ofstream(job / "pic.png", std::ios::binary) << "picture bytes";
        std::ofstream(job / "fix.jsx") << "// fix";
        // The master's bytes, kept to compare after the run.
        const std::string master = Slurp(job / "master.indd");
        log = PELogWriter();
        // The failure count belongs to the publisher and carries across cases, so each case
        // compares against the count just before its own run.
        const int32 failures = publisher.GetFailureCount();
        PMString result = Run(c.books, "RequestSender=\"1\"");
        EXPECT_EQ(Names(result), c.results);
        EXPECT_TRUE(HasLine(log.GetErrorLines(), "Output file name refused."));
        // Greater rather than exactly one more, since the separator case refuses two names.
        EXPECT_GT(publisher.GetFailureCount(), failures);
        // What the run read is as it was, and every name it lists was written.
        EXPECT_EQ(Slurp(job / "master.indd"), master);
        EXPECT_EQ(Slurp(job / "pic.png"), "picture bytes");
        EXPECT_EQ(Slurp(job / "fix.jsx"), "// fix");
        // The job file still begins with its XML declaration, so no PDF replaced it.
        EXPECT_EQ(Slurp(job / "job.xml").rfind("<?xml", 0), 0u);
        for (const std::string& name : c.results)
            EXPECT_TRUE(fs::is_regular_file(job / name)) << name;
    }
    // The document after the refused one was built from its own file.
    Application::Get().Reset();
    // The a element is refused for naming the b element's temporary file. b must still import
    // tmpDocXml2.xml as its own and hold exactly its one Marker.
    Run("<Book><Documents>" + Doc("a", "1", "Type=\"Static\" DocFilename=\"tmpDocXml2.xml\"") +
            Doc("b", "2", "Type=\"Static\"", "<Marker Id=\"2\"/>") + "</Documents></Book>",
        "RequestSender=\"1\"");
    IDocument* b = Open("b_2.indd");
    ASSERT_TRUE(b);
    Database& db = *b->GetDataBase();
    const Object* root = db.Find(XMLRootElement(db));
    ASSERT_TRUE(root && !root->children.empty());
    InterfacePtr<IIDXMLElement> document(XMLReference(&db, root->children.back()).Instantiate());
    ASSERT_TRUE(document && document->GetChildCount() == 1);
}

// An output named like another output of the same run (the book, its PDF,
// a document, a PDF, an SWF, the snapshot), in any letter case, is refused
// with the refusal line, as a name of a file the run reads is: what was
// written first keeps its bytes, and the rest of the job still runs.
TEST_F(PublishRunTest, AnOutputNamedLikeAnotherOutputIsRefused) {
    // The kind each listed file must still be after the run, checked by reading its bytes back.
    enum class Is { kDocument, kBook, kPDF, kJPEG };
    struct Case {
        const char* name;
        std::string books;
        const char* snapshot; // the snapshot's file in the job folder, or null
        std::vector<std::string> results;
        std::vector<std::pair<std::string, Is>> files; // what each file still is
    } cases[] = {
        {"a PDF named like its document",
         "<Book ExportPDF=\"True\" PDFFilename=\"x.indd\"><Documents>" +
             Doc("a", "1", "Type=\"Static\" DocFilename=\"x.indd\"") + "</Documents></Book>",
         nullptr,
         {"x.indd"},
         {{"x.indd", Is::kDocument}}},
        {"an SWF named like its document in other letters",
         "<Book ExportSWF=\"True\" SWFFilename=\"X.INDD\"><Documents>" +
             Doc("a", "1", "Type=\"Static\" DocFilename=\"x.indd\"") + "</Documents></Book>",
         nullptr,
         {"x.indd"},
         {{"x.indd", Is::kDocument}}},
        {"a book PDF named like the book",
         "<Book CreateBook=\"True\" BookFilename=\"b.indb\" ExportPDF=\"True\" "
         "PDFFilename=\"b.indb\"><Documents>" +
             Doc("a", "1") + "</Documents></Book>",
         nullptr,
         {"b.indb", "a_1.indd"},
         {{"b.indb", Is::kBook}, {"a_1.indd", Is::kDocument}}},
        {"a document named like the book",
         "<Book CreateBook=\"True\" BookFilename=\"b.indb\"><Documents>" +
             Doc("a", "1", "Type=\"Static\" DocFilename=\"b.indb\"") + Doc("b", "2") +
             "</Documents></Book>",
         nullptr,
         {"b.indb", "b_2.indd"},
         {{"b.indb", Is::kBook}}},
        {"a document named like the book's PDF",
         "<Book CreateBook=\"True\" BookFilename=\"b.indb\" ExportPDF=\"True\" "
         "PDFFilename=\"out.pdf\"><Documents>" +
             Doc("a", "1", "Type=\"Static\" DocFilename=\"out.pdf\"") + Doc("b", "2") +
             "</Documents></Book>",
         nullptr,
         {"b.indb", "b_2.indd", "out.pdf"},
         {{"b.indb", Is::kBook}, {"out.pdf", Is::kPDF}}},
        {"a document named like a PDF of an earlier book",
         "<Book ExportPDF=\"True\" PDFFilename=\"out.pdf\"><Documents>" + Doc("a", "1") +
             "</Documents></Book><Book><Documents>" +
             Doc("b", "2", "Type=\"Static\" DocFilename=\"out.pdf\"") + "</Documents></Book>",
         nullptr,
         {"a_1.indd", "out.pdf"},
         {{"out.pdf", Is::kPDF}}},
        {"a document named like the snapshot",
         "<Book><Documents>" + Doc("a", "1", "Type=\"Static\" DocFilename=\"snap.jpg\"") +
             Doc("b", "2") + "</Documents></Book>",
         "snap.jpg",
         {"b_2.indd"},
         {{"snap.jpg", Is::kJPEG}, {"b_2.indd", Is::kDocument}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::Get().Reset();
        fs::remove_all(job);
        fs::create_directories(job);
        log = PELogWriter();
        const int32 failures = publisher.GetFailureCount();
        // In the snapshot case, the snapshot path lies in the job folder, so a's DocFilename
        // snap.jpg names the same file.
        PMString result = c.snapshot
                              ? Run(c.books, "RequestSender=\"1\"", 1, (job / c.snapshot).string())
                              : Run(c.books, "RequestSender=\"1\"");
        EXPECT_EQ(Names(result), c.results);
        EXPECT_TRUE(HasLine(log.GetErrorLines(), "Output file name refused."));
        // Exactly one refusal per case, unlike the cases where a name clashes with a file the run
        // reads.
        EXPECT_EQ(publisher.GetFailureCount(), failures + 1);
        for (const std::string& name : c.results)
            EXPECT_TRUE(fs::is_regular_file(job / name)) << name;
        // Each named file must still be what was written first: a book or document database with
        // the matching root kind, a PDF starting with "%PDF", or a JPEG starting with its two-byte
        // start marker.
        for (const auto& [name, is] : c.files) {
            SCOPED_TRACE(name);
            std::string bytes = Slurp(job / name);
            switch (is) {
            case Is::kDocument:
            case Is::kBook: {
                // Every case runs on: no ASSERT inside the loop.
                auto db = ReadDatabaseFile(job / name);
                EXPECT_TRUE(db);
                if (db)
                    EXPECT_EQ(db->Root().kind == Kind::kBook, is == Is::kBook);
                break;
            }
            case Is::kPDF:
                EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
                break;
            case Is::kJPEG:
                EXPECT_EQ(bytes.rfind("\xFF\xD8", 0), 0u);
                break;
            }
        }
    }
}

// A document whose content cannot be imported (not XML, cut off, nested
// deeper than a structure may be) is closed again with an error line; the
// book's other documents are made and stay open as the job asks.
TEST_F(PublishRunTest, ADocumentTheRunCouldNotFinishIsClosed) {
    // Nested deeper than the host imports, in fewer elements than a page may hold.
    std::string deep;
    // 1000 Group elements, each nested in the one before, written as 2000 tags.
    for (int i = 0; i < 1000; ++i)
        deep += "<Group>";
    for (int i = 0; i < 1000; ++i)
        deep += "</Group>";
    const int32 before = publisher.GetFailureCount();
    PMString result = Run("<Book><Documents>" + Doc("a", "1", "Type=\"Dynamic\"", deep.c_str()) +
                              Doc("b", "2") + "</Documents></Book>",
                          "RequestSender=\"1\"");
    // a_1.indd is still listed though the run could not finish it. It is closed, while b stays
    // open under RequestSender="1".
    EXPECT_EQ(Names(result), (std::vector<std::string>{"a_1.indd", "b_2.indd"}));
    EXPECT_TRUE(HasLine(log.GetErrorLines(), "XML file could not be imported."));
    // The failure it met raises the publisher's count by exactly one.
    EXPECT_EQ(publisher.GetFailureCount(), before + 1);
    EXPECT_FALSE(Open("a_1.indd"));
    EXPECT_TRUE(Open("b_2.indd"));
    // A run without a fault counts none.
    Application::Get().Reset();
    Run("<Book><Documents>" + Doc("c", "3") + "</Documents></Book>", "RequestSender=\"1\"");
    // Reset leaves the publisher's count alone, and a run without a fault adds nothing to it.
    EXPECT_EQ(publisher.GetFailureCount(), before + 1);
}

// A publishing run looks every page number up by its page string: one that
// names no page makes one, which the next number finds; no line is logged.
TEST_F(PublishRunTest, APageNumberThatNamesNoPageMakesOneTheNextNumberFinds) {
    // Page numbers 1000000, 2 and 3. The first names no page, so a page is made for it.
    Run("<Book><Documents>" +
            Doc("a", "1", "Type=\"Dynamic\"",
                "<Pages><Page Number=\"1000000\" CorvantisID=\"big\"/>"
                "<Page Number=\"2\" CorvantisID=\"two\"/>"
                "<Page Number=\"3\" CorvantisID=\"three\"/></Pages>") +
            "</Documents></Book>",
        "RequestSender=\"1\"");
    // No error is logged, and neither the error nor the info lines mention the number.
    EXPECT_EQ(log.GetErrorCount(), 0);
    EXPECT_FALSE(HasLine(log.GetErrorLines(), "1000000"));
    EXPECT_FALSE(HasLine(log.GetInfoLines(), "1000000"));
    ASSERT_TRUE(Open("a_1.indd"));
    const Database& db = *Open("a_1.indd")->GetDataBase();
    std::vector<std::string> labels;
    // Collects each page's CorvantisID label; a page without one gives an empty string.
    for (UID page : Pages(db))
        labels.push_back(db.Find(page)->GetLabel("CorvantisID").GetUTF8String());
    // Three pages: the first has no label, so "big" is set on none of them, followed by "two" and
    // "three".
    EXPECT_EQ(labels, (std::vector<std::string>{"", "two", "three"}));
}

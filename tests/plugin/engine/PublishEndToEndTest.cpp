// The publishing run end to end, without panels: the facade asks the
// loopback server to build the sample project's job, the downloader fetches
// the job, its masters and images into the cache, and the run publishes it
// with a log writer. Every output is checked by a tool of its own: qpdf,
// pdfinfo and pdftotext for the PDFs, an independent reader for the SWF,
// djpeg for a snapshot, the host's print spool for the book's print, the
// host's file reader for documents and the book.
#include "ClientTestSupport.h"

#include "MTTransfer.h"
#include "PELogWriter.h"
#include "TPublisher.h"

#include "host/model/Application.h"
#include "host/model/Document.h"
#include "host/model/DocumentFile.h"
#include "host/output/Output.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;
using namespace host::model;

namespace {

std::string RunTool(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int rc = pclose(p);
    if (status)
        *status = rc;
    return out;
}

std::string Quote(const fs::path& p) {
    std::string s = "'";
    for (char c : p.string())
        s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

// The value of a "Key: value" line.
std::string Field(const std::string& info, const std::string& key) {
    std::istringstream in(info);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0 || line.rfind(key + " ", 0) == 0) {
            std::string v = line.substr(key.size() + 1);
            v.erase(0, v.find_first_not_of(' '));
            return v;
        }
    return {};
}

// The text of a PDF without blanks and line breaks (turned text comes out in pieces).
std::string FlatText(const fs::path& pdf) {
    std::string t = RunTool("pdftotext " + Quote(pdf) + " -");
    std::erase_if(t, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    return t;
}

std::vector<fs::path> Paths(const PMString& result) {
    std::vector<fs::path> out;
    std::string all = result.GetUTF8String();
    for (size_t start = 0, end; (end = all.find(';', start)) != std::string::npos; start = end + 1)
        out.emplace_back(all.substr(start, end - start));
    return out;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PublishEndToEnd : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        Application::Get().Reset();
        Application::Get().SetSpoolFolder(host.DataDir() / "spool");
        host::output::ClearPrintLog();
        host::output::ResetOutput();
    }
    void TearDown() override { Application::Get().Reset(); }
    // The sample project's job, fetched with its masters and images.
    fs::path FetchJob() {
        EXPECT_TRUE(LogIn());
        PMString job = Facade()->BuildXML(PMString(kProject), 0, 0);
        return fs::path(job.GetUTF8String());
    }
    // Publishes the fetched job at path, which makes one document in the
    // job's folder without an error; that document read back, or none.
    static auto PublishTheOneDocument(const fs::path& path) {
        PELogWriter log;
        PMString result = TPublisher(&log).Publish(PMString(path.string()), 0, "", "", 0);
        EXPECT_EQ(log.GetErrorCount(), 0)
            << (log.GetErrorLines().empty() ? std::string()
                                            : log.GetErrorLines()[0].GetUTF8String());
        const std::vector<fs::path> produced = Paths(result);
        EXPECT_EQ(produced.size(), 1u) << Text(result);
        const fs::path expected =
            path.parent_path() / "Catalogue_{A1B2C3D4-0000-4000-8000-000000000013}.indd";
        EXPECT_TRUE(produced.size() == 1 && produced[0] == expected) << Text(result);
        return ReadDatabaseFile(expected);
    }
    static constexpr const char* kProject = "{A1B2C3D4-0000-4000-8000-000000000700}";
};

bool Has(const char* tool) {
    return RunTool(std::string("command -v ") + tool).find(tool) != std::string::npos;
}

} // namespace

TEST_F(PublishEndToEnd, TheSampleProjectBecomesDocumentsBookPDFSWFPrintAndLog) {
    for (const char* tool : {"qpdf", "pdfinfo", "pdftotext"})
        ASSERT_TRUE(Has(tool)) << tool << " is not installed";
    fs::path job = FetchJob();
    ASSERT_TRUE(fs::exists(job));
    fs::path folder = job.parent_path();
    std::string masterA = Slurp(folder / "Master A.indd");
    std::string masterTOC = Slurp(folder / "Master TOC.indd");
    ASSERT_EQ(masterA, Slurp(LAYONIX_SOURCE_DIR "/server/fixtures/files/masters/Master A.indd"));

    PELogWriter log;
    PMString result = TPublisher(&log).Publish(PMString(job.string()), 0, "", "", 0);
    std::vector<fs::path> produced = Paths(result);
    std::vector<std::string> names;
    for (const fs::path& p : produced) {
        names.push_back(p.filename().string());
        EXPECT_EQ(p.parent_path(), folder) << p;
        EXPECT_TRUE(fs::exists(p)) << p;
    }
    const std::string oak = "Leaflet Oak_{A1B2C3D4-0000-4000-8000-000000000715}";
    const std::string ash = "Leaflet Ash_{A1B2C3D4-0000-4000-8000-000000000716}";
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Sample Book.indb", "Chapter One.indd", "Price List.indd", "Contents.indd",
                         "Index.indd", "Sample Book.pdf", oak + ".indd", ash + ".indd",
                         oak + ".pdf", oak + ".swf", ash + ".pdf", ash + ".swf"}));

    // Every PDF passes qpdf; the book's pages are A4.
    for (const fs::path& p : produced)
        if (p.extension() == ".pdf") {
            int status = -1;
            std::string check = RunTool("qpdf --check " + Quote(p), &status);
            EXPECT_EQ(status, 0) << p << "\n" << check;
        }
    fs::path bookPDF = folder / "Sample Book.pdf";
    std::string info = RunTool("pdfinfo " + Quote(bookPDF));
    double width = 0, height = 0;
    ASSERT_EQ(std::sscanf(Field(info, "Page size").c_str(), "%lf x %lf", &width, &height), 2);
    EXPECT_NEAR(width, 595.28, 0.01);
    EXPECT_NEAR(height, 841.89, 0.01);
    int bookPages = std::atoi(Field(info, "Pages").c_str());
    EXPECT_GE(bookPages, 5);
    std::string text = FlatText(bookPDF);
    EXPECT_NE(text.find("SAMPLE"), std::string::npos); // the watermark
    // The heading, and its entry in the table of contents.
    size_t heading = text.find("ChapterOne:Chairs");
    ASSERT_NE(heading, std::string::npos);
    EXPECT_NE(text.find("ChapterOne:Chairs", heading + 1), std::string::npos);
    EXPECT_NE(text.find("Summer2027"), std::string::npos);             // a variable the job set
    EXPECT_NE(text.find("Chairsshipflat-packed."), std::string::npos); // a footnote
    // The index's variables became their page numbers.
    size_t chairs = text.find("Chairs:");
    ASSERT_NE(chairs, std::string::npos) << text;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[chairs + 7])))
        << text.substr(chairs, 20);

    // The SWF, read apart from its writer: a frame per page, the job's frame
    // rate, the page fitted into 1280 x 800.
    std::string swf = RunTool("/usr/bin/python3 " LAYONIX_SOURCE_DIR "/tests/support/swf_info.py " +
                              Quote(folder / (oak + ".swf")));
    auto oakDoc = ReadDatabaseFile(folder / (oak + ".indd"));
    ASSERT_TRUE(oakDoc);
    EXPECT_EQ(Field(swf, "frames"), std::to_string(Pages(*oakDoc).size())) << swf;
    EXPECT_EQ(Field(swf, "shown"), Field(swf, "frames"));
    EXPECT_EQ(Field(swf, "rate"), "12");
    EXPECT_EQ(Field(swf, "height"), "800");

    // The book printed once, with its preset, as one spooled PDF.
    ASSERT_EQ(host::output::PrintLog().size(), 1u);
    EXPECT_EQ(host::output::PrintLog()[0].preset, PMString("[Proof]"));
    EXPECT_EQ(host::output::PrintLog()[0].pages, bookPages);
    int status = -1;
    RunTool("qpdf --check " + Quote(host::output::PrintLog()[0].file.Path()), &status);
    EXPECT_EQ(status, 0);

    // Documents and book reopen; the masters are as they were; nothing stays
    // open ("RequestSender" 0).
    for (const fs::path& p : produced)
        if (p.extension() == ".indd" || p.extension() == ".indb")
            EXPECT_TRUE(ReadDatabaseFile(p)) << p;
    // A document reopened from its file holds the job's styles of all four
    // kinds and its table, styled, with styled text in its cells.
    auto chapter = ReadDatabaseFile(folder / "Chapter One.indd");
    ASSERT_TRUE(chapter);
    const Database& cdb = *chapter;
    const struct {
        Kind kind;
        const char* name;
    } styles[] = {{Kind::kCharacterStyle, "Emphasis"},
                  {Kind::kParagraphStyle, "Body"},
                  {Kind::kCellStyle, "Price cell"},
                  {Kind::kTableStyle, "Price table"}};
    for (const auto& s : styles)
        EXPECT_NE(FindStyle(cdb, s.kind, s.name), kInvalidUID) << s.name;
    std::vector<UID> tables;
    cdb.ForEach([&](const Object& o) {
        if (o.kind == Kind::kTable && o.table)
            tables.push_back(o.uid);
    });
    ASSERT_EQ(tables.size(), 1u);
    const TableData& table = *cdb.Find(tables[0])->table;
    EXPECT_EQ(table.rows, 3);
    EXPECT_EQ(table.columns, 2);
    EXPECT_EQ(table.style, FindStyle(cdb, Kind::kTableStyle, "Price table"));
    const Cell* dining = table.CellAt(1, 0);
    ASSERT_NE(dining, nullptr);
    EXPECT_EQ(dining->style, FindStyle(cdb, Kind::kCellStyle, "Price cell"));
    const StoryData& diningText = *cdb.Find(dining->story)->story;
    EXPECT_EQ(diningText.text, U"Dining\r");
    EXPECT_EQ(diningText.paragraphStyles.At(0, kInvalidUID),
              FindStyle(cdb, Kind::kParagraphStyle, "Body"));

    auto book = ReadDatabaseFile(folder / "Sample Book.indb");
    ASSERT_TRUE(book);
    EXPECT_EQ(OfKind(*book, book->RootUID(), Kind::kBookContent).size(), 4u);
    EXPECT_EQ(Slurp(folder / "Master A.indd"), masterA);
    EXPECT_EQ(Slurp(folder / "Master TOC.indd"), masterTOC);
    EXPECT_TRUE(Application::Get().Documents().empty());
    EXPECT_TRUE(Application::Get().Books().empty());

    // The log stays with its writer, ending the cycle; no file beside the job.
    ASSERT_FALSE(log.GetInfoLines().empty());
    EXPECT_EQ(log.GetInfoLines().back(), PMString("<Publish>End of cycle</Publish>\n"));
    EXPECT_FALSE(fs::exists(folder / (job.stem().string() + ".log")));
    EXPECT_EQ(log.GetErrorCount(), 0)
        << (log.GetErrorLines().empty() ? std::string() : log.GetErrorLines()[0].GetUTF8String());
}

TEST_F(PublishEndToEnd, ASnapshotRunDrawsTheFirstPageAtItsResolution) {
    ASSERT_TRUE(Has("djpeg"));
    fs::path job = FetchJob();
    fs::path snap = host.DataDir() / "snaps" / "first.jpg";
    PMString result =
        TPublisher().Publish(PMString(job.string()), 1, PMString(snap.string()), "90.0", 1);
    for (const fs::path& p : Paths(result))
        EXPECT_TRUE(p.extension() == ".indd") << p; // no book, no exports
    ASSERT_TRUE(fs::exists(snap));
    std::string ppm = RunTool("djpeg -pnm " + Quote(snap) + " | head -c 20");
    // 595.28 x 841.89 points at 90 pixels an inch.
    EXPECT_EQ(ppm.rfind("P6\n744 1052\n", 0), 0u) << ppm;
    EXPECT_TRUE(host::output::PrintLog().empty());
}

TEST_F(PublishEndToEnd, AMissingMasterSkipsItsDocumentsOnly) {
    fs::path job = FetchJob();
    fs::remove(job.parent_path() / "Master TOC.indd");
    PELogWriter log;
    PMString result = TPublisher(&log).Publish(PMString(job.string()), 0, "", "", 0);
    std::vector<std::string> names;
    for (const fs::path& p : Paths(result))
        names.push_back(p.filename().string());
    EXPECT_EQ(std::count(names.begin(), names.end(), "Chapter One.indd"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Contents.indd"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Index.indd"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Sample Book.pdf"), 1);
    int misses = 0;
    for (const PMString& l : log.GetErrorLines())
        misses += l.IndexOfString("Document of MasterFilename attribute not found.") >= 0;
    EXPECT_EQ(misses, 2);
}

// The scan for a job's links reads each value as the run reads it: the
// characters its references stand for, and a reference to none as written.
TEST(PublishLinks, TheLinksScanReadsAValueAsTheRunDoes) {
    const char* const written[] = {"Sales &amp; Marketing.indd",
                                   "&lt;A&gt; &quot;B&quot; &apos;C&apos;",
                                   "&#38;&#x26;&#X26;",
                                   "caf&#233; &#x1F600;",
                                   "tab&#9;bed",
                                   "&unknown; &amp &#; &#x; &#1; &#xD800; &#12345678901234;",
                                   "&&amp;;",
                                   "plain"};
    for (const char* value : written) {
        SCOPED_TRACE(value);
        const std::string tag = std::string("<Document MasterFilename=\"") + value + "\"/>";
        const std::vector<std::string> scanned =
            MTTransfer::FindAttributeValues(tag, "MasterFilename");
        ASSERT_EQ(scanned.size(), 1u);
        const PMString text(tag);
        EXPECT_EQ(PMString(scanned[0]), TPublisher::GetAttributeValue(&text, "MasterFilename", 0));
    }
}

// A job naming its master as XML writes an "&": the master is asked of the
// loopback server, stored in the cache and found by the run under the one
// name that "&amp;" makes, and the document is made from it.
TEST_F(PublishEndToEnd, AMasterNamedWithAReferenceIsFetchedAndFoundUnderItsName) {
    std::string job =
        Slurp(LAYONIX_SOURCE_DIR "/server/fixtures/files/jobs/catalogue-document.xml");
    const std::string named = "MasterFilename=\"masters/Master A.indd\"";
    const size_t at = job.find(named);
    ASSERT_NE(at, std::string::npos);
    job.replace(at, named.size(), "MasterFilename=\"masters/Sales &amp; Marketing.indd\"");
    const std::string master =
        Slurp(LAYONIX_SOURCE_DIR "/server/fixtures/files/masters/Master A.indd");
    server.Put("_test/files/masters/Sales%20%26%20Marketing.indd", master);
    server.Put("_test/files/t/sales-job.xml", job);
    ASSERT_TRUE(LogIn());
    server.Post("_test/downloads/clear");
    ReplyWith("BuildPublishXml", server.HttpURL() + "pressvane/files/t/sales-job.xml");
    const fs::path path(Facade()->BuildXML(PMString(kProject), 0, 0).GetUTF8String());
    ASSERT_EQ(Slurp(path), job);
    const fs::path folder = path.parent_path();

    // Asked once, under its name, and served.
    std::vector<std::pair<std::string, int>> asked;
    for (const auto& d : server.Downloads())
        if (d.first.find("Marketing") != std::string::npos)
            asked.push_back(d);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].first.find("fileName=masters/Sales%20%26%20Marketing.indd"),
              std::string::npos)
        << asked[0].first;
    EXPECT_EQ(asked[0].second, 200);
    EXPECT_TRUE(Slurp(folder / "Sales & Marketing.indd") == master);
    EXPECT_FALSE(fs::exists(folder / "Sales &amp; Marketing.indd"));

    // Made from the master: the document holds the master's own layers.
    auto made = PublishTheOneDocument(path);
    ASSERT_TRUE(made);
    std::vector<std::string> layers;
    made->ForEach([&](const Object& o) {
        if (o.kind == Kind::kDocumentLayer)
            layers.push_back(o.name.GetUTF8String());
    });
    for (const char* layer : {"flow", "footnotes"})
        EXPECT_EQ(std::count(layers.begin(), layers.end(), layer), 1) << layer;
    // The master itself is as it came.
    EXPECT_TRUE(Slurp(folder / "Sales & Marketing.indd") == master);
}

namespace {

// The name as a control URL takes it: every byte but letters, digits and
// "/-._" escaped, so that the file is stored under the name whole.
std::string Escaped(const std::string& name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name)
        if (std::isalnum(c) ||
            std::string_view("/-._").find(static_cast<char>(c)) != std::string_view::npos)
            out += static_cast<char>(c);
        else
            out += {'%', hex[c >> 4], hex[c & 15]};
    return out;
}

// A job naming its master and its image with names of their own: the names
// as the job writes them, and the query each is asked by.
struct NamedLinks {
    const char* label;
    const char* master;
    const char* image;
    const char* masterAsked;
    const char* imageAsked;
};

const NamedLinks kNamedLinks[] = {
    // The print-cache handler reads its query as a form does, "+" a blank,
    // so a "+" is asked as "%2B".
    {"Plus", "masters/Q1+Q2.indd", "images/chair+table.png", "fileName=masters/Q1%2BQ2.indd",
     "fileName=images/chair%2Btable.png"},
    // Other characters go as their UTF-8 bytes, a blank as "%20".
    {"NonAscii", "masters/Café €.indd", "images/chaise été.png", "fileName=masters/Café%20€.indd",
     "fileName=images/chaise%20été.png"},
    // Letters whose UTF-8 bytes hold 0xA0 ("à" is C3 A0) or 0x85 ("х" is
    // D1 85), which a Latin-1 reading of the request line takes for blanks.
    {"BlankBytes", "masters/Voilà à la carte.indd", "images/хлеб à table.png",
     "fileName=masters/Voilà%20à%20la%20carte.indd", "fileName=images/хлеб%20à%20table.png"},
};

void PrintTo(const NamedLinks& c, std::ostream* os) {
    *os << c.label;
}

class PublishNamedLinks : public PublishEndToEnd,
                          public ::testing::WithParamInterface<NamedLinks> {};

} // namespace

// Each link is asked once by the query the client writes and served under its
// own name; the run finds both in the cache, makes the document from the
// master and places the image.
TEST_P(PublishNamedLinks, AMasterAndAnImageAreFetchedUnderTheirNamesAndPublished) {
    const NamedLinks& c = GetParam();
    std::string job =
        Slurp(LAYONIX_SOURCE_DIR "/server/fixtures/files/jobs/catalogue-document.xml");
    const struct {
        std::string written, renamed;
    } renames[] = {
        {"MasterFilename=\"masters/Master A.indd\"",
         "MasterFilename=\"" + std::string(c.master) + "\""},
        {"LowResSrc=\"images/chair.png\"", "LowResSrc=\"" + std::string(c.image) + "\""}};
    for (const auto& r : renames) {
        const size_t at = job.find(r.written);
        ASSERT_NE(at, std::string::npos) << r.written;
        job.replace(at, r.written.size(), r.renamed);
    }
    const std::string master =
        Slurp(LAYONIX_SOURCE_DIR "/server/fixtures/files/masters/Master A.indd");
    const std::string image = Slurp(LAYONIX_SOURCE_DIR "/server/fixtures/files/images/chair.png");
    server.Put("_test/files/" + Escaped(c.master), master);
    server.Put("_test/files/" + Escaped(c.image), image);
    server.Put("_test/files/t/named-job.xml", job);
    ASSERT_TRUE(LogIn());
    server.Post("_test/downloads/clear");
    ReplyWith("BuildPublishXml", server.HttpURL() + "pressvane/files/t/named-job.xml");
    const fs::path path(Facade()->BuildXML(PMString(kProject), 0, 0).GetUTF8String());
    ASSERT_EQ(Slurp(path), job);
    const fs::path folder = path.parent_path();

    // Each asked once, by the query as it went out, and served; the journal
    // keeps the query as the server read it, in characters.
    const auto downloads = server.Downloads();
    for (const char* asked : {c.masterAsked, c.imageAsked}) {
        const std::pair<std::string, int> served(
            "/pressvane/handlers/PrintCacheHandler.ashx?" + std::string(asked), 200);
        EXPECT_EQ(std::count(downloads.begin(), downloads.end(), served), 1) << asked;
    }
    EXPECT_EQ(downloads.size(), 3u); // with the job
    const fs::path cachedMaster = folder / fs::path(c.master).filename();
    const fs::path cachedImage = folder / fs::path(c.image).filename();
    EXPECT_TRUE(Slurp(cachedMaster) == master) << cachedMaster;
    EXPECT_TRUE(Slurp(cachedImage) == image) << cachedImage;

    // Made from the master, with the image placed from its file in the cache.
    auto made = PublishTheOneDocument(path);
    ASSERT_TRUE(made);
    std::vector<std::string> layers, images;
    made->ForEach([&](const Object& o) {
        if (o.kind == Kind::kDocumentLayer)
            layers.push_back(o.name.GetUTF8String());
        if (o.kind == Kind::kImage)
            images.push_back(o.attrs.GetOr<PMString>(prop::kLinkURI, {}).GetUTF8String());
    });
    for (const char* layer : {"flow", "footnotes"})
        EXPECT_EQ(std::count(layers.begin(), layers.end(), layer), 1) << layer;
    EXPECT_EQ(images, std::vector<std::string>{"file://" + cachedImage.string()});
}

INSTANTIATE_TEST_SUITE_P(Names, PublishNamedLinks, ::testing::ValuesIn(kNamedLinks),
                         [](const auto& info) { return std::string(info.param.label); });

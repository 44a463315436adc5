/*
 * Checks the host's output paths: PDF export of a document and of a book, printing through a
 * spooled PDF, JPEG snapshots of pages and items, SWF movies, and the registries of export
 * providers and presets. Each test builds or saves documents with DocumentBuilder, calls one
 * host::output function, then inspects the written file. It does so either by parsing header bytes
 * here (ParseJpeg, ReadSwf and the inline SWF reader) or by running qpdf, pdfinfo, pdftotext or
 * djpeg through RunTool. Tests that need those programs skip themselves when Have does not find
 * them. The print log, spool folder and current presets are shared application state, which tests
 * set or clear before checking.
 */
#include "ModelFixture.h"

#include "host/model/Commands.h"
#include "host/model/DocumentFile.h"
#include "host/output/Output.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

using namespace host::model;

namespace {

// Runs a checking program on a file and answers its output and exit status.
std::string RunTool(const std::string& command, int* status = nullptr) {
    std::string out;
    // Redirecting stderr into the pipe puts a tool's messages into the returned text, so a failed
    // assertion prints them. If the pipe cannot be opened, the result is empty and status is left
    // untouched.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    // pclose answers the wait status of the command, so 0 means the tool exited with status 0,
    // which the qpdf check relies on.
    int rc = pclose(p);
    if (status)
        *status = rc;
    return out;
}

bool Have(const char* tool) {
    // command -v prints the path of a program it finds, and that path contains the program's name.
    // For an absent program it prints nothing, so the search fails.
    return RunTool(std::string("command -v ") + tool).find(tool) != std::string::npos;
}

// The value of a "Key:   value" line of pdfinfo.
std::string Field(const std::string& info, const std::string& key) {
    std::istringstream in(info);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) {
            std::string v = line.substr(key.size() + 1);
            // Drops the padding pdfinfo puts between the colon and the value, so a Pages line
            // padded with spaces before 2 gives 2.
            v.erase(0, v.find_first_not_of(' '));
            return v;
        }
    return {};
}

// The whole file as raw bytes, read in binary mode so nothing is translated.
std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST_F(ModelTest, PDFHasEveryPageItsSizeAndItsText) {
    if (!Have("qpdf") || !Have("pdfinfo") || !Have("pdftotext"))
        GTEST_SKIP() << "qpdf and poppler-utils are not installed";
    // Two pages of 595 by 842 points, the A4 size.
    DocumentBuilder b({.pageWidth = 595, .pageHeight = 842, .pages = 2});
    UID red = b.Swatch("Red", ColorSpace::kRGB, {1, 0, 0});
    b.Fill(b.Rect(0, PMRect(36, 400, 300, 500)), red);
    b.TextFrame(0, PMRect(36, 36, 500, 200), "Hello Layonix\rSecond paragraph");
    UID var = cmd::NewTextVariable(b.DB(), "FN:Price", kTextVariableBoss, "EUR 12,50");
    UID f2 = b.TextFrame(1, PMRect(36, 36, 500, 200), "Price: ");
    // The variable instance goes at index 7, right after "Price: ", so its text EUR 12,50 must
    // show up in the extracted text.
    cmd::InsertVariableInstance(b.DB(), b.StoryOf(f2), 7, var);
    b.Image(1, PMRect(36, 300, 200, 400), IDFile(Dir() / "missing.png"));
    // The layer is created with both flags false. The frame placed on it below must not reach the
    // PDF, as the Invisible check shows.
    auto hidden = b.Layer("Hidden", false, false);
    (void)hidden;
    b.TextFrame(1, PMRect(36, 600, 500, 700), "Invisible words", "Hidden");
    IDFile pdf(Dir() / "out.pdf");
    ASSERT_EQ(host::output::ExportPDF(b.Doc(), pdf), kSuccess);
    int status = -1;
    std::string check = RunTool("qpdf --check " + pdf.Path().string(), &status);
    EXPECT_EQ(status, 0) << check;
    std::string info = RunTool("pdfinfo " + pdf.Path().string());
    EXPECT_EQ(Field(info, "Pages"), "2") << info;
    // Only the first 13 characters are compared, so whatever pdfinfo prints after the size in
    // points does not matter.
    EXPECT_EQ(Field(info, "Page size").substr(0, 13), "595 x 842 pts") << info;
    std::string text = RunTool("pdftotext " + pdf.Path().string() + " -");
    EXPECT_NE(text.find("Hello Layonix"), std::string::npos) << text;
    EXPECT_NE(text.find("EUR 12,50"), std::string::npos) << text;
    EXPECT_EQ(text.find("Invisible"), std::string::npos) << text;
    // One page only.
    IDFile one(Dir() / "one.pdf");
    // Only the second page is exported, so the file has one page.
    ASSERT_EQ(host::output::ExportPDF(b.Doc(), one, {.pages = {b.Page(1)}}), kSuccess);
    EXPECT_EQ(Field(RunTool("pdfinfo " + one.Path().string()), "Pages"), "1");
}

TEST_F(ModelTest, PrintingSpoolsAPDF) {
    DocumentBuilder b({.pages = 3});
    b.TextFrame(2, PMRect(36, 36, 300, 100), "printed");
    Application::Get().SetSpoolFolder(Dir() / "spool");
    host::output::ClearPrintLog();
    IDFile spooled;
    // The spooled file must land in the folder set above and start with %PDF-. The log counts all
    // three pages, although only the third has text.
    ASSERT_EQ(host::output::PrintDocument(b.Doc(), "[Default]", &spooled), kSuccess);
    ASSERT_EQ(host::output::PrintLog().size(), 1u);
    EXPECT_EQ(host::output::PrintLog()[0].pages, 3);
    EXPECT_EQ(host::output::PrintLog()[0].preset, PMString("[Default]"));
    EXPECT_EQ(spooled.Path().parent_path(), Dir() / "spool");
    EXPECT_EQ(Bytes(spooled.Path()).substr(0, 5), "%PDF-");
}

namespace {
// Width, height and density of a baseline JPEG, read from its markers.
struct JpegInfo {
    // densityUnit stays -1 when no JFIF segment is found, and width and height stay 0 when no
    // frame header is.
    int width = 0, height = 0, densityUnit = -1, xDensity = 0;
};
JpegInfo ParseJpeg(const std::string& d) {
    JpegInfo info;
    // Scanning starts after the two-byte start-of-image marker FF D8, which is checked first.
    size_t i = 2;
    if (d.size() < 4 || uint8(d[0]) != 0xFF || uint8(d[1]) != 0xD8)
        return info;
    while (i + 4 <= d.size()) {
        if (uint8(d[i]) != 0xFF)
            break;
        uint8 marker = uint8(d[i + 1]);
        // A segment length is big-endian and counts its own two bytes but not the marker's, hence
        // the step of 2 + len below.
        size_t len = (uint8(d[i + 2]) << 8) | uint8(d[i + 3]);
        // An APP0 segment holding the JFIF identifier. The unit byte sits 11 bytes from the
        // marker, past the 5-byte identifier and the 2-byte version, and the horizontal density
        // follows as a big-endian 16-bit value.
        if (marker == 0xE0 && d.compare(i + 4, 5, std::string("JFIF\0", 5)) == 0) {
            info.densityUnit = uint8(d[i + 11]);
            info.xDensity = (uint8(d[i + 12]) << 8) | uint8(d[i + 13]);
        }
        // A baseline or progressive frame header: after the length and the one-byte precision come
        // height, then width, each big-endian. The scan stops here because nothing later is
        // needed.
        if (marker == 0xC0 || marker == 0xC2) {
            info.height = (uint8(d[i + 5]) << 8) | uint8(d[i + 6]);
            info.width = (uint8(d[i + 7]) << 8) | uint8(d[i + 8]);
            break;
        }
        i += 2 + len;
    }
    return info;
}
} // namespace

TEST_F(ModelTest, JpegSnapshotsHaveThePixelSizeOfTheResolution) {
    DocumentBuilder b;
    UID red = b.Swatch("Red", ColorSpace::kRGB, {1, 0, 0});
    UID r = b.Rect(0, PMRect(0, 0, 144, 72));
    b.Fill(r, red);
    IDFile page(Dir() / "page.jpg");
    // At 36 pixels per inch, a 612 by 792 point page gives 612 * 36 / 72 = 306 by 792 * 36 / 72 =
    // 396 pixels.
    ASSERT_EQ(host::output::SnapshotPage(b.Doc(), b.Page(0), 36, page), kSuccess);
    JpegInfo info = ParseJpeg(Bytes(page.Path()));
    EXPECT_EQ(info.width, 306);
    EXPECT_EQ(info.height, 396);
    // In JFIF unit 1 means dots per inch, so the density written is the resolution asked for.
    EXPECT_EQ(info.densityUnit, 1);
    EXPECT_EQ(info.xDensity, 36);
    IDFile items(Dir() / "items.jpg");
    // Only the item's bounds are drawn: 144 by 72 points at 144 per inch doubles to 288 by 144
    // pixels.
    ASSERT_EQ(host::output::SnapshotItems(b.Doc(), b.List({r}), 144, items), kSuccess);
    info = ParseJpeg(Bytes(items.Path()));
    EXPECT_EQ(info.width, 288);
    EXPECT_EQ(info.height, 144);
    if (Have("djpeg")) {
        // djpeg agrees, and the item's red fill is there.
        std::string ppm = RunTool("djpeg -pnm " + items.Path().string());
        ASSERT_EQ(ppm.substr(0, 2), "P6");
        EXPECT_NE(ppm.find("288 144"), std::string::npos);
        // Pixel data starts right after the 255 maxval line that ends the binary PPM header.
        size_t data = ppm.find("255\n") + 4;
        // Row 72, column 144 is the middle of the 288 by 144 image, at three bytes per pixel. Its
        // red byte must be high and its green low.
        size_t mid = data + (72 * 288 + 144) * 3;
        ASSERT_LT(mid + 2, ppm.size());
        EXPECT_GT(uint8(ppm[mid]), 200);
        EXPECT_LT(uint8(ppm[mid + 1]), 60);
    }
    // A resolution of 0 fails, and so does an empty item list.
    EXPECT_EQ(host::output::SnapshotPage(b.Doc(), b.Page(0), 0, page), kFailure);
    EXPECT_EQ(host::output::SnapshotItems(b.Doc(), UIDList(&b.DB()), 72, page), kFailure);
}

// A document file may hold a page as large as a file's geometry can be
// (1e12 points a side): no image and no movie header can be that large, and
// each output refuses it and writes nothing.
TEST_F(ModelTest, OutputsRefuseAPageNoImageCanHold) {
    IDFile vast(Dir() / "vast.lnx");
    {
        DocumentBuilder b({.pageWidth = 1e12, .pageHeight = 1e12});
        b.Rect(0, PMRect(0, 0, 1e12, 1e12));
        // Saved and reopened, so the page comes from a document file and not only from the
        // builder.
        ASSERT_EQ(Application::Get().SaveDocumentAs(b.Doc(), vast), kSuccess);
        Application::Get().CloseDocument(b.Doc());
    }
    IDocument* doc = Application::Get().OpenDocument(vast);
    ASSERT_NE(doc, nullptr);
    Database& db = *doc->GetDataBase();
    UID page = Pages(db).front();
    UIDList items(&db);
    for (UID item : ItemsOnPage(db, page))
        items.Append(item);
    // The one rectangle, which covers the whole page, is the item to snapshot.
    ASSERT_EQ(items.Length(), 1);
    struct Case {
        const char* what;
        std::function<ErrorCode(const IDFile&)> write;
    };
    // The movie case uses a scale of 2147483647, the largest int32 value.
    const Case cases[] = {
        {"a page's snapshot",
         [&](const IDFile& f) { return host::output::SnapshotPage(doc, page, 72, f); }},
        {"an item's snapshot",
         [&](const IDFile& f) { return host::output::SnapshotItems(doc, items, 72, f); }},
        {"a movie at the largest scale a job gives",
         [&](const IDFile& f) { return host::output::ExportSWF(doc, f, {.scale = 2147483647.0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IDFile out(Dir() / "out");
        // Each output must fail and leave no file at the output path.
        EXPECT_EQ(c.write(out), kFailure);
        EXPECT_FALSE(std::filesystem::exists(out.Path()));
    }
}

TEST_F(ModelTest, SwfHasAFramePerPage) {
    DocumentBuilder b({.pages = 3});
    IDFile swf(Dir() / "out.swf");
    ASSERT_EQ(host::output::ExportSWF(b.Doc(), swf, {.frameRate = 12.5}), kSuccess);
    std::string d = Bytes(swf.Path());
    ASSERT_GE(d.size(), 8u);
    // FWS is the signature of an uncompressed SWF. Bytes 4 to 7 hold the file length,
    // little-endian, which must equal the real size.
    EXPECT_EQ(d.substr(0, 3), "FWS");
    uint32 length =
        uint8(d[4]) | (uint8(d[5]) << 8) | (uint8(d[6]) << 16) | (uint32(uint8(d[7])) << 24);
    EXPECT_EQ(length, d.size());
    // The rectangle: 5 bits of size, then four values in twips.
    int nbits = uint8(d[8]) >> 3;
    // The rectangle's bits are rounded up to whole bytes: with nbits 15 it takes 5 + 60 = 65 bits,
    // so (65 + 7) / 8 = 9 bytes.
    size_t rectBytes = (5 + 4 * nbits + 7) / 8;
    auto bit = [&](size_t k) { return (uint8(d[8 + k / 8]) >> (7 - k % 8)) & 1; };
    auto value = [&](int index) {
        uint32 v = 0;
        for (int i = 0; i < nbits; ++i)
            v = (v << 1) | bit(5 + index * nbits + i);
        return v;
    };
    // Twenty twips to a point, for the default 612 by 792 point page.
    EXPECT_EQ(value(1), 612u * 20);
    EXPECT_EQ(value(3), 792u * 20);
    size_t at = 8 + rectBytes;
    // The frame rate is 8.8 fixed point, little-endian, so 12.5 * 256 = 3200. The 16-bit frame
    // count that follows is one per page.
    EXPECT_EQ(uint8(d[at]) | (uint8(d[at + 1]) << 8), int(12.5 * 256));
    EXPECT_EQ(uint8(d[at + 2]) | (uint8(d[at + 3]) << 8), 3);
    // Tags: background, three frames, end.
    size_t shown = 0;
    for (size_t i = at + 4; i + 1 < d.size();) {
        uint32 head = uint8(d[i]) | (uint8(d[i + 1]) << 8);
        // A short tag header keeps the code in its upper 10 bits and the length in its lower 6.
        // Code 1 shows a frame, and code 0 ends the file, so it must fall exactly at the end.
        uint32 code = head >> 6, len = head & 0x3F;
        if (code == 1)
            ++shown;
        i += 2 + len;
        if (code == 0)
            EXPECT_EQ(i, d.size());
    }
    EXPECT_EQ(shown, 3u);
}

TEST_F(ModelTest, BookPDFHasTheDocumentsPagesInOrder) {
    if (!Have("pdfinfo") || !Have("pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    auto& app = Application::Get();
    IDFile one(Dir() / "one.lnx"), two(Dir() / "two.lnx");
    {
        DocumentBuilder a({.pages = 2});
        a.TextFrame(0, PMRect(36, 36, 300, 100), "first document");
        ASSERT_EQ(app.SaveDocumentAs(a.Doc(), one), kSuccess);
        DocumentBuilder c({.pages = 1});
        c.TextFrame(0, PMRect(36, 36, 300, 100), "second document");
        ASSERT_EQ(app.SaveDocumentAs(c.Doc(), two), kSuccess);
    }
    // Members are added as one, then two, so the book PDF has 2 + 1 = 3 pages with the first
    // document's text before the second's.
    Book* book = app.NewBook(IDFile(Dir() / "b.lnxb"));
    cmd::AddDocumentToBook(*book->db, one);
    cmd::AddDocumentToBook(*book->db, two);
    IDFile pdf(Dir() / "book.pdf");
    ASSERT_EQ(host::output::ExportBookPDF(*book, pdf), kSuccess);
    EXPECT_EQ(Field(RunTool("pdfinfo " + pdf.Path().string()), "Pages"), "3");
    std::string text = RunTool("pdftotext " + pdf.Path().string() + " -");
    EXPECT_LT(text.find("first document"), text.find("second document"));
    // A member whose file does not exist fails the whole export, and no partial PDF is left
    // behind.
    cmd::AddDocumentToBook(*book->db, IDFile(Dir() / "missing.lnx"));
    EXPECT_EQ(host::output::ExportBookPDF(*book, IDFile(Dir() / "bad.pdf")), kFailure);
    EXPECT_FALSE(std::filesystem::exists(Dir() / "bad.pdf"));
}

TEST_F(ModelTest, ABooksOutputsReadOneMemberAtATime) {
    auto& app = Application::Get();
    Book* book = app.NewBook(IDFile(Dir() / "b.lnxb"));
    for (const char* name : {"one.lnx", "two.lnx", "three.lnx"}) {
        DocumentBuilder member({.pages = 2});
        ASSERT_EQ(app.SaveDocumentAs(member.Doc(), IDFile(Dir() / name)), kSuccess);
        // Members are closed after saving, so the outputs below must open each one from its file.
        ASSERT_EQ(app.CloseDocument(member.Doc()), kSuccess);
        cmd::AddDocumentToBook(*book->db, IDFile(Dir() / name));
    }
    app.SetSpoolFolder(Dir() / "spool");
    // alive is taken once the members are closed. The peak then allows only one database beyond
    // those across both outputs, and the live count must return to alive.
    const int32 alive = Database::LiveCount();
    Database::ResetPeakCount();
    ASSERT_EQ(host::output::ExportBookPDF(*book, IDFile(Dir() / "book.pdf")), kSuccess);
    ASSERT_EQ(host::output::PrintBook(*book), kSuccess);
    // Three members of two pages each make 6 pages in the print job.
    EXPECT_EQ(host::output::PrintLog().back().pages, 6);
    // Each member is read from its file and goes once its pages are drawn.
    EXPECT_EQ(Database::PeakCount(), alive + 1);
    EXPECT_EQ(Database::LiveCount(), alive);
}

TEST_F(ModelTest, ExportProvidersCanBeRemovedOrMadeToFail) {
    using namespace host::output;
    DocumentBuilder b({.pages = 1});
    // The registry starts with a single provider, the PDF one.
    ASSERT_EQ(ExportProviders().size(), 1u);
    const ExportProvider& pdf = ExportProviders().front();
    EXPECT_TRUE(CanExport(pdf, b.Doc(), kPDFFormatName));
    EXPECT_FALSE(CanExport(pdf, b.Doc(), "SVG"));
    // A provider answers only for its own format and only for a real document.
    EXPECT_FALSE(CanExport(pdf, nullptr, kPDFFormatName));

    FailExportProvider(pdf.name, kFailure);
    EXPECT_EQ(ExportProviders().front().failure, kFailure);
    // The name is copied first, so the removal below does not depend on the entry that pdf refers
    // to.
    PMString name = pdf.name;
    // Removal is by name, and removing the same name again finds nothing.
    EXPECT_TRUE(RemoveExportProvider(name));
    EXPECT_TRUE(ExportProviders().empty());
    EXPECT_FALSE(RemoveExportProvider(name));
    AddExportProvider({"other", "SVG", [](IDocument*, const IDFile&) { return kSuccess; }});
    ASSERT_EQ(ExportProviders().size(), 1u);
    // ResetOutput drops the added provider and brings back the PDF one with its failure cleared.
    ResetOutput();
    ASSERT_EQ(ExportProviders().size(), 1u);
    EXPECT_EQ(ExportProviders().front().format, PMString(kPDFFormatName));
    EXPECT_EQ(ExportProviders().front().failure, kSuccess);
}

TEST_F(ModelTest, PresetListsStartWithTheirDefault) {
    using namespace host::output;
    ASSERT_GE(PDFExportPresets().size(), 2u);
    // The lookup answers a preset's index by name, or -1 when none matches.
    EXPECT_EQ(FindPDFExportPreset(PDFExportPresets()[1].name), 1);
    EXPECT_EQ(FindPDFExportPreset("no such preset"), -1);
    // The current settings start as the first preset in the list.
    EXPECT_EQ(CurrentPDFExportSettings().name, PDFExportPresets().front().name);
    SetCurrentPDFExportSettings(PDFExportPresets()[1]);
    EXPECT_EQ(CurrentPDFExportSettings().name, PDFExportPresets()[1].name);
    ASSERT_GE(PrintPresets().size(), 2u);
    EXPECT_EQ(FindPrintPreset(PrintPresets()[1]), 1);
    EXPECT_EQ(FindPrintPreset(""), -1);
    // A new application state brings the session's defaults back.
    Application::Get().Reset();
    EXPECT_EQ(CurrentPDFExportSettings().name, PDFExportPresets().front().name);
}

TEST_F(ModelTest, ABookPrintsItsMembersInOrderAsOneJob) {
    if (!Have("pdfinfo") || !Have("pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    auto& app = Application::Get();
    IDFile one(Dir() / "one.lnx"), two(Dir() / "two.lnx");
    {
        DocumentBuilder a({.pages = 2});
        a.TextFrame(0, PMRect(36, 36, 300, 100), "alpha member");
        ASSERT_EQ(app.SaveDocumentAs(a.Doc(), one), kSuccess);
        DocumentBuilder c({.pages = 1});
        c.TextFrame(0, PMRect(36, 36, 300, 100), "beta member");
        ASSERT_EQ(app.SaveDocumentAs(c.Doc(), two), kSuccess);
    }
    app.SetSpoolFolder(Dir() / "spool");
    host::output::ClearPrintLog();
    Book* book = app.NewBook(IDFile(Dir() / "b.lnxb"));
    // two is added before one, so its beta text must come first in the spooled PDF, whatever the
    // file names.
    cmd::AddDocumentToBook(*book->db, two);
    cmd::AddDocumentToBook(*book->db, one);
    IDFile spooled;
    ASSERT_EQ(host::output::PrintBook(*book, &spooled), kSuccess);
    ASSERT_EQ(host::output::PrintLog().size(), 1u);
    EXPECT_EQ(host::output::PrintLog()[0].pages, 3);
    // No preset on the book: the workspace's first.
    EXPECT_EQ(host::output::PrintLog()[0].preset, host::output::PrintPresets().front());
    // The job is logged under the book's file name and counts 1 + 2 = 3 pages.
    EXPECT_EQ(host::output::PrintLog()[0].document, PMString("b.lnxb"));
    std::string text = RunTool("pdftotext " + spooled.Path().string() + " -");
    EXPECT_LT(text.find("beta member"), text.find("alpha member"));

    // Once the book has its own preset, later jobs use it.
    ASSERT_EQ(cmd::SetBookPrintPreset(*book->db, "[Proof]"), kSuccess);
    ASSERT_EQ(host::output::PrintBook(*book), kSuccess);
    EXPECT_EQ(host::output::PrintLog().back().preset, PMString("[Proof]"));

    // A member that cannot be read prints nothing.
    cmd::AddDocumentToBook(*book->db, IDFile(Dir() / "gone.lnx"));
    // The unreadable member fails the job before anything is logged, so the log keeps its two
    // entries.
    EXPECT_EQ(host::output::PrintBook(*book), kFailure);
    EXPECT_EQ(host::output::PrintLog().size(), 2u);
    // A failing print-book command also fails the job.
    host::Host::Get().FailCommandsOfClass(kPrintBookCmdBoss);
    EXPECT_EQ(host::output::PrintBook(*book), kFailure);
}

namespace {

struct SwfHeader {
    uint32 width = 0, height = 0; // twips
    uint32 rate = 0, frames = 0;  // rate in 1/256 frames a second
};

// Reads the same header fields as the inline reader in SwfHasAFramePerPage. A short file, or one
// not starting with FWS, gives all zeros.
SwfHeader ReadSwf(const std::string& d) {
    SwfHeader h;
    if (d.size() < 9 || d.substr(0, 3) != "FWS")
        return h;
    int nbits = uint8(d[8]) >> 3;
    size_t rectBytes = (5 + 4 * nbits + 7) / 8;
    auto bit = [&](size_t k) { return (uint8(d[8 + k / 8]) >> (7 - k % 8)) & 1; };
    auto value = [&](int index) {
        uint32 v = 0;
        for (int i = 0; i < nbits; ++i)
            v = (v << 1) | bit(5 + index * nbits + i);
        return v;
    };
    h.width = value(1);
    h.height = value(3);
    size_t at = 8 + rectBytes;
    h.rate = uint8(d[at]) | (uint8(d[at + 1]) << 8);
    h.frames = uint8(d[at + 2]) | (uint8(d[at + 3]) << 8);
    return h;
}

} // namespace

TEST_F(ModelTest, SwfFrameSizeFollowsTheSizingSettings) {
    // Pages of 600 by 300 points, three of them, set as facing pages.
    DocumentBuilder b({.pageWidth = 600, .pageHeight = 300, .pages = 3, .facingPages = true});
    IDFile swf(Dir() / "sized.swf");
    // sizing 2 scales the page, so 50 per cent gives 300 by 150. sizing 1 takes a fixed size.
    // sizing 0 fits into a size chosen by fitTo while keeping the 2 to 1 shape: 640 wide gives 320
    // high, and 1280 wide gives 640. With spreads, page 1 stands alone and pages 2 and 3 share
    // one, so there are two frames, each 300 high.
    struct Case {
        int32 sizing, fitTo, width, height;
        double scale;
        bool spreads;
        uint32 twipsW, twipsH, frames;
    } cases[] = {
        {2, 0, 0, 0, 50.0, false, 300 * 20, 150 * 20, 3},    // scaled
        {1, 0, 640, 480, 100, false, 640 * 20, 480 * 20, 3}, // a fixed size
        {0, 6, 0, 0, 100, false, 640 * 20, 320 * 20, 3},     // fit into 640 x 480
        {0, 0, 0, 0, 100, false, 1280 * 20, 640 * 20, 3},    // fit into 1280 x 800
        {2, 0, 0, 0, 100, true, 1200 * 20, 300 * 20, 2},     // page 1 alone, then 2 and 3
    };
    for (const Case& c : cases) {
        // The trace joins both settings into one number, e.g. sizing 2 with fitTo 0 shows as 200.
        SCOPED_TRACE(c.sizing * 100 + c.fitTo);
        host::output::SWFOptions o;
        o.sizing = c.sizing;
        o.fitTo = c.fitTo;
        o.width = c.width;
        o.height = c.height;
        o.scale = c.scale;
        o.spreads = c.spreads;
        o.frameRate = 30;
        ASSERT_EQ(host::output::ExportSWF(b.Doc(), swf, o), kSuccess);
        SwfHeader h = ReadSwf(Bytes(swf.Path()));
        EXPECT_EQ(h.frames, c.frames);
        EXPECT_EQ(h.rate, 30u * 256);
        if (!c.spreads) {
            EXPECT_EQ(h.width, c.twipsW);
            EXPECT_EQ(h.height, c.twipsH);
        } else {
            EXPECT_EQ(h.height, c.twipsH);
        }
        // LastSWFExport records the sizing of the last export that succeeded.
        EXPECT_EQ(host::output::LastSWFExport().sizing, c.sizing);
    }
    host::output::SWFOptions zero;
    zero.sizing = 1;
    zero.width = 0;
    EXPECT_EQ(host::output::ExportSWF(b.Doc(), IDFile(Dir() / "zero.swf"), zero), kFailure);
    EXPECT_FALSE(std::filesystem::exists(Dir() / "zero.swf"));
    // The export with width 0 fails and writes no file, so the record still holds the last
    // successful case, sizing 2.
    EXPECT_EQ(host::output::LastSWFExport().sizing, 2);
}

TEST_F(ModelTest, TheWatermarkIsDrawnOnEveryPageAndSaved) {
    if (!Have("pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    DocumentBuilder b({.pages = 2});
    b.TextFrame(0, PMRect(36, 36, 300, 100), "body text");
    cmd::WatermarkSettings w;
    w.shown = true;
    w.text = "CONFIDENTIAL";
    w.fontSize = 40;
    w.color = b.Swatch("Mark", ColorSpace::kRGB, {1, 0, 0});
    ASSERT_EQ(cmd::SetWatermark(b.DB(), w), kSuccess);
    IDFile pdf(Dir() / "mark.pdf");
    ASSERT_EQ(host::output::ExportPDF(b.Doc(), pdf), kSuccess);
    // Turned text comes out in pieces: compare without the breaks.
    auto flat = [&] {
        std::string t = RunTool("pdftotext " + pdf.Path().string() + " -");
        std::erase_if(t, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        return t;
    };
    std::string text = flat();
    size_t first = text.find("CONFIDENTIAL");
    ASSERT_NE(first, std::string::npos) << text;
    // A second occurrence after the first shows the mark on both pages.
    EXPECT_NE(text.find("CONFIDENTIAL", first + 1), std::string::npos);

    IDFile file(Dir() / "mark.lnx");
    ASSERT_EQ(Application::Get().SaveDocumentAs(b.Doc(), file), kSuccess);
    // Read straight back from the saved file, so the settings must survive in the document file
    // and not only in the open database.
    auto reread = ReadDatabaseFile(file.Path());
    ASSERT_TRUE(reread);
    cmd::WatermarkSettings back = cmd::GetWatermark(*reread);
    EXPECT_TRUE(back.shown);
    EXPECT_EQ(back.text, PMString("CONFIDENTIAL"));
    EXPECT_EQ(back.fontSize, 40);
    EXPECT_EQ(back.color, w.color);

    w.shown = false;
    ASSERT_EQ(cmd::SetWatermark(b.DB(), w), kSuccess);
    ASSERT_EQ(host::output::ExportPDF(b.Doc(), pdf), kSuccess);
    // Turned off, the mark is gone from a new export written over the same file.
    EXPECT_EQ(flat().find("CONFIDENTIAL"), std::string::npos);
}

// The publishing run's output names, script and page-count walks, exports,
// printing, snapshots and book finishing, each on a small document.
#include "EngineFixture.h"

#include "PELogWriter.h"
#include "TPublisher.h"

#include "host/model/DocumentFile.h"
#include "host/output/Output.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace host::model;
namespace out = host::output;

namespace {

// Matches a message anywhere inside a log line, not only a whole line, because IndexOfString
// answers the offset of a substring or a negative value when it is absent. An empty list gives
// false.
bool HasLine(const std::vector<PMString>& lines, const char* text) {
    for (const PMString& l : lines)
        if (l.IndexOfString(text) >= 0)
            return true;
    return false;
}

// Width and height from a JPEG's frame header, read apart from the writer.
bool JpegSize(const fs::path& file, int32& w, int32& h) {
    // Reads the whole file into memory. A file that cannot be opened gives an empty string, which
    // the size check below turns into false.
    std::ifstream in(file, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A JPEG begins with the two-byte start-of-image marker FF D8, so anything shorter or
    // different is refused before any segment is read.
    if (d.size() < 4 || uint8(d[0]) != 0xFF || uint8(d[1]) != 0xD8)
        return false;
    // Each pass stands at one segment: an FF byte, a marker byte and a two-byte big-endian length.
    // The bound i + 9 keeps every byte up to d[i + 8], the last one read, inside the data.
    for (size_t i = 2; i + 9 < d.size();) {
        if (uint8(d[i]) != 0xFF)
            return false;
        uint8 marker = uint8(d[i + 1]);
        size_t len = (uint8(d[i + 2]) << 8) | uint8(d[i + 3]);
        // Markers C0 to C2 are frame headers. After the length comes one precision byte, then
        // height and width as big-endian pairs, which is why height sits at i + 5 and width at i +
        // 7.
        if (marker >= 0xC0 && marker <= 0xC2) {
            h = (uint8(d[i + 5]) << 8) | uint8(d[i + 6]);
            w = (uint8(d[i + 7]) << 8) | uint8(d[i + 8]);
            return true;
        }
        // The length counts its own two bytes but not the FF and marker bytes, hence the extra 2.
        // For example, a segment at i = 2 with length 16 moves i to 20.
        i += 2 + len;
    }
    return false;
}

// Turns a path into the PMString the publisher returns, so expected and actual paths compare as
// strings of the same type.
PMString P(const fs::path& p) {
    return PMString(p.string());
}

class PublisherOutputTest : public EngineTest {
protected:
    // Puts the edition setting, the output state, the spool folder and the print log back to a
    // known start before every test. PrintBook then counts log entries from zero.
    void SetUp() override {
        EngineTest::SetUp();
        host::Host::Get().GetSettings().productFS = 0x100;
        out::ResetOutput();
        Application::Get().SetSpoolFolder(Dir() / "spool");
        out::ClearPrintLog();
    }
    void TearDown() override {
        // The edition is a host setting that outlives the test.
        host::Host::Get().GetSettings().productFS = 0x100;
        EngineTest::TearDown();
    }
    // The log is declared before the publisher because members are built in declaration order, so
    // the pointer handed to the publisher refers to a log that already exists.
    PELogWriter log;
    TPublisher publisher{&log};
};

} // namespace

// CompileFileName joins the element's Name and CorvantisID with an underscore and the extension,
// then places the result in the folder. A Name holding a path separator is refused with an empty
// result and an error line.
TEST_F(PublisherOutputTest, CompiledNamesUseNameAndIdAndStayInTheFolder) {
    PMString folder = P(Dir());
    PMString text("<Books><Book ExportPDF=\"True\"><Documents>"
                  "<Document Name=\"Spring\" CorvantisID=\"{A1}\" X=\"1\"/>"
                  "<Document Name=\"\" CorvantisID=\"\"/>"
                  "<Document Name=\"../up\" CorvantisID=\"1\"/>"
                  "<Document Name=\"caf&#xE9;\" CorvantisID=\"7\"/>"
                  "</Documents></Book></Books>");
    // The publisher reads the element that starts at the given offset in the text, so these
    // offsets choose whose names go into the file name.
    int32 book = text.IndexOfString("<Book ");
    int32 first = text.IndexOfString("<Document Name=\"Spring");
    // The Book has no names of its own: its first Document's.
    EXPECT_EQ(publisher.CompileFileName(text, folder, book, ".indb"),
              P(Dir() / "Spring_{A1}.indb"));
    EXPECT_EQ(publisher.CompileFileName(text, folder, first, ".pdf"), P(Dir() / "Spring_{A1}.pdf"));
    // Both Name and CorvantisID are empty here, so a fallback name is made instead.
    PMString fallback =
        publisher.CompileFileName(text, folder, text.IndexOfString("<Document Name=\"\""), ".pdf");
    // Only the file name is checked, because the fallback's middle part is not fixed by the test.
    std::string name = fs::path(fallback.GetUTF8String()).filename().string();
    EXPECT_EQ(name.rfind("itemName_", 0), 0u) << name;
    // The length works out as 9 for the prefix, 36 more characters and 4 for ".pdf", 49 in all.
    EXPECT_EQ(name.size(), std::string("itemName_").size() + 36 + 4);
    // The character reference in the Name shows up as é in the file name, so references are
    // decoded before the name is built.
    EXPECT_EQ(
        publisher.CompileFileName(text, folder, text.IndexOfString("<Document Name=\"caf"), ".swf"),
        P(Dir() / "caf\u00E9_7.swf"));
    EXPECT_TRUE(HasLine(log.GetInfoLines(), "compiled filename: "));
    // A name with a separator would leave the folder: refused.
    EXPECT_EQ(
        publisher.CompileFileName(text, folder, text.IndexOfString("<Document Name=\"../"), ".pdf"),
        PMString());
    EXPECT_TRUE(HasLine(log.GetErrorLines(), "Output file name refused."));
}

// GetFullPath keeps only the last component of the name and places it in the folder, so absolute
// paths and leading ".." parts are dropped without an error. An empty name gives an empty path
// with no error. Names that end as "..", or that hold a tab, are refused with exactly one error
// each.
TEST_F(PublisherOutputTest, FullPathsKeepOnlyTheFileName) {
    PMString folder = P(Dir());
    struct {
        const char* name;
        fs::path want; // empty: no path
        bool refused;
    } cases[] = {
        {"book.indb", Dir() / "book.indb", false},
        {"/etc/elsewhere/book.indb", Dir() / "book.indb", false},
        {"../../book.pdf", Dir() / "book.pdf", false},
        {"", {}, false},
        {"..", {}, true},
        {"a/..", {}, true},
        {"tab\there.pdf", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The error count is taken before each case, so each case is held to exactly one new error
        // or none.
        int32 errors = log.GetErrorCount();
        EXPECT_EQ(publisher.GetFullPath(c.name, folder), c.want.empty() ? PMString() : P(c.want));
        EXPECT_EQ(log.GetErrorCount(), errors + (c.refused ? 1 : 0));
    }
}

// A Document's ScriptFilename is resolved against the job folder and runs only if its canonical
// path lies inside that folder. The symbolic link therefore fails because its target is outside,
// and missing or empty names never run.
TEST_F(PublisherOutputTest, ScriptsRunOnlyFromInsideTheJobFolder) {
    fs::create_directories(Dir() / "job" / "scripts");
    fs::create_directories(Dir() / "outside");
    for (const fs::path& p :
         {Dir() / "job" / "scripts" / "fix.jsx", Dir() / "outside" / "evil.jsx"})
        std::ofstream(p) << "// script";
    fs::create_symlink(Dir() / "outside" / "evil.jsx", Dir() / "job" / "link.jsx");
    auto& scripts = Application::Get().Scripts();
    struct {
        std::string value;
        bool runs;
    } cases[] = {
        {"scripts/fix.jsx", true},                                // under the job folder
        {(Dir() / "job" / "scripts" / "fix.jsx").string(), true}, // absolute, inside
        {(Dir() / "outside" / "evil.jsx").string(), false},       // absolute, outside
        {"../outside/evil.jsx", false},
        {"link.jsx", false}, // a link out of the folder
        {"missing.jsx", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Calls recorded by an earlier case are cleared, so each case counts only its own runs.
        scripts.Reset();
        // The Page also names a script, but x.jsx does not exist, so a case can record at most the
        // Document's script.
        XMLReference root = Import("<Root><Group><Document ScriptFilename=\"" + c.value +
                                   "\"><Page ScriptFilename=\"x.jsx\"/></Document></Group></Root>");
        publisher.RunScript(DocRef(), root, P(Dir() / "job"));
        EXPECT_EQ(scripts.Calls().size(), c.runs ? 1u : 0u);
        if (c.runs)
            EXPECT_EQ(scripts.Calls()[0].file.Path(),
                      fs::canonical(Dir() / "job" / "scripts" / "fix.jsx"));
    }
}

// PageCount pads the document by one page to reach the asked parity: Even with 3 pages gives 4,
// and Odd with 2 gives 3. Counts that already match, a lowercase "odd" with 3 pages, or no value
// at all, leave the count as it is.
TEST_F(PublisherOutputTest, PageCountAddsOnePageWithTheLastPagesMaster) {
    UID master = cmd::NewMasterSpread(DB(), "B", "Chapter");
    struct {
        const char* count;
        int32 pages, want;
    } cases[] = {{"Even", 3, 4}, {"odd", 3, 3}, {"Odd", 2, 3}, {"", 3, 3}, {"Even", 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count) + std::to_string(c.pages));
        // Pages persist from one case to the next, so the count is first trimmed or grown to the
        // case's starting number. Any page grown here uses master.
        while (static_cast<int32>(Pages(DB()).size()) > c.pages)
            cmd::DeletePage(DB(), Pages(DB()).back());
        while (static_cast<int32>(Pages(DB()).size()) < c.pages)
            cmd::NewPage(DB(), -1, master);
        XMLReference root =
            Import(std::string("<Root><Document PageCount=\"") + c.count + "\"/></Root>");
        publisher.MakePages(DocRef(), root);
        auto pages = Pages(DB());
        EXPECT_EQ(static_cast<int32>(pages.size()), c.want);
        // A page added by MakePages must carry the master spread that master names.
        if (c.want > c.pages)
            EXPECT_EQ(Obj(pages.back())->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID),
                      master);
    }
}

TEST(PublisherSwfSettings, TheStartTagOverTheCurrentSettings) {
    out::SWFOptions current;
    current.pageCurl = false;
    current.frameRate = 12;
    current.background[0] = 7;
    // An empty start tag gives every setting in the publisher's table its default, while fields
    // outside the table, such as background, keep the value passed in.
    out::SWFOptions none = TPublisher::SWFSettings("<Book>", current);
    // Every setting of the table takes its default; the rest stays.
    EXPECT_TRUE(none.pageCurl && none.spineGradient && none.showCornerTease);
    EXPECT_TRUE(none.generateHTML && none.includePreloader && none.useNetwork);
    EXPECT_FALSE(none.transparentBackground || none.spreads || none.viewAfterExport);
    EXPECT_EQ(none.curveQuality, 80);
    EXPECT_EQ(none.frameRate, 24);
    EXPECT_EQ(none.resolution, 72);
    EXPECT_EQ(none.threshold, 72);
    EXPECT_EQ(none.edgePercentage, 50.0);
    EXPECT_EQ(none.width, 100);
    EXPECT_EQ(none.height, 100);
    EXPECT_EQ(none.scale, 100.0);
    EXPECT_EQ(none.jpegQuality, 2);
    EXPECT_EQ(none.compression, 2);
    EXPECT_EQ(none.resampling, 1);
    EXPECT_EQ(none.sizing, 2);
    EXPECT_EQ(none.textExport, 2);
    EXPECT_EQ(none.rasterFormat, 0x25EE);
    EXPECT_EQ(none.background[0], 7);

    struct {
        const char* tag;
        // A pointer to member lets one table of cases check a different int field of the options
        // in each row.
        int32 out::SWFOptions::*field;
        int32 want;
    } cases[] = {
        {"<Book JpegQuality=\"High\">", &out::SWFOptions::jpegQuality, 3},
        {"<Book JpegQuality=\"MediumHigh\">", &out::SWFOptions::jpegQuality, 2},
        {"<Book JpegQuality=\"best\">", &out::SWFOptions::jpegQuality, 2},
        {"<Book JpegQuality=\"Maximum\">", &out::SWFOptions::jpegQuality, 4},
        {"<Book Sizing=\"FitTo\" FitToValue=\"1280 x 800\">", &out::SWFOptions::fitTo, 0},
        {"<Book Sizing=\"FitTo\">", &out::SWFOptions::fitTo, 0},
        {"<Book Sizing=\"FitTo\" FitToValue=\"640 x 480\">", &out::SWFOptions::fitTo, 6},
        {"<Book Sizing=\"FitTo\">", &out::SWFOptions::sizing, 0},
        {"<Book Sizing=\"Size\">", &out::SWFOptions::sizing, 1},
        {"<Book Sizing=\"other\">", &out::SWFOptions::sizing, 2},
        {"<Book Compression=\"Lossless\">", &out::SWFOptions::compression, 1},
        {"<Book MediaHandling=\"AppearanceOnly\">", &out::SWFOptions::mediaHandling, 1},
        {"<Book ResamplingType=\"Bicubic\">", &out::SWFOptions::resampling, 3},
        {"<Book TextExport=\"Live\">", &out::SWFOptions::textExport, 0},
        {"<Book Transparency=\"Native\">", &out::SWFOptions::transparency, 2},
        {"<Book Width=\"640\" Height=\"480\">", &out::SWFOptions::height, 480},
        {"<Book CurveQuality=\"\">", &out::SWFOptions::curveQuality, 80},
        // Whole names only: a file name holding "Width" sets nothing.
        {"<Book SWFFilename=\"Width 9.swf\" Width=\"300\">", &out::SWFOptions::width, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(TPublisher::SWFSettings(c.tag, current).*c.field, c.want);
    }
    out::SWFOptions flags = TPublisher::SWFSettings(
        "<Book PageCurl=\"False\" TranspBack=\"true\" Spreads=\"True\" UseNetwork=\"no\" "
        "FrameRate=\"30\" ScaleValue=\"50\" EdgePercentage=\"12.5\">",
        current);
    EXPECT_FALSE(flags.pageCurl);
    EXPECT_FALSE(flags.transparentBackground); // "on by True" is case-sensitive
    EXPECT_TRUE(flags.spreads);
    // A value of "no" is not read as off, so UseNetwork keeps its default of true.
    EXPECT_TRUE(flags.useNetwork);
    EXPECT_EQ(flags.frameRate, 30);
    EXPECT_EQ(flags.scale, 50.0);
    EXPECT_EQ(flags.edgePercentage, 12.5);
}

TEST_F(PublisherOutputTest, DocumentPDFAndSWFWriteTheirFilesOrAnswerFalse) {
    // The font family is added to the document without being installed, which the export is
    // expected to report under missing fonts.
    B().TextFrame(0, PMRect(36, 36, 300, 100), "Exported text");
    cmd::NewFontFamily(DB(), "Unheard Of Sans");
    PMString pdf = P(Dir() / "doc.pdf"), swf = P(Dir() / "doc.swf");
    PMString tag("<Book ExportPDF=\"yes\" ExportSWF=\"True\" PDFExportSetting=\"nothing\" "
                 "FrameRate=\"30\">");
    EXPECT_TRUE(publisher.ExportDocToPDF(DocRef(), tag, 1, pdf));
    EXPECT_TRUE(fs::exists(pdf.GetUTF8String()));
    EXPECT_TRUE(HasLine(log.GetErrorLines(), "Missing fonts, filename "));
    // An unknown preset name is logged as an error and the first preset in the list is used in its
    // place.
    EXPECT_TRUE(HasLine(log.GetErrorLines(), "nothing")); // the preset fell back to the first
    EXPECT_EQ(out::CurrentPDFExportSettings().name, out::PDFExportPresets().front().name);
    EXPECT_TRUE(HasLine(log.GetInfoLines(), "Outputfile: "));
    EXPECT_TRUE(publisher.ExportDocToSWF(DocRef(), tag, 0, swf));
    EXPECT_TRUE(fs::exists(swf.GetUTF8String()));
    EXPECT_EQ(out::LastSWFExport().frameRate, 30);

    // A missing attribute, an empty value, or any form of "false" turns each export off. The
    // functions then answer false and write no file.
    for (const char* off : {"<Book>", "<Book ExportPDF=\"\" ExportSWF=\"\">",
                            "<Book ExportPDF=\"false\" ExportSWF=\"FALSE\">"}) {
        SCOPED_TRACE(off);
        EXPECT_FALSE(publisher.ExportDocToPDF(DocRef(), off, 0, P(Dir() / "no.pdf")));
        int32 before = static_cast<int32>(log.GetInfoLines().size());
        EXPECT_FALSE(publisher.ExportDocToSWF(DocRef(), off, 0, P(Dir() / "no.swf")));
        // Even when SWF export is off, the first info line logged is the "exporting document to
        // swf" notice.
        EXPECT_EQ(log.GetInfoLines()[static_cast<size_t>(before)],
                  PMString("<Publish>exporting document to swf</Publish>\n"));
    }
    EXPECT_FALSE(fs::exists(Dir() / "no.pdf"));
    EXPECT_FALSE(fs::exists(Dir() / "no.swf"));

    // A provider that fails, or none at all, writes nothing: false.
    out::FailExportProvider(out::ExportProviders().front().name, kFailure);
    EXPECT_FALSE(publisher.ExportDocToPDF(DocRef(), tag, 0, P(Dir() / "failed.pdf")));
    EXPECT_FALSE(fs::exists(Dir() / "failed.pdf"));
    out::RemoveExportProvider(out::ExportProviders().front().name);
    EXPECT_FALSE(publisher.ExportDocToPDF(DocRef(), tag, 0, P(Dir() / "failed.pdf")));
    // Even a failed export still logs its closing line.
    EXPECT_EQ(log.GetInfoLines().back(),
              PMString("<Publish>end of exporting document to PDF</Publish>\n"));
    // The preset list is emptied again after ResetOutput, so the last export runs with no presets
    // at all and must answer false.
    out::PDFExportPresets().clear();
    out::ResetOutput();
    out::PDFExportPresets().clear();
    EXPECT_FALSE(publisher.ExportDocToPDF(DocRef(), tag, 0, P(Dir() / "failed.pdf")));
}

// Two saved documents are gathered into a book. The book is then exported to PDF, printed,
// renumbered with several tags, and checked for missing fonts.
TEST_F(PublisherOutputTest, BookPDFPrintNumberingAndMissingFonts) {
    auto& app = Application::Get();
    IDFile one(Dir() / "one.lnx"), two(Dir() / "two.lnx");
    B().TextFrame(0, PMRect(36, 36, 300, 100), "first");
    ASSERT_EQ(app.SaveDocumentAs(B().Doc(), one), kSuccess);
    {
        // The second document is saved and then closed, so the book reaches it only through its
        // file.
        DocumentBuilder other({.pages = 2});
        ASSERT_EQ(app.SaveDocumentAs(other.Doc(), two), kSuccess);
        app.CloseDocument(other.Doc());
    }
    UIDRef book = cmd::NewBook(IDFile(Dir() / "b.lnxb"));
    ASSERT_NE(book.GetDataBase(), nullptr);
    cmd::AddDocumentToBook(*ModelDB(book), one);
    cmd::AddDocumentToBook(*ModelDB(book), two);

    PMString pdf = P(Dir() / "book.pdf");
    // An empty output path makes the export answer false without logging any error.
    EXPECT_FALSE(publisher.ExportBookToPDF(book, "<Book>", 2, PMString()));
    EXPECT_EQ(log.GetErrorCount(), 0);
    EXPECT_TRUE(publisher.ExportBookToPDF(book, "<Book PDFExportSetting=\"[Standard]\">", 2, pdf));
    EXPECT_TRUE(fs::exists(pdf.GetUTF8String()));
    EXPECT_TRUE(HasLine(log.GetErrorLines(), "Missing fonts filename "));
    EXPECT_TRUE(HasLine(log.GetInfoLines(), "<OutputFile>"));
    host::Host::Get().FailCommandsOfClass(kExportBookCmdBoss);
    // While the book export command is made to fail, the export answers false. The failure is
    // cleared at once so the later book calls run normally.
    EXPECT_FALSE(publisher.ExportBookToPDF(book, P(Dir() / "failed.pdf"), PMString()));
    host::Host::Get().ClearCommandFailures();

    publisher.PrintBook(book, "");
    ASSERT_EQ(out::PrintLog().size(), 1u);
    // The book prints 3 pages in all: 2 from the second document, so the first, the fixture's
    // document, has 1.
    EXPECT_EQ(out::PrintLog()[0].pages, 3);
    publisher.PrintBook(book, "[Proof]");
    EXPECT_EQ(out::PrintLog().back().preset, PMString("[Proof]"));
    publisher.PrintBook(book, "no such preset");
    // An unknown preset name falls back to the first print preset. A null book on the next call
    // prints nothing, leaving 3 entries.
    EXPECT_EQ(out::PrintLog().back().preset, out::PrintPresets().front());
    publisher.PrintBook(UIDRef(), "[Proof]");
    EXPECT_EQ(out::PrintLog().size(), 3u);

    struct {
        const char* tag;
        // Each tag is expected to store a list of three numbers in the book's root. A missing
        // PageOrder and "Last" both give 1, "even" gives 2, and "Previous" gives 0.
        RealList want; // page order, blank page, auto update
    } numbering[] = {
        {"<Book>", {1, 0, 1}},
        {"<Book PageOrder=\"even\" BlankPage=\"TRUE\">", {2, 1, 1}},
        {"<Book PageOrder=\"Last\" AutoUpdate=\"false\">", {1, 0, 0}},
        {"<Book PageOrder=\"Previous\" UpdateBook=\"false\">", {0, 0, 1}},
    };
    for (const auto& n : numbering) {
        SCOPED_TRACE(n.tag);
        publisher.UpdateBookNumbering(book, n.tag);
        EXPECT_EQ(ModelDB(book)->Root().attrs.GetOr<RealList>(prop::kBookNumbering, {}), n.want);
    }
    publisher.UpdateBookNumbering(book, "<Book PageOrder=\"Even\" UpdateBook=\"False\">");
    // After this tag the stored list is still the {0, 0, 1} left by the "Previous" case, not an
    // order of 2.
    EXPECT_EQ(ModelDB(book)->Root().attrs.GetOr<RealList>(prop::kBookNumbering, {}),
              (RealList{0, 0, 1}));
    // "Previous": the second member goes on from page 2.
    auto second = ReadDatabaseFile(two.Path());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Root().attrs.GetOr<int32>(prop::kStartPageNumber, 1), 2);

    // MissingFonts answers the number of missing fonts, or -1 for a null document. Under the
    // edition value set in SetUp it logs only a summary line, while under 0x400 it also logs one
    // line per font. TearDown resets the edition afterwards.
    EXPECT_EQ(publisher.MissingFonts(DocRef()), 0);
    cmd::NewFontFamily(DB(), "Unheard Of Sans");
    EXPECT_EQ(publisher.MissingFonts(DocRef()), 1);
    EXPECT_TRUE(HasLine(log.GetInfoLines(), "<MissingFonts>MissingFonts</MissingFonts>"));
    EXPECT_FALSE(HasLine(log.GetInfoLines(), "<MissingFont>"));
    host::Host::Get().GetSettings().productFS = 0x400;
    EXPECT_EQ(publisher.MissingFonts(DocRef()), 1);
    EXPECT_TRUE(HasLine(log.GetInfoLines(), "<MissingFont>Font name Unheard Of Sans, Font face "));
    EXPECT_EQ(publisher.MissingFonts(UIDRef()), -1);
}

TEST_F(PublisherOutputTest, SnapshotsWriteJPEGsOrNothing) {
    UID frame = B().Rect(0, PMRect(100, 100, 200, 150));
    fs::path jpg = Dir() / "new" / "folder" / "page.jpg";
    UID page = Pages(DB()).front();
    // The target's folders do not exist yet, so SnapPage is expected to create them. It answers
    // the written path on success.
    PMString written = publisher.SnapPage(DocRef(), page, P(jpg), "90.0");
    EXPECT_EQ(written, P(jpg));
    int32 w = 0, h = 0;
    ASSERT_TRUE(JpegSize(jpg, w, h));
    // The page is 612 by 792 pt. At 90 pixels an inch, 612 × 90 / 72 = 765 and 792 × 90 / 72 =
    // 990.
    EXPECT_EQ(w, 765); // 612 pt at 90 pixels an inch
    EXPECT_EQ(h, 990);

    // An existing file is replaced; a page that cannot be drawn leaves it.
    auto before = fs::file_size(jpg);
    // A frame UID is not a page, so nothing is drawn: the answer is empty and the earlier file
    // keeps its size. A resolution that does not parse also gives an empty answer.
    EXPECT_EQ(publisher.SnapPage(DocRef(), frame, P(jpg), "90.0"), PMString());
    EXPECT_EQ(fs::file_size(jpg), before);
    EXPECT_EQ(publisher.SnapPage(DocRef(), page, P(jpg), "not a number"), PMString());
    EXPECT_TRUE(fs::exists(jpg));
    // At 72 pixels an inch, points map one to one, so the 100 by 50 pt frame gives a 100 by 50
    // image.
    EXPECT_EQ(publisher.SnapList(DocRef(), UIDList(UIDRef(&DB(), frame)), P(jpg), "72"), P(jpg));
    ASSERT_TRUE(JpegSize(jpg, w, h));
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    // An empty list draws nothing and creates no file.
    EXPECT_EQ(publisher.SnapList(DocRef(), UIDList(&DB()), P(Dir() / "none.jpg"), "72"),
              PMString());
    EXPECT_FALSE(fs::exists(Dir() / "none.jpg"));

    // Items of spreads first, then of master spreads; hidden layers left out
    // unless all are asked for.
    UID hidden = B().Layer("Hidden");
    // Turning kLayerIncluded off for the layer makes its items hidden for GetAllPageItems when it
    // is passed kFalse.
    DB().Find(hidden)->attrs.Set(prop::kLayerIncluded, false);
    UID onHidden = B().Rect(0, PMRect(0, 0, 10, 10), "Hidden");
    UIDList all = publisher.GetAllPageItems(DocRef(), kTrue);
    UIDList shown = publisher.GetAllPageItems(DocRef(), kFalse);
    EXPECT_GE(all.Location(onHidden), 0);
    EXPECT_LT(shown.Location(onHidden), 0);
    EXPECT_GE(shown.Location(frame), 0);

    // At 36 pixels an inch, the 612 pt page comes out 612 × 36 / 72 = 306 pixels wide.
    publisher.CreateSnapShot(DocRef(), P(Dir() / "mode1.jpg"), "36", kTrue);
    ASSERT_TRUE(JpegSize(Dir() / "mode1.jpg", w, h));
    EXPECT_EQ(w, 306);
    publisher.CreateSnapShot(DocRef(), P(Dir() / "mode0.jpg"), "72", kFalse);
    EXPECT_TRUE(fs::exists(Dir() / "mode0.jpg"));
}

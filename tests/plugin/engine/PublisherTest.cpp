// The publishing run's job reading: the split into temporary document files,
// the attribute reader and the log.
#include "PELogWriter.h"
#include "TPublisher.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Spit(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class PublisherTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("layonix-publisher-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Texts strung together from the fragments at random, the same ones each run.
class Fragments {
public:
    explicit Fragments(std::vector<std::string> fragments) : fFragments(std::move(fragments)) {}
    std::string Next(size_t most) {
        std::string text;
        for (size_t n = fRandom() % (most + 1); n > 0; --n)
            text += fFragments[fRandom() % fFragments.size()];
        return text;
    }

private:
    std::vector<std::string> fFragments;
    std::mt19937 fRandom{20260315};
};

const char* const kReadNames[] = {"MasterFilename", "HighResSrc", "LowResSrc", "ScriptFilename"};
const char kJobFolder[] = "/jobs/j/";

// The files ReadFiles answers for the job text, each by its name in the job
// folder, without the job itself.
std::set<std::string> ReadNames(const std::string& job) {
    std::set<std::string> names;
    for (const std::u16string& key :
         TPublisher::ReadFiles(PMString(job), PMString(std::string(kJobFolder) + "job.xml"),
                               K2Vector<PMString>(), 0)) {
        std::string path = PMString(key).GetUTF8String();
        EXPECT_EQ(path.rfind(kJobFolder, 0), 0u) << path;
        if (path != std::string(kJobFolder) + "job.xml")
            names.insert(path.substr(sizeof(kJobFolder) - 1));
    }
    return names;
}

// The same for a job whose values have no "." or ".." parts, read the plain
// way: from each name look back for the last "<", read that start tag once
// per name, and keep the value's last part after "/" or "\\" and its file
// name, in lower case.
std::set<std::string> ReadNamesLookingBack(const std::string& job) {
    const PMString text(job);
    const std::u16string& t = text.Raw();
    std::set<std::string> names;
    for (const char* key : kReadNames) {
        size_t lastTag = std::u16string::npos;
        for (int32 at = text.IndexOfString(key); at >= 0; at = text.IndexOfString(key, at + 1)) {
            size_t tag = t.rfind(u'<', static_cast<size_t>(at));
            if (tag == std::u16string::npos || tag == lastTag)
                continue;
            lastTag = tag;
            PMString read = TPublisher::GetAttributeValue(&text, key, static_cast<int>(tag));
            read.ToLower();
            std::string value = read.GetUTF8String();
            if (value.empty())
                continue;
            size_t cut = value.find_last_of("/\\");
            names.insert(cut == std::string::npos ? value : value.substr(cut + 1));
            names.insert(fs::path(value).filename().string());
        }
    }
    return names;
}

// Every name of letters and digits in the text, and one it lacks.
std::set<std::string> NamesIn(const std::string& text) {
    std::set<std::string> names{"Absent"};
    std::string name;
    for (char c : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else if (!name.empty()) {
            names.insert(name);
            name.clear();
        }
    }
    return names;
}

// The start tag as the finishing copied it whole: "<Book" through the first
// ">" behind it.
PMString WholeStartTag(const PMString& text, int32 begin) {
    int32 close = text.IndexOfString(">", begin);
    return PMString(text.Raw().substr(static_cast<size_t>(begin),
                                      close < 0 ? std::u16string::npos
                                                : static_cast<size_t>(close - begin) + 1));
}

} // namespace

TEST(PublisherAttributes, ReadsWholeNamesInsideTheStartTag) {
    PMString text("<Documents><Document Name=\"\" DocFilename=\"a.indd\" Mode='x &amp; y'>"
                  "<Page Name=\"inner\"/></Document><Document Name=\"B&#x20AC;&lt;\"/>"
                  "<Book Units = \"mm\" Broken=\"open");
    struct {
        const char* name;
        const char* start;
        const char* value;
    } cases[] = {
        {"Name", "<Document Name=\"\"", ""},     // empty, not the Page's below
        {"Filename", "<Document Name=\"\"", ""}, // only whole names match
        {"DocFilename", "<Document Name=\"\"", "a.indd"},
        {"Mode", "<Document Name=\"\"", "x & y"},   // single quotes, entities decoded
        {"CorvantisID", "<Document Name=\"\"", ""}, // missing: not taken from a later element
        {"Name", "<Document Name=\"B", "B\u20AC<"},
        {"Units", "<Book", "mm"}, // blanks around "="
        {"Broken", "<Book", ""},  // no closing quote
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int from = text.IndexOfString(c.start);
        ASSERT_GE(from, 0);
        EXPECT_EQ(TPublisher::GetAttributeValue(&text, c.name, from), PMString(c.value));
    }
    EXPECT_EQ(TPublisher::GetAttributeValue(nullptr, "Name", 0), PMString());
    EXPECT_EQ(TPublisher::GetAttributeValue(&text, "Name", text.CharCount() + 5), PMString());
    EXPECT_EQ(TPublisher::GetAttributeValue(&text, "Name", -1), PMString());
}

// Each name of a file the job may read is read from the start tag of the
// last "<" at or before it, each such tag once per name, by the attribute
// reader: wherever the name stands, in a comment, a value or a tag of its
// own.
TEST(PublisherReadFiles, EachNameIsReadFromTheTagItStandsIn) {
    struct Case {
        const char* name;
        std::string job;
        std::set<std::string> files; // in the job folder, lower case
    } cases[] = {
        {"a name in each tag",
         "<Document MasterFilename=\"M.indd\"><Image HighResSrc=\"hi/A.tif\"/>"
         "<Image LowResSrc=\"lo\\b.png\"/><Document ScriptFilename=\"s.jsx\"/>",
         {"m.indd", "a.tif", "b.png", "lo\\b.png", "s.jsx"}},
        {"two names in one tag",
         "<Image HighResSrc=\"a.tif\" LowResSrc=\"b.png\"/>",
         {"a.tif", "b.png"}},
        {"one name twice in one tag: the first value",
         "<Image HighResSrc=\"a.tif\" HighResSrc=\"b.tif\"/>",
         {"a.tif"}},
        {"each name reads a tag the other names read too",
         "<A MasterFilename=\"m1.indd\" HighResSrc=\"h1.tif\"><B HighResSrc=\"h2.tif\" "
         "MasterFilename=\"m2.indd\"/>",
         {"m1.indd", "h1.tif", "h2.tif", "m2.indd"}},
        {"a name in a comment, with a value", "<!-- HighResSrc=\"c.tif\" --><Image/>", {"c.tif"}},
        {"names in a comment without values",
         "<!-- MasterFilename HighResSrc LowResSrc ScriptFilename MasterFilename -->",
         {}},
        {"a name inside another attribute's value",
         "<Image Note=\"HighResSrc\" LowResSrc=\"x.png\"/><Image Note='HighResSrc=\"v.tif\"'/>",
         {"x.png"}},
        {"a name after its tag's end reads that tag again, once",
         "<Image HighResSrc=\"a.tif\"/> HighResSrc=\"t.tif\"",
         {"a.tif"}},
        {"a name before any \"<\"", "HighResSrc=\"a.tif\"<Image/>", {}},
        {"a name inside a longer name",
         "<Image MyHighResSrc=\"a.tif\" HighResSrcX=\"b.tif\"/>",
         {}},
        {"a \"<\" inside a value before the name",
         "<Image Note=\"a<b\" HighResSrc=\"c.tif\"/><Image LowResSrc=\"d.png\" Note=\"<e\"/>",
         {"d.png"}},
        {"entities decoded, a quote left open",
         "<Image HighResSrc=\"a&amp;b.tif\"/><Image LowResSrc=\"c.png",
         {"a&b.tif"}},
        {"the same name in two tags",
         "<Image HighResSrc=\"a.tif\"/><Image HighResSrc=\"b.tif\">",
         {"a.tif", "b.tif"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadNames(c.job), c.files);
    }
}

// The scan reads what looking back from every name reads, on texts strung
// together from the pieces that matter: names, values, quotes, "<", ">",
// comments.
TEST(PublisherReadFiles, TheScanReadsWhatLookingBackFromEachNameReads) {
    Fragments fragments({" ",
                         "<",
                         ">",
                         "/",
                         "=",
                         "\"",
                         "'",
                         "<Image ",
                         "<!--",
                         "-->",
                         "MasterFilename",
                         "HighResSrc",
                         "LowResSrc",
                         "ScriptFilename",
                         "MasterFilename=\"m.indd\"",
                         "HighResSrc=\"a/h.tif\"",
                         "LowResSrc='l.png'",
                         "ScriptFilename=\"d\\s.jsx\"",
                         "=\"x.tif\"",
                         "Note=\"",
                         "\"b.png\""});
    for (int n = 0; n < 3000; ++n) {
        const std::string job = fragments.Next(30);
        ASSERT_EQ(ReadNames(job), ReadNamesLookingBack(job)) << job;
    }
}

// A Book's start tag as the finishing copies it: every name reads from it
// the value it reads from the whole start tag ("<Book" through the first
// ">" behind it), but the copy goes no further than the reader reads, so a
// tag that never closes is not copied to a ">" far behind it.
TEST(PublisherAttributes, AStartTagReadsAsTheWholeStartTag) {
    struct Case {
        const char* name;
        std::string job;
        std::vector<std::pair<const char*, const char*>> reads;
        const char* copy;
    } cases[] = {
        {"a closed tag",
         "<Book PageOrder=\"Even\" ExportPDF='True'><Documents>",
         {{"PageOrder", "Even"}, {"ExportPDF", "True"}, {"Documents", ""}},
         "<Book PageOrder=\"Even\" ExportPDF='True'>"},
        {"a \">\" inside a quoted value ends the tag",
         "<Book Title=\"a>b\" ExportPDF=\"True\"><Documents>",
         {{"Title", ""}, {"ExportPDF", ""}},
         "<Book Title=\"a>"},
        {"a \">\" inside a value behind the names read",
         "<Book ExportPDF=\"True\" Title='a>b' PageOrder=\"Even\">",
         {{"ExportPDF", "True"}, {"Title", ""}, {"PageOrder", ""}},
         "<Book ExportPDF=\"True\" Title='a>"},
        {"a tag without \">\" before the next Book",
         "<Book PageOrder=\"Even\"</Book<Book BlankPage=\"True\"</Book</Books>",
         {{"PageOrder", "Even"}, {"BlankPage", ""}},
         "<Book PageOrder=\"Even\"<"},
        {"no \">\" at all",
         "<Book ExportSWF=\"True\" Flag",
         {{"ExportSWF", "True"}},
         "<Book ExportSWF=\"True\" Flag"},
        {"a quote left open to the \">\"",
         "<Book ExportPDF=\"True\" Title=\"a b> c\"",
         {{"ExportPDF", "True"}, {"Title", ""}},
         "<Book ExportPDF=\"True\" Title=\"a b>"},
        {"a quote not closed in time",
         "<Book PageOrder=\"Even ExportPDF=\"True\" x>",
         {{"PageOrder", "Even ExportPDF="}, {"ExportPDF", ""}},
         "<Book PageOrder=\"Even ExportPDF=\"True\""},
        {"an empty element",
         "<Book ExportPDF=\"True\"/><Book PageOrder=\"Even\">",
         {{"ExportPDF", "True"}, {"PageOrder", ""}},
         "<Book ExportPDF=\"True\"/"},
        {"blanks, a name without a value, a \"<\" inside a value",
         "<Book\n Flag ExportPDF = \"True\" Note=\"a<b\" PageOrder='Even' >",
         {{"ExportPDF", "True"}, {"Note", "a<b"}, {"PageOrder", "Even"}, {"Flag", ""}},
         "<Book\n Flag ExportPDF = \"True\" Note=\"a<b\" PageOrder='Even' >"},
        {"a stray quote", "<Book \"x\" ExportPDF=\"True\">", {{"ExportPDF", ""}}, "<Book \""},
        {"a value without quotes",
         "<Book PageOrder=Even ExportPDF=\"True\">",
         {{"PageOrder", ""}, {"ExportPDF", ""}},
         "<Book PageOrder=E"},
        {"entities, and a name given twice",
         "<Book PDFExportSetting=\"A &amp; B\" PDFExportSetting=\"C\">",
         {{"PDFExportSetting", "A & B"}},
         "<Book PDFExportSetting=\"A &amp; B\" PDFExportSetting=\"C\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PMString text(c.job);
        const PMString whole = WholeStartTag(text, 0);
        const PMString tag = TPublisher::StartTag(text, 0, text.IndexOfString(">"));
        EXPECT_EQ(tag, PMString(c.copy));
        for (const auto& [name, value] : c.reads)
            EXPECT_EQ(TPublisher::GetAttributeValue(&tag, name, 0), PMString(value)) << name;
        for (const std::string& name : NamesIn(c.job))
            EXPECT_EQ(TPublisher::GetAttributeValue(&tag, name.c_str(), 0),
                      TPublisher::GetAttributeValue(&whole, name.c_str(), 0))
                << name;
    }
    // Read at a Book inside the text, as the finishing reads each of its Books.
    const PMString text("<Books><Book A=\"1\"</Book><Book B=\"2\" C='>'>");
    const int32 second = text.IndexOfString("<Book B");
    const PMString tag = TPublisher::StartTag(text, second, text.IndexOfString(">", second));
    EXPECT_EQ(tag, PMString("<Book B=\"2\" C='>"));
    EXPECT_EQ(TPublisher::GetAttributeValue(&tag, "B", 0), PMString("2"));
}

// The same on start tags strung together from the pieces that matter.
TEST(PublisherAttributes, AStartTagReadsAsTheWholeOneWhateverItHolds) {
    Fragments fragments({" ", "\n", "<", ">", "/", "=", "\"", "'", "x", "PageOrder", "ExportPDF",
                         "=\"Even\"", "='True'", "\"a>b\"", "&amp;", "</Book", "<Book "});
    for (int n = 0; n < 3000; ++n) {
        const std::string job = "<Book " + fragments.Next(20);
        const PMString text(job);
        const PMString whole = WholeStartTag(text, 0);
        const PMString tag = TPublisher::StartTag(text, 0, text.IndexOfString(">"));
        ASSERT_LE(tag.CharCount(), whole.CharCount()) << job;
        for (const std::string& name : NamesIn(job))
            ASSERT_EQ(TPublisher::GetAttributeValue(&tag, name.c_str(), 0),
                      TPublisher::GetAttributeValue(&whole, name.c_str(), 0))
                << job << " " << name;
    }
}

TEST(PublisherSplit, DocumentsOfEveryBookByteForByte) {
    std::string job = std::string("\xEF\xBB\xBF<!-- made -->") + kDeclaration +
                      "\n<Project Units=\"mm\"><Books>"
                      "<Book><Documents><Document Name=\"1\">a</Document>"
                      "<Document Name=\"2\"><Documentation/>b</Document></Documents></Book>"
                      "<Book><Documents><Document Name=\"3\">c</Document>"
                      "<Document Name=\"4\">\xC3\xA4</Document></Documents></Book>"
                      "</Books></Project>";
    TPublisher::JobParts parts = TPublisher::SplitJob(job);
    ASSERT_TRUE(parts.readable);
    EXPECT_EQ(parts.declaration, kDeclaration);
    ASSERT_EQ(parts.documents.size(), 4u);
    EXPECT_EQ(parts.documents[0], "<Document Name=\"1\">a</Document>");
    EXPECT_EQ(parts.documents[1], "<Document Name=\"2\"><Documentation/>b</Document>");
    EXPECT_EQ(parts.documents[3], "<Document Name=\"4\">\xC3\xA4</Document>");
}

TEST(PublisherSplit, UnreadableAndUnfinishedJobs) {
    EXPECT_FALSE(TPublisher::SplitJob("<Documents><Document></Document>").readable);
    EXPECT_FALSE(TPublisher::SplitJob("<?xml version=\"1.0\"<Documents>").readable);
    EXPECT_FALSE(TPublisher::SplitJob(std::string(kDeclaration) + "<Project/>").readable);
    // An element without its end tag ends the split; the ones before it stay.
    auto parts = TPublisher::SplitJob(std::string(kDeclaration) +
                                      "<Documents><Document>a</Document><Document>b");
    EXPECT_TRUE(parts.readable);
    ASSERT_EQ(parts.documents.size(), 1u);
    EXPECT_TRUE(TPublisher::SplitJob(std::string(kDeclaration) + "<Documents></Documents>")
                    .documents.empty());
}

TEST(PublisherLog, LineFormsCountsAndTheEnabledFlag) {
    PELogWriter log;
    log.WriteInfo("Publish", "Reading XML");
    log.WriteError("Publish", "Minion");
    log.WriteError("MissingFont", "Minion");
    log.WriteInfo("", "x");
    EXPECT_EQ(log.GetErrorCount(), 2);
    ASSERT_EQ(log.GetInfoLines().size(), 2u);
    EXPECT_EQ(log.GetInfoLines()[0], PMString("<Publish>Reading XML</Publish>\n"));
    EXPECT_EQ(log.GetInfoLines()[1], PMString("<>x</>\n"));
    ASSERT_EQ(log.GetErrorLines().size(), 2u);
    EXPECT_EQ(log.GetErrorLines()[0],
              PMString("    <melding niveau=\"2\" functie=\"Publish\">Minion</melding>\n"));
    EXPECT_EQ(log.GetErrorLines()[1],
              PMString("    <melding niveau=\"2\" functie=\"MissingFont\">Minion</melding>\n"));
    EXPECT_EQ(log.GetLines().size(), 4u);
    EXPECT_EQ(log.GetLines()[1], log.GetErrorLines()[0]);

    log.SetEnabled(kFalse);
    log.WriteError("Publish", "ignored");
    log.WriteInfo("Publish", "ignored");
    EXPECT_EQ(log.GetErrorCount(), 2);
    EXPECT_EQ(log.GetLines().size(), 4u);
}

// Tag and text go into a line as they are: markup characters, quotes and
// character references are not escaped, in either kind of line.
TEST(PublisherLog, TagAndTextAreInsertedAsTheyAre) {
    struct Case {
        const char* tag;
        const char* text;
        const char* info;
        const char* error;
    } cases[] = {
        {"Publish", "a < b & \"c\" > 'd'", "<Publish>a < b & \"c\" > 'd'</Publish>\n",
         "    <melding niveau=\"2\" functie=\"Publish\">a < b & \"c\" > 'd'</melding>\n"},
        {"a\"b<c>&", "x", "<a\"b<c>&>x</a\"b<c>&>\n",
         "    <melding niveau=\"2\" functie=\"a\"b<c>&\">x</melding>\n"},
        {"Publish", "Sales &amp; Marketing.indd", "<Publish>Sales &amp; Marketing.indd</Publish>\n",
         "    <melding niveau=\"2\" functie=\"Publish\">Sales &amp; Marketing.indd</melding>\n"},
        {"Publish", "]]> <![CDATA[", "<Publish>]]> <![CDATA[</Publish>\n",
         "    <melding niveau=\"2\" functie=\"Publish\">]]> <![CDATA[</melding>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PELogWriter log;
        log.WriteInfo(c.tag, c.text);
        log.WriteError(c.tag, c.text);
        ASSERT_EQ(log.GetInfoLines().size(), 1u);
        ASSERT_EQ(log.GetErrorLines().size(), 1u);
        EXPECT_EQ(log.GetInfoLines()[0].GetUTF8String(), c.info);
        EXPECT_EQ(log.GetErrorLines()[0].GetUTF8String(), c.error);
    }
}

TEST_F(PublisherTest, APublishRunWritesItsTemporaryFilesAndLogsToItsWriter) {
    std::string job = std::string(kDeclaration) +
                      "\n<Project Units=\"MM\" RequestSender=\"1\"><Books><Book><Documents>"
                      "<Document Name=\"a &amp; b\" M=\"m\">one</Document><Document M=\"m\">two"
                      "</Document><Document M=\"m\">three</Document></Documents></Book></Books>"
                      "</Project>";
    // Each document's master is missing: the run makes none of them, and the
    // temporary files it split stay to be read.
    for (size_t at; (at = job.find(" M=\"m\"")) != std::string::npos;)
        job.replace(at, 6, " MasterFilename=\"none.indd\"");
    Spit(dir / "job.xml", job);
    PELogWriter log;
    TPublisher publisher(&log);
    EXPECT_EQ(publisher.Publish(PMString((dir / "job.xml").string()), 0, "", "", 0), PMString());

    EXPECT_EQ(Slurp(dir / "tmpDocXml1.xml"),
              std::string(kDeclaration) +
                  "<Document Name=\"a &amp; b\" MasterFilename=\"none.indd\">one</Document>");
    EXPECT_EQ(Slurp(dir / "tmpDocXml3.xml"),
              std::string(kDeclaration) +
                  "<Document MasterFilename=\"none.indd\">three</Document>");
    EXPECT_EQ(log.GetErrorCount(), 3);
    EXPECT_FALSE(fs::exists(dir / "tmpDocXml4.xml"));

    ASSERT_FALSE(log.GetInfoLines().empty());
    EXPECT_EQ(log.GetInfoLines().front(),
              PMString("<Publish>Start of publishing instance</Publish>\n"));
    PMString size("<Publish>file size: ");
    size.AppendNumber(static_cast<int32>(job.size()));
    PMString buffer("<Publish>buffer size: ");
    buffer.AppendNumber(static_cast<int32>(job.size()));
    auto has = [&](const PMString& line) {
        for (const PMString& l : log.GetInfoLines())
            if (l.BeginsWith(line))
                return true;
        return false;
    };
    EXPECT_TRUE(has(size));
    EXPECT_TRUE(has(buffer));
    EXPECT_EQ(log.GetInfoLines().back(), PMString("<Publish>End of cycle</Publish>\n"));

    // The document's name reaches its line as the job decodes it, not
    // escaped again.
    bool named = false;
    for (const PMString& l : log.GetInfoLines())
        named = named || l.GetUTF8String().find("a & b_") != std::string::npos;
    EXPECT_TRUE(named);
    // The lines stay with the writer: no file beside the job.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".log") << entry.path();
}

TEST_F(PublisherTest, MissingEmptyAndUnsplittableJobsProduceNothing) {
    struct {
        const char* name;
        const char* bytes; // null: no file at all
        const char* line;
        bool error;
    } cases[] = {
        {"missing.xml", nullptr, "Xml-File not found", true},
        {"empty.xml", "", "file empty", false},
        {"plain.xml", "<Documents><Document/></Documents>", "Reading XML", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes)
            Spit(dir / c.name, c.bytes);
        PELogWriter log;
        TPublisher publisher(&log);
        EXPECT_EQ(publisher.Publish(PMString((dir / c.name).string()), 0, "", "", 0), PMString());
        const auto& lines = c.error ? log.GetErrorLines() : log.GetInfoLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().IndexOfString(c.line), -1) << lines.back();
        EXPECT_FALSE(fs::exists(dir / "tmpDocXml1.xml"));
    }
    // A run without a log writer logs nothing and writes no log file.
    TPublisher quiet;
    EXPECT_EQ(quiet.Publish(PMString((dir / "empty.xml").string()), 0, "", "", 0), PMString());
}

// Master documents against the loopback server: loading the fixtures' master
// as a document of its own, saving a cleaned copy through two temporary
// files, refused names, and saving a document item's pages under nested
// progress bars.
#include "MTMaster.h"
#include "MTUIIDs.h"
#include "PagesFixture.h"
#include "ProjectTVServer.h"
#include "host/model/Application.h"
#include "host/model/DocumentFile.h"
#include "host/model/XMLStructure.h"
#include "host/ui/UIHost.h"

#include <fstream>
#include <sstream>

using namespace host::model;
using host::ui::ScriptedUser;
namespace fs = std::filesystem;

namespace {

constexpr WidgetID kPanel = 0x149700, kTree = 0x149709;

// Each test starts with the project item setting pointed at fixture item 0x601 and the tree
// refreshed from it, so MTMaster's lookups see the server's current items.
class MasterTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        TestHost::Set("ProjectItemID", FixtureItem(0x601));
        RefreshTree();
        // Clearing after the refresh keeps the refresh's own calls out of every RequestsOf count
        // the tests make.
        server.ClearRequests();
    }
    // Downloaded masters and the temporary copies of a save land here, one folder per server host.
    // The refused-name test checks that the folder is never even created.
    fs::path MasterFolder() const {
        return fHost->DataDir() / "cache" / "127.0.0.1" / "Master Documents";
    }
};

// Reads in binary so the hash compares the exact bytes on disk. A file that can't be opened yields
// an empty string.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

// The selected item is a document item (0x602), yet the download asks for item 0x102. So Load
// resolves the master through the item's reference rather than downloading the selection itself.
TEST_F(MasterTest, ADocumentItemsMasterOpensAsADocumentOfItsOwn) {
    TestHost::Set("SelectedMaster", "P_Document");
    TestHost::Set("SelectedItemID", FixtureItem(0x602));
    // Load takes its selection from the two host settings set just above, not from arguments.
    MTMaster().Load(kPanel, kTree);
    auto downloads = RequestsOf("DownloadMaster");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(Field(downloads[0], "masterItemID"), FixtureItem(0x102));
    IDocument* doc = Application::Get().FrontDocument();
    ASSERT_NE(doc, nullptr);
    Database& db = *doc->GetDataBase();
    // Reading the fixture file straight from the source tree gives an independent page count.
    // Matching it shows the front document is that file's content.
    auto fixture = ReadDatabaseFile(fs::path(LAYONIX_SOURCE_DIR) /
                                    "server/fixtures/files/masters/Master A.indd");
    ASSERT_TRUE(fixture);
    EXPECT_EQ(Pages(db).size(), Pages(*fixture).size());
    EXPECT_NE(FindLayer(db, "Default"), kInvalidUID);
    EXPECT_NE(FindLayer(db, "Notes"), kInvalidUID);
    // The download is gone; the document stays whole without it.
    EXPECT_FALSE(doc->GetFile().IsEmpty());
    // The document keeps its file path even though that file is deleted. Later code must not
    // expect the download to still be on disk.
    EXPECT_FALSE(fs::exists(doc->GetFile().Path()));
    // Downloaded below the main tree's root item.
    EXPECT_NE(doc->GetFile().Path().string().find("a1b2c3d4-0000-4000-8000-000000000601"),
              std::string::npos)
        << doc->GetFile().Path();
    EXPECT_TRUE(Alerts().empty());
}

// Three ways of having no master, each with its own alert severity and key. The lowercase
// "p_document" spelling gets an error, unlike the master-document case's information alert.
TEST_F(MasterTest, LoadingWithoutAMasterTellsWhy) {
    struct Case {
        const char* what;
        std::function<void(MasterTest&)> setup;
        std::string alert;
    };
    const Case cases[] = {
        {"FAILED",
         [](MasterTest& t) {
             TestHost::Set("SelectedMaster", "P_MasterDocument");
             TestHost::Set("SelectedItemID", FixtureItem(0x103)); // holds no file
         },
         "information 0x149700kNoMasterAssignedStringKey"},
        {"no reference",
         [](MasterTest& t) {
             TestHost::Set("SelectedMaster", "p_document");
             // A fresh document item with no reference field, added under the project just for
             // this case.
             TestHost::Set("SelectedItemID", t.AddItem(t.fProject, "P_Document", "Bare"));
         },
         "error 0x149700kNoMasterAssignedStringKey"},
        {"gone",
         [](MasterTest&) {
             TestHost::Set("SelectedMaster", "File");
             // An ID the tree does not hold, so the reference cannot be followed.
             TestHost::Set("SelectedItemID", "{A1B2C3D4-0000-4000-8000-000000000FFF}");
         },
         "warning 0x149700kInvalidMasterSnippetReference"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Alerts are cleared per case so each comparison sees only its own alert. There is no
        // application reset here: a case that opened a document would make the later FrontDocument
        // checks fail too.
        ClearAlerts();
        c.setup(*this);
        MTMaster().Load(kPanel, kTree);
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
        EXPECT_EQ(Application::Get().FrontDocument(), nullptr);
    }
}

// A master the server did not deliver (the call fails or answers nothing,
// the file's download is refused) or a file that is no document: nothing
// opens, and the load's failure warning says so.
TEST_F(MasterTest, AMasterThatDidNotArriveSaysSo) {
    struct Case {
        const char* what;
        std::function<void(MasterTest&)> setup;
    };
    const Case cases[] = {
        {"the call fails", [](MasterTest& t) { t.NextFault("DownloadMaster"); }},
        {"the call answers nothing", [](MasterTest& t) { t.NextResult("DownloadMaster", "\"\""); }},
        {"the download is refused",
         [](MasterTest& t) {
             t.server.Fail(
                 R"({"scope":"files","path":"masters/Master","kind":"http","status":403})");
         }},
        {"the file is no document",
         [](MasterTest& t) {
             // The HTTP call succeeds with status 200, but the body is plain text. The failure
             // must come from reading the file, not from the transfer.
             t.server.Fail(
                 R"({"scope":"files","path":"masters/Master","kind":"http","status":200,"body":"no document"})");
         }},
    };
    // Two masters times four failures gives eight runs. Each starts from a reset application and
    // clear alerts so a document or alert from the previous run cannot pass or fail this one.
    for (const char* master : {"P_MasterDocument", "P_Document"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(master) + ", " + c.what);
            Application::Get().Reset();
            ClearAlerts();
            TestHost::Set("SelectedMaster", master);
            // The master itself, or a document item whose "Reference" names it.
            TestHost::Set("SelectedItemID",
                          FixtureItem(std::string(master) == "P_Document" ? 0x602 : 0x102));
            c.setup(*this);
            MTMaster().Load(kPanel, kTree);
            EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kMTLoadFailedStringKey"});
            EXPECT_EQ(Application::Get().FrontDocument(), nullptr);
            // The rule installed by server.Fail is removed after each run, so the next case starts
            // with a working file download.
            server.Post("_test/fail/clear");
        }
}

TEST_F(MasterTest, SavingUploadsACleanedCopyAndSendsTheSpecs) {
    // A4 in points: 210 mm × 72 / 25.4 = 595.2756 and 297 mm gives 841.8898. The top bleed of
    // 8.5039 pt is 3 mm. The spec check at the end expects 210, 297 and 3, so the specs are sent
    // in millimetres.
    DocumentBuilder b({.pageWidth = 595.2755905511812,
                       .pageHeight = 841.8897637795276,
                       .pages = 5,
                       .bleed = {8.503937007874017, 0, 0, 0}});
    // A page item on page 0, a text frame on page 3 and an XML element give the cleaned copy
    // something to strip. The text preferences must survive into the spec XML.
    b.Rect(0, PMRect(10, 10, 50, 50));
    b.TextFrame(3, PMRect(10, 10, 200, 50), "text");
    NewXMLElement(b.DB(), "Story", kInvalidUID);
    b.DB().Root().attrs.Set(prop::kTextPrefs, RealList{33.3, 58.3, 33.3, 58.3});
    // On success SaveMasterItem answers with the item ID it was given.
    PMString reply = MTMaster().SaveMasterItem("Cover", PMString(FixtureItem(0x103)), false);
    EXPECT_EQ(Str(reply), FixtureItem(0x103));

    // Both temporary files are named from the master name plus "indTMP1" / "indTMP2". Only the
    // second is uploaded.
    fs::path first = MasterFolder() / "CoverindTMP1.indd";
    fs::path second = MasterFolder() / "CoverindTMP2.indd";
    ASSERT_TRUE(fs::exists(first));
    ASSERT_TRUE(fs::exists(second));
    auto upload = RequestsOf("SaveMediaDocumentByteArray");
    ASSERT_EQ(upload.size(), 1u);
    EXPECT_EQ(Field(upload[0], "fileName"), "CoverindTMP2.indd");
    // The server's stored hash equals the hash of the second file's bytes. So the upload is
    // exactly that file, unchanged after writing.
    EXPECT_EQ(Stored(FixtureItem(0x103)).get("upload.sha256", ""), Sha256Hex(Bytes(second)));

    // The uploaded copy: one page, no page items, no XML structure below the root.
    auto cleaned = ReadDatabaseFile(second);
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(Pages(*cleaned).size(), 1u);
    EXPECT_TRUE(ItemsOnPage(*cleaned, Pages(*cleaned)[0]).empty());
    UID root = XMLRootElement(*cleaned);
    // A copy may have no XML root at all, or a root with no children. Either counts as no
    // structure.
    EXPECT_TRUE(root == kInvalidUID || cleaned->Find(root)->children.empty());
    // The front document is as it was, and front again.
    EXPECT_EQ(Pages(b.DB()).size(), 5u);
    EXPECT_EQ(Application::Get().FrontDocument(), b.Doc());
    // One document open means the temporary copies were closed again after the save.
    EXPECT_EQ(Application::Get().Documents().size(), 1u);

    auto specs = RequestsOf("SetAttributesByXml");
    // The first spec call describes the master: colours, layers, styles and the text preferences.
    // The second describes the item's page size and bleed.
    ASSERT_EQ(specs.size(), 2u);
    std::string master = Field(specs[0], "attributeXml");
    // The four text preference values appear in the Preferences element in the order they were set
    // in the RealList.
    for (const char* part : {"<attr name=\"Colors\" value=\"\"><Colors", "<attr name=\"Layers\"",
                             "<attr name=\"Styles\"",
                             "<Preferences SuperScriptPos=\"33.3\" SuperScriptSize=\"58.3\" "
                             "SubScriptPos=\"33.3\" SubScriptSize=\"58.3\" />"})
        EXPECT_NE(master.find(part), std::string::npos) << part;
    std::string item = Field(specs[1], "attributeXml");
    // rfind with start 0 tests that the XML begins with the PageWidth attribute.
    EXPECT_EQ(item.rfind("<attrs><attr name=\"PageWidth\" value=\"", 0), 0u) << item;
    // Takes the text between `value="` and the next quote after the named attribute and parses it
    // as a double.
    auto number = [&](const std::string& name) {
        std::string key = "name=\"" + name + "\" value=\"";
        size_t at = item.find(key) + key.size();
        return std::stod(item.substr(at, item.find('"', at) - at));
    };
    EXPECT_NEAR(number("PageWidth"), 210, 1e-9);
    EXPECT_NEAR(number("PageHeight"), 297, 1e-9);
    EXPECT_NEAR(number("Bleed"), 3, 1e-9);
}

// A document's text preferences hold whatever its job gave (here a size far
// beyond any page): the uploaded master opens again with all four, so the
// next save of it sends them as this one did.
TEST_F(MasterTest, TheUploadedMasterKeepsItsTextPreferences) {
    DocumentBuilder b;
    // 1e17 is far beyond any page size. The round trip must store it unchanged, not clamp it.
    b.DB().Root().attrs.Set(prop::kTextPrefs, RealList{33, 1e17, 33, 58});
    ASSERT_EQ(MTMaster().SaveMasterItem("Cover", PMString(FixtureItem(0x103)), false),
              PMString(FixtureItem(0x103)));
    // Captured from the front document before the uploaded copy is opened, so it is what this save
    // sent.
    PMString sent = MTMaster().PrintPreferences(b.Doc()->GetDocWorkSpace());
    ASSERT_FALSE(sent.IsEmpty());

    fs::path uploaded = MasterFolder() / "CoverindTMP2.indd";
    EXPECT_EQ(Stored(FixtureItem(0x103)).get("upload.sha256", ""), Sha256Hex(Bytes(uploaded)));
    IDocument* again = Application::Get().OpenDocument(IDFile(uploaded), true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetDataBase()->Root().attrs.GetOr<RealList>(prop::kTextPrefs, {}),
              (RealList{33, 1e17, 33, 58}));
    // The reopened upload prints the same preferences text, so a later save of it sends the same
    // values.
    EXPECT_EQ(Str(MTMaster().PrintPreferences(again->GetDocWorkSpace())), Str(sent));
}

TEST_F(MasterTest, ANameThatIsNoFileNameWritesAndSendsNothing) {
    DocumentBuilder b;
    // A parent-directory name, a name with a slash, and an empty name. Each returns an empty reply
    // and gives the same warning.
    for (const char* name : {"../Cover", "a/b", ""}) {
        SCOPED_TRACE(name);
        ClearAlerts();
        EXPECT_EQ(Str(MTMaster().SaveMasterItem(name, PMString(FixtureItem(0x103)), false)), "");
        EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kNoValidNameStringKey"});
    }
    // Neither the folder nor any request exists, so the name is rejected before any file or server
    // work.
    EXPECT_FALSE(fs::exists(MasterFolder()));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(MasterTest, SavingTheDocumentsPagesStopsWhereTheUserCancels) {
    // Three pages, but only page 0 carries the ID label. That is why the full run below saves
    // exactly one page's properties.
    DocumentBuilder b({.pages = 3});
    b.Label(b.Page(0), "CorvantisID", PMString(FixtureItem(0x604)));
    TestHost::Set("SelectedItemID", FixtureItem(0x602));
    // The page saves refresh the main tree, which selects there; the panel
    // has the document item selected again before each save.
    auto answer = [this](bool master, bool docs) {
        TestHost::Set("SelectedItemID", FixtureItem(0x602));
        Answer(kMTSaveItemDialogRsrcID, [master, docs](ScriptedUser& u) {
            u.Check(kMTSaveCheck1WidgetID, master);
            u.Check(kMTSaveCheck2WidgetID, docs);
            u.Press(kOKButtonWidgetID);
        });
    };
    // Pages only, run to the end: one page saved, no summary.
    answer(false, true);
    MTMaster().Save(kPanel, kTree);
    // With the master unchecked, nothing is uploaded.
    EXPECT_EQ(RequestsOf("SaveMediaDocumentByteArray").size(), 0u);
    EXPECT_EQ(RequestsOf("SetDataFieldsValues").size(), 1u); // the page's properties
    EXPECT_TRUE(Alerts().empty());

    // The inner bar cancelled after its first page: the summary counts one.
    server.ClearRequests();
    host::ui::CancelProgressAtStep(1, 1);
    answer(false, true);
    MTMaster().Save(kPanel, kTree);
    // A summary alert appears only when the run was cancelled; the uncancelled run above has none.
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"information Pages saved: 1 (the rest was cancelled)"});

    // Master only: uploaded, then the reminder.
    ClearAlerts();
    server.ClearRequests();
    answer(true, false);
    MTMaster().Save(kPanel, kTree);
    EXPECT_EQ(RequestsOf("SaveMediaDocumentByteArray").size(), 1u);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kMTID1StringKey"});
}

TEST_F(MasterTest, AMasterThatDidNotUploadEndsTheSave) {
    // Three ways an upload can fail, each run with the pages checkbox off and on.
    struct Row {
        const char* what;
        std::function<void(MasterTest&)> setup;
        std::vector<std::string> alerts;
    } rows[] = {
        {"upload fault", [](MasterTest& t) { t.NextFault("SaveMediaDocumentByteArray"); }, {}},
        {"empty upload reply",
         [](MasterTest& t) { t.NextResult("SaveMediaDocumentByteArray", "\"\""); },
         {}},
        {"name refused",
         [](MasterTest& t) { t.NextResult("GetItemNameByID", "\"a/b\""); },
         {"warning 0x149700kNoValidNameStringKey"}},
    };
    for (bool docs : {false, true})
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (docs ? ", documents on" : ", documents off"));
            // A new two-page document for each of the six runs. The reset at the end closes it so
            // documents don't pile up.
            DocumentBuilder b({.pages = 2});
            b.Label(b.Page(0), "CorvantisID", PMString(FixtureItem(0x604)));
            TestHost::Set("SelectedItemID", FixtureItem(0x602));
            ClearAlerts();
            server.ClearRequests();
            r.setup(*this);
            Answer(kMTSaveItemDialogRsrcID, [docs](ScriptedUser& u) {
                u.Check(kMTSaveCheck1WidgetID, true);
                u.Check(kMTSaveCheck2WidgetID, docs);
                u.Press(kOKButtonWidgetID);
            });
            MTMaster().Save(kPanel, kTree);
            // Nothing after the failed upload reached the server: no specs of
            // the master or the document item, no page.
            EXPECT_TRUE(RequestsOf("SetAttributesByXml").empty());
            EXPECT_TRUE(RequestsOf("SetDataFieldsValues").empty());
            EXPECT_TRUE(RequestsOf("SetItemsByXml").empty());
            std::vector<std::string> alerts = r.alerts;
            // Every failing run ends with this information alert, after any name warning.
            alerts.push_back("information 0x149700kMTButtonEvents16StringKey");
            EXPECT_EQ(Alerts(), alerts);
            Application::Get().Reset();
        }
}

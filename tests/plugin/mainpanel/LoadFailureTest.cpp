// Loads that fail say so, against the loopback server: a publishing job the
// run cannot make, or makes only in part, and a rendering that cannot be
// built into the front document end with the load's failure alert; the run
// closes the documents it could not finish and leaves the files it reads as
// they were.
#include "MTButtonEvents.h"
#include "MainPanelFixture.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"

#include <cctype>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace fs = std::filesystem;
using host::model::Application;

namespace {

const std::string kFailed = "warning 0x149700kMTLoadFailedStringKey";
const char* const kMaster = "masters/Master A.indd";

class LoadFailureTest : public MainPanelTest {
protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        OpenProject();
    }
    void TearDown() override {
        Application::Get().Reset();
        MainPanelTest::TearDown();
    }
    // Publishes a job of the books (whole Book elements) as the main panel's
    // load of a project item; answers the alerts.
    std::vector<std::string> Publish(const std::string& books) {
        return PublishJob("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Project Units=\"mm\" RequestSender=\"1\"><Books>" +
                          books + "</Books></Project>");
    }
    std::vector<std::string> PublishJob(const std::string& job) {
        server.Put("_test/files/jobs/mine.xml", job);
        std::string id =
            AddItem(R"({"parent":")" + ItemText(0x1) +
                    R"(","master":"P_Project","name":"Mine","files":{"publish":"jobs/mine.xml"}})");
        TestHost::Set("SelectedItemID", id);
        host::Host::Get().Alerts().clear();
        MTButtonEvents::LoadProject(false);
        return Alerts();
    }
    // The cached copy of a file the job named, found below the cache.
    fs::path Cached(const std::string& name) const {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(fHost->DataDir(), ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename() == name)
                return it->path();
        return {};
    }
    static std::string FixtureFile(const std::string& relative) {
        return ReadFile(fs::path(LAYONIX_SOURCE_DIR) / "server/fixtures/files" / relative);
    }
};

std::string Doc(const std::string& attributes, const std::string& body = "") {
    return "<Document Name=\"Leaflet\" CorvantisID=\"{C0000000-0000-4000-8000-000000000001}\" " +
           attributes + ">" + body + "</Document>";
}

std::string Book(const std::string& documents, const std::string& attributes = "") {
    return "<Book " + attributes + "><Documents>" + documents + "</Documents></Book>";
}

// A group nested deeper than any document structure may be.
std::string DeepGroup(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<Group>";
        close += "</Group>";
    }
    return "<Pages><Page Number=\"1\" Width=\"210\" Height=\"297\">" + open + close +
           "</Page></Pages>";
}

// Each way a run can fail shows the failure alert once; the documents it
// could not finish are closed, while a document that was made stays open
// (the job keeps its documents open).
TEST_F(LoadFailureTest, ARunThatFailsSaysSoAndClosesWhatItOpened) {
    struct Case {
        const char* name;
        std::string job; // a whole job, or the books of one
        bool failed;
        size_t open; // documents open after the run
    } cases[] = {
        {"a document made", Book(Doc("Type=\"Static\"")), false, 1},
        {"a master the server does not have",
         Book(Doc("Type=\"Static\" MasterFilename=\"masters/Missing.indd\"")), true, 0},
        {"a job that is not XML", "<?xml version=\"1.0\"?>not a job at all", true, 0},
        {"a document name the run refuses", Book(Doc("Type=\"Static\" DocFilename=\"..\"")), true,
         0},
        {"a document name holding the result's separator",
         Book(Doc("Type=\"Static\" DocFilename=\".;.\"")), true, 0},
        {"a group 100,000 deep", Book(Doc("Type=\"Dynamic\"", DeepGroup(100000))), true, 0},
        {"a document named after the master it is made from",
         Book(Doc(std::string("Type=\"Static\" DocFilename=\"Master A.indd\" MasterFilename=\"") +
                  kMaster + "\"")),
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::Get().Reset();
        auto alerts = c.job.rfind("<?xml", 0) == 0 ? PublishJob(c.job) : Publish(c.job);
        EXPECT_EQ(alerts,
                  c.failed ? std::vector<std::string>{kFailed} : std::vector<std::string>{});
        EXPECT_EQ(Application::Get().Documents().size(), c.open);
    }
}

// A job the server did not build or deliver publishes nothing and says so:
// the build call fails or answers nothing, the job's download is refused, or
// the job's folder in the cache is a FIFO, where no job can be written.
TEST_F(LoadFailureTest, AJobThatDidNotArriveSaysSo) {
    server.Put("_test/files/jobs/mine.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project Units=\"mm\" "
               "RequestSender=\"1\"><Books>" +
                   Book(Doc("Type=\"Static\"")) + "</Books></Project>");
    std::string id =
        AddItem(R"({"parent":")" + ItemText(0x1) +
                R"(","master":"P_Project","name":"Mine","files":{"publish":"jobs/mine.xml"}})");
    TestHost::Set("SelectedItemID", id);
    // Delivered, the job publishes its document without a word.
    host::Host::Get().Alerts().clear();
    MTButtonEvents::LoadProject(false);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(Application::Get().Documents().size(), 1u);
    std::string cacheName = id.substr(1, id.size() - 2);
    for (char& ch : cacheName)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const fs::path folder = Cached(cacheName + ".xml").parent_path();
    ASSERT_FALSE(folder.empty());

    struct Case {
        const char* what;
        std::function<void()> setup;
    } cases[] = {
        {"the build call fails", [this] { NextFault("BuildPublishXml"); }},
        {"the build answers nothing",
         [this] { server.Fail(R"({"kind":"result","operation":"BuildPublishXml","result":""})"); }},
        {"the job's download is refused",
         [this] {
             server.Fail(R"({"scope":"files","path":"jobs/mine.xml","kind":"http","status":403})");
         }},
        {"the job's folder is a FIFO",
         [&folder] {
             fs::remove_all(folder);
             ASSERT_EQ(mkfifo(folder.c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Application::Get().Reset();
        c.setup();
        host::Host::Get().Alerts().clear();
        MTButtonEvents::LoadProject(false);
        EXPECT_EQ(Alerts(), std::vector<std::string>{kFailed});
        EXPECT_TRUE(Application::Get().Documents().empty());
        server.Post("_test/fail/clear");
    }
    std::error_code ec;
    fs::remove(folder, ec);
}

// An output named after a file the run reads is refused: the cached master
// keeps its bytes, and the second document still finds its own temporary
// file beside the job.
TEST_F(LoadFailureTest, ARunOverwritesNothingItReads) {
    auto alerts = Publish(
        Book(Doc(std::string("Type=\"Static\" DocFilename=\"Master A.indd\" MasterFilename=\"") +
                 kMaster + "\"") +
             Doc("Type=\"Static\" DocFilename=\"tmpDocXml3.xml\"") +
             "<Document Name=\"Second\" CorvantisID=\"{C0000000-0000-4000-8000-000000000002}\" "
             "Type=\"Dynamic\" DocFilename=\"second.indd\">" +
             "<Pages><Page Number=\"1\" Width=\"210\" Height=\"297\"><TextFrame X=\"50\" Y=\"50\" "
             "Width=\"80\" Height=\"20\" Z-Index=\"1\" Name=\"Kept\"><ParagraphStyle>kept</"
             "ParagraphStyle></TextFrame></Page></Pages></Document>"));
    EXPECT_EQ(alerts, std::vector<std::string>{kFailed});
    fs::path master = Cached("Master A.indd");
    ASSERT_FALSE(master.empty());
    EXPECT_EQ(ReadFile(master), FixtureFile(kMaster));
    // The third Document was built from its own file.
    IDocument* second = nullptr;
    for (IDocument* doc : Application::Get().Documents())
        if (doc->GetFile().Path().filename() == "second.indd")
            second = doc;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(host::model::ItemsOnPage(*second->GetDataBase(),
                                       host::model::Pages(*second->GetDataBase()).front())
                  .size(),
              1u);
}

// A page or a folder of pages whose rendering is not XML or is cut off: the load's failure alert,
// and the front document keeps its items.
TEST_F(LoadFailureTest, ARenderingThatCannotBeBuiltIsReported) {
    AddItem(
        R"({"parent":")" + ItemText(0x13) +
        R"(","master":"Pages folder","name":"Loadable pages","files":{"publish":"render/pages-folder.xml"}})");
    OpenProject();
    IDocument* doc = Application::Get().NewDocument();
    host::model::Database& db = *doc->GetDataBase();
    UID page = host::model::Pages(db).front();
    host::model::cmd::SetLabel(UIDList(UIDRef(&db, page)), PMString("CorvantisID"), Item(0x15));
    UID layer = host::model::SpreadLayerFor(db, host::model::Spreads(db).front(),
                                            Application::Get().ActiveLayer(doc));
    UID frame = host::model::cmd::NewTextFrame(db, layer, PMRect(20, 20, 200, 80));
    struct Case {
        const char* row;
        const char* file;
        const char* rule;
    } cases[] = {
        {"Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1", "page-1-load.xml",
         R"("kind":"http","status":200,"body":"this is no rendering")"},
        {"Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1", "page-1-load.xml",
         R"("kind":"http","status":200,"body":"<?xml version=\"1.0\"?><Page Number=\"1\"><TextFr")"},
        {"Catalogue Book/Documents/Catalogue (EN)/Loadable pages", "pages-folder.xml",
         R"("kind":"http","status":200,"body":"<Pages><Page Number=\"1\"><TextFr")"},
        {"Catalogue Book/Documents/Catalogue (EN)/Loadable pages", "pages-folder.xml",
         R"("kind":"truncate")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.rule);
        ASSERT_TRUE(fUser.SelectRow(kMTTreeWID, PMString(c.row))) << fUser.Error();
        server.Fail(std::string(R"({"scope":"files","path":")") + c.file + "\"," + c.rule + "}");
        host::Host::Get().Alerts().clear();
        MTButtonEvents::LoadSelectedItem(kMTPanelWID, kMTTreeWID);
        EXPECT_EQ(Alerts(), std::vector<std::string>{kFailed});
        EXPECT_NE(db.Find(frame), nullptr);
        server.Post("_test/fail/clear");
    }
}

} // namespace

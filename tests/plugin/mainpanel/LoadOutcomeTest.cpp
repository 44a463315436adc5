// A snippet or page built into the front document from the main panel, by
// its load button or by a drop onto the tree that the server answers with a
// load code (5 for a snippet, 52 for a page), against the loopback server:
// every way the load ends shows exactly one alert, the drop's success text
// only when everything was built.
#include "MTButtonEvents.h"
#include "MainPanelFixture.h"
#include "TJobLimits.h"
#include "host/model/Application.h"
#include "host/model/DocumentBuilder.h"

using namespace host::model;

namespace {

const char* const kPage2 = "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 2";
const std::string kFailed = "warning 0x149700kMTLoadFailedStringKey";
const std::string kNothing = "warning 0x149700kNothingToLoadStringKey";
const std::string kTooLarge = "warning 0x149700kRenderingTooLargeStringKey";
const std::string kSnippetLoaded = "information 0x149700kMTDropHandler6StringKey";
const std::string kPageLoaded = "information 0x149700kMTDropHandler43StringKey";

const std::string kFrame = " X=\"40\" Y=\"40\" Width=\"30\" Height=\"20\"";

class LoadOutcomeTest : public MainPanelTest {
protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        OpenProject();
    }
    void TearDown() override {
        Application::Get().Reset();
        MainPanelTest::TearDown();
    }
    // A server item of the template under the parent, rendered as the text
    // (where given, with "{1}" and "{2}" standing for its children's IDs);
    // its row in the main tree.
    std::string Add(int parent, const char* master, const std::string& name,
                    const std::string& rendering, int children) {
        std::string file = "render/outcome-" + std::to_string(++fFiles) + ".xml";
        std::string id =
            AddItem(R"({"parent":")" + ItemText(parent) + R"(","master":")" + master +
                    R"(","name":")" + name + R"(","files":{"publish":")" + file + "\"}}");
        std::string text = rendering;
        for (int i = 1; i <= children; ++i) {
            std::string child =
                AddItem(R"({"parent":")" + id + R"(","master":"P_Rectangle","name":"Box )" +
                        std::to_string(i) + "\"}");
            std::string mark = "{" + std::to_string(i) + "}";
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, mark.size(), child);
        }
        server.Put("_test/files/" + file, text);
        return name;
    }
    // The alerts of the load button pressed on the row.
    std::vector<std::string> LoadByButton(const std::string& row) {
        EXPECT_TRUE(fUser.SelectRow(kMTTreeWID, PMString(row))) << fUser.Error();
        host::Host::Get().Alerts().clear();
        MTButtonEvents::LoadSelectedItem(kMTPanelWID, kMTTreeWID);
        return Alerts();
    }
    // The alerts of "Page 2" dropped onto the row, the server answering code.
    std::vector<std::string> LoadByDrop(const std::string& row, int code) {
        EXPECT_TRUE(fUser.Drag(kMTTreeWID, PMString(kPage2))) << fUser.Error();
        server.Fail(R"({"kind":"result","operation":"ProcessDragAndDropCommand","result":)" +
                    std::to_string(code) + "}");
        host::Host::Get().Alerts().clear();
        EXPECT_TRUE(fUser.Drop(kMTTreeWID, PMString(row))) << fUser.Error();
        EXPECT_EQ(TestHost::Get("dragItemId"), "");
        return Alerts();
    }

private:
    int fFiles = 0;
};

std::string Grid(const std::string& items) {
    return "<Grid>" + items + "</Grid>";
}

std::string Box(const std::string& attributes) {
    return "<Rectangle " + attributes + kFrame + "/>";
}

// Five snippets that end each way a snippet load can end, loaded by the
// button and by a drop: one alert each time.
TEST_F(LoadOutcomeTest, EverySnippetLoadEndsWithOneAlert) {
    std::string many;
    for (size_t i = 0; i <= TJobLimits::kMaxItemsPerPage; ++i)
        many += Box("Z-Index=\"1\"");
    struct Case {
        std::string rendering;
        int children;
        std::string button; // "" : none
        std::string drop;
    } cases[] = {
        {Grid(Box("Z-Index=\"1\" CorvantisID=\"{1}\"")), 1, "", kSnippetLoaded},
        {Grid(""), 0, kNothing, kNothing},
        {Grid("<TextFrame" + kFrame + " CorvantisID=\"{1}\"/>" + Box("CorvantisID=\"{1}\"")), 1,
         kFailed, kFailed},
        {Grid(many), 1, kTooLarge, kTooLarge},
        {Grid(Box("Z-Index=\"1\" CorvantisID=\"{1}\"") + Box("Z-Index=\"\" CorvantisID=\"{2}\"")),
         2, kFailed, kFailed},
    };
    const char* names[] = {"Loads", "Empty", "Frameless", "Too large", "Half"};
    for (size_t i = 0; i < std::size(cases); ++i)
        Add(0x20, "P_Snippet", names[i], cases[i].rendering, cases[i].children);
    OpenProject();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(names[i]);
        const std::string row = std::string("Snippets/") + names[i];
        DocumentBuilder b;
        EXPECT_EQ(LoadByButton(row), c.button.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.button});
        EXPECT_EQ(LoadByDrop(row, 5), std::vector<std::string>{c.drop});
        Application::Get().CloseDocument(b.Doc());
    }
}

// Pages: one built, one whose frames lack "Z-Index", one beyond the limits.
TEST_F(LoadOutcomeTest, EveryPageLoadEndsWithOneAlert) {
    const std::string page = "<Page Number=\"1\" Width=\"210\" Height=\"297\">";
    std::string many;
    for (size_t i = 0; i <= TJobLimits::kMaxItemsPerPage; ++i)
        many += Box("Z-Index=\"1\"");
    struct Case {
        const char* name;
        std::string rendering;
        std::string button;
        std::string drop;
    } cases[] = {
        {"Built", page + Box("Z-Index=\"1\" CorvantisID=\"{1}\"") + "</Page>", "", kPageLoaded},
        {"Frameless", page + "<TextFrame" + kFrame + "/>" + Box("Z-Index=\"\"") + "</Page>",
         kFailed, kFailed},
        {"Too large", page + many + "</Page>", kTooLarge, kTooLarge},
    };
    const std::string pages = "Catalogue Book/Documents/Catalogue (EN)/Pages/";
    for (const Case& c : cases)
        Add(0x14, "P_Page", c.name, c.rendering, 1);
    OpenProject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentBuilder b;
        EXPECT_EQ(LoadByButton(pages + c.name), c.button.empty()
                                                    ? std::vector<std::string>{}
                                                    : std::vector<std::string>{c.button});
        EXPECT_EQ(LoadByDrop(pages + c.name, 52), std::vector<std::string>{c.drop});
        Application::Get().CloseDocument(b.Doc());
    }
}

// Without a front document a drop's load builds nothing and says so once.
TEST_F(LoadOutcomeTest, ADropLoadWithoutADocumentFailsOnce) {
    Add(0x20, "P_Snippet", "Loads", Grid(Box("Z-Index=\"1\" CorvantisID=\"{1}\"")), 1);
    OpenProject();
    EXPECT_EQ(LoadByDrop("Snippets/Loads", 5), std::vector<std::string>{kFailed});
    EXPECT_EQ(LoadByDrop("Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1", 52),
              std::vector<std::string>{kFailed});
    EXPECT_TRUE(RequestsOf("BuildPublishXml").empty());
}

} // namespace

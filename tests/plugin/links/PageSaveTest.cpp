// Saving a page to its page item against the loopback server: what goes on
// the wire for each pair of flags, deletions of frames that left the page,
// new snippets for unlinked items, and failures answered as failures.
#include "MTObject.h"
#include "MTPage.h"
#include "MTPanelLinks.h"
#include "PagesFixture.h"
#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "host/model/Commands.h"

#include <algorithm>

using namespace host::model;

namespace {

constexpr WidgetID kPanel = 0x149700, kTree = 0x149709;
// The ten property names joined by ';' in the order GetPageProperties lists them; this is the
// expected fieldnames value for a save.
const char* const kPropertyNames =
    "HorizontalGuides;VerticalGuides;MasterPrefix;MasterBase;Margin;Width;Height;Transition;"
    "Direction;Speed";

class PageSaveTest : public PagesTest {
protected:
    // Also clears the links panel log, so the refresh entry checked after a save can only come
    // from that save.
    void SetUp() override {
        PagesTest::SetUp();
        TestHost::Set("ProjectItemID", FixtureItem(0x601));
        RefreshTree();
        server.ClearRequests();
        MTPanelLinks::ClearLog();
    }
    // True while the project tree still has a node for the fixture item; a deleted item's node
    // must be gone.
    bool InTree(int n) const {
        return ProjectTVHelper::GetDataNode(PMString(FixtureItem(n)), kPanel, kTree) != nullptr;
    }
};

// The page of the fixtures' "Grouped page": its headline and two boxes
// linked, the body frame gone from the page, and an unlinked ellipse.
struct SavedPage {
    // Page 0 is linked to the page item, the headline to 0x606 and the two grouped boxes to 0x608
    // and 0x609; the ellipse is left unlinked. Item 0x607 is the body frame, which is not placed
    // at all.
    SavedPage() : b({.pages = 2}) {
        b.Label(b.Page(0), "CorvantisID", PMString(FixtureItem(0x604)));
        headline = b.TextFrame(0, PMRect(10, 10, 200, 60), "Summer sale");
        b.Label(headline, "CorvantisID", PMString(FixtureItem(0x606)));
        boxA = b.Rect(0, PMRect(10, 100, 40, 130));
        boxB = b.Rect(0, PMRect(50, 100, 80, 130));
        b.Label(boxA, "CorvantisID", PMString(FixtureItem(0x608)));
        b.Label(boxB, "CorvantisID", PMString(FixtureItem(0x609)));
        b.Group({boxA, boxB});
        loose = b.Ellipse(0, PMRect(100, 200, 130, 230));
    }
    IDocument* Doc() const { return b.Doc(); }
    UID Page() const { return b.Page(0); }
    DocumentBuilder b;
    UID headline, boxA, boxB, loose;
};

// Collects the value after each itemId=" in order of appearance, restarting the search one
// character past the last match; a value with no closing quote runs to the end of the text.
std::vector<std::string> BatchIDs(const std::string& batch) {
    std::vector<std::string> ids;
    const std::string key = "itemId=\"";
    for (size_t at = batch.find(key); at != std::string::npos; at = batch.find(key, at + 1)) {
        size_t start = at + key.size();
        ids.push_back(batch.substr(start, batch.find('"', start) - start));
    }
    return ids;
}

} // namespace

TEST_F(PageSaveTest, EachPairOfFlagsOnTheWire) {
    struct Case {
        int16 attributes, content;
    };
    // All four combinations of the attribute and content flags. Each round resets the server, logs
    // in again, refreshes the tree and clears both logs, so the requests seen belong to this save
    // alone.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE("attributes " + std::to_string(c.attributes) + " content " +
                     std::to_string(c.content));
        server.Reset();
        ASSERT_TRUE(ProjectTVServer::Facade()->LogIn(PMString("secret")));
        RefreshTree();
        server.ClearRequests();
        MTPanelLinks::ClearLog();
        SavedPage page;

        EXPECT_TRUE(MTPage().Save(PMString(FixtureItem(0x604)), page.Page(), page.Doc(),
                                  c.attributes, c.content));
        auto ops = Operations();
        ASSERT_FALSE(ops.empty());
        // The page's own properties are the first operation of a save.
        EXPECT_EQ(ops.front(), "SetDataFieldsValues");
        auto props = RequestsOf("SetDataFieldsValues").front();
        EXPECT_EQ(Field(props, "itemID"), FixtureItem(0x604));
        EXPECT_EQ(Field(props, "fieldnames"), kPropertyNames);
        EXPECT_EQ(Field(props, "fieldSeperator"), ";");
        const std::string values = Field(props, "values");
        // Nine separators, so ten values are sent even when some of them are empty.
        EXPECT_EQ(std::count(values.begin(), values.end(), ';'), 9);
        EXPECT_EQ(StoredField(FixtureItem(0x604), "MasterBase"), "Master");

        // The body frame left the page: its item goes, its snippet stays.
        // The group of linked boxes is a batch of its own whose snippet gets
        // no item and is deleted again.
        auto deletes = RequestsOf("DeleteItem");
        auto added = RequestsOf("AddItem");
        // One delete is the body frame's item, the other the emptied group snippet; the three adds
        // are two snippets and the ellipse's item.
        ASSERT_EQ(deletes.size(), 2u);
        ASSERT_EQ(added.size(), 3u);
        EXPECT_EQ(Field(deletes[0], "itemID"), FixtureItem(0x607));
        EXPECT_FALSE(Exists(FixtureItem(0x607)));
        EXPECT_FALSE(InTree(0x607));
        EXPECT_TRUE(Exists(FixtureItem(0x605)));
        std::string emptied = Field(deletes[1], "itemID");
        EXPECT_FALSE(Exists(emptied));
        // The page item ends with two children, the old snippet and the new one.
        EXPECT_EQ(Children(FixtureItem(0x604)).size(), 2u); // the old snippet and the new

        auto attributes = RequestsOf("SetItemsByXml");
        // The attribute batch names the headline and then the two boxes, each of which stores
        // attributeXml; both boxes share a non-empty GroupID, and the headline has none.
        if (c.attributes) {
            ASSERT_EQ(attributes.size(), 1u);
            EXPECT_EQ(BatchIDs(Field(attributes[0], "itemsXml")),
                      (std::vector<std::string>{FixtureItem(0x606), FixtureItem(0x608),
                                                FixtureItem(0x609)}));
            for (int n : {0x606, 0x608, 0x609})
                EXPECT_NE(Stored(FixtureItem(n)).get("attributeXml", ""), "") << n;
            // The group of the two boxes names both.
            EXPECT_EQ(StoredField(FixtureItem(0x608), "GroupID"),
                      StoredField(FixtureItem(0x609), "GroupID"));
            EXPECT_NE(StoredField(FixtureItem(0x608), "GroupID"), "");
            EXPECT_EQ(StoredField(FixtureItem(0x606), "GroupID"), "");
        } else {
            EXPECT_TRUE(attributes.empty());
        }
        // The headline gets its static text whatever the flags.
        auto statics = RequestsOf("CreateStaticTextItem");
        // Exactly one static text item, and only for the headline.
        ASSERT_EQ(statics.size(), 1u);
        EXPECT_EQ(Field(statics[0], "itemID"), FixtureItem(0x606));

        auto contents = RequestsOf("SetItemsContentByXml");
        if (c.content) {
            // The content batch holds only the headline.
            ASSERT_EQ(contents.size(), 1u);
            EXPECT_EQ(BatchIDs(Field(contents[0], "itemsXml")),
                      std::vector<std::string>{FixtureItem(0x606)});
            EXPECT_NE(Stored(FixtureItem(0x606)).get("contentXml", ""), "");
        } else {
            EXPECT_TRUE(contents.empty());
        }

        // The ellipse became a new snippet's item and is linked to it.
        for (int i : {0, 1}) {
            // The first two adds are snippets under the page item, both named "New snippet".
            EXPECT_EQ(Field(added[i], "mastername"), "P_Snippet");
            EXPECT_EQ(Field(added[i], "parentID"), FixtureItem(0x604));
            EXPECT_EQ(Field(added[i], "itemName"), "New snippet");
        }
        // The third add is the ellipse, and the new server item's ID is written back onto the
        // ellipse as its link.
        EXPECT_EQ(Field(added[2], "mastername"), "P_Ellipse");
        EXPECT_EQ(Field(added[2], "itemName"), "Ellipse");
        std::string ellipseID = Str(MTObject().GetCorvantisID(page.b.Ref(page.loose)));
        EXPECT_TRUE(Exists(ellipseID));

        // Last: "PageXml" emptied, the page's node refreshed.
        auto fields = RequestsOf("SetDataFieldValue");
        ASSERT_FALSE(fields.empty());
        // The last field written clears PageXml.
        EXPECT_EQ(Field(fields.back(), "fieldname"), "PageXml");
        EXPECT_EQ(Field(fields.back(), "value"), "");
        ASSERT_FALSE(MTPanelLinks::Log().empty());
        // The first entry of the panel log is the refresh of the project context.
        EXPECT_EQ(MTPanelLinks::Log().front(), "MTButtonEvents::RefreshProjectContext");
        Application::Get().Reset();
    }
}

TEST_F(PageSaveTest, ASnippetWhoseLastFrameLeftGoesWithIt) {
    DocumentBuilder b;
    b.Label(b.Page(0), "CorvantisID", PMString(FixtureItem(0x604)));
    // The page holds no frames, so every frame item under it is deleted in the order 0x606 to
    // 0x609, followed by the snippet 0x605 that those deletions emptied.
    EXPECT_TRUE(MTPage().Save(PMString(FixtureItem(0x604)), b.Page(0), b.Doc(), 1, 0));
    std::vector<std::string> deleted;
    for (auto& r : RequestsOf("DeleteItem"))
        deleted.push_back(Field(r, "itemID"));
    EXPECT_EQ(deleted,
              (std::vector<std::string>{FixtureItem(0x606), FixtureItem(0x607), FixtureItem(0x608),
                                        FixtureItem(0x609), FixtureItem(0x605)}));
    EXPECT_FALSE(Exists(FixtureItem(0x605)));
    EXPECT_FALSE(InTree(0x605));
    // Never the page item itself.
    EXPECT_TRUE(Exists(FixtureItem(0x604)));
    EXPECT_TRUE(InTree(0x604));
    // With nothing on the page no attribute batch is sent, even with the attribute flag set.
    EXPECT_TRUE(RequestsOf("SetItemsByXml").empty());
}

TEST_F(PageSaveTest, APageThatCannotBeListedDeletesNothing) {
    DocumentBuilder b;
    // An invalid page UID and a null document both make Save fail before any request, so nothing
    // is deleted and no property is written.
    EXPECT_FALSE(MTPage().Save(PMString(FixtureItem(0x604)), kInvalidUID, b.Doc(), 1, 1));
    EXPECT_FALSE(MTPage().Save(PMString(FixtureItem(0x604)), b.Page(0), nullptr, 1, 1));
    EXPECT_TRUE(RequestsOf("DeleteItem").empty());
    EXPECT_TRUE(RequestsOf("SetDataFieldsValues").empty());
    for (int n : {0x605, 0x606, 0x607, 0x608, 0x609})
        EXPECT_TRUE(Exists(FixtureItem(n)));
}

TEST_F(PageSaveTest, AValueHoldingTheSeparatorIsLeftOut) {
    SavedPage page;
    Database& db = page.b.DB();
    // The master's prefix contains the ';' separator.
    UID master = cmd::NewMasterSpread(db, "X;Y", "Odd");
    ASSERT_EQ(cmd::ApplyMaster(db, page.Page(), master), kSuccess);
    // Save reports failure, yet it still writes the other nine fields, MasterBase included, and
    // sends the attribute batch; only MasterPrefix is left out.
    EXPECT_FALSE(MTPage().Save(PMString(FixtureItem(0x604)), page.Page(), page.Doc(), 1, 0));
    auto props = RequestsOf("SetDataFieldsValues").front();
    EXPECT_EQ(Field(props, "fieldnames"),
              "HorizontalGuides;VerticalGuides;MasterBase;Margin;Width;Height;Transition;"
              "Direction;Speed");
    EXPECT_EQ(StoredField(FixtureItem(0x604), "MasterBase"), "Odd");
    EXPECT_EQ(StoredField(FixtureItem(0x604), "MasterPrefix"), ""); // not written
    // The rest of the page went all the same.
    EXPECT_EQ(RequestsOf("SetItemsByXml").size(), 1u);
}

TEST_F(PageSaveTest, AFaultWhileSavingIsAFailureAndEarlierWritesStay) {
    // Each operation faults in its turn. Save fails each time, the body frame's deletion made
    // before the fault stays done, and PageXml reads empty.
    for (const char* operation : {"SetItemsByXml", "SetDataFieldsValues", "SetItemsContentByXml"}) {
        SCOPED_TRACE(operation);
        server.Reset();
        ASSERT_TRUE(ProjectTVServer::Facade()->LogIn(PMString("secret")));
        RefreshTree();
        SavedPage page;
        NextFault(operation);
        EXPECT_FALSE(MTPage().Save(PMString(FixtureItem(0x604)), page.Page(), page.Doc(), 1, 1));
        EXPECT_FALSE(Exists(FixtureItem(0x607))); // the deletion before it stays done
        EXPECT_EQ(StoredField(FixtureItem(0x604), "PageXml"), "");
        Application::Get().Reset();
    }
    // A frame whose server item went meanwhile: the rest is saved.
    server.Reset();
    ASSERT_TRUE(ProjectTVServer::Facade()->LogIn(PMString("secret")));
    RefreshTree();
    SavedPage page;
    // Clears the server's request log through its test endpoint before the item is deleted out of
    // band.
    server.Post("_test/requests/clear");
    // The server item of box 0x609 disappears, but the frame on the page still carries its link.
    ProjectTVServer::Facade()->DeleteItem(PMString(FixtureItem(0x609)));
    // Save still succeeds, and the other box, 0x608, gets its attributeXml.
    EXPECT_TRUE(MTPage().Save(PMString(FixtureItem(0x604)), page.Page(), page.Doc(), 1, 0));
    EXPECT_NE(Stored(FixtureItem(0x608)).get("attributeXml", ""), "");
}

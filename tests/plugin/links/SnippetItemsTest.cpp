// New server items for page items: kind to template and name, groups and
// loose items in their own new snippets, an image item that cannot be made.
#include "MTObject.h"
#include "MTPage.h"
#include "MTSnippet.h"
#include "PagesFixture.h"
#include "host/model/Commands.h"
#include "host/model/Selection.h"

using namespace host::model;

namespace {

// The image placed into image frames by these tests, taken from the source tree's server fixtures.
const IDFile kImage(std::filesystem::path(LAYONIX_SOURCE_DIR) /
                    "server/fixtures/files/images/chair.png");

class SnippetItemsTest : public PagesTest {
protected:
    // Each test gets a page and a snippet under the fixture's project. The tree is refreshed so
    // the panel knows both, and the setup requests are cleared.
    void SetUp() override {
        PagesTest::SetUp();
        fPage = AddItem(fProject, "P_Page", "Page");
        fSnippet = AddItem(fPage, "P_Snippet", "Snippet");
        RefreshTree();
        server.ClearRequests();
    }
    // The server ID that the page item's label links it to; the tests read an empty string as
    // unlinked.
    std::string Label(DocumentBuilder& b, UID u) const {
        return Str(MTObject().GetCorvantisID(b.Ref(u)));
    }
    std::string fPage, fSnippet;
};

} // namespace

TEST_F(SnippetItemsTest, EachKindMakesItsTemplateAndName) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID layer = b.SpreadLayer(0);
    struct Case {
        const char* what;
        UID item;
        const char* templateName;
        const char* itemName;
    };
    // A three-point path that gives the path case its shape.
    std::vector<Path> path{Path{
        {PMPathPoint(PMPoint(0, 0)), PMPathPoint(PMPoint(30, 40)), PMPathPoint(PMPoint(60, 0))},
        false}};
    const Case cases[] = {
        {"text frame", b.TextFrame(0, PMRect(10, 10, 100, 40), "Hello there"), "P_TextFrame",
         "TextFrame"},
        {"image frame", b.Image(0, PMRect(10, 60, 100, 120), kImage), "P_ImageFrame", "ImageFrame"},
        {"empty image frame",
         cmd::NewSpline(db, layer, ShapeKind::kRectangle, b.OnPage(0, PMRect(10, 130, 60, 160)),
                        FrameType::kEmptyGraphic),
         "P_ImageFrame", "ImageFrame"},
        {"rectangle",
         cmd::NewSpline(db, layer, ShapeKind::kRectangle, b.OnPage(0, PMRect(120, 10, 150, 40))),
         "P_Rectangle", "Rectangle"},
        {"ellipse", b.Ellipse(0, PMRect(120, 60, 150, 90)), "P_Ellipse", "Ellipse"},
        {"line", b.Line(0, PMPoint(120, 100), PMPoint(180, 100)), "P_Line", "Line"},
        {"polygon", cmd::NewPolygon(db, layer, b.OnPage(0, PMRect(200, 10, 260, 70))), "P_Path",
         "Path"},
        {"path",
         cmd::NewSpline(db, layer, ShapeKind::kPath, b.OnPage(0, PMRect(200, 100, 260, 140)),
                        FrameType::kUnassigned, path),
         "P_Path", "Path"},
    };
    // Each case is added on its own, after clearing the request log, so added[0] is that item's
    // own AddItem.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.ClearRequests();
        UIDList one(&db);
        one.Append(c.item);
        // The call returns 1 for each single item added with the flag 0.
        EXPECT_EQ(MTSnippet().AddItemsToSnippet(&one, PMString(fSnippet), 0), 1);
        auto added = RequestsOf("AddItem");
        ASSERT_FALSE(added.empty());
        EXPECT_EQ(Field(added[0], "mastername"), c.templateName);
        EXPECT_EQ(Field(added[0], "itemName"), c.itemName);
        EXPECT_EQ(Field(added[0], "parentID"), fSnippet);
        // The display name must be sent, and sent empty; Field would answer <absent> if it were
        // left out.
        EXPECT_EQ(Field(added[0], "itemDisplayName"), "");
        std::string id = Label(b, c.item);
        EXPECT_TRUE(Exists(id));
        EXPECT_NE(Stored(id).get("attributeXml", ""), "");
        // templateName is a C string, so it is wrapped to compare by value. Image frames then make
        // a second item, P_Image, under the frame's new item.
        if (std::string(c.templateName) == "P_ImageFrame") {
            ASSERT_EQ(added.size(), 2u);
            EXPECT_EQ(Field(added[1], "mastername"), "P_Image");
            EXPECT_EQ(Field(added[1], "itemName"), "Image");
            EXPECT_EQ(Field(added[1], "parentID"), id);
        }
    }
    // The placed image carries its image item's ID; the empty frame has no
    // content to carry one.
    const Object* frame = db.Find(cases[1].item);
    ASSERT_FALSE(frame->children.empty());
    EXPECT_EQ(Label(b, frame->children.front()), Children(Label(b, cases[1].item)).at(0));
    // The text frame's story became its static text.
    std::string text = Label(b, cases[0].item);
    // The text frame's item gets exactly one server child, and that child's Content field is
    // filled.
    ASSERT_EQ(Children(text).size(), 1u);
    EXPECT_NE(StoredField(Children(text)[0], "Content"), "");
}

TEST_F(SnippetItemsTest, AFrameShowingAFieldIsNamedAfterIt) {
    DocumentBuilder b;
    UID frame = b.TextFrame(0, PMRect(10, 10, 100, 40), "49.95");
    b.Label(frame, "CorvantisFieldname", "Price");
    b.Label(frame, "ItemReferenceID", "{PRODUCT-1}");
    b.Label(frame, "RenderingID", "{RENDER-1}");
    UIDList one(&b.DB());
    one.Append(frame);
    // Added with the flag 1. The three labels make this a field frame. It takes the field's name,
    // stores the labels as fields and sends its content, but no static text item.
    EXPECT_EQ(MTSnippet().AddItemsToSnippet(&one, PMString(fSnippet), 1), 1);
    std::string id = Label(b, frame);
    EXPECT_EQ(Stored(id).get("name", ""), "Price");
    EXPECT_EQ(StoredField(id, "Item Field"), "Price");
    EXPECT_EQ(StoredField(id, "Item Reference"), "{PRODUCT-1}");
    EXPECT_EQ(StoredField(id, "Xml Renderer"), "{RENDER-1}");
    EXPECT_TRUE(Children(id).empty()); // no static text for a field
    EXPECT_NE(Stored(id).get("contentXml", ""), "");
    EXPECT_TRUE(RequestsOf("CreateStaticTextItem").empty());
}

TEST_F(SnippetItemsTest, TwoGroupsAndThreeLooseItemsMakeThreeSnippets) {
    DocumentBuilder b;
    // The list interleaves groups and loose items: groupA, l1, groupB, l2, l3. The loose items
    // still land together in one snippet, after the two group snippets.
    UID a1 = b.Rect(0, PMRect(0, 0, 10, 10)), a2 = b.Rect(0, PMRect(20, 0, 30, 10));
    UID b1 = b.Ellipse(0, PMRect(0, 50, 10, 60)), b2 = b.Rect(0, PMRect(20, 50, 30, 60));
    UID groupA = b.Group({a1, a2});
    UID l1 = b.Rect(0, PMRect(100, 0, 110, 10));
    UID groupB = b.Group({b1, b2});
    UID l2 = b.Ellipse(0, PMRect(100, 50, 110, 60));
    UID l3 = b.TextFrame(0, PMRect(100, 100, 200, 130), "x");
    UIDList items = b.List({groupA, l1, groupB, l2, l3});
    EXPECT_TRUE(MTPage().AddPageItems(PMString(fPage), items, 0));

    std::vector<std::string> snippets;
    for (auto& r : RequestsOf("AddItem"))
        if (Field(r, "mastername") == "P_Snippet")
            snippets.push_back(Field(r, "itemName") + "@" + Field(r, "parentID"));
    EXPECT_EQ(snippets, std::vector<std::string>(3, "New snippet@" + fPage));
    std::vector<std::string> children = Children(fPage);
    // children[0] is fSnippet. The next three are taken to be the snippets for groupA, groupB and
    // the loose items, in that order.
    ASSERT_EQ(children.size(), 4u); // the test's snippet and the three new ones
    // Members are compared sorted, so their order inside a snippet is not checked.
    auto under = [&](const std::string& snippet) {
        std::vector<std::string> ids = Children(snippet);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(under(children[1]), sorted({Label(b, a1), Label(b, a2)}));
    EXPECT_EQ(under(children[2]), sorted({Label(b, b1), Label(b, b2)}));
    EXPECT_EQ(under(children[3]), sorted({Label(b, l1), Label(b, l2), Label(b, l3)}));
    // Group members name their group; loose items none.
    PMString groupA_ID;
    // GroupID holds the group's UID written as decimal text.
    groupA_ID.AppendNumber(static_cast<int32>(groupA.Get()));
    EXPECT_EQ(StoredField(Label(b, a1), "GroupID"), Str(groupA_ID));
    EXPECT_EQ(StoredField(Label(b, l1), "GroupID"), "");
    // Group members never send content, whatever the flag.
    EXPECT_TRUE(RequestsOf("SetItemsContentByXml").empty());
}

TEST_F(SnippetItemsTest, AnImageItemThatCannotBeMadeLeavesNothingLinked) {
    DocumentBuilder b;
    UID frame = b.Image(0, PMRect(10, 60, 100, 120), kImage);
    // Only the AddItem whose mastername is P_Image fails, so the frame's own item and its new
    // snippet are made before the failure.
    NextFaultFor("AddItem", R"({"mastername": "P_Image"})");
    EXPECT_FALSE(MTPage().AddPageItems(PMString(fPage), b.List({frame}), 0));
    // Neither the frame nor its image stays linked to any ID.
    EXPECT_EQ(Label(b, frame), "");
    EXPECT_EQ(Label(b, b.DB().Find(frame)->children.front()), "");
    // The frame item and the emptied snippet are deleted again.
    EXPECT_EQ(Children(fPage), std::vector<std::string>{fSnippet});
    EXPECT_EQ(RequestsOf("DeleteItem").size(), 2u);
}

TEST_F(SnippetItemsTest, SelectionIntoASnippet) {
    DocumentBuilder b;
    UID linked = b.Rect(0, PMRect(0, 0, 10, 10));
    b.Label(linked, "CorvantisID", PMString(FixtureItem(0x608)));
    UID loose = b.Rect(0, PMRect(20, 0, 30, 10));
    Application& app = Application::Get();

    // With nothing selected, 0 is returned and no request is sent.
    EXPECT_EQ(MTSnippet().AddSelectedPageItems(PMString(fSnippet)), 0);
    EXPECT_TRUE(server.Requests().empty());
    app.SelectItems(b.List({linked}));
    // A selection of only already linked items still returns 0 and sends a single request.
    EXPECT_EQ(MTSnippet().AddSelectedPageItems(PMString(fSnippet)), 0);
    EXPECT_EQ(Operations(), std::vector<std::string>{"SetDataFieldValue"}); // its GroupID
    app.SelectItems(b.List({linked, loose}));
    // A linked item with a loose one returns 1, shows the three alerts below in order and links
    // the loose item.
    EXPECT_EQ(MTSnippet().AddSelectedPageItems(PMString(fSnippet)), 1);
    EXPECT_EQ(Alerts(),
              (std::vector<std::string>{"information 0x149700kMTButtonEvents28StringKey",
                                        "information 0x149700kMTButtonEvents28StringKey",
                                        "information 0x149700kItemsSavedRemindMasterStringKey"}));
    EXPECT_NE(Label(b, loose), "");

    // A page's selection shows no alert of its own.
    ClearAlerts();
    UID another = b.Ellipse(0, PMRect(50, 50, 60, 60));
    app.SelectItems(b.List({another}));
    // MTPage answers with a bool instead: true with a selection, false with none, and no alert
    // either way.
    EXPECT_TRUE(MTPage().AddSelectedPageItems(PMString(fPage)));
    app.DeselectAll();
    EXPECT_FALSE(MTPage().AddSelectedPageItems(PMString(fPage)));
    EXPECT_TRUE(Alerts().empty());
}

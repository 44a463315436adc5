// Page-item XML chosen by the tree's template name, and the static text
// items of linked text frames, against the loopback server.
#include "MTObject.h"
#include "PagesFixture.h"
#include "ProjectTVServer.h"

using namespace host::model;

namespace {

// The panel and tree widget IDs passed to GetObjectXml.
constexpr WidgetID kPanel = 0x149700, kTree = 0x149709;

class ObjectItemsTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        // Every linked frame item is made a child of this snippet. The field test expects the
        // parent's data to be read from it.
        fSnippet = AddItem(fProject, "P_Snippet", "Snippet");
    }
    // A text frame on the first page linked to a new P_TextFrame item.
    UID LinkedText(DocumentBuilder& b, const std::string& text, std::string& id) {
        // The new item's ID goes out through the parameter because the return value is the frame's
        // UID.
        id = AddItem(fSnippet, "P_TextFrame", "Frame");
        UID frame = b.TextFrame(0, PMRect(10, 10, 200, 60), PMString(text));
        b.Label(frame, "CorvantisID", PMString(id));
        return frame;
    }
    std::string fSnippet;
    MTObject fObject;
};

} // namespace

TEST_F(ObjectItemsTest, TheTreesTemplateNameChoosesTheWriter) {
    // Every case uses the same plain rectangle. The expected XML comes from calling each writer
    // directly on it, so the test checks only which writer is chosen.
    DocumentBuilder b;
    UID rect = b.Rect(0, PMRect(10, 10, 60, 40));
    UIDRef item = b.Ref(rect);
    std::string frame = AddItem(fSnippet, "P_ImageFrame", "Image frame");
    std::string image = AddItem(frame, "P_Image", "Image");
    std::string bare = AddItem(fSnippet, "P_ImageFrame", "No image");
    // Refreshes so the image frame and its child are in the tree that GetItemsXml consults.
    RefreshTree();
    const PMString id("{ANY}");
    struct Case {
        const char* templateName;
        PMString expected;
    };
    const Case cases[] = {
        {"P_TextFrame", fObject.GetTextFrameAttributesXml(item)},
        {"p_textframe", fObject.GetTextFrameAttributesXml(item)},
        {"P_Rectangle", fObject.GetRectangleAttributesXml(item)},
        {"P_Ellipse", fObject.GetEllipseAttributesXml(item)},
        // A rectangle the tree calls a line is written as a line.
        {"P_Line", fObject.GetLineAttributesXml(item)},
        {"P_Path", fObject.GetLineAttributesXml(item)},
        {"P_Polygon", fObject.GetLineAttributesXml(item)},
        {"P_StickyNote", fObject.GetStickyNoteAttributesXml(item)},
        {"P_Snippet", PMString()},
        {"", PMString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(fObject.GetObjectXml(item, id, c.templateName, kPanel, kTree)),
                  Str(c.expected))
            << c.templateName;
    // Without this difference the P_Line case could pass even if it used the rectangle writer.
    EXPECT_NE(Str(fObject.GetLineAttributesXml(item)),
              Str(fObject.GetRectangleAttributesXml(item)));

    // An image frame takes its first child in the tree as its image item.
    EXPECT_EQ(Str(fObject.GetItemsXml(item, PMString(frame))),
              Str(fObject.GetImageFrameAttributesXml(item, PMString(image))));
    // P_EmptyImageFrame with a frame that has an image child is still written as an image frame
    // with that child.
    EXPECT_EQ(Str(fObject.GetObjectXml(item, PMString(frame), "P_EmptyImageFrame", kPanel, kTree)),
              Str(fObject.GetImageFrameAttributesXml(item, PMString(image))));
    EXPECT_EQ(Str(fObject.GetItemsXml(item, PMString(bare))), "");
    // Not in the tree: no template name, nothing.
    EXPECT_EQ(Str(fObject.GetItemsXml(item, PMString("{NOT-IN-TREE}"))), "");
}

TEST_F(ObjectItemsTest, AStaticTextIsMadeOnceAndAgainWhenTheFrameAsks) {
    DocumentBuilder b;
    std::string id;
    UIDRef frame = b.Ref(LinkedText(b, "Price list", id));
    RefreshTree();
    // The first call creates the static text item under the frame's item. Its name is "text" and
    // its value is the markup CollectContent builds.
    fObject.CreateStaticTextItemIfNeeded(frame);
    auto made = RequestsOf("CreateStaticTextItem");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Field(made[0], "itemID"), id);
    EXPECT_EQ(Field(made[0], "itemName"), "text");
    PMString markup;
    fObject.CollectContent(frame, &markup);
    EXPECT_EQ(Field(made[0], "value"), Str(markup));
    ASSERT_EQ(Children(id).size(), 1u);
    std::string staticText = Children(id)[0];

    // Kept unchanged at the next save.
    server.ClearRequests();
    fObject.CreateStaticTextItemIfNeeded(frame);
    // Once the child exists, a repeat call makes only the lookup and sends nothing else.
    EXPECT_EQ(Operations(), std::vector<std::string>{"GetFrameChildId"});

    // "StaticToDynamic" in any case: deleted and made again from the markup,
    // the label emptied.
    b.Label(frame.GetUID(), "StaticToDynamic", "TRUE");
    server.ClearRequests();
    fObject.CreateStaticTextItemIfNeeded(frame);
    auto deleted = RequestsOf("DeleteItem");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(Field(deleted[0], "itemID"), staticText);
    EXPECT_EQ(RequestsOf("CreateStaticTextItem").size(), 1u);
    EXPECT_EQ(Str(fObject.GetScriptTagValue(frame, "StaticToDynamic")), "");
    EXPECT_FALSE(Exists(staticText));
    // After delete and recreate, the item still has exactly one child, a new one.
    EXPECT_EQ(Children(id).size(), 1u);
}

TEST_F(ObjectItemsTest, NoDeleteIsSentWithoutAStaticTextItem) {
    DocumentBuilder b;
    std::string id;
    UIDRef frame = b.Ref(LinkedText(b, "Price list", id));
    // The mixed-case "True" counts too. No tree refresh ran, so no static text item is known and
    // none is deleted.
    b.Label(frame.GetUID(), "StaticToDynamic", "True");
    fObject.CreateStaticTextItemIfNeeded(frame);
    EXPECT_TRUE(RequestsOf("DeleteItem").empty());
    EXPECT_EQ(RequestsOf("CreateStaticTextItem").size(), 1u);
    EXPECT_EQ(Str(fObject.GetScriptTagValue(frame, "StaticToDynamic")), "");
}

TEST_F(ObjectItemsTest, AFrameShowingAFieldWritesItsFieldAndReference) {
    DocumentBuilder b;
    std::string id;
    UIDRef frame = b.Ref(LinkedText(b, "49.95", id));
    b.Label(frame.GetUID(), "CorvantisFieldname", "Price");
    b.Label(frame.GetUID(), "ItemReferenceID", "{REF-1}");
    RefreshTree();
    // A frame with a field label stores its field and reference on its own item instead of
    // creating a static text item.
    fObject.CreateStaticTextItemIfNeeded(frame);
    EXPECT_EQ(StoredField(id, "Item Field"), "Price");
    EXPECT_EQ(StoredField(id, "Item Reference"), "{REF-1}");
    EXPECT_TRUE(RequestsOf("CreateStaticTextItem").empty());
    auto asked = RequestsOf("GetDataFieldValue");
    ASSERT_EQ(asked.size(), 1u);
    // The reference check asks the parent snippet, not the frame's item.
    EXPECT_EQ(Field(asked[0], "itemID"), fSnippet);

    // A parent that has a reference already: only the field is written.
    std::string other;
    UIDRef second = b.Ref(LinkedText(b, "12.00", other));
    b.Label(second.GetUID(), "CorvantisFieldname", "Price");
    b.Label(second.GetUID(), "ItemReferenceID", "{REF-2}");
    server.Post("_test/requests/clear");
    // With the parent already holding a reference, the second frame's reference is left empty.
    ProjectTVServer::Facade()->SetDataFieldValue(PMString(fSnippet), "Item Reference", "{SET}");
    RefreshTree();
    fObject.CreateStaticTextItemIfNeeded(second);
    EXPECT_EQ(StoredField(other, "Item Field"), "Price");
    EXPECT_EQ(StoredField(other, "Item Reference"), "");
}

TEST_F(ObjectItemsTest, AnUnlinkedFrameMakesNoCall) {
    DocumentBuilder b;
    UIDRef frame = b.Ref(b.TextFrame(0, PMRect(10, 10, 200, 60), "Loose"));
    fObject.CreateStaticTextItemIfNeeded(frame);
    // A frame without the ID label reaches no server call at all.
    EXPECT_TRUE(server.Requests().empty());
}

// Drags started from the browser panels' trees: which rows start one, in
// which flavor, with which payload, and what the session values say after.
#include "IMTDragData.h"
#include "MTDragFlavors.h"
#include "MainPanelFixture.h"
#include "ProjectTVServer.h"
#include "host/Host.h"
#include "host/ui/UIHost.h"
#include "host/ui/Widget.h"

#include <tuple>

namespace {

// Item numbers handed to ItemText to name rows of the fixture's project; each case below checks
// payload fields and session keys against the IDs they give.
constexpr int kChair = 0x201, kLamp = 0x846, kLampTemplate = 0x841;
constexpr int kHeadline = 0x842, kDetails = 0x845, kPattern = 0x401, kRendering = 0x840;
// Put into the session keys before every drag, so a key that still holds it afterwards was not
// written by that drag.
const char* const kEarlier = "{EARLIER}";

// The four strings read off a drag's IMTDragData; the defaulted == compares all four, so one wrong
// field fails the whole EXPECT_EQ.
struct Payload {
    std::string id, referenceID, fieldName, displayName;
    bool operator==(const Payload&) const = default;
};

// Lets gtest print a Payload in the message when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Payload& p) {
    return o << "{" << p.id << ", " << p.referenceID << ", " << p.fieldName << ", " << p.displayName
             << "}";
}

class DragSourcesTest : public MainPanelTest {
protected:
    // Shows three trees: the content browser from item 0x200, its fields tree from the lamp
    // template, and the extensions browser from 0x400, then marks the three keys as untouched.
    void SetUp() override {
        MainPanelTest::SetUp();
        ShowTree(kCBPanelWID, kCBTreeWID, Item(0x200), kCallerContentBrowser);
        ShowTree(kCBPanelWID, kCBFieldsTreeWID, Item(kLampTemplate), kCallerContentFields);
        ShowTree(kEBPanelWID, kEBTreeWID, Item(0x400), kCallerExtensionsBrowser);
        for (const char* key : {"dragItemId", "dragSrcFlavor", "SelectedItemID"})
            TestHost::Set(key, kEarlier);
    }

    // The payload on the drag's source handler; nullopt when there is none.
    std::optional<Payload> DragPayload() const {
        // The drag data is asked of the source handler; a handler without IMTDragData, as for the
        // page-item flavor, gives nullopt.
        InterfacePtr<IDataExchangeHandler> h(fUser.QueryDragSourceHandler());
        InterfacePtr<IMTDragData> d(h, IID_IMTDRAGDATA);
        if (!d)
            return std::nullopt;
        return Payload{Str(d->GetDragItemID()), Str(d->GetItemReferenceID()),
                       Str(d->GetItemFieldName()), Str(d->GetItemReferenceDisplayName())};
    }
    // Session keys are read back through ProjectTVServer and turned into std::string for
    // comparison.
    static std::string Value(const char* key) { return Str(ProjectTVServer::SessionValue(key)); }
};

TEST_F(DragSourcesTest, TreeRowsStartDragsInTheirFlavorWithTheirPayload) {
    // With Lamp as the content selection, a field dragged from the fields tree carries Lamp as its
    // reference ID and display name, and Lamp's ID lands in SelectedItemID.
    ASSERT_TRUE(fUser.SelectRow(kCBTreeWID, "Lamp"));
    TestHost::Set("SelectedItemID", kEarlier);
    struct Case {
        const char* what;
        WidgetID tree;
        const char* row;
        std::vector<PMFlavor> flavors;
        std::optional<Payload> payload;
        std::string dragItemId, dragSrcFlavor, selectedItemID;
    } cases[] = {
        {"content item",
         kCBTreeWID,
         "Chair",
         {kCBTreeNodeFlavor},
         Payload{ItemText(kChair), "", "", "Chair"},
         ItemText(kChair),
         kEarlier,
         kEarlier},
        {"content field",
         kCBFieldsTreeWID,
         "Headline",
         {kCBFieldFlavor},
         Payload{ItemText(kHeadline), ItemText(kLamp), "Headline", "Lamp"},
         ItemText(kHeadline),
         kEarlier,
         ItemText(kLamp)},
        {"rendering",
         kEBTreeWID,
         "Price rendering",
         {kEBTreeNodeFlavor},
         Payload{ItemText(kRendering), "", "", ""},
         ItemText(kRendering),
         ItemText(kRendering),
         kEarlier},
        // Anything else of the extensions browser travels as page items.
        {"pattern",
         kEBTreeWID,
         "Price pattern",
         {kPageItemFlavor},
         std::nullopt,
         ItemText(kPattern),
         kEarlier,
         kEarlier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the marker again, so each expectation reflects only its own drag;
        // for example the rendering drag alone writes dragSrcFlavor, and with the rendering's ID.
        for (const char* key : {"dragItemId", "dragSrcFlavor", "SelectedItemID"})
            TestHost::Set(key, kEarlier);
        ASSERT_TRUE(fUser.Drag(c.tree, PMString(c.row))) << fUser.Error();
        EXPECT_EQ(fUser.DragFlavors(), c.flavors);
        EXPECT_EQ(DragPayload(), c.payload);
        EXPECT_EQ(Value("dragItemId"), c.dragItemId);
        EXPECT_EQ(Value("dragSrcFlavor"), c.dragSrcFlavor);
        EXPECT_EQ(Value("SelectedItemID"), c.selectedItemID);
        // The drag is cancelled so the next case can start a new one.
        fUser.CancelDrag();
    }
}

TEST_F(DragSourcesTest, RootsSectionsAndFieldsWithoutAContentItemAreNotDragged) {
    struct Case {
        const char* what;
        WidgetID tree;
        const char* row;
        bool selectContent;
        std::string dragItemId; // the ID is noted before the refusal, except for roots
    } cases[] = {
        {"content root", kCBTreeWID, "Content", false, kEarlier},
        {"extensions root", kEBTreeWID, "Extensions", false, kEarlier},
        {"template section", kCBFieldsTreeWID, "Details", true, ItemText(kDetails)},
        {"field, no content item", kCBFieldsTreeWID, "Headline", false, ItemText(kHeadline)},
    };
    // The roots are rows of their own here, as a tree that shows its root has.
    for (auto [panel, tree, root, caller] :
         {std::tuple{kCBPanelWID, kCBTreeWID, 0x200, kCallerContentBrowser},
          std::tuple{kEBPanelWID, kEBTreeWID, 0x400, kCallerExtensionsBrowser}}) {
        // The root has to be shown as a row before ShowTree fills the tree, or there would be no
        // root row to drag.
        host::ui::SetShowRoot(*Tree(panel, tree), true);
        ShowTree(panel, tree, Item(root), caller);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With no content row selected, the field case has no content item; the template section
        // case selects Lamp again just below.
        fUser.DeselectAll(kCBTreeWID);
        if (c.selectContent)
            ASSERT_TRUE(fUser.SelectRow(kCBTreeWID, "Lamp"));
        // A new content selection empties the fields tree: show it again.
        ShowTree(kCBPanelWID, kCBFieldsTreeWID, Item(kLampTemplate), kCallerContentFields);
        TestHost::Set("dragItemId", kEarlier);
        TestHost::Set("SelectedItemID", kEarlier);
        // Every refusal fails the drag with the same error, whether or not dragItemId was already
        // written.
        EXPECT_FALSE(fUser.Drag(c.tree, PMString(c.row)));
        EXPECT_EQ(fUser.Error(), "the source does not start a drag");
        EXPECT_EQ(Value("dragItemId"), c.dragItemId);
        // SelectedItemID keeps the marker in every refused case, including the section dragged
        // while Lamp is selected.
        EXPECT_EQ(Value("SelectedItemID"), kEarlier);
    }
}

// A thumbnail of a test panel whose boss carries the image viewer's
// thumbnail source: its string data is the media item's ID.
TEST_F(DragSourcesTest, AThumbnailIsDraggedWithItsMediaIDUnlessItHasNone) {
    // The thumbnail widget of the panel opened by OpenThumbnailPanel.
    constexpr WidgetID kThumbnail = 0x7301;
    OpenThumbnailPanel();
    host::ui::Widget* thumbnail = fUser.Find(kThumbnail);
    ASSERT_NE(thumbnail, nullptr);

    // The widget's string data is what travels as the media item's ID in the payload and in
    // dragItemId.
    thumbnail->fStringData = PMString(ItemText(0x301));
    ASSERT_TRUE(fUser.Drag(kThumbnail)) << fUser.Error();
    EXPECT_EQ(fUser.DragFlavors(), std::vector<PMFlavor>{kIVCustomFlavor});
    EXPECT_EQ(DragPayload(), (Payload{ItemText(0x301), "", "", ""}));
    EXPECT_EQ(Value("dragItemId"), ItemText(0x301));
    fUser.CancelDrag();

    thumbnail->fStringData = PMString();
    // The first drag wrote 0x301 into dragItemId, so the marker is set again to show that the
    // refused drag writes nothing.
    TestHost::Set("dragItemId", kEarlier);
    EXPECT_FALSE(fUser.Drag(kThumbnail));
    EXPECT_EQ(Value("dragItemId"), kEarlier);
}

} // namespace

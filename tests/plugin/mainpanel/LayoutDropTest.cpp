// Drops onto the layout: a library master snippet placed as an unlinked copy
// at the drop point, the hit test under a drop point, and images placed as
// new frames.
#include "HitTestHelper.h"
#include "IVImageHelper.h"
#include "MainPanelFixture.h"
#include "host/Command.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/DocumentBuilder.h"
#include "host/ui/LayoutView.h"
#include "host/ui/UIHost.h"

#include <filesystem>

using namespace host::model;
using host::ui::kLayoutWidgetID;

namespace {

const char* kMasterSnippet = "Master snippets/Price tag master";

// The items of a page of the front document, with their labels and places.
struct Placed {
    UID uid;
    PMRect box; // on the page
    PMString id;
};
std::vector<Placed> ItemsOf(IDocument* doc, int32 page) {
    Database& db = *doc->GetDataBase();
    UID p = Pages(db)[static_cast<size_t>(page)];
    PMPoint origin = BoundsInPasteboard(db, p).LeftTop();
    std::vector<Placed> out;
    for (UID u : ItemsOnPage(db, p)) {
        PMRect r = BoundsInPasteboard(db, u);
        out.push_back({u,
                       PMRect(r.Left() - origin.X(), r.Top() - origin.Y(), r.Right() - origin.X(),
                              r.Bottom() - origin.Y()),
                       db.Find(u)->GetLabel(PMString("CorvantisID"))});
    }
    return out;
}

class LayoutDropTest : public MainPanelTest {
protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        ShowTree(kLBPanelWID, kLBTreeWID, Item(0x100), kCallerLibraryBrowser);
    }
    // The master snippet dropped at the point of the view (spread: shown).
    bool DropMasterSnippet(const PMPoint& at, int32 spread = -1) {
        if (!fUser.Drag(kLBTreeWID, PMString(kMasterSnippet)))
            return false;
        LayoutUtils::ShowSpread(spread);
        return fUser.Drop(kLayoutWidgetID, PMString(), at);
    }
    std::vector<host::CommandRecord> Sequences() const {
        std::vector<host::CommandRecord> out;
        for (const auto& r : host::Host::Get().CommandLog())
            if (r.classID == kCommandSequenceClass)
                out.push_back(r);
        return out;
    }
};

TEST_F(LayoutDropTest, AMasterSnippetLandsUnlinkedAtTheDropPoint) {
    DocumentBuilder b;
    host::Host::Get().CommandLog().clear();
    ASSERT_TRUE(fUser.Drag(kLBTreeWID, PMString(kMasterSnippet)));
    EXPECT_EQ(TestHost::Get("dragItemId"), ItemText(0x180));
    ASSERT_TRUE(fUser.Drop(kLayoutWidgetID, PMString(), PMPoint(200, 300))) << fUser.Error();
    auto items = ItemsOf(b.Doc(), 0);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].box.LeftTop(), PMPoint(200, 300));
    EXPECT_EQ(Str(items[0].id), "");
    auto seq = Sequences();
    ASSERT_EQ(seq.size(), 1u);
    EXPECT_EQ(Str(seq[0].name), "ProcessDragDropCommand");
    EXPECT_EQ(seq[0].result, kSuccess);
    EXPECT_EQ(CmdUtils::OpenCommandSequences(), 0);

    // Again elsewhere: the first copy stays, unlinked as well.
    ASSERT_TRUE(DropMasterSnippet(PMPoint(20, 40)));
    items = ItemsOf(b.Doc(), 0);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].box.LeftTop(), PMPoint(200, 300));
    EXPECT_EQ(items[1].box.LeftTop(), PMPoint(20, 40));
    EXPECT_EQ(Str(items[1].id), "");
}

TEST_F(LayoutDropTest, AFrameUnderTheDropPointRefusesTheSnippet) {
    DocumentBuilder b;
    b.Rect(0, PMRect(50, 50, 150, 150));
    Alerts();
    host::Host::Get().Alerts().clear();
    ASSERT_TRUE(DropMasterSnippet(PMPoint(60, 60)));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kMTDropHandler1StringKey"});
    EXPECT_EQ(ItemsOf(b.Doc(), 0).size(), 1u);
    EXPECT_EQ(RequestsOf("BuildPublishXml").size(), 0u);
}

TEST_F(LayoutDropTest, TheSpreadUnderThePointBecomesCurrentFirst) {
    DocumentBuilder b({.pages = 2});
    auto& app = Application::Get();
    ASSERT_EQ(app.CurrentPage(b.Doc()), b.Page(0));
    // On the pasteboard beside the second spread's page.
    ASSERT_TRUE(DropMasterSnippet(PMPoint(-20, 10), 1));
    EXPECT_EQ(app.CurrentPage(b.Doc()), b.Page(1));
    // Outside every spread: the drop fails and changes nothing.
    host::Host::Get().CommandLog().clear();
    EXPECT_FALSE(DropMasterSnippet(PMPoint(-2000, 10), 0));
    auto seq = Sequences();
    ASSERT_EQ(seq.size(), 1u);
    EXPECT_EQ(seq[0].result, kFailure);
    EXPECT_EQ(ItemsOf(b.Doc(), 0).size(), 0u);
}

TEST_F(LayoutDropTest, OnlyTheProjectFlavorIsTakenOnTheLayout) {
    DocumentBuilder b;
    OpenProject();
    ASSERT_TRUE(
        fUser.Drag(kMTTreeWID, PMString("Catalogue Book/Documents/Catalogue (EN)/Pages/Page 2")));
    EXPECT_FALSE(fUser.Hover(kLayoutWidgetID).Accepts());
    EXPECT_EQ(host::ui::LastDragCursor(), 372);
    fUser.CancelDrag();
}

// The frame under a point: an image answers its frame, a frame itself, a
// gap inside a group or empty page nothing; the group test answers the
// group.
TEST_F(LayoutDropTest, HitTestsFindFramesAndGroups) {
    DocumentBuilder b;
    UID image = b.Image(0, PMRect(100, 100, 200, 200), IDFile("/nowhere/x.png"));
    UID m1 = b.Rect(0, PMRect(300, 100, 340, 140));
    UID m2 = b.Rect(0, PMRect(400, 100, 440, 140));
    UID group = b.Group({m1, m2});
    Database& db = b.DB();
    PMPoint origin = BoundsInPasteboard(db, b.Page(0)).LeftTop();
    InterfacePtr<IControlView> view(LayoutUtils::QueryFrontLayoutView());
    InterfacePtr<ILayoutControlViewHelper> helper(view, IID_ILAYOUTCONTROLVIEWHELPER);
    ASSERT_TRUE(helper);
    struct Case {
        const char* what;
        PMPoint at;
        UID frame, group;
    } cases[] = {
        {"the image in a frame", {150, 150}, image, image},
        {"a group's member", {310, 110}, m1, group},
        {"a gap in a group", {370, 120}, kInvalidUID, group},
        {"empty page", {20, 600}, kInvalidUID, kInvalidUID},
    };
    HitTestHelper hit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PMPoint p(origin.X() + c.at.X(), origin.Y() + c.at.Y());
        EXPECT_EQ(hit.QueryHitGraphicFrame(helper, p).GetUID(), c.frame);
        EXPECT_EQ(hit.QueryHitGroup(helper, p).GetUID(), c.group);
    }
    EXPECT_EQ(hit.QueryHitGraphicFrame(nullptr, origin), UIDRef::gNull);
    EXPECT_EQ(hit.QueryAssociatedGraphicFrame(b.Ref(ContentOf(db, image))).GetUID(), image);
}

// New frames at a drop point: the page box moved by the point less its
// point 4, an empty 112 x 112 frame without a file, the image's own size
// with one, on the active layer or else the first.
TEST_F(LayoutDropTest, ImagesArePlacedAsNewFrames) {
    const IDFile chair(std::filesystem::path(LAYONIX_SOURCE_DIR) /
                       "server/fixtures/files/images/chair.png");
    struct Case {
        const char* what;
        IDFile file;
        const char* mediaId;
        const char* layer; // chosen in the view, or ""
        double width, height;
        const char* onLayer;
    } cases[] = {
        {"no file", IDFile(), "m-1", "", 112, 112, "Layer 1"},
        {"no file on the chosen layer", IDFile(), "", "Art", 112, 112, "Art"},
        {"an image", chair, "m-2", "", -1, -1, "Layer 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b;
        Database& db = b.DB();
        UID art = b.Layer("Art");
        if (*c.layer)
            Application::Get().SetActiveLayer(b.Doc(), art);
        PMRect pageBox = BoundsInPasteboard(db, b.Page(0));
        PMPoint drop(pageBox.Left() + 100, pageBox.Top() + 500);
        UIDRef frame = IVImageHelper::PlaceFile(c.file, PMString(c.mediaId), drop);
        ASSERT_NE(frame, UIDRef::gNull);
        PMRect r = BoundsInPasteboard(db, frame.GetUID());
        PMPoint expected(pageBox.Left() + drop.X() - pageBox.GetPoint(4).X(),
                         pageBox.Top() + drop.Y() - pageBox.GetPoint(4).Y());
        EXPECT_EQ(r.LeftTop(), expected);
        if (c.width > 0) {
            EXPECT_EQ(r.Width(), PMReal(c.width));
            EXPECT_EQ(r.Height(), PMReal(c.height));
            EXPECT_EQ(GetFrameType(db, frame.GetUID()), FrameType::kEmptyGraphic);
        } else {
            EXPECT_EQ(GetFrameType(db, frame.GetUID()), FrameType::kGraphicWithContent);
            EXPECT_NE(r.Width(), pageBox.Width()); // fitted to the image
        }
        EXPECT_EQ(Str(db.Find(frame.GetUID())->GetLabel(PMString("CorvantisMediaID"))), c.mediaId);
        EXPECT_EQ(Str(db.Find(LayerOf(db, frame.GetUID()))->name), c.onLayer);
        Application::Get().CloseDocument(b.Doc());
    }
    for (IDocument* d : Application::Get().Documents())
        Application::Get().CloseDocument(d);
    EXPECT_EQ(IVImageHelper::PlaceFile(IDFile(), PMPoint()), UIDRef::gNull); // no document
}

} // namespace

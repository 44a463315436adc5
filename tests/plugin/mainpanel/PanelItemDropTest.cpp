// Items of the browser panels dropped onto the layout: thumbnails, content
// fields, content items onto groups and renderings, through the scripted
// user against the loopback content server. The document is read from the
// model, and once per road from the saved and reopened file.
#include "MTDragFlavors.h"
#include "MainPanelFixture.h"
#include "ProjectTVServer.h"
#include "host/FileUtils.h"
#include "host/Host.h"
#include "host/Unicode.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/ui/LayoutView.h"
#include "host/ui/UIHost.h"
#include "host/ui/Widget.h"

#include <filesystem>

using host::model::Application;
namespace cmd = host::model::cmd;
namespace model = host::model;

namespace {

constexpr int kChair = 0x201, kTable = 0x202, kLamp = 0x846, kLampTemplate = 0x841;
constexpr int kChairPhoto = 0x301, kTablePhoto = 0x302;
constexpr WidgetID kThumbnailPanel = 0x7300, kThumbnail = 0x7301;
const char* const kNothingDone = "information 0x149700kMTDropHandler1StringKey";

class LayoutDropTest : public MainPanelTest {
protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        OpenProject();
        ShowTree(kCBPanelWID, kCBTreeWID, Item(0x200), kCallerContentBrowser);
        ShowTree(kEBPanelWID, kEBTreeWID, Item(0x400), kCallerExtensionsBrowser);
        MakeThumbnailPanel();
        cmd::DocumentSetup setup;
        setup.pages = 2;
        doc = Application::Get().NewDocument(setup);
        db = doc->GetDataBase();
        pages = model::Pages(*db);
        host::Host::Get().Alerts().clear();
        server.ClearRequests();
    }
    void TearDown() override {
        Application::Get().Reset();
        MainPanelTest::TearDown();
    }

    // A panel with one thumbnail whose boss carries the image viewer's
    // thumbnail source.
    void MakeThumbnailPanel() {
        host::Host::Get().Objects().DefineBoss(
            {0x7F0300,
             kInvalidClass,
             "kTestThumbnailBoss",
             {{IID_IDRAGDROPSOURCE, kIVListBoxItemDragSourceImpl}}});
        const char* texts[] = {R"(<resources><panel id="0x7300" title="Thumbnails">
            <group id="0x7301" class="0x7F0300"><picture id="0x7302"/></group>
          </panel></resources>)",
                               nullptr};
        std::string error;
        ASSERT_TRUE(host::ui::LoadViewResources(texts, &error)) << error;
        host::ui::AddPanel(host::ui::BuildWidget(host::ui::FindPanelView(kThumbnailPanel)->root));
        ASSERT_TRUE(fUser.OpenPanel(kThumbnailPanel));
    }

    // The spread layer of a page, on the active layer.
    UID LayerOf(int page = 0) const {
        return model::SpreadLayerFor(*db, model::SpreadOf(*db, pages[page]),
                                     Application::Get().ActiveLayer(doc));
    }
    // A rectangle measured from a page's top left, in its spread's coordinates.
    PMRect OnPage(double l, double t, double r, double b, int page = 0) const {
        const PMRect p = model::BoundsInSpread(*db, pages[page]);
        return PMRect(p.Left() + l, p.Top() + t, p.Left() + r, p.Top() + b);
    }
    UID EmptyFrame(const PMRect& r, int page = 0) const {
        return cmd::NewSpline(*db, LayerOf(page), model::ShapeKind::kRectangle, r,
                              model::FrameType::kEmptyGraphic);
    }
    UID ImageFrame(const PMRect& r, const char* image, int page = 0) const {
        return cmd::PlaceFile(*db, LayerOf(page), r, Fixture(image));
    }
    UID TextFrame(const PMRect& r, const char* text = "", int page = 0) const {
        UID frame = cmd::NewTextFrame(*db, LayerOf(page), r);
        if (*text)
            cmd::InsertText(*db, model::StoryOf(*db, frame), 0, PMString(text));
        return frame;
    }
    void Label(UID item, const char* key, const PMString& value) const {
        cmd::SetLabel(UIDList(UIDRef(db, item)), PMString(key), value);
    }
    std::string LabelOf(UID item, const char* key) const {
        const model::Object* o = db->Find(item);
        return o ? Str(o->GetLabel(PMString(key))) : "(gone)";
    }
    std::string TextOf(UID frame) const {
        const model::Object* s = db->Find(model::StoryOf(*db, frame));
        if (!s || !s->story)
            return "";
        std::u32string t = s->story->text;
        t.pop_back(); // the final paragraph mark
        return unicode::Utf32ToUtf8(t);
    }
    // The file the frame's image is linked to, by its name; "" without one.
    std::string ImageOf(UID frame) const {
        const UID image = model::ContentOf(*db, frame);
        const model::Object* o = image != kInvalidUID ? db->Find(image) : nullptr;
        if (!o)
            return "";
        return std::filesystem::path(
                   Str(o->attrs.GetOr<PMString>(model::prop::kLinkURI, PMString())))
            .filename()
            .string();
    }
    static IDFile Fixture(const char* image) {
        return IDFile(std::string(LAYONIX_SOURCE_DIR) + "/server/fixtures/files/images/" + image);
    }
    std::filesystem::path ImageViewerCache() const {
        return fHost->DataDir() / "cache" / "127.0.0.1" / "ImageViewer";
    }

    // Drags from the source and drops on the layout at the point measured
    // from the first page's top left (of the spread, from 0).
    bool DropAt(WidgetID source, const char* row, double x, double y, int32 mods = 0,
                int spread = 0) {
        if (!fUser.Drag(source, PMString(row))) {
            ADD_FAILURE() << "no drag: " << fUser.Error();
            return false;
        }
        LayoutUtils::ShowSpread(spread);
        return fUser.Drop(host::ui::kLayoutWidgetID, PMString(), PMPoint(x, y), mods);
    }
    bool DropThumbnail(int media, double x, double y, int spread = 0) {
        fUser.Find(kThumbnail)->fStringData = Item(media);
        return DropAt(kThumbnail, "", x, y, 0, spread);
    }
    // The page items of a page's spread, top level, in order.
    std::vector<UID> ItemsOn(int page = 0) const {
        return model::ItemsOnSpread(*db, model::SpreadOf(*db, pages[page]));
    }
    // Where a drop at the point puts a new frame's top left: the page's top
    // left moved by the point less the page box's point 4.
    PMPoint NewFrameAt(double x, double y, int page = 0) const {
        const PMRect p = model::BoundsInSpread(*db, pages[page]);
        const PMPoint four = PMRect(0, 0, p.Width(), p.Height()).GetPoint(4);
        return PMPoint(p.Left() + x - four.X(), p.Top() + y - four.Y());
    }
    // The cache's name of a media item's image.
    static std::string CacheName(int media, const char* extension) {
        return ItemText(media) + extension;
    }
    int CountOf(const std::string& operation, const std::string& field,
                const std::string& value) const {
        int n = 0;
        for (const std::string& v : FieldOf(operation, field))
            n += v == value;
        return n;
    }

    IDocument* doc = nullptr;
    model::Database* db = nullptr;
    std::vector<UID> pages;
};

// ---------------------------------------------------------------------------
// Thumbnails

TEST_F(LayoutDropTest, AThumbnailGoesIntoTheFrameUnderThePointOrIntoANewOne) {
    const UID empty = EmptyFrame(OnPage(10, 10, 110, 110));
    const UID filled = ImageFrame(OnPage(200, 10, 300, 110), "table.jpg");
    const UID text = TextFrame(OnPage(10, 300, 200, 400), "Words");
    Label(filled, "CorvantisMediaID", Item(kTablePhoto));

    ASSERT_TRUE(DropThumbnail(kChairPhoto, 50, 50)) << fUser.Error();
    EXPECT_EQ(ImageOf(empty), CacheName(kChairPhoto, ".png"));
    EXPECT_EQ(LabelOf(empty, "CorvantisMediaID"), ItemText(kChairPhoto));
    // The frame is linked to no server item: its image gets no "CorvantisID".
    EXPECT_EQ(LabelOf(model::ContentOf(*db, empty), "CorvantisID"), "");

    ASSERT_TRUE(DropThumbnail(kChairPhoto, 250, 50));
    EXPECT_EQ(ImageOf(filled), CacheName(kChairPhoto, ".png"));
    EXPECT_EQ(LabelOf(filled, "CorvantisMediaID"), ItemText(kChairPhoto));

    // On a text frame and on the bare page: a new frame at the point.
    const size_t before = ItemsOn().size();
    ASSERT_TRUE(DropThumbnail(kTablePhoto, 50, 350));
    ASSERT_TRUE(DropThumbnail(kTablePhoto, 400, 600));
    const std::vector<UID> items = ItemsOn();
    ASSERT_EQ(items.size(), before + 2);
    for (UID placed : {items[items.size() - 2], items.back()}) {
        EXPECT_EQ(ImageOf(placed), CacheName(kTablePhoto, ".jpg"));
        EXPECT_EQ(LabelOf(placed, "CorvantisMediaID"), ItemText(kTablePhoto));
    }
    EXPECT_EQ(TextOf(text), "Words");
    EXPECT_EQ(model::BoundsInSpread(*db, items.back()).LeftTop(), NewFrameAt(400, 600));
    EXPECT_TRUE(Alerts().empty());
    // The thumbnail drop leaves "dragItemId" as the source wrote it.
    EXPECT_EQ(Str(ProjectTVServer::SessionValue("dragItemId")), ItemText(kTablePhoto));
}

TEST_F(LayoutDropTest, AFrameBoundToAFieldRefusesAThumbnail) {
    const UID boundEmpty = EmptyFrame(OnPage(10, 10, 110, 110));
    Label(boundEmpty, "CorvantisFieldname", "Picture");
    // Linked to the server's "Photo" frame, whose "Item Field" is "Picture".
    const UID linked = ImageFrame(OnPage(200, 10, 300, 110), "table.jpg");
    Label(linked, "CorvantisID", Item(0x19));
    // Linked, but empty: only its own label counts, not the server's field.
    const UID linkedEmpty = EmptyFrame(OnPage(10, 200, 110, 300));
    Label(linkedEmpty, "CorvantisID", Item(0x19));

    ASSERT_TRUE(DropThumbnail(kChairPhoto, 50, 50));
    ASSERT_TRUE(DropThumbnail(kChairPhoto, 250, 50));
    EXPECT_EQ(Alerts(), (std::vector<std::string>{kNothingDone, kNothingDone}));
    EXPECT_EQ(ImageOf(boundEmpty), "");
    EXPECT_EQ(LabelOf(boundEmpty, "CorvantisMediaID"), "");
    EXPECT_EQ(ImageOf(linked), "table.jpg");
    EXPECT_EQ(CountOf("GetDataFieldValue", "fieldname", "Item Field"), 1);

    ASSERT_TRUE(DropThumbnail(kChairPhoto, 50, 250));
    EXPECT_EQ(ImageOf(linkedEmpty), CacheName(kChairPhoto, ".png"));
    // Its image is linked to the first child of the frame's server item.
    EXPECT_EQ(LabelOf(model::ContentOf(*db, linkedEmpty), "CorvantisID"), ItemText(0x1A));
    EXPECT_EQ(CountOf("GetDataFieldValue", "fieldname", "Item Field"), 1);
}

TEST_F(LayoutDropTest, ACachedImageIsNotFetchedAgainAndAMissingOneIsFetchedOnce) {
    struct Case {
        const char* what;
        bool cached;
        size_t downloads;
    } cases[] = {{"not cached", false, 1}, {"cached", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(ImageViewerCache());
        if (c.cached) {
            std::filesystem::create_directories(ImageViewerCache());
            std::filesystem::copy_file(Fixture("chair.png").Path(),
                                       ImageViewerCache() / (ItemText(kChairPhoto) + ".png"));
        }
        server.ClearRequests();
        const UID frame = EmptyFrame(OnPage(10, 10, 110, 110));
        ASSERT_TRUE(DropThumbnail(kChairPhoto, 50, 50));
        EXPECT_EQ(RequestsOf("DownloadMediaItem").size(), c.downloads);
        EXPECT_TRUE(std::filesystem::exists(ImageViewerCache() / (ItemText(kChairPhoto) + ".png")));
        EXPECT_EQ(ImageOf(frame), ItemText(kChairPhoto) + ".png");
        cmd::Delete(UIDList(UIDRef(db, frame)));
    }
}

// No image can be had: a frame with content keeps it and its labels, and
// the user is told; an empty frame only takes the label, a new frame is an
// empty 112 by 112 point one.
TEST_F(LayoutDropTest, AFailedFetchNeverEmptiesAFrame) {
    const UID filled = ImageFrame(OnPage(200, 10, 300, 110), "table.jpg");
    Label(filled, "CorvantisMediaID", Item(kTablePhoto));
    const UID empty = EmptyFrame(OnPage(10, 10, 110, 110));
    const auto notFound = R"({"kind":"http","status":404,"scope":"files","count":10})";

    server.Fail(notFound);
    ASSERT_TRUE(DropThumbnail(kChairPhoto, 250, 50));
    EXPECT_EQ(ImageOf(filled), "table.jpg");
    EXPECT_EQ(LabelOf(filled, "CorvantisMediaID"), ItemText(kTablePhoto));
    EXPECT_EQ(Alerts(), std::vector<std::string>{kNothingDone});

    ASSERT_TRUE(DropThumbnail(kChairPhoto, 50, 50));
    EXPECT_EQ(ImageOf(empty), "");
    EXPECT_EQ(LabelOf(empty, "CorvantisMediaID"), ItemText(kChairPhoto));

    const size_t before = ItemsOn().size();
    ASSERT_TRUE(DropThumbnail(kChairPhoto, 400, 600));
    ASSERT_EQ(ItemsOn().size(), before + 1);
    const UID placed = ItemsOn().back();
    const PMRect box = model::BoundsInSpread(*db, placed);
    EXPECT_EQ(box.LeftTop(), NewFrameAt(400, 600));
    EXPECT_EQ(box.Width().Value(), 112.0);
    EXPECT_EQ(box.Height().Value(), 112.0);
    EXPECT_EQ(LabelOf(placed, "CorvantisMediaID"), ItemText(kChairPhoto));
    EXPECT_EQ(Alerts().size(), 1u);
}

// Server text joins the cache only through the path guard: an ID that
// would leave the cache folder is never looked for there.
TEST_F(LayoutDropTest, AMediaIDThatIsNoFileNameIsNeverLookedForInTheCache) {
    std::filesystem::create_directories(ImageViewerCache());
    std::filesystem::copy_file(Fixture("chair.png").Path(), ImageViewerCache() / "x.png");
    fUser.Find(kThumbnail)->fStringData = PMString("../ImageViewer/x");
    const UID frame = EmptyFrame(OnPage(10, 10, 110, 110));
    ASSERT_TRUE(DropAt(kThumbnail, "", 50, 50));
    EXPECT_EQ(ImageOf(frame), "");
    EXPECT_EQ(LabelOf(frame, "CorvantisMediaID"), "../ImageViewer/x");
}

TEST_F(LayoutDropTest, ADropOnAnotherSpreadMakesItCurrentFirst) {
    ASSERT_EQ(model::Spreads(*db).size(), 2u);
    const UID frame = EmptyFrame(OnPage(10, 10, 110, 110, 1), 1);
    ASSERT_TRUE(DropThumbnail(kChairPhoto, 50, 50, 1));
    EXPECT_EQ(ImageOf(frame), CacheName(kChairPhoto, ".png"));
    InterfacePtr<IControlView> view(LayoutUtils::QueryFrontLayoutView());
    InterfacePtr<ILayoutControlData> layout(view, IID_ILAYOUTCONTROLDATA);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->GetSpreadRef().GetUID(), model::SpreadOf(*db, pages[1]));
    // The drop ran as one sequence of that name.
    bool named = false;
    for (const host::CommandRecord& r : host::Host::Get().CommandLog())
        named |= r.classID == kCommandSequenceClass && Str(r.name) == "ProcessDragDropCommand";
    EXPECT_TRUE(named);
}

} // namespace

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
constexpr WidgetID kThumbnail = 0x7301; // on the fixture's thumbnail panel
const char* const kNothingDone = "information 0x149700kMTDropHandler1StringKey";

class LayoutDropTest : public MainPanelTest {
protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        OpenProject();
        ShowTree(kCBPanelWID, kCBTreeWID, Item(0x200), kCallerContentBrowser);
        ShowTree(kEBPanelWID, kEBTreeWID, Item(0x400), kCallerExtensionsBrowser);
        OpenThumbnailPanel();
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

// ---------------------------------------------------------------------------
// Content fields

class FieldDropTest : public LayoutDropTest {
protected:
    void SetUp() override {
        LayoutDropTest::SetUp();
        ASSERT_TRUE(fUser.SelectRow(kCBTreeWID, "Lamp"));
        ShowTree(kCBPanelWID, kCBFieldsTreeWID, Item(kLampTemplate), kCallerContentFields);
        host::Host::Get().Alerts().clear();
        server.ClearRequests();
    }
    bool DropField(const char* field, double x, double y, int32 mods = 0) {
        return DropAt(kCBFieldsTreeWID, field, x, y, mods);
    }
    // The three labels that bind a frame to a content item's field.
    std::vector<std::string> Binding(UID frame) const {
        return {LabelOf(frame, "CorvantisFieldname"), LabelOf(frame, "ItemReferenceID"),
                LabelOf(frame, "ItemReferenceDisplayName")};
    }
    std::vector<std::string> LampBinding(const char* field) const {
        return {field, ItemText(kLamp), "Lamp"};
    }
    const std::vector<std::string> kUnbound{"", "", ""};
};

TEST_F(FieldDropTest, ATextFieldIsRenderedIntoTheThreadsFirstFrameOrANewOne) {
    const UID first = TextFrame(OnPage(10, 10, 200, 60), "Old text that runs on");
    // The thread runs on to the second page (a spread of its own).
    const UID second = TextFrame(OnPage(10, 300, 200, 350, 1), "", 1);
    cmd::LinkFrames(*db, model::TextColumnsOf(*db, first), model::TextColumnsOf(*db, second));

    // Onto the thread's second frame: the text goes into the first. The frame
    // is bound to no field, and the drop binds it to none.
    ASSERT_TRUE(DropAt(kCBFieldsTreeWID, "Headline", 50, 320, 0, 1)) << fUser.Error();
    EXPECT_EQ(TextOf(first), "Bright lamp");
    EXPECT_EQ(Binding(first), kUnbound);
    const auto rendered = RequestsOf("RenderItem");
    ASSERT_EQ(rendered.size(), 1u);
    EXPECT_EQ(FieldOf("RenderItem", "contentItemId"), std::vector<std::string>{ItemText(kLamp)});
    EXPECT_EQ(FieldOf("RenderItem", "contentFieldName"), std::vector<std::string>{"Headline"});
    EXPECT_EQ(FieldOf("RenderItem", "frameType"), std::vector<std::string>{"P_TextFrame"});

    // With the first modifier key held it is bound.
    ASSERT_TRUE(DropField("Headline", 50, 20, kShiftKey));
    EXPECT_EQ(Binding(first), LampBinding("Headline"));
    EXPECT_EQ(LabelOf(first, "StaticToDynamic"), "");

    // On the bare page: a new 112 by 112 point text frame where an image
    // would go, always bound.
    const size_t before = ItemsOn().size();
    ASSERT_TRUE(DropField("Headline", 400, 600));
    ASSERT_EQ(ItemsOn().size(), before + 1);
    const UID made = ItemsOn().back();
    EXPECT_EQ(model::GetFrameType(*db, made), model::FrameType::kText);
    const PMRect box = model::BoundsInSpread(*db, made);
    EXPECT_EQ(box.LeftTop(), NewFrameAt(400, 600));
    EXPECT_EQ(box.Width().Value(), 112.0);
    EXPECT_EQ(TextOf(made), "Bright lamp");
    EXPECT_EQ(Binding(made), LampBinding("Headline"));
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(Str(ProjectTVServer::SessionValue("dragItemId")), "");
}

// A frame whose server item keeps its text in a static text item ("P_Text")
// turns dynamic with the modifier; without it, it loses its field label.
TEST_F(FieldDropTest, AStaticFrameTurnsDynamicOnlyWithTheModifier) {
    const UID frame = TextFrame(OnPage(10, 10, 200, 60), "Summer");
    Label(frame, "CorvantisID", Item(0x17));
    Label(frame, "CorvantisFieldname", "Name");

    ASSERT_TRUE(DropField("Headline", 50, 20));
    EXPECT_EQ(TextOf(frame), "Bright lamp");
    EXPECT_EQ(LabelOf(frame, "CorvantisFieldname"), "Name"); // no pair was added
    EXPECT_EQ(LabelOf(frame, "StaticToDynamic"), "");

    ASSERT_TRUE(DropField("Headline", 50, 20, kShiftKey));
    EXPECT_EQ(Binding(frame), LampBinding("Headline"));
    EXPECT_EQ(LabelOf(frame, "StaticToDynamic"), "true");
}

TEST_F(FieldDropTest, ALockedTextFrameOrAFailedRenderChangesNothing) {
    const UID locked = TextFrame(OnPage(10, 10, 200, 60), "Kept");
    cmd::SetLocks(UIDList(UIDRef(db, locked)), false, true);
    const UID plain = TextFrame(OnPage(10, 300, 200, 350), "Also kept");
    Label(plain, "CorvantisFieldname", "Headline");

    ASSERT_TRUE(DropField("Headline", 50, 20));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kMTDropHandler1StringKey"});
    EXPECT_EQ(TextOf(locked), "Kept");
    EXPECT_TRUE(RequestsOf("RenderItem").empty());

    struct Case {
        const char* what;
        std::string rule;
    } cases[] = {
        {"no rendering", R"({"kind":"result","operation":"RenderItem","result":""})"},
        {"rendered file missing", R"({"kind":"http","status":404,"scope":"files"})"},
        {"not well-formed",
         R"({"kind":"raw","scope":"files","status":200,"headers":[["Content-Type","text/xml"]],"body":"<TextFrame><ParagraphStyle>broken"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Host::Get().Alerts().clear();
        server.Fail(c.rule);
        ASSERT_TRUE(DropField("Headline", 50, 320, kShiftKey));
        EXPECT_EQ(TextOf(plain), "Also kept");
        EXPECT_EQ(LabelOf(plain, "ItemReferenceID"), "");
        EXPECT_TRUE(Alerts().empty());
    }
}

TEST_F(FieldDropTest, AnImageFieldLinksTheMediaOrBindsTheFrame) {
    const UID plain = EmptyFrame(OnPage(10, 10, 110, 110));
    const UID modified = EmptyFrame(OnPage(200, 10, 300, 110));
    const UID bound = ImageFrame(OnPage(10, 200, 110, 300), "table.jpg");
    Label(bound, "CorvantisFieldname", "Picture");
    Label(bound, "CorvantisMediaID", Item(kTablePhoto));

    // Unbound, no modifier: the media item's image and its media label.
    ASSERT_TRUE(DropField("Photo", 50, 50)) << fUser.Error();
    EXPECT_EQ(ImageOf(plain), CacheName(kChairPhoto, ".png"));
    EXPECT_EQ(LabelOf(plain, "CorvantisMediaID"), ItemText(kChairPhoto));
    EXPECT_EQ(Binding(plain), kUnbound);
    // The field travels by its template field's ID.
    EXPECT_EQ(FieldOf("GetMediaItemIDByFieldName", "fieldName"),
              std::vector<std::string>{ItemText(0x843)});

    // With the modifier: bound, the media label cleared.
    ASSERT_TRUE(DropField("Photo", 250, 50, kShiftKey));
    EXPECT_EQ(ImageOf(modified), CacheName(kChairPhoto, ".png"));
    EXPECT_EQ(Binding(modified), LampBinding("Photo"));
    EXPECT_EQ(LabelOf(modified, "CorvantisMediaID"), "");

    // Bound already, linked to no server item: rebound, its media label kept.
    ASSERT_TRUE(DropField("Photo", 50, 250));
    EXPECT_EQ(ImageOf(bound), CacheName(kChairPhoto, ".png"));
    EXPECT_EQ(Binding(bound), LampBinding("Photo"));
    EXPECT_EQ(LabelOf(bound, "CorvantisMediaID"), ItemText(kTablePhoto));
    // The cached image was not fetched again.
    EXPECT_EQ(RequestsOf("DownloadMediaItemByFieldName").size(), 1u);
    EXPECT_TRUE(Alerts().empty());
}

// A QR code's image has no media item: nothing is looked for in the cache,
// it is fetched at every drop, and an unbound frame refuses it.
TEST_F(FieldDropTest, AQRCodeIsAlwaysFetchedAndNeedsABinding) {
    const UID unbound = EmptyFrame(OnPage(10, 10, 110, 110));
    const UID filled = ImageFrame(OnPage(200, 10, 300, 110), "table.jpg");
    // A file named as the empty ID would be, which must not be taken.
    std::filesystem::create_directories(ImageViewerCache());
    std::filesystem::copy_file(Fixture("chair.png").Path(), ImageViewerCache() / ".png");

    ASSERT_TRUE(DropField("Code", 50, 50));
    EXPECT_EQ(Alerts(), std::vector<std::string>{kNothingDone});
    EXPECT_EQ(ImageOf(unbound), "");
    EXPECT_EQ(LabelOf(unbound, "CorvantisMediaID"), "");

    ASSERT_TRUE(DropField("Code", 250, 50, kShiftKey));
    ASSERT_TRUE(DropField("Code", 250, 50, kShiftKey));
    EXPECT_EQ(ImageOf(filled), "plain.jpg"); // named by the server's URL
    EXPECT_EQ(Binding(filled), LampBinding("Code"));
    EXPECT_EQ(RequestsOf("DownloadMediaItemByFieldName").size(), 3u);
    EXPECT_TRUE(RequestsOf("GetMediaItemIDByFieldName").empty());

    // On the bare page: a new frame, bound.
    const size_t before = ItemsOn().size();
    ASSERT_TRUE(DropField("Code", 400, 600));
    ASSERT_EQ(ItemsOn().size(), before + 1);
    EXPECT_EQ(ImageOf(ItemsOn().back()), "plain.jpg");
    EXPECT_EQ(Binding(ItemsOn().back()), LampBinding("Code"));
    EXPECT_EQ(LabelOf(ItemsOn().back(), "CorvantisMediaID"), "");
}

TEST_F(FieldDropTest, AFailedImageFetchKeepsAFramesImageAndLabels) {
    const UID filled = ImageFrame(OnPage(200, 10, 300, 110), "table.jpg");
    Label(filled, "CorvantisMediaID", Item(kTablePhoto));
    server.Fail(R"({"kind":"http","status":404,"scope":"files","count":5})");
    ASSERT_TRUE(DropField("Photo", 250, 50));
    EXPECT_EQ(ImageOf(filled), "table.jpg");
    EXPECT_EQ(LabelOf(filled, "CorvantisMediaID"), ItemText(kTablePhoto));
    EXPECT_EQ(Alerts(), std::vector<std::string>{kNothingDone});
}

// ---------------------------------------------------------------------------
// Content items onto groups

class GroupDropTest : public LayoutDropTest {
protected:
    // A group of five levels: a bound text frame, a bound empty image frame
    // and an unbound frame at the top, a bound text frame at the bottom; a
    // thread of two bound frames across the levels.
    void MakeGroup() {
        name = TextFrame(OnPage(10, 10, 200, 40), "Old name");
        Label(name, "CorvantisFieldname", "Name");
        picture = EmptyFrame(OnPage(10, 50, 110, 150));
        Label(picture, "CorvantisFieldname", "Picture");
        unbound = TextFrame(OnPage(250, 10, 400, 40), "Mine");
        price = TextFrame(OnPage(10, 200, 200, 230), "0.00");
        Label(price, "CorvantisFieldname", "Price");
        threadFirst = TextFrame(OnPage(250, 200, 400, 230), "Thread");
        Label(threadFirst, "CorvantisFieldname", "Price");
        threadSecond = TextFrame(OnPage(250, 300, 400, 330));
        Label(threadSecond, "CorvantisFieldname", "Name");
        cmd::LinkFrames(*db, model::TextColumnsOf(*db, threadFirst),
                        model::TextColumnsOf(*db, threadSecond));
        UID inner = cmd::Group(*db, List({price, threadSecond}));
        for (int depth = 0; depth < 3; ++depth)
            inner = cmd::Group(*db, List({inner}));
        group = cmd::Group(*db, List({name, picture, unbound, threadFirst, inner}));
    }
    UIDList List(std::initializer_list<UID> uids) const {
        UIDList out(db);
        for (UID u : uids)
            out.Append(u);
        return out;
    }
    std::vector<std::string> Reference(UID frame) const {
        return {LabelOf(frame, "ItemReferenceID"), LabelOf(frame, "ItemReferenceDisplayName")};
    }
    UID group, name, picture, unbound, price, threadFirst, threadSecond;
};

TEST_F(GroupDropTest, EveryBoundFrameOfTheGroupIsFilledFromTheItemOnce) {
    MakeGroup();
    ASSERT_TRUE(DropAt(kCBTreeWID, "Chair", 50, 20)) << fUser.Error();
    EXPECT_EQ(TextOf(name), "Chair");
    EXPECT_EQ(ImageOf(picture), CacheName(kChairPhoto, ".png"));
    EXPECT_EQ(TextOf(price), "49.95");
    EXPECT_EQ(TextOf(threadFirst), "49.95"); // the thread, through its first frame
    EXPECT_EQ(TextOf(unbound), "Mine");
    for (UID f : {name, picture, price, threadFirst})
        EXPECT_EQ(Reference(f), (std::vector<std::string>{ItemText(kChair), "Chair"}));
    EXPECT_EQ(Reference(unbound), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Reference(threadSecond), (std::vector<std::string>{"", ""}));
    // Each field rendered once; the thread's second frame asked nothing.
    EXPECT_EQ(FieldOf("RenderItem", "contentFieldName"),
              (std::vector<std::string>{"Name", "Price", "Price"}));
    // The drop writes no field names.
    EXPECT_EQ(LabelOf(picture, "CorvantisFieldname"), "Picture");

    // Another item refills the same frames.
    ASSERT_TRUE(DropAt(kCBTreeWID, "Table", 50, 20));
    EXPECT_EQ(TextOf(name), "Table");
    EXPECT_EQ(ImageOf(picture), CacheName(kTablePhoto, ".jpg"));
    EXPECT_EQ(Reference(price), (std::vector<std::string>{ItemText(kTable), "Table"}));
    EXPECT_TRUE(Alerts().empty());

    // Saved and opened again, the document keeps what the drops wrote.
    const IDFile file((fHost->DataDir() / "grouped.indd").string());
    ASSERT_EQ(Application::Get().SaveDocumentAs(doc, file), kSuccess);
    Application::Get().CloseDocument(doc);
    doc = Application::Get().OpenDocument(file);
    ASSERT_NE(doc, nullptr);
    db = doc->GetDataBase();
    EXPECT_EQ(TextOf(name), "Table");
    EXPECT_EQ(Reference(price), (std::vector<std::string>{ItemText(kTable), "Table"}));
    EXPECT_EQ(ImageOf(picture), CacheName(kTablePhoto, ".jpg"));
}

TEST_F(GroupDropTest, AFailedImageFetchKeepsTheFramesImage) {
    MakeGroup();
    ASSERT_TRUE(DropAt(kCBTreeWID, "Chair", 50, 20));
    server.Fail(R"({"kind":"http","status":404,"scope":"files","count":10})");
    std::filesystem::remove_all(ImageViewerCache());
    ASSERT_TRUE(DropAt(kCBTreeWID, "Table", 50, 20));
    EXPECT_EQ(ImageOf(picture), CacheName(kChairPhoto, ".png"));
    EXPECT_EQ(Reference(picture), (std::vector<std::string>{ItemText(kChair), "Chair"}));
    EXPECT_EQ(Alerts(), std::vector<std::string>{kNothingDone});
}

TEST_F(GroupDropTest, OnlyAGroupTakesAContentItemAndNeverInInCopy) {
    MakeGroup();
    const UID alone = TextFrame(OnPage(400, 500, 500, 550), "Alone");
    Label(alone, "CorvantisFieldname", "Name");
    ASSERT_TRUE(fUser.Drag(kCBTreeWID, PMString("Chair")));
    LayoutUtils::ShowSpread(0);
    EXPECT_FALSE(fUser.Drop(host::ui::kLayoutWidgetID, PMString(), PMPoint(450, 520)));
    EXPECT_EQ(TextOf(alone), "Alone");

    UseEdition(kInCopyProductFS);
    OpenProject();
    ShowTree(kCBPanelWID, kCBTreeWID, Item(0x200), kCallerContentBrowser);
    doc = Application::Get().NewDocument();
    db = doc->GetDataBase();
    pages = model::Pages(*db);
    MakeGroup();
    ASSERT_TRUE(fUser.Drag(kCBTreeWID, PMString("Chair")));
    LayoutUtils::ShowSpread(0);
    EXPECT_FALSE(fUser.Hover(host::ui::kLayoutWidgetID).Accepts());
    EXPECT_FALSE(fUser.Drop(host::ui::kLayoutWidgetID, PMString(), PMPoint(50, 20)));
    EXPECT_EQ(TextOf(name), "Old name");
}

// ---------------------------------------------------------------------------
// Renderings

class RenderingDropTest : public LayoutDropTest {
protected:
    bool DropRendering(double x, double y) { return DropAt(kEBTreeWID, "Price rendering", x, y); }
};

TEST_F(RenderingDropTest, AFrameIsRenderedFromItsLinksOrFromItsOwnText) {
    const UID plain = TextFrame(OnPage(10, 10, 200, 60), "Own words");
    const UID field = TextFrame(OnPage(10, 100, 200, 150), "Field words");
    Label(field, "CorvantisFieldname", "Price");

    ASSERT_TRUE(DropRendering(50, 20)) << fUser.Error();
    EXPECT_EQ(TextOf(plain), "Price: 49.95 EUR");
    EXPECT_EQ(LabelOf(plain, "RenderingID"), ItemText(0x840));
    const auto sent = FieldOf("RenderTextFrame", "textFrameContent");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("Own words"), std::string::npos) << sent[0];
    EXPECT_TRUE(RequestsOf("RenderItem").empty());

    ASSERT_TRUE(DropRendering(50, 120));
    EXPECT_EQ(TextOf(field), "Price: 49.95 EUR");
    EXPECT_EQ(FieldOf("RenderItem", "itemId"), std::vector<std::string>{""});
    EXPECT_EQ(FieldOf("RenderItem", "renderId"), std::vector<std::string>{ItemText(0x840)});
    EXPECT_EQ(FieldOf("RenderItem", "contentFieldName"), std::vector<std::string>{"Price"});

    // Twice: the text replaced again, one label.
    ASSERT_TRUE(DropRendering(50, 120));
    EXPECT_EQ(TextOf(field), "Price: 49.95 EUR");
    EXPECT_EQ(LabelOf(field, "RenderingID"), ItemText(0x840));
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(Str(ProjectTVServer::SessionValue("dragItemId")), "");
}

TEST_F(RenderingDropTest, OnlyATextFrameThatStartsItsThreadTakesARendering) {
    const UID first = TextFrame(OnPage(10, 10, 200, 60), "Start");
    const UID second = TextFrame(OnPage(10, 300, 200, 350));
    cmd::LinkFrames(*db, model::TextColumnsOf(*db, first), model::TextColumnsOf(*db, second));
    const UID graphic = EmptyFrame(OnPage(300, 10, 400, 110));
    struct Case {
        const char* what;
        double x, y;
        const char* alert;
    } refused[] = {
        {"second frame", 50, 320, "warning 0x149700kMTRenderingAssignmentDisallowed1"},
        {"graphic frame", 350, 50, "warning 0x149700kMTDropHandler1StringKey"},
        {"bare page", 400, 600, "warning 0x149700kMTDropHandler1StringKey"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        host::Host::Get().Alerts().clear();
        ASSERT_TRUE(DropRendering(c.x, c.y));
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
        EXPECT_EQ(TextOf(first), "Start");
        EXPECT_EQ(LabelOf(first, "RenderingID"), "");
        EXPECT_EQ(LabelOf(graphic, "RenderingID"), "");
    }
    EXPECT_TRUE(RequestsOf("RenderTextFrame").empty());
    ASSERT_TRUE(DropRendering(50, 20));
    EXPECT_EQ(LabelOf(first, "RenderingID"), ItemText(0x840));
}

// The resolution the user chose reaches the rendered text's images.
TEST_F(RenderingDropTest, HighResolutionRendersFetchTheHighResolutionImages) {
    struct Case {
        const char* useHighRes;
        const char* fetched;
    } cases[] = {{"false", "images/chair.png"}, {"TRUE", "images/hires/chair.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useHighRes);
        std::filesystem::remove_all(fHost->DataDir() / "cache");
        server.Post("_test/downloads/clear");
        TestHost::Set("UseHighRes", c.useHighRes);
        const UID frame = TextFrame(OnPage(10, 10, 200, 60), "Words");
        ASSERT_TRUE(DropRendering(50, 20));
        EXPECT_EQ(TextOf(frame), "Price: 49.95 EUR");
        const std::string downloads = server.Get("_test/downloads");
        EXPECT_NE(downloads.find(std::string("fileName=") + c.fetched), std::string::npos)
            << downloads;
        cmd::Delete(UIDList(UIDRef(db, frame)));
    }
}

} // namespace

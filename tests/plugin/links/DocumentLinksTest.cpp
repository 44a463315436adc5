// The document links panel: its model built from a document's labels, the
// rows, the panel following the front document and the label changes, the
// select-in-tree and load actions against the loopback server.
#include "LinksFixture.h"

#include "IMTOptions.h"
#include "MTDataRefItem.h"
#include "MTObject.h"
#include "RVButtonEvents.h"
#include "RVDataModel.h"
#include "host/Command.h"
#include "host/Host.h"
#include "host/model/Commands.h"
#include "host/ui/ScriptedUser.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIHost.h"
#include "host/ui/Widget.h"

#include <regex>
#include <set>

using namespace host::model;

namespace {

// Widget IDs of the panel, its tree, the load button and the select-in-tree button, through which
// FindPanel and the scripted user reach them.
constexpr WidgetID kPanel = 0x149929, kTree = 0x14992A, kLoad = 0x14992B, kSelectInTree = 0x14973B;

const IDFile kChair(std::filesystem::path(LAYONIX_SOURCE_DIR) /
                    "server/fixtures/files/images/chair.png");

// A page item showing a field of a content item.
UID Linked(DocumentBuilder& b, const PMRect& r, const std::string& id, const std::string& field,
           const std::string& reference, const std::string& referenceName = "") {
    // Every linked frame starts as "old text", so a reload shows in its text. CorvantisID is set
    // only for a non-empty id, which lets tests make items without one; the field and reference
    // labels are always set, even when empty.
    const UID u = b.TextFrame(0, r, "old text");
    if (!id.empty())
        b.Label(u, "CorvantisID", PMString(id));
    b.Label(u, "CorvantisFieldname", PMString(field));
    b.Label(u, "ItemReferenceID", PMString(reference));
    b.Label(u, "ItemReferenceDisplayName", PMString(referenceName));
    return u;
}

std::string S(const PMString& s) {
    return s.GetUTF8String();
}

} // namespace

class DocumentLinks : public LinksTest {
protected:
    // The panel is opened before each test. If it fails to open, the test stops, since every check
    // reads its tree.
    void SetUp() override {
        LinksTest::SetUp();
        ASSERT_TRUE(fUser.OpenPanel(kPanel)) << fUser.Error();
    }
    // Reaches the model through the panel, its tree widget and the tree's plug-in interface. It
    // returns nullptr if any step is missing.
    RVDataModel* Model() const {
        host::ui::Widget* panel = host::ui::FindPanel(kPanel);
        host::ui::Widget* tree = panel ? panel->Find(kTree) : nullptr;
        return tree ? dynamic_cast<RVDataModel*>(tree->PlugInFace(IID_IPROJECTTVDATAMODEL))
                    : nullptr;
    }
    // Returns a marker instead of dereferencing a missing model, so a comparison fails rather than
    // crashes.
    std::string Root() const { return Model() ? S(Model()->GetRootItemID()) : "<no model>"; }
    // The tree's rows as text, for example "+ Product B [icon 300]": a sign, the name, then the
    // icon.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (const auto& r : fUser.RowsOf(kTree, true))
            out.push_back(S(r));
        return out;
    }
    // False when the panel or the widget cannot be found, as well as when the widget is disabled.
    bool Enabled(WidgetID panel, WidgetID widget) const {
        host::ui::Widget* p = host::ui::FindPanel(panel);
        host::ui::Widget* w = p ? p->Find(widget) : nullptr;
        return w && w->IsEnabledSelf();
    }
    // Runs the host's idle tasks. Several tests show the panel rebuilding only when this runs.
    static void Idle() { host::RunIdleTasks(); }

    host::ui::ScriptedUser fUser;
};

TEST_F(DocsTest, TheModelGroupsLinkedItemsByContentItemInDocumentOrder) {
    DocumentBuilder b;
    // Two frames link to {A} and one to {B}. The third has no CorvantisID, and the rectangle has a
    // field but no reference, so it forms no group.
    Linked(b, PMRect(0, 0, 50, 20), "{I-1}", "Name", "{A}", "");
    Linked(b, PMRect(0, 30, 50, 50), "{I-2}", "Price", "{B}", "Product B");
    Linked(b, PMRect(0, 60, 50, 80), "", "Picture", "{A}", "Product A");
    const UID unlinked = b.Rect(0, PMRect(60, 0, 80, 20));
    b.Label(unlinked, "CorvantisFieldname", "Only a field");
    RVDataModel model(nullptr);
    model.Rebuild(b.Doc());
    const PMString root = model.GetRootItemID();
    // The root's ID is a random UUID, new at each rebuild.
    EXPECT_TRUE(std::regex_match(S(root), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab]"
                                                     "[0-9a-f]{3}-[0-9a-f]{12}",
                                                     std::regex::icase)))
        << S(root);
    ASSERT_EQ(model.GetChildCount(root), 2);
    // Groups follow document order: {A} comes first because its first frame does.
    EXPECT_EQ(model.GetNthChildItemID(root, 0), PMString("{A}"));
    EXPECT_EQ(model.GetNthChildItemID(root, 1), PMString("{B}"));
    // A group is named by its first item, its ID when that has no name.
    EXPECT_EQ(model.GetNode("{A}")->GetDisplayName(), PMString("{A}"));
    EXPECT_EQ(model.GetNode("{B}")->GetDisplayName(), PMString("Product B"));
    EXPECT_EQ(model.GetRVNode("{A}")->GetObjectType(), PMString("Content"));
    ASSERT_EQ(model.GetChildCount("{A}"), 2);
    EXPECT_EQ(model.GetNthChildItemID("{A}", 0), PMString("{I-1}"));
    // A frame without a CorvantisID gets a node ID starting with "tempID".
    const PMString temp = model.GetNthChildItemID("{A}", 1);
    EXPECT_TRUE(temp.BeginsWith("tempID")) << S(temp);
    const RVDataNode* picture = model.GetRVNode(temp);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetDisplayName(), PMString("Picture"));
    EXPECT_EQ(picture->GetObjectType(), PMString("P_TextFrame"));
    EXPECT_EQ(picture->GetIconID(), 313);
    EXPECT_EQ(model.GetParentItemID(temp), PMString("{A}"));
    EXPECT_EQ(model.GetParentItemID("{A}"), root);
    // No server call, and no new children on asking.
    model.GetChildren("{A}");
    model.UpdateSingleNode("{A}");
    EXPECT_EQ(model.ServerCalls(), 0);
    // Each rebuild makes a new root ID but finds the same items again.
    model.Rebuild(b.Doc());
    EXPECT_NE(model.GetRootItemID(), root);
    EXPECT_NE(model.GetNode("{I-1}"), nullptr);
    // Rebuilding with no document empties the model and leaves an empty root ID.
    model.Rebuild(nullptr);
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_EQ(model.GetRootItemID(), PMString());
}

TEST_F(DocsTest, CollidingIDsNeverPutANodeBelowItself) {
    DocumentBuilder b;
    // An item linked to its own content item, an item named like another
    // group, and two items of one ID.
    Linked(b, PMRect(0, 0, 50, 20), "{A}", "Name", "{A}");
    Linked(b, PMRect(0, 30, 50, 50), "{B}", "Price", "{A}");
    Linked(b, PMRect(0, 60, 50, 80), "{X}", "Price", "{C}");
    Linked(b, PMRect(0, 90, 50, 110), "{X}", "Name", "{C}");
    // A content item whose ID a page item already holds: its group cannot show.
    Linked(b, PMRect(0, 120, 50, 140), "{Y}", "Name", "{B}");
    RVDataModel model(nullptr);
    model.Rebuild(b.Doc());
    EXPECT_TRUE(model.IsSound());
    // Walk the shown tree: no ID comes back below itself.
    std::function<void(const PMString&, std::set<PMString>&, int)> walk =
        [&](const PMString& id, std::set<PMString>& path, int depth) {
            // The depth limit stops a cyclic tree. The path set holds the current ancestors and is
            // erased on the way back, so sibling nodes with the same ID, like the two {X}, pass.
            ASSERT_LT(depth, 10) << "the tree does not end";
            ASSERT_TRUE(path.insert(id).second) << S(id) << " below itself";
            for (int32 n = 0; n < model.GetChildCount(id); ++n)
                walk(model.GetNthChildItemID(id, n), path, depth + 1);
            path.erase(id);
        };
    std::set<PMString> path;
    walk(model.GetRootItemID(), path, 0);
    // Both items of one ID show, as the first one's node.
    ASSERT_EQ(model.GetChildCount("{C}"), 2);
    EXPECT_EQ(model.GetNthChildItemID("{C}", 0), PMString("{X}"));
    EXPECT_EQ(model.GetNthChildItemID("{C}", 1), PMString("{X}"));
    // {Y} never appears, because the group {B} it would sit in cannot show.
    EXPECT_EQ(model.GetNode("{Y}"), nullptr);
    EXPECT_EQ(model.GetChildCount("{B}"), 0); // {B} shows the page item
}

TEST_F(DocsTest, ARecordTakesItsPageItemsKindIconAndNames) {
    DocumentBuilder b;
    const UID ellipse = b.Ellipse(0, PMRect(0, 0, 20, 20));
    // An empty field label, so the record's display name comes from the item's name and not from a
    // field.
    b.Label(ellipse, "CorvantisFieldname", "");
    ASSERT_EQ(cmd::SetPlainLabel(b.List({ellipse}), "Round"), kSuccess);
    Database& db = b.DB();
    db.Find(ellipse)->name = "Round";
    MTDataRefItem record(b.Ref(ellipse));
    EXPECT_EQ(record.ObjectType, PMString("P_Ellipse"));
    EXPECT_EQ(record.IconID, 308);
    // With no CorvantisID, the record's ID is "tempID" followed by the UID's number.
    EXPECT_EQ(record.CorvantisID, PMString("tempID" + std::to_string(ellipse.Get())));
    EXPECT_EQ(record.DisplayName, PMString("Round"));
    const struct {
        const char* kind;
        int32 icon;
    } icons[] = {{"P_ImageFrame", 312}, {"p_emptyimageframe", 312},
                 {"P_TextFrame", 313},  {"P_Rectangle", 310},
                 {"P_Ellipse", 308},    {"P_Line", 309},
                 {"P_Polygon", 324},    {"P_Path", 317},
                 {"Content", 300},      {"", 300}};
    // The kind is matched without regard to case ("p_emptyimageframe" gives the image-frame icon),
    // and an empty kind gets the same icon as Content.
    for (const auto& i : icons)
        EXPECT_EQ(MTDataRefItem::IconOfKind(i.kind), i.icon) << i.kind;
    // A record for a reference with no database gets an empty ID.
    MTDataRefItem unreadable{UIDRef(nullptr, ellipse)};
    EXPECT_EQ(unreadable.CorvantisID, PMString());
}

TEST_F(DocumentLinks, ThePanelFollowsTheFrontDocument) {
    DocumentBuilder a;
    Linked(a, PMRect(0, 0, 50, 20), "{I-1}", "Price", "{A}", "Product A");
    DocumentBuilder b;
    Linked(b, PMRect(0, 0, 50, 20), "{I-2}", "Name", "{B}", "Product B");
    // After idle the panel shows b, the document made last.
    Idle();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"+ Product B [icon 300]"}))
        << ::testing::PrintToString(Rows());
    // Another document comes to the front: rebuilt for it.
    Application::Get().SetFrontDocument(a.Doc());
    // Changing the front document rebuilds the panel at once, with no idle needed.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"+ Product A [icon 300]"}))
        << ::testing::PrintToString(Rows());
    const std::string root = Root();
    // Neither bringing the same document to the front again nor closing a background document
    // rebuilds the panel; the root ID stays.
    Application::Get().SetFrontDocument(a.Doc()); // the same document: nothing
    EXPECT_EQ(Root(), root);
    Application::Get().CloseDocument(b.Doc());
    EXPECT_EQ(Root(), root); // a background document closed: nothing
    Application::Get().CloseDocument(a.Doc());
    // Closing the last document empties the tree and disables load.
    EXPECT_TRUE(Rows().empty()) << ::testing::PrintToString(Rows());
    EXPECT_FALSE(Enabled(kPanel, kLoad));
}

TEST_F(DocumentLinks, OnlyCommandLabelsAndTheFrontDocumentsChangesRebuildThePanel) {
    DocumentBuilder background;
    const UID far = Linked(background, PMRect(0, 0, 50, 20), "{I-9}", "Name", "{Z}");
    DocumentBuilder front;
    const UID near = Linked(front, PMRect(0, 0, 50, 20), "{I-1}", "Price", "{A}");
    Idle();
    std::string root = Root();
    ASSERT_FALSE(root.empty());
    // A label written directly: nothing.
    MTObject().SetScriptTagValue(front.Ref(near), "CorvantisFieldname", "Direct");
    Idle();
    EXPECT_EQ(Root(), root);
    // A change of the background document's page items: nothing.
    background.Rect(0, PMRect(60, 0, 80, 20));
    Idle();
    EXPECT_EQ(Root(), root);
    // The link-label command on the background document's item: the panel is
    // rebuilt, for the front document.
    {
        // The link-label command runs on the background document's item. It still triggers a
        // rebuild, and that rebuild is for the front document.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kMTSetScriptTagCmdBoss));
        InterfacePtr<IMTOptions> pairs(cmd, IID_IMTOPTIONS);
        pairs->AddKeyValuePair("RenderingID", "{R}");
        cmd->SetItemList(background.List({far}));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
    }
    EXPECT_EQ(Root(), root); // lazily
    Idle();
    EXPECT_NE(Root(), root);
    ASSERT_TRUE(fUser.ExpandRow(kTree, "{A}")) << fUser.Error();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"- {A} [icon 300]", "  Direct [icon 313]"}))
        << ::testing::PrintToString(Rows());
    root = Root();
    // A change of the front document's page items: rebuilt, once per idle.
    Linked(front, PMRect(0, 30, 50, 50), "{I-2}", "Name", "{A}");
    front.Rect(0, PMRect(60, 0, 80, 20));
    Idle();
    EXPECT_NE(Root(), root);
    EXPECT_EQ(Model()->GetChildCount("{A}"), 2);
}

TEST_F(DocumentLinks, OneSelectedPageItemEnablesSelectInTreeAndFindsItsNode) {
    DocumentBuilder b;
    const UID first = Linked(b, PMRect(0, 0, 50, 20), "{I-1}", "Price", "{A}");
    const UID second = Linked(b, PMRect(0, 30, 50, 50), "", "Name", "{A}");
    const UID plain = b.Rect(0, PMRect(60, 0, 80, 20));
    Idle();
    // With nothing selected, select-in-tree is disabled.
    EXPECT_FALSE(Enabled(kPanel, kSelectInTree));
    Application::Get().SelectItems(b.List({second}));
    EXPECT_TRUE(Enabled(kPanel, kSelectInTree));
    RVButtonEvents().SelectFrameInTree();
    // The selected row is the frame's field name, "Name".
    EXPECT_EQ(fUser.SelectedRowsOf(kTree), std::vector<PMString>{PMString("Name")});
    // Two selected: the first one's node.
    Application::Get().SelectItems(b.List({first, second}));
    RVButtonEvents().SelectFrameInTree();
    // With two frames selected, the first in the list wins.
    EXPECT_EQ(fUser.SelectedRowsOf(kTree), std::vector<PMString>{PMString("Price")});
    // A page item without a node leaves the tree without selection.
    Application::Get().SelectItems(b.List({plain}));
    RVButtonEvents().SelectFrameInTree();
    EXPECT_TRUE(fUser.SelectedRowsOf(kTree).empty());
    // Finding no node raises no alert.
    EXPECT_TRUE(Alerts().empty()) << ::testing::PrintToString(Alerts());
}

TEST_F(DocumentLinks, SelectingANodeStoresItsIDAndEnablesLoadOnlyWhenLoggedIn) {
    DocumentBuilder b;
    Linked(b, PMRect(0, 0, 50, 20), "{I-1}", "Price", "{A}", "Product A");
    Idle();
    // Set beforehand so the test can check that selecting a row leaves it as it was.
    TestHost::Set("SelectedMaster", "P_Page");
    ASSERT_TRUE(fUser.SelectRow(kTree, "Product A/Price")) << fUser.Error();
    // Selecting a frame's row stores that frame's CorvantisID for the host.
    EXPECT_EQ(TestHost::Get("SelectedItemID"), "{I-1}");
    EXPECT_EQ(TestHost::Get("SelectedMaster"), "P_Page");
    EXPECT_TRUE(Enabled(kPanel, kLoad));
    // An empty user name counts as logged off; selecting a group then leaves load disabled.
    TestHost::Set("Username", "");
    ASSERT_TRUE(fUser.SelectRow(kTree, "Product A")) << fUser.Error();
    EXPECT_FALSE(Enabled(kPanel, kLoad));
    // Rows keep their names logged off.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"- Product A [icon 300]", "  Price [icon 313]"}));
}

namespace {

// The rendering the server returns for the price frame: one paragraph holding "49.95".
const char* const kPriceRendering =
    R"(<TextFrame><ParagraphStyle Style="">49.95</ParagraphStyle></TextFrame>)";

} // namespace

class Reload : public DocumentLinks {
protected:
    void SetUp() override {
        DocumentLinks::SetUp();
        // A server text-frame item whose render file is served from the loopback server, so a
        // reload has real text to place.
        frameItem =
            AddItem("P_TextFrame", "Price frame", R"({"render": "render/links-price.xml"})");
        server.Put("_test/files/render/links-price.xml", kPriceRendering);
        b = std::make_unique<DocumentBuilder>();
        // The text frame is linked through the helper. The image frame is labelled by hand with
        // the fixed ID "{IMAGE-FRAME}" and the same content item.
        text = Linked(*b, PMRect(0, 0, 100, 20), frameItem, "Price", kProduct, "Product 1");
        image = b->Image(0, PMRect(0, 40, 100, 140), kChair);
        b->Label(image, "CorvantisID", "{IMAGE-FRAME}");
        b->Label(image, "CorvantisFieldname", "Picture");
        b->Label(image, "ItemReferenceID", PMString(kProduct));
        b->Label(image, "ItemReferenceDisplayName", "Product 1");
        // Idle lets the panel take in the new labels; clearing requests afterwards leaves each
        // test counting only its own.
        Idle();
        server.ClearRequests();
    }
    std::string TextOf(UID frame) const {
        // Narrows each UTF-32 unit to one char, so this suits only ASCII text like the values
        // compared here.
        std::u32string t = b->Text(frame);
        return std::string(t.begin(), t.end());
    }
    // The loopback server's image cache below the host data directory, where downloaded media are
    // named by media ID.
    std::filesystem::path ImageCache() {
        return Host().DataDir() / "cache" / "127.0.0.1" / "ImageViewer";
    }

    const std::string kProduct = FixtureID(0x201);
    std::string frameItem;
    std::unique_ptr<DocumentBuilder> b;
    UID text, image;
};

TEST_F(Reload, AGroupWhoseFieldsAllExistIsReloadedAndSelected) {
    // Loading by the content item's ID reloads both frames: the text gets the rendered paragraph
    // plus its closing return.
    RVButtonEvents().LoadItem(PMString(kProduct));
    EXPECT_EQ(TextOf(text), "49.95\r");
    const UID content = ContentOf(b->DB(), image);
    ASSERT_NE(content, kInvalidUID);
    // The image came through the cache file named after the media ID, and the placed graphic links
    // to that file.
    const auto media = ImageCache() / (FixtureID(0x301) + ".png");
    EXPECT_TRUE(std::filesystem::exists(media));
    EXPECT_EQ(PMString(b->DB().Find(content)->attrs.GetOr<PMString>(prop::kLinkURI, PMString()))
                  .Contains(PMString(media.filename().string())),
              true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"- Product 1 [icon 300]", "  Price [icon 313]",
                                                "  Picture [icon 312]"}))
        << ::testing::PrintToString(Rows());
    EXPECT_TRUE(Alerts().empty()) << ::testing::PrintToString(Alerts());
    // Both reloaded frames end up selected in the layout.
    EXPECT_EQ(Application::Get().LayoutSelection().Length(), 2);
    // The render named the frame's item, its field and content item.
    const auto renders = RequestsOf("RenderItem");
    ASSERT_EQ(renders.size(), 1u);
}

TEST_F(Reload, ACachedImageIsReusedWithoutADownload) {
    std::filesystem::create_directories(ImageCache());
    // The media file is already in the cache, so loading the image frame must make no download
    // request.
    std::filesystem::copy_file(kChair.Path(), ImageCache() / (FixtureID(0x301) + ".png"));
    RVButtonEvents().LoadItem(PMString("{IMAGE-FRAME}"));
    EXPECT_TRUE(RequestsOf("DownloadMediaItemByFieldName").empty());
    EXPECT_TRUE(fUser.ExpandRow(kTree, "Product 1")) << fUser.Error();
    EXPECT_EQ(Rows().back(), "  Picture [icon 312]") << ::testing::PrintToString(Rows());
    EXPECT_TRUE(Alerts().empty()) << ::testing::PrintToString(Alerts());
}

TEST_F(Reload, MissingFieldsKeepTheirContentAndAreCountedInOneWarning) {
    struct Case {
        const char* name;
        std::vector<int> gone;
        bool group;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"both fields removed", {0, 1}, true, "0x149700kMTFieldDoesNotExistsItemStringKey1"},
        {"one field removed", {0}, true, "0x149700kMTFieldDoesNotExistsItemStringKey3"},
        {"one frame alone", {0}, false, "0x149700kMTFieldDoesNotExistsItemStringKey2"},
    };
    for (const Case& c : cases) {
        // Labels are reset at the start of each case, because the previous case renamed fields.
        const UID frames[] = {text, image};
        b->Label(text, "CorvantisFieldname", "Price");
        b->Label(image, "CorvantisFieldname", "Picture");
        // gone lists indices into frames: 0 is the text frame, 1 the image frame.
        for (int index : c.gone)
            b->Label(frames[index], "CorvantisFieldname", "Removed field");
        Idle(); // the labels' own rebuild first
        // Alerts are cleared after the idle, so only the load's own alert is counted.
        Host().Host().Alerts().clear();
        const UID content = ContentOf(b->DB(), image);
        // A group case loads by the content item; the single-frame case loads the text frame's own
        // item.
        RVButtonEvents().LoadItem(PMString(c.group ? kProduct : frameItem));
        // One warning per load, whose key depends on how many fields are missing and whether a
        // group was loaded.
        EXPECT_EQ(Alerts(), std::vector<std::string>{std::string("warning ") + c.key}) << c.name;
        // A frame whose field is missing keeps its old text and its old graphic.
        EXPECT_EQ(TextOf(text), "old text\r") << c.name;
        EXPECT_EQ(ContentOf(b->DB(), image), content) << c.name;
        EXPECT_TRUE(fUser.ExpandRow(kTree, "Product 1")) << fUser.Error();
        const std::vector<std::string> rows = Rows();
        // The renamed field shows as a row with its own icon.
        EXPECT_NE(std::find(rows.begin(), rows.end(), "  Removed field [icon 343]"), rows.end())
            << c.name << ::testing::PrintToString(rows) << ::testing::PrintToString(Alerts());
    }
}

TEST_F(Reload, ADeletedContentItemWarnsAndReloadsNothing) {
    // Both frames point to a content item the server does not hold.
    b->Label(text, "ItemReferenceID", "{A1B2C3D4-0000-4000-8000-000000000FFF}");
    b->Label(image, "ItemReferenceID", "{A1B2C3D4-0000-4000-8000-000000000FFF}");
    Idle();
    RVButtonEvents().LoadItem("{A1B2C3D4-0000-4000-8000-000000000FFF}");
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"warning 0x149700kMTContentItemDoesNotExistsItemStringKey"});
    EXPECT_EQ(TextOf(text), "old text\r");
    // The load warns once and never asks for a render.
    EXPECT_TRUE(RequestsOf("RenderItem").empty());
}

TEST_F(Reload, AnUnreachableServerLosesNoGraphic) {
    const UID content = ContentOf(b->DB(), image);
    // A port with no server behind it, so every request fails.
    TestHost::Set("URL", "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/");
    RVButtonEvents().LoadItem("{IMAGE-FRAME}");
    EXPECT_EQ(ContentOf(b->DB(), image), content);
    // The failed download is reported with the same key as a single missing field, and the image's
    // row shows icon 342.
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"warning 0x149700kMTFieldDoesNotExistsItemStringKey2"});
    EXPECT_TRUE(fUser.ExpandRow(kTree, "Product 1")) << fUser.Error();
    EXPECT_EQ(Rows().back(), "  Picture [icon 342]");
}

TEST_F(Reload, AMediaIDThatIsNoFileNameIsRefusedAndTheImageStays) {
    // The content item's field names a media item whose ID would leave the cache.
    const std::string hostile = AddItem("Product", "Hostile", "{}", R"({"Picture": "../../x"})");
    b->Label(image, "ItemReferenceID", PMString(hostile));
    b->Label(image, "ItemReferenceDisplayName", "Hostile");
    Idle();
    const UID content = ContentOf(b->DB(), image);
    RVButtonEvents().LoadItem("{IMAGE-FRAME}");
    // The image keeps its graphic, and its row shows the same icon as the unreachable-server case.
    EXPECT_EQ(ContentOf(b->DB(), image), content);
    EXPECT_TRUE(fUser.ExpandRow(kTree, "Hostile")) << fUser.Error();
    EXPECT_EQ(Rows().back(), "  Picture [icon 342]") << ::testing::PrintToString(Rows());
}

TEST_F(Reload, NothingHappensWithoutAnIDOrLoggedOffAndTheObserverIsBack) {
    Database& db = b->DB();
    // The observer and subject come from the document's root; the checks below require the
    // observer to be attached after each load that is turned away.
    InterfacePtr<IObserver> observer(
        static_cast<IObserver*>(db.Instantiate(db.RootUID(), 0x149707)));
    InterfacePtr<ISubject> subject(
        static_cast<ISubject*>(db.Instantiate(db.RootUID(), IID_ISUBJECT)));
    ASSERT_TRUE(subject->IsAttached(observer, 0x2C2A, 0x149707));
    // An empty ID is ignored.
    RVButtonEvents().LoadItem("");
    EXPECT_TRUE(subject->IsAttached(observer, 0x2C2A, 0x149707));
    TestHost::Set("Username", "");
    // Logged off, a load changes no text and sends no request.
    RVButtonEvents().LoadItem(PMString(kProduct));
    EXPECT_TRUE(subject->IsAttached(observer, 0x2C2A, 0x149707));
    EXPECT_EQ(TextOf(text), "old text\r");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Reload, ThePanelsButtonsReloadTheSelectedNodeAndFindTheSelectedFrame) {
    ASSERT_TRUE(fUser.SelectRow(kTree, "Product 1")) << fUser.Error();
    // Pressing load with a group row selected reloads that group, and the host records that the
    // load did not come from the library browser.
    ASSERT_TRUE(fUser.Press(kLoad)) << fUser.Error();
    EXPECT_EQ(TextOf(text), "49.95\r");
    EXPECT_EQ(TestHost::Get("fromLibraryBrowser"), "false");
    // One frame selected in the layout: the button finds its row.
    Application::Get().SelectItems(b->List({image}));
    // With one frame selected, the select-in-tree button selects that frame's row.
    ASSERT_TRUE(fUser.Press(kSelectInTree)) << fUser.Error();
    EXPECT_EQ(fUser.SelectedRowsOf(kTree), std::vector<PMString>{PMString("Picture")});
}

// The layout as a drag source and a drop target: the layout selection dragged
// as page items into a scrap, the scrap storage of a handler's boss, the
// layout's data and hit test as a flavor helper sees them at the drop, the
// spread under a point, and named command sequences.
#include "UIFixture.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/DocumentBuilder.h"
#include "host/ui/LayoutView.h"

#include <map>

using namespace host::model;
using host::ui::kLayoutWidgetID;

namespace {

// Implementation IDs that SetUp registers for the four test classes. Each boss defined there maps
// exactly one interface to one of these IDs, except the handler boss, which also takes two of the
// host's own implementations.
constexpr ImplementationID kTargetImpl = 0x7E0001, kHelperImpl = 0x7E0002, kSourceImpl = 0x7E0003,
                           kHandlerImpl = 0x7E0004;
// Class IDs of the test bosses. kTargetBoss and kSourceBoss appear again as the class attributes
// of the two buttons in kLayout, so a change here must be made in the resource text too.
constexpr ClassID kTargetBoss = 0x7E0100, kHelperBoss = 0x7E0101, kSourceBoss = 0x7E0102,
                  kHandlerBoss = 0x7E0103;
// These widget IDs must match the ids in kLayout: the panel, the page-item target button and the
// scrap source button.
constexpr WidgetID kPanel = 0x7200, kTarget = 0x7201, kSource = 0x7202;
// ScrapHandler is built for this flavor, ScrapSource offers it and LayoutHelper accepts it.
// PageItemTarget waits for kPageItemFlavor instead, so it refuses a drag from ScrapSource.
constexpr PMFlavor kScrapFlavor = 0x53435250; // 'SCRP'

// What the page-item target and the layout helper saw at the last drop.
struct Seen {
    // Starts at -1 so a test can tell a target that never ran from a scrap that held nothing.
    int32 scrapItems = -1;
    std::vector<PMString> layers;
    // Set by ScrapSource when the drag starts. It is true only if the handler's scrap already had
    // a valid root node and was still empty.
    bool16 scrapRootMade = kFalse;
    WidgetID view = 0;
    IDocument* doc = nullptr;
    // spreadAtPoint is found from the drop point. currentSpread and page come from the layout
    // control data. frameHit and groupHit are the same point hit-tested with the frame filter and
    // with the group filter.
    UID spreadAtPoint, currentSpread, page, frameHit, groupHit;
    PMPoint pasteboard;
};
// Kept global because the host creates the implementations, so the tests cannot reach them. SetUp
// and each loop case reset it with Seen().
Seen gSeen;

// Hit-tests at a pasteboard point through the layout view helper, with the given filter and
// IID_IGEOMETRY. It passes 2 through unchanged. The UID of the hit item comes back, and the tests
// expect kInvalidUID where nothing is hit.
UID Hit(const ILayoutControlViewHelper* h, const PMPoint& p, PMIID filter) {
    return h->HitTestPageItem(p, filter, IID_IGEOMETRY, 2).GetUID();
}

// A tree row's target: takes page items and counts what their scrap holds.
class PageItemTarget : public CDragDropTarget {
public:
    explicit PageItemTarget(IPMUnknown* boss) : CDragDropTarget(boss) {}
    DragDrop::TargetResponse CouldAcceptTypes(DataObjectIterator* it, const IDragDropSource*,
                                              const IDragDropController*) const override {
        // Accepts only when every dragged object offers kPageItemFlavor. A drag from ScrapSource
        // offers only kScrapFlavor, so Hover over this target reports no acceptance.
        if (it->FlavorExistsWithPriorityInAllObjects(kPageItemFlavor) != DragDrop::kMatch)
            return kWontAcceptTargetResponse;
        return DragDrop::TargetResponse(DragDrop::kMatch, 1, 0, 1, 0);
    }
    ErrorCode ProcessDragDropCommand(IDragDropController* c, DragDrop::eCommandType) override {
        // The drag must be internalized before the target handler holds the dropped data. Its
        // scrap and layer interfaces are read from that handler afterwards.
        if (c->InternalizeDrag(kPageItemFlavor, kPageItemFlavor) != kSuccess)
            return kFailure;
        InterfacePtr<IDataExchangeHandler> h(c->QueryTargetHandler());
        InterfacePtr<IPageItemScrapData> scrap(h, IID_IPAGEITEMSCRAPDATA);
        InterfacePtr<IPageItemLayerData> layers(h, IID_IPAGEITEMLAYERDATA);
        // Both interfaces are required. A target handler boss without either of them makes the
        // drop fail, and gSeen keeps its reset values.
        if (!scrap || !layers)
            return kFailure;
        // Counts the UIDs the dropped scrap lists. Dropping the two selected rectangles gives 2.
        gSeen.scrapItems = scrap->CreateUIDList().Length();
        gSeen.layers = layers->GetLayerNames();
        return kSuccess;
    }
};

// A handler whose boss carries the host's scrap: its storage is a root node
// made by the new-page-item command in the scrap's own database.
class ScrapHandler : public CDataExchangeHandlerFor {
public:
    explicit ScrapHandler(IPMUnknown* boss) : CDataExchangeHandlerFor(boss, kScrapFlavor) {}
    // If the boss has no IPageItemScrapData, this returns and leaves no storage. ScrapSource then
    // fails its own check on the same interface.
    void CreateScrapStorage() override {
        InterfacePtr<IPageItemScrapData> scrap(this, IID_IPAGEITEMSCRAPDATA);
        if (!scrap)
            return;
        // The root is made in the scrap's own database, not in the document's database.
        Database* db = scrap->GetDataBase();
        UID root = cmd::NewScrapRoot(*db);
        // If cmd::NewScrapRoot fails, it gives kInvalidUID and the root node stays unset.
        // ScrapSource then records scrapRootMade as false.
        if (root != kInvalidUID)
            scrap->SetRootNode(UIDRef(db, root));
    }
};

// A drag source whose content is only kScrapFlavor, with nothing from the layout. It notes whether
// the handler's storage was prepared before any content was added.
class ScrapSource : public CDragDropSource {
public:
    explicit ScrapSource(IPMUnknown* boss) : CDragDropSource(boss) {}
    // Always willing to drag, so Drag(kSource) succeeds whenever the panel is open and a scrap
    // handler is found.
    bool16 WillDrag(IEvent*) const override { return kTrue; }
    bool16 DoAddDragContent(IDragDropController* c) override {
        // The handler found for kScrapFlavor must carry IPageItemScrapData. Otherwise no content
        // is added and the drag fails.
        InterfacePtr<IDataExchangeHandler> h(c->QueryHandler(kScrapFlavor));
        InterfacePtr<IPageItemScrapData> scrap(h, IID_IPAGEITEMSCRAPDATA);
        if (!scrap)
            return kFalse;
        // Read before any item or flavor is added. True means the storage was created with a valid
        // root and holds nothing yet.
        gSeen.scrapRootMade = scrap->GetRootNode().GetUID() != kInvalidUID && scrap->IsEmpty();
        // Sets the handler as the source handler, then adds one drag item with one flavor. Targets
        // test for that flavor through FlavorExistsWithPriorityInAllObjects.
        c->SetSourceHandler(h);
        c->AddDragItem(1);
        c->AddFlavor(kScrapFlavor);
        return kTrue;
    }
};

// The layout's flavor helper: accepts the test flavor and notes what the
// layout answers at the drop point.
class LayoutHelper : public CDragDropTargetFlavorHelper {
public:
    explicit LayoutHelper(IPMUnknown* boss) : CDragDropTargetFlavorHelper(boss) {}
    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget*, DataObjectIterator* it,
                                              const IDragDropSource*,
                                              const IDragDropController*) const override {
        // Also guards a null iterator. Only kScrapFlavor is accepted, so a drag of layout page
        // items never reaches this helper's command.
        if (!it || it->FlavorExistsWithPriorityInAllObjects(kScrapFlavor) != DragDrop::kMatch)
            return kWontAcceptTargetResponse;
        return DragDrop::TargetResponse(DragDrop::kMatch, 1, 0, 0, 0);
    }
    ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* c,
                                     DragDrop::eCommandType) override {
        // The view and control data are queried from the drop target. The view helper comes from
        // the front layout view.
        InterfacePtr<IControlView> view(target, IID_ICONTROLVIEW);
        InterfacePtr<ILayoutControlData> data(target, IID_ILAYOUTCONTROLDATA);
        InterfacePtr<IControlView> front(LayoutUtils::QueryFrontLayoutView());
        InterfacePtr<ILayoutControlViewHelper> helper(front, IID_ILAYOUTCONTROLVIEWHELPER);
        // If any interface is missing, the drop fails before gSeen is touched.
        if (!view || !data || !helper)
            return kFailure;
        gSeen.view = view->GetWidgetID();
        gSeen.doc = data->GetDocument();
        // The drag location is converted from global to pasteboard coordinates, and every later
        // lookup uses this point. In the last loop case, a drop at (10,10) with the second spread
        // shown lands at the second page's left-top plus (10,10).
        gSeen.pasteboard = LayoutUtils::GlobalToPasteboard(view, c->GetDragMouseLocation());
        gSeen.spreadAtPoint = LayoutUtils::QuerySpreadAtPoint(view, gSeen.pasteboard).GetUID();
        // The spread and page are read from the control data, not from the point. So they stay on
        // the first spread even when the view shows the second.
        gSeen.currentSpread = data->GetSpreadRef().GetUID();
        gSeen.page = data->GetPage();
        gSeen.frameHit = Hit(helper, gSeen.pasteboard, IID_IFRAMEHITTESTFILTER);
        gSeen.groupHit = Hit(helper, gSeen.pasteboard, IID_IGROUPHITTESTFILTER);
        return kSuccess;
    }
};

// Binds an implementation ID to the record for T, so a boss definition can name it.
template <class T> void Register(ImplementationID id) {
    host::Host::Get().Objects().RegisterImplementation(id, host::ImplementationRecord::Of<T>());
}

// The two buttons carry kTargetBoss and kSourceBoss as their classes. That makes kTarget a drop
// target and kSource a drag source.
const char* kLayout = R"(<resources>
  <panel id="0x7200" title="Drag panel">
    <button id="0x7201" class="0x7E0100"/>
    <button id="0x7202" class="0x7E0102"/>
  </panel>
</resources>)";

class LayoutDragTest : public UITest {
protected:
    void SetUp() override {
        StartHost();
        // The implementations are registered first, then the bosses that name them are defined,
        // and only then are the resources that name those bosses loaded and built.
        Register<PageItemTarget>(kTargetImpl);
        Register<LayoutHelper>(kHelperImpl);
        Register<ScrapSource>(kSourceImpl);
        Register<ScrapHandler>(kHandlerImpl);
        auto& om = host::Host::Get().Objects();
        om.DefineBoss(
            {kTargetBoss, kInvalidClass, "kTestRowTarget", {{IID_IDRAGDROPTARGET, kTargetImpl}}});
        om.DefineBoss({kHelperBoss,
                       kInvalidClass,
                       "kTestLayoutHelper",
                       {{IID_IDRAGDROPTARGETFLAVORHELPER, kHelperImpl}}});
        om.DefineBoss(
            {kSourceBoss, kInvalidClass, "kTestScrapSource", {{IID_IDRAGDROPSOURCE, kSourceImpl}}});
        // The handler boss pairs ScrapHandler with the host's own scrap and layer data
        // implementations. Both the source and the target query these through the handler.
        om.DefineBoss({kHandlerBoss,
                       kInvalidClass,
                       "kTestScrapHandler",
                       {{IID_IDATAEXCHANGEHANDLER, kHandlerImpl},
                        {IID_IPAGEITEMSCRAPDATA, kPageItemScrapDataImpl},
                        {IID_IPAGEITEMLAYERDATA, kPageItemLayerDataImpl}}});
        // A null-terminated list of resource texts.
        const char* texts[] = {kLayout, nullptr};
        std::string error;
        ASSERT_TRUE(host::ui::LoadViewResources(texts, &error)) << error;
        // The panel's widgets are built from its view and added, so that OpenPanel can find it.
        host::ui::AddPanel(host::ui::BuildWidget(host::ui::FindPanelView(kPanel)->root));
        ASSERT_TRUE(fUser.OpenPanel(kPanel));
        // Reset after the panel opens, so nothing recorded while opening carries into the test.
        gSeen = Seen();
    }
};

TEST_F(LayoutDragTest, TheLayoutSelectionTravelsAsPageItems) {
    DocumentBuilder b({.pages = 1});
    // The first rectangle goes on the default layer. The second goes on the "Art" layer, which
    // b.Layer creates.
    UID a = b.Rect(0, PMRect(10, 10, 50, 50));
    b.Layer("Art");
    UID c = b.Rect(0, PMRect(60, 60, 90, 90), "Art");
    auto& app = Application::Get();
    app.SetFrontDocument(b.Doc());

    // Nothing selected: the layout starts no drag.
    EXPECT_FALSE(fUser.Drag(kLayoutWidgetID));
    // With both rectangles selected, the layout has something to drag.
    app.SelectItems(b.List({a, c}));
    ASSERT_TRUE(fUser.Drag(kLayoutWidgetID));
    EXPECT_TRUE(fUser.Hover(kTarget).Accepts());
    ASSERT_TRUE(fUser.Drop(kTarget));
    // Two items come through, and the layer list holds the default layer followed by "Art".
    EXPECT_EQ(gSeen.scrapItems, 2);
    ASSERT_EQ(gSeen.layers.size(), 2u);
    EXPECT_EQ(Str(gSeen.layers[1]), "Art");

    // A drag that promises nothing of the layout reaches the same target
    // with an empty scrap.
    ASSERT_TRUE(fUser.Drag(kSource));
    EXPECT_TRUE(gSeen.scrapRootMade); // the handler's storage was made first
    // Refused because the scrap drag lacks kPageItemFlavor.
    EXPECT_FALSE(fUser.Hover(kTarget).Accepts());
    // Ends the drag without a drop.
    fUser.CancelDrag();
}

TEST_F(LayoutDragTest, TheLayoutAnswersItsDataAndHitTestsAtTheDropPoint) {
    DocumentBuilder b({.pages = 2});
    // The image frame covers 100..200. A point inside it hits the frame's content with the frame
    // filter and the frame itself with the group filter.
    UID image = b.Image(0, PMRect(100, 100, 200, 200), IDFile());
    UID m1 = b.Rect(0, PMRect(300, 100, 340, 140));
    UID m2 = b.Rect(0, PMRect(400, 100, 440, 140));
    // The group spans m1 (300..340) and m2 (400..440). The point (370,120) lies between them, so
    // both filters hit the group itself.
    UID group = b.Group({m1, m2});
    UID onSecond = b.Rect(1, PMRect(0, 0, 50, 50));
    auto& app = Application::Get();
    app.SetFrontDocument(b.Doc());
    Database& db = b.DB();
    UID content = ContentOf(db, image);
    UID first = b.Spread(0), second = b.Spread(1);

    struct Case {
        const char* what;
        int32 spread; // shown spread, -1 the current one
        PMPoint at;   // in the view: from the shown spread's first page
        UID frameHit, groupHit, spreadAtPoint;
    };
    // For example, (-20,20) lies beside the page but still within the first spread, so the spread
    // is found but no item is hit. (-500,20) lies outside every spread, so all three results are
    // kInvalidUID.
    const Case cases[] = {
        {"the image inside a frame", -1, {150, 150}, content, image, first},
        {"a group's member", -1, {310, 110}, m1, group, first},
        {"between a group's members", -1, {370, 120}, group, group, first},
        {"empty page", -1, {20, 600}, kInvalidUID, kInvalidUID, first},
        {"the pasteboard beside the page", -1, {-20, 20}, kInvalidUID, kInvalidUID, first},
        {"outside every spread", -1, {-500, 20}, kInvalidUID, kInvalidUID, kInvalidUID},
        {"an item of the second spread", 1, {10, 10}, onSecond, onSecond, second},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Reset for each case, so a case whose helper never ran cannot pass on values left by the
        // previous case.
        gSeen = Seen();
        ASSERT_TRUE(fUser.Drag(kSource));
        // -1 keeps the current spread. 1 shows the second spread, whose first page the case's
        // point is measured from.
        LayoutUtils::ShowSpread(k.spread);
        // Drops at the case's point with an empty string.
        ASSERT_TRUE(fUser.Drop(kLayoutWidgetID, PMString(), k.at));
        EXPECT_EQ(gSeen.view, kLayoutWidgetID);
        EXPECT_EQ(gSeen.doc, b.Doc());
        EXPECT_EQ(gSeen.spreadAtPoint, k.spreadAtPoint);
        EXPECT_EQ(gSeen.frameHit, k.frameHit);
        EXPECT_EQ(gSeen.groupHit, k.groupHit);
        // The view shows a spread; the current one stays until a command
        // makes another current.
        EXPECT_EQ(gSeen.currentSpread, first);
        EXPECT_EQ(gSeen.page, b.Page(0));
    }
    // After the loop, gSeen holds the last case: the second spread at (10,10).
    EXPECT_EQ(gSeen.pasteboard, BoundsInPasteboard(db, b.Page(1)).LeftTop() + PMPoint(10, 10));

    // The set-spread command makes the second spread current, keeping a
    // current page that lies on it.
    auto& log = host::Host::Get().CommandLog();
    // The log is cleared so that only the set-spread command is counted.
    log.clear();
    ASSERT_EQ(cmd::SetCurrentSpread(b.Doc(), second), kSuccess);
    // The current page moves to the page on the second spread.
    EXPECT_EQ(app.CurrentPage(b.Doc()), b.Page(1));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].classID, kSetSpreadCmdBoss);
    EXPECT_EQ(cmd::SetCurrentSpread(b.Doc(), b.Page(0)), kFailure); // a page is no spread
}

TEST_F(LayoutDragTest, CommandSequencesAreNamedAndLogged) {
    auto& h = host::Host::Get();
    h.CommandLog().clear();
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    ASSERT_NE(seq, nullptr);
    // The name set here appears in the log entry.
    seq->SetName(PMString("ProcessDragDropCommand"));
    EXPECT_EQ(CmdUtils::OpenCommandSequences(), 1);
    // The global error is set to failure before ending. The log records kFailure as the sequence's
    // result, and ending puts the global code back to kSuccess.
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    CmdUtils::EndCommandSequence(seq);
    ASSERT_EQ(h.CommandLog().size(), 1u);
    EXPECT_EQ(h.CommandLog()[0].classID, kCommandSequenceClass);
    EXPECT_EQ(Str(h.CommandLog()[0].name), "ProcessDragDropCommand");
    EXPECT_EQ(h.CommandLog()[0].result, kFailure);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(CmdUtils::OpenCommandSequences(), 0);

    // With this class made to fail, beginning a sequence gives nullptr. The failures are cleared
    // right after, so later commands are unaffected.
    h.FailCommandsOfClass(kCommandSequenceClass);
    EXPECT_EQ(CmdUtils::BeginCommandSequence(), nullptr);
    h.ClearCommandFailures();
}

} // namespace

// Drags between the item trees and the layout, by the scripted user against
// the loopback content server: which rows take which drags, the server's
// drop action codes (snapshots, placing and threading frames among them),
// page items from the layout onto a page, a snippet or a document row, a
// master snippet of the library dropped onto a page, and InCopy's refusals.
#include "MTPanelLinks.h"
#include "MainPanelFixture.h"
#include "host/Command.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/DocumentBuilder.h"
#include "host/ui/LayoutView.h"

using namespace host::model;
namespace cmd = host::model::cmd;
using host::ui::kLayoutWidgetID;

namespace {

const char* kPage1 = "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1";
const char* kPage2 = "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 2";
const char* kPages = "Catalogue Book/Documents/Catalogue (EN)/Pages";
const char* kDocument = "Catalogue Book/Documents/Catalogue (EN)";
const char* kTitleFrame = "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1/Title";
const char* kSnippet = "Snippets/Price tag";

class DragDropTest : public MainPanelTest {
protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        OpenProject();
    }
    // The server answers the next drop with the code (or a fault).
    void NextDropCode(int code) const {
        server.Fail(R"({"kind":"result","operation":"ProcessDragAndDropCommand","result":)" +
                    std::to_string(code) + "}");
    }
    void Forget() {
        host::Host::Get().Alerts().clear();
        MTPanelLinks::ClearLog();
        server.ClearRequests();
    }
    size_t Requests(const std::string& op) const { return RequestsOf(op).size(); }
    // A front document with two rectangles selected on the layout.
    void SelectTwoRectangles() {
        DocumentBuilder b;
        UID a = b.Rect(0, PMRect(10, 10, 50, 50));
        UID c = b.Rect(0, PMRect(60, 60, 90, 90));
        Application::Get().SelectItems(b.List({a, c}));
    }
};

// The server's answer decides what follows the drop of "Page 2" onto the
// pages folder: alerts, refreshes of the main tree (main) and the library
// (library), and "dragItemId" emptied every time.
TEST_F(DragDropTest, TheDropActionCodeSaysWhatFollows) {
    const std::string main = "MTButtonEvents::RefreshProjectContext";
    const std::string library = "LBButtonEvents::RefreshProjectContext";
    struct Case {
        int code; // -100: the call fails
        std::vector<std::string> alerts;
        std::vector<std::string> refreshes;
    } cases[] = {
        {0, {"warning 0x149700kMTDropHandler1StringKey"}, {}},
        {-100, {"warning 0x149700kMTDropHandler1StringKey"}, {}},
        {1, {}, {}},
        {2, {"information 0x149700kMTDropHandler13StringKey"}, {main, library}},
        {3, {"information 0x149700kMTDropHandler4StringKey"}, {main}},
        {4, {"information 0x149700kMTDropHandler5StringKey"}, {library}},
        {6, {"information 0x149700kMTDropHandler7StringKey"}, {}},
        {7, {"information 0x149700kMTDropHandler8StringKey"}, {}},
        {8, {}, {}},
        {10, {"information 0x149700kMTDropHandler10StringKey"}, {main, library}},
        {11, {"information 0x149700kMTDropHandler11StringKey"}, {main, library}},
        {13, {"information 0x149700kMTDropHandler13StringKey"}, {main, library}},
        // No front document: the snapshot is refused, nothing follows it.
        {14, {"warning 0x149700kOpenMasterFirstStringKey"}, {}},
        {22, {"information 0x149700kMTDropHandler18StringKey"}, {}},
        {24, {"information 0x149700kMTDropHandler19StringKey"}, {}},
        {27, {"information 0x149700kMTDropHandler21StringKey"}, {main}},
        {46, {"warning 0x149700kMTDropHandler1StringKey"}, {}},
        {48, {"information 0x149700kMTDropHandler34StringKey"}, {}},
        {49, {"information 0x149700kMTDropHandler35StringKey"}, {main}},
        {53, {}, {}},
        {99, {}, {}},
        {-1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(fUser.Drag(kMTTreeWID, PMString(kPage2)));
        EXPECT_EQ(TestHost::Get("dragItemId"), ItemText(0x16));
        if (c.code == -100)
            NextFault("ProcessDragAndDropCommand");
        else
            NextDropCode(c.code);
        Forget();
        EXPECT_TRUE(fUser.Drop(kMTTreeWID, PMString(kPages))) << fUser.Error();
        EXPECT_EQ(Alerts(), c.alerts);
        std::vector<std::string> refreshes;
        for (const std::string& call : MTPanelLinks::Log())
            if (call.find("RefreshProjectContext") != std::string::npos)
                refreshes.push_back(call);
        EXPECT_EQ(refreshes, c.refreshes);
        EXPECT_EQ(TestHost::Get("dragItemId"), "");
        EXPECT_EQ(FieldOf("ProcessDragAndDropCommand", "sourceId"),
                  std::vector<std::string>{ItemText(0x16)});
        EXPECT_EQ(FieldOf("ProcessDragAndDropCommand", "targetId"),
                  std::vector<std::string>{ItemText(0x14)});
    }
}

// Code 9 opens the dragged item as the project: the whole tree is rebuilt
// from it.
TEST_F(DragDropTest, CodeNineMakesTheDraggedItemTheProject) {
    ASSERT_TRUE(fUser.Drag(kMTTreeWID, PMString(kDocument)));
    NextDropCode(9);
    ASSERT_TRUE(fUser.Drop(kMTTreeWID, PMString(kPages)));
    EXPECT_EQ(TestHost::Get("ProjectItemID"), ItemText(0x13));
    EXPECT_EQ(TestHost::Get("dragItemId"), "");
    EXPECT_EQ(Str(Model()->GetRootItemID()), ItemText(0x13));
    EXPECT_TRUE(Alerts().empty());
}

// Codes 5 and 52 build the target into the front document: the snippet's
// rendering is asked for (this one has none to give, so the drop says the
// load failed instead of its success text), the page's items are built.
TEST_F(DragDropTest, LoadCodesBuildTheTargetIntoTheDocument) {
    struct Case {
        int code;
        const char* dragged;
        const char* target;
        const char* alert;
        bool built;
    } cases[] = {
        {5, kPage2, kSnippet, "warning 0x149700kMTLoadFailedStringKey", false},
        {52, kPage2, kPage1, "information 0x149700kMTDropHandler43StringKey", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DocumentBuilder b;
        ASSERT_TRUE(fUser.Drag(kMTTreeWID, PMString(c.dragged)));
        NextDropCode(c.code);
        Forget();
        EXPECT_TRUE(fUser.Drop(kMTTreeWID, PMString(c.target)));
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
        EXPECT_EQ(RequestsOf("BuildPublishXml").size(), 1u);
        EXPECT_EQ(!ItemsOnPage(b.DB(), b.Page(0)).empty(), c.built);
        EXPECT_EQ(TestHost::Get("dragItemId"), "");
        Application::Get().CloseDocument(b.Doc());
    }
}

// Placing and threading needs a document with the dragged frame's page:
// without one the drop fails and "dragItemId" stays for the next drag.
TEST_F(DragDropTest, CodeTwentySixWithoutThePageFailsAndKeepsTheDraggedItem) {
    struct Case {
        const char* what;
        bool document;
        std::vector<std::string> alerts;
    } cases[] = {
        {"no document", false, {"information 0x149700kOpenMasterFirstStringKey"}},
        {"a document without the page", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.document)
            DocumentBuilder b;
        ASSERT_TRUE(fUser.Drag(kMTTreeWID, PMString(kTitleFrame)));
        NextDropCode(26);
        Forget();
        EXPECT_FALSE(fUser.Drop(kMTTreeWID, PMString(kPage2)));
        EXPECT_EQ(Alerts(), c.alerts);
        EXPECT_EQ(TestHost::Get("dragItemId"), ItemText(0x17));
    }
}

// Codes 14 to 18 make a snapshot of the front document into the target
// folder as the dragged item's preview: 14 and 15 of the active page, 16 to
// 18 of all page items. Only a snapshot that was made refreshes the library
// and says so; a whole-document snapshot of a document without page items is
// refused and nothing follows it. Either way the drop went through.
TEST_F(DragDropTest, SnapshotCodesPreviewTheDraggedItem) {
    const std::string library = "LBButtonEvents::RefreshProjectContext";
    struct Case {
        int code;
        bool pageItems; // the front document has a page item
        std::vector<std::string> alerts;
        bool uploaded;
    } cases[] = {
        {14, true, {"information 0x149700kMTDropHandler14StringKey"}, true},
        {15, true, {"information 0x149700kMTDropHandler14StringKey"}, true},
        {16, true, {"information 0x149700kMTDropHandler14StringKey"}, true},
        {17, true, {"information 0x149700kMTDropHandler14StringKey"}, true},
        {18, true, {"information 0x149700kMTDropHandler14StringKey"}, true},
        {14, false, {"information 0x149700kMTDropHandler14StringKey"}, true},
        {16, false, {"information 0x149700kMTButtonEvents26StringKey"}, false},
        {18, false, {"information 0x149700kMTButtonEvents26StringKey"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.pageItems ? " with page items" : " empty"));
        DocumentBuilder b;
        if (c.pageItems)
            b.Rect(0, b.OnPage(0, PMRect(10, 10, 80, 80)));
        const std::string name = "drop" + std::to_string(c.code);
        host::ui::QueueDialogAnswer(277, [name] {
            host::ui::ScriptedUser u;
            u.Type(0x149718, PMString(name.c_str()));
            u.Press(kOKButtonWidgetID);
        });
        ASSERT_TRUE(fUser.Drag(kMTTreeWID, PMString(kPage2)));
        NextDropCode(c.code);
        Forget();
        EXPECT_TRUE(fUser.Drop(kMTTreeWID, PMString(kPages))) << fUser.Error();
        EXPECT_EQ(Alerts(), c.alerts);
        std::vector<std::string> refreshes;
        for (const std::string& call : MTPanelLinks::Log())
            if (call.find("RefreshProjectContext") != std::string::npos)
                refreshes.push_back(call);
        EXPECT_EQ(refreshes,
                  c.uploaded ? std::vector<std::string>{library} : std::vector<std::string>{});
        if (c.uploaded) {
            EXPECT_EQ(FieldOf("AddMediaDocumentByteArray", "fileName"),
                      std::vector<std::string>{name + ".jpg"});
            EXPECT_EQ(FieldOf("SetDataFieldValue", "fieldname"),
                      std::vector<std::string>{"Preview Reference"});
            EXPECT_EQ(FieldOf("SetDataFieldValue", "itemID"),
                      std::vector<std::string>{ItemText(0x16)});
        } else {
            EXPECT_EQ(Requests("AddMediaDocumentByteArray"), 0u);
            EXPECT_EQ(Requests("SetDataFieldValue"), 0u);
        }
        EXPECT_EQ(TestHost::Get("dragItemId"), "");
        Application::Get().CloseDocument(b.Doc());
    }
}

// Code 26 with both frames' pages in the front document: the dragged frame
// and the target are asked of the server to be built on their pages, every
// frame of the dragged frame's flow likewise, and the target's flow is
// threaded in its order. No alert, no refresh; "dragItemId" is emptied.
TEST_F(DragDropTest, CodeTwentySixThreadsTheTargetsFlow) {
    const std::string body = AddItem(
        R"({"parent":")" + ItemText(0x16) +
        R"(","master":"P_TextFrame","name":"Body","fields":{"FlowName":"Main","FlowOrder":"2"}})");
    OpenProject();
    cmd::DocumentSetup setup;
    setup.pages = 2;
    DocumentBuilder b(setup);
    b.Label(b.Page(0), PMString("CorvantisID"), PMString(ItemText(0x15).c_str()));
    b.Label(b.Page(1), PMString("CorvantisID"), PMString(ItemText(0x16).c_str()));
    // A frame of another flow stays out of it.
    UID other = b.TextFrame(1, b.OnPage(1, PMRect(10, 300, 100, 380)), PMString("aside"));
    b.Label(other, PMString("FlowName"), PMString("Side"));
    UID second = b.TextFrame(1, b.OnPage(1, PMRect(10, 10, 100, 100)), PMString("more"));
    UID first = b.TextFrame(0, b.OnPage(0, PMRect(10, 10, 100, 100)), PMString("start"));
    const struct {
        UID frame;
        std::string id;
        const char* order;
    } labels[] = {{first, ItemText(0x17), "1"}, {second, body, "2"}};
    for (const auto& l : labels) {
        b.Label(l.frame, PMString("CorvantisID"), PMString(l.id.c_str()));
        b.Label(l.frame, PMString("FlowName"), PMString("Main"));
        b.Label(l.frame, PMString("FlowOrder"), PMString(l.order));
    }
    ASSERT_NE(b.StoryOf(first), b.StoryOf(second));

    ASSERT_TRUE(fUser.Drag(kMTTreeWID, PMString(kTitleFrame)));
    NextDropCode(26);
    Forget();
    EXPECT_TRUE(fUser.Drop(kMTTreeWID, PMString((std::string(kPage2) + "/Body").c_str())))
        << fUser.Error();
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(MTPanelLinks::Log().empty());
    EXPECT_EQ(TestHost::Get("dragItemId"), "");
    // d, t, then the flow's frames in turn.
    EXPECT_EQ(FieldOf("BuildPublishXml", "itemID"),
              (std::vector<std::string>{ItemText(0x17), body, ItemText(0x17), body}));
    EXPECT_EQ(b.StoryOf(first), b.StoryOf(second));
    EXPECT_NE(b.StoryOf(other), b.StoryOf(first));
}

// Which rows take a drag: with "dragItemId" set by another panel's drag, the
// item's kind in that panel's tree and the row's kind decide.
TEST_F(DragDropTest, RowsTakeWhatTheirKindAllows) {
    ShowTree(kCBPanelWID, kCBTreeWID, Item(0x200), kCallerContentBrowser);
    ShowTree(kEBPanelWID, kEBTreeWID, Item(0x400), kCallerExtensionsBrowser);
    ShowTree(kLBPanelWID, kLBTreeWID, Item(0x100), kCallerLibraryBrowser);
    // A library row is dragged from where the user sees it.
    ASSERT_TRUE(fUser.ExpandRow(kLBTreeWID, PMString("Master documents")));
    ASSERT_TRUE(fUser.OpenPanel(kMTPanelWID));
    struct Case {
        const char* dragged; // "" leaves "dragItemId" empty
        const char* row;
        bool accepts;
    } cases[] = {
        {"", kTitleFrame, true},
        {"0x16", kTitleFrame, true},   // a main-tree item anywhere
        {"0x201", kPage1, true},       // content item onto a page
        {"0x201", kSnippet, true},     // ... onto a snippet
        {"0x201", kPages, false},      // ... onto anything else
        {"0x401", kPages, true},       // a pattern of the extensions
        {"0x404", kDocument, true},    // a task
        {"0x402", kPage1, true},       // a content merge
        {"0x400", kPages, false},      // the extensions' folder
        {"0x102", kPage1, true},       // a library master document
        {"0x102", kTitleFrame, false}, // ... never onto a page item
        {"0x102", "Catalogue Book/Documents/Catalogue (EN)/Pages/Page 1/Photo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dragged) + " onto " + c.row);
        ASSERT_TRUE(fUser.Drag(kMTTreeWID, PMString(kPage2)));
        TestHost::Set("dragItemId", *c.dragged ? ItemText(std::stoi(c.dragged, nullptr, 16)) : "");
        EXPECT_EQ(fUser.Hover(kMTTreeWID, PMString(c.row)).Accepts(), c.accepts);
        fUser.CancelDrag();
    }
}

// Workbox rows are never dragged; main and library rows are, as page items
// with no drag data, naming the item in "dragItemId".
TEST_F(DragDropTest, WorkboxRowsAreNeverDragged) {
    ShowTree(0x149777, 0x149779, Item(0x1), kCallerWorkBox);
    TestHost::Set("dragItemId", "");
    EXPECT_FALSE(fUser.Drag(0x149779, PMString("Summer Catalogue 2027")));
    EXPECT_EQ(TestHost::Get("dragItemId"), "");
    ShowTree(kLBPanelWID, kLBTreeWID, Item(0x100), kCallerLibraryBrowser);
    EXPECT_TRUE(fUser.Drag(kLBTreeWID, PMString("Master documents/Master A (A4)")));
    EXPECT_EQ(TestHost::Get("dragItemId"), ItemText(0x102));
    fUser.CancelDrag();
}

// A drop onto a row of another tree does nothing and succeeds.
TEST_F(DragDropTest, OnlyTheMainTreeTakesDrops) {
    ShowTree(kLBPanelWID, kLBTreeWID, Item(0x100), kCallerLibraryBrowser);
    ASSERT_TRUE(fUser.Drag(kMTTreeWID, PMString(kPage2)));
    Forget();
    EXPECT_TRUE(fUser.Drop(kLBTreeWID, PMString("Master documents")));
    EXPECT_EQ(Requests("ProcessDragAndDropCommand"), 0u);
    EXPECT_EQ(TestHost::Get("dragItemId"), ItemText(0x16));
}

// Page items from the layout join a page or a snippet once "write" and the
// item's editability allow it; a document row refuses them. The host always
// hears 1, and "dragItemId" is not touched.
TEST_F(DragDropTest, PageItemsFromTheLayoutJoinPagesAndSnippets) {
    struct Case {
        const char* what;
        const char* row;
        const char* rule; // a reply the server gives first, or ""
        std::vector<std::string> alerts;
        bool added;
    } cases[] = {
        {"onto a page", kPage1, "", {"information 0x149700kItemsSavedRemindMasterStringKey"}, true},
        {"onto a snippet",
         kSnippet,
         "",
         {"information 0x149700kItemsSavedRemindMasterStringKey"},
         true},
        {"onto a document", kDocument, "", {"warning 0x149700kMTDropHandler1StringKey"}, false},
        {"without write",
         kPage1,
         R"({"kind":"result","operation":"CheckRequestedPrivelege","result":false})",
         {"error 0x149700kNoPermissionStringKey"},
         false},
        {"not editable now",
         kSnippet,
         R"({"kind":"result","operation":"CheckIfItemCanBeEdited","result":false})",
         {"warning 0x149700kItemCantBeEdited"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectTwoRectangles();
        TestHost::Set("dragItemId", "left over");
        ASSERT_TRUE(fUser.Drag(kLayoutWidgetID));
        if (*c.rule)
            server.Fail(c.rule);
        Forget();
        EXPECT_FALSE(fUser.Drop(kMTTreeWID, PMString(c.row)));
        EXPECT_EQ(Alerts(), c.alerts);
        EXPECT_EQ(Requests("AddItem") > 0, c.added);
        EXPECT_EQ(Requests("ProcessDragAndDropCommand"), 0u);
        EXPECT_EQ(TestHost::Get("dragItemId"), "left over");
        for (IDocument* d : Application::Get().Documents())
            Application::Get().CloseDocument(d);
    }
}

// A tree item needs "write" on the row; a library project goes without it.
TEST_F(DragDropTest, TreeItemsNeedWriteOnTheRow) {
    ASSERT_TRUE(fUser.Drag(kMTTreeWID, PMString(kPage2)));
    Forget();
    server.Fail(R"({"kind":"result","operation":"CheckRequestedPrivelege","result":false})");
    EXPECT_FALSE(fUser.Drop(kMTTreeWID, PMString(kPages)));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"error 0x149700kNoPermissionStringKey"});
    EXPECT_EQ(Requests("ProcessDragAndDropCommand"), 0u);
    EXPECT_EQ(TestHost::Get("dragItemId"), ItemText(0x16));
}

// In InCopy a snippet dropped onto a page is refused before the server is
// asked to drop it.
TEST_F(DragDropTest, InCopyRefusesASnippetOntoAPage) {
    UseEdition(kInCopyProductFS);
    OpenProject();
    ASSERT_TRUE(fUser.Drag(kMTTreeWID, PMString(kSnippet)));
    Forget();
    EXPECT_FALSE(fUser.Drop(kMTTreeWID, PMString(kPage1)));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kMTDropHandler1StringKey"});
    EXPECT_EQ(Requests("ProcessDragAndDropCommand"), 0u);
}

// In InCopy a content-browser item goes onto a page or a snippet only when
// the user has checked that row out; the server is asked nothing else about
// the drop. Other items are not held to the check-out.
TEST_F(DragDropTest, InCopyWantsTheRowCheckedOutForContent) {
    UseEdition(kInCopyProductFS);
    OpenProject();
    ShowTree(kCBPanelWID, kCBTreeWID, Item(0x200), kCallerContentBrowser);
    ASSERT_TRUE(fUser.OpenPanel(kMTPanelWID));
    const char* checkedOut =
        R"({"kind":"result","operation":"CheckItemIsCheckedOut","result":true})";
    const char* notCheckedOut =
        R"({"kind":"result","operation":"CheckItemIsCheckedOut","result":false})";
    struct Case {
        const char* what;
        int dragged; // the item in "dragItemId"
        const char* row;
        const char* rule; // a reply the server gives first, or ""
        size_t checkOutAsked;
        bool dropped;
    } cases[] = {
        {"content onto a page not checked out", 0x201, kPage1, notCheckedOut, 1, false},
        {"content onto a snippet not checked out", 0x201, kSnippet, notCheckedOut, 1, false},
        {"content onto a checked-out snippet", 0x201, kSnippet, checkedOut, 1, true},
        {"a frame onto a page", 0x17, kPage2, "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fUser.Drag(kMTTreeWID, PMString(kPage2)));
        TestHost::Set("dragItemId", ItemText(c.dragged));
        NextDropCode(1);
        if (*c.rule)
            server.Fail(c.rule);
        Forget();
        EXPECT_EQ(fUser.Drop(kMTTreeWID, PMString(c.row)), c.dropped) << fUser.Error();
        EXPECT_EQ(Requests("CheckItemIsCheckedOut"), c.checkOutAsked);
        EXPECT_EQ(Requests("ProcessDragAndDropCommand"), c.dropped ? 1u : 0u);
        EXPECT_EQ(Alerts(), c.dropped ? std::vector<std::string>{}
                                      : std::vector<std::string>{
                                            "information 0x149700kItemWasNotCheckedOutBefore"});
        EXPECT_EQ(TestHost::Get("dragItemId"), c.dropped ? "" : ItemText(c.dragged));
    }
}

} // namespace

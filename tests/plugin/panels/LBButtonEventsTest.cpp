// The library browser's own actions through its buttons, against the
// loopback content server: the tree refresh, new folders, the paste with its
// result codes, and the moves among siblings.
#include "LBButtonEvents.h"
#include "PanelsFixture.h"
#include "ProjectTVServer.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/ui/UIHost.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using host::model::Application;
namespace cmd = host::model::cmd;

namespace {

// The widget IDs of the panel's buttons that the tests press through fUser.Press. The four move
// buttons are paired below with the move type each one sends to the server.
constexpr WidgetID kRefresh = 0x149793, kFolder = 0x14979A, kCopy = 0x14979F, kCut = 0x14979E,
                   kPaste = 0x1497A0, kFirst = 0x1498F4, kLast = 0x1498F5, kUp = 0x1498F6,
                   kDown = 0x1498F7;

// Each test starts with the library panel open and its tree built from the root. The recorded
// requests are cleared so that every check sees only what its own actions sent.
class LBButtonEventsTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        // ASSERT stops the test here if the panel can't open, since every later check reads or
        // drives its tree widget.
        ASSERT_TRUE(fUser.OpenPanel(kLBPanelWID));
        // An empty id builds the whole tree, as the first test shows. ClearRequests then drops
        // this load's traffic, so request counts in the tests start at zero.
        LBButtonEvents::RefreshProjectContext(PMString());
        server.ClearRequests();
    }
    void TearDown() override {
        // Reset comes before the base teardown, so documents made by MakeDocument in one test
        // don't reach the next.
        Application::Get().Reset();
        PanelsTest::TearDown();
    }
    // Puts an item into the server's content as a JSON record built by concatenation. master and
    // name are spliced in as they are, so they must hold no quote or backslash.
    void Add(int id, int parent, const char* master, const char* name) {
        AddItem(R"({"id":")" + ItemText(id) + R"(","parent":")" + ItemText(parent) +
                R"(","master":")" + master + R"(","name":")" + name + R"("})");
    }
    // The text of one field of every request of the operation since the last clear.
    std::vector<std::string> FieldOf(const std::string& operation, const std::string& field) const {
        // If a request carries the field twice, both values are collected in order. An operation
        // with no requests gives an empty vector, which several checks compare against directly.
        std::vector<std::string> out;
        for (auto& r : RequestsOf(operation))
            for (auto& [name, value] : r.fields)
                if (name == field)
                    out.push_back(value);
        return out;
    }
    // Keeps the request's own field order, so a comparison against this vector also checks the
    // order in which the fields were sent.
    std::vector<std::string> Fields(const RecordedRequest& r) const {
        std::vector<std::string> out;
        for (auto& [name, value] : r.fields)
            out.push_back(name + "=" + value);
        return out;
    }
    // Installs a reply rule through server.Fail; the "result" kind makes the named operation
    // answer with the given JSON value. For example, Result("CheckIfItemExist", "false") makes the
    // existence check answer false. The json is inserted raw, so a string value needs its own
    // quotes.
    void Result(const std::string& operation, const std::string& json) const {
        server.Fail(R"({"kind":"result","operation":")" + operation + R"(","result":)" + json +
                    "}");
    }
    // Queues a scripted answer for dialog 277. It must be queued before the action that opens the
    // dialog. The lambda captures the two pointers, so they must still be valid when the dialog
    // opens; string literals and the Case fields used here are.
    void AnswerName(const char* name, const char* displayName = "") {
        host::ui::QueueDialogAnswer(277, [name, displayName] {
            host::ui::ScriptedUser u;
            u.Type(0x149718, PMString(name));
            u.Type(0x149921, PMString(displayName));
            // Pressing OK sends the typed name on to the code under test. The cancel variants
            // elsewhere press kCancelButton_WidgetID instead.
            u.Press(kOKButtonWidgetID);
        });
    }
    // Alerts accumulate across actions in the host, so cases clear them before acting and then
    // compare the whole list.
    void ClearAlerts() { host::Host::Get().Alerts().clear(); }
    // A front document whose first page holds one text frame.
    void MakeDocument() {
        // The new document becomes the front document that the snapshot codes 36 and 38 draw from.
        // Its first page gets one text frame on the spread layer that matches the active layer.
        IDocument* doc = Application::Get().NewDocument();
        auto& db = *doc->GetDataBase();
        UID page = host::model::Pages(db)[0];
        UID layer = host::model::SpreadLayerFor(db, host::model::SpreadOf(db, page),
                                                Application::Get().ActiveLayer(doc));
        cmd::NewTextFrame(db, layer, PMRect(50, 50, 200, 200));
    }
    // The rows shown, each indented two blanks a level.
    std::vector<std::string> Shown() const {
        // Each row's text as shown, with its indentation kept. Callers can therefore tell
        // children, which begin with two blanks, from top-level rows.
        std::vector<std::string> out;
        for (const PMString& r : fUser.RowsOf(kLBTreeWID))
            out.push_back(Str(r));
        return out;
    }
    // Only the first selected row is returned, as its bare name without the parent path; "" means
    // no selection.
    std::string Selected() const {
        auto rows = fUser.SelectedRowsOf(kLBTreeWID);
        return rows.empty() ? "" : Str(rows.front());
    }
};

// ---- the refresh -----------------------------------------------------------

TEST_F(LBButtonEventsTest, TheWholeTreeIsBuiltFromTheLibraryRootForNothingAndForTheRoot) {
    // The empty id and the root id must give the same result, so both run through identical
    // checks. Requests are cleared each time so that each pass counts only its own.
    for (const PMString& id : {PMString(), Item(0x100)}) {
        SCOPED_TRACE(Str(id));
        server.ClearRequests();
        LBButtonEvents::RefreshProjectContext(id);
        // Exactly one settings lookup is made for a full rebuild, and it carries callerType 1.
        EXPECT_EQ(FieldOf("GetLibrariesSettingsItemId", "callerType"),
                  std::vector<std::string>{"1"});
        EXPECT_EQ(FieldOf("CollectDataStringCaller", "caller").front(), "6");
        // The collection starts from the root item, ItemText(0x100).
        EXPECT_EQ(CollectRequests().front(), ItemText(0x100));
        // A full rebuild checks no item's existence; that check belongs only to the reload of one
        // folder.
        EXPECT_TRUE(RequestsOf("CheckIfItemExist").empty());
        // Only the five top-level rows appear, because the folders stay collapsed after a rebuild.
        EXPECT_EQ(Shown(), (std::vector<std::string>{"Libraries", "Master documents", "Snapshots",
                                                     "Soft texts", "Master snippets"}));
    }
    // The refresh button with nothing selected does the same.
    server.ClearRequests();
    // Pressing refresh with no row selected takes the full-rebuild path, which the single settings
    // lookup shows.
    ASSERT_TRUE(fUser.Press(kRefresh)) << fUser.Error();
    EXPECT_EQ(RequestsOf("GetLibrariesSettingsItemId").size(), 1u);
}

TEST_F(LBButtonEventsTest, AFolderIsReloadedWhileTheServerHasItElseItsParentIsSelected) {
    ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, PMString("Snapshots")));
    // The child is added after the tree was built, so it can only appear if the refresh really
    // fetches the folder again.
    Add(0x1B0, 0x104, "File", "Cover shot");
    server.ClearRequests();
    ASSERT_TRUE(fUser.Press(kRefresh)) << fUser.Error();
    // Only that folder's children are asked for again; the selection stays.
    EXPECT_EQ(FieldOf("CheckIfItemExist", "itemPath"), std::vector<std::string>{ItemText(0x104)});
    EXPECT_TRUE(RequestsOf("GetLibrariesSettingsItemId").empty());
    auto asked = CollectRequests();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), ItemText(0x104));
    // The root is never collected again, which shows that the reload stays inside the folder.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), ItemText(0x100)), 0);
    // The new child can now be selected under its folder, which proves the reload brought it in.
    ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, PMString("Snapshots/Cover shot")));

    // The server no longer has the item: its node goes, the parent is
    // selected and the selection observer stores it.
    Result("CheckIfItemExist", "false");
    // The refreshed id is the vanished child itself. With the check answering false, its node is
    // removed and the selection falls back to its parent, 0x104.
    LBButtonEvents::RefreshProjectContext(Item(0x1B0));
    EXPECT_EQ(Selected(), "Snapshots");
    // The parent's id and master kind reach the host settings through the selection observer. This
    // is the same pair the new-folder tests set by hand.
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x104));
    EXPECT_EQ(TestHost::Get("SelectedMaster"), "Snapshots folder");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Libraries", "Master documents", "Snapshots",
                                                 "Soft texts", "Master snippets"}));
    EXPECT_TRUE(Alerts().empty());
}

// For a check that fails by fault, closed connection or HTTP 503, the node is treated as still
// present. Its row stays selected and no alert is shown.
TEST_F(LBButtonEventsTest, AFailedExistenceCheckKeepsTheNode) {
    ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, PMString("Soft texts/Welcome text")));
    for (const char* kind : {"fault", "close", "http"}) {
        SCOPED_TRACE(kind);
        server.Fail(std::string(R"({"kind":")") + kind +
                    R"(","status":503,"operation":"CheckIfItemExist"})");
        LBButtonEvents::RefreshProjectContext(Item(0x106));
        // Selected reports the bare row name, so "Welcome text" here means the same node kept its
        // selection.
        EXPECT_EQ(Selected(), "Welcome text");
        EXPECT_TRUE(fUser.SelectRow(kLBTreeWID, PMString("Soft texts/Welcome text")));
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(LBButtonEventsTest, WithNobodyLoggedInTheTreeIsEmptiedWithoutAsking) {
    // With the username empty, the refresh clears the tree and sends no request at all, not even
    // the settings lookup.
    TestHost::Set("Username", "");
    LBButtonEvents::RefreshProjectContext(Item(0x104));
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(server.Requests().empty());
}

// ---- new folders -------------------------------------------------------------

TEST_F(LBButtonEventsTest, ANewFolderTakesItsParentsKindAndTheNameAsTyped) {
    // A root-level folder of another kind shows that the new folder copies whatever master its
    // parent has, not a fixed kind.
    Add(0x1B1, 0x100, "Master grids folder", "Grids");
    LBButtonEvents::RefreshProjectContext(PMString());
    // Each case selects a parent row, answers the name dialog, and expects the templateName to be
    // the parent's master. An empty display name is still sent, as an empty field.
    struct Case {
        const char* row;
        const char* name;
        const char* displayName;
        int parent;
        const char* kind;
    } cases[] = {
        {"Snapshots", "Spring", "Spring shots", 0x104, "Snapshots folder"},
        {"Grids", "Two columns", "", 0x1B1, "Master grids folder"}, // an empty display name goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, PMString(c.row)));
        server.ClearRequests();
        ClearAlerts();
        // The answer is queued before the press because the dialog opens during the press.
        AnswerName(c.name, c.displayName);
        ASSERT_TRUE(fUser.Press(kFolder)) << fUser.Error();
        auto requests = RequestsOf("AddLibraryFolder");
        ASSERT_EQ(requests.size(), 1u);
        // The field order is part of the check, because Fields keeps the order in which the fields
        // were sent.
        EXPECT_EQ(
            Fields(requests[0]),
            (std::vector<std::string>{"username=anna", "parentFolderItemId=" + ItemText(c.parent),
                                      std::string("newItemName=") + c.name,
                                      std::string("newDisplayName=") + c.displayName,
                                      std::string("templateName=") + c.kind, "languageIndex=1"}));
        // A successful creation raises exactly one information alert.
        EXPECT_EQ(Alerts(),
                  std::vector<std::string>{"information 0x149700kMTButtonEvents3StringKey"});
        // The folder is refreshed and shows the new one.
        EXPECT_EQ(FieldOf("CheckIfItemExist", "itemPath"),
                  std::vector<std::string>{ItemText(c.parent)});
        // Shown by its display name when it has one.
        std::string shown = c.displayName[0] ? c.displayName : c.name;
        EXPECT_TRUE(fUser.SelectRow(kLBTreeWID, PMString(std::string(c.row) + "/" + shown)));
    }
    // The title of the last dialog shown confirms that the name dialog was the one answered.
    auto log = host::ui::DialogLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(Str(log.back().title), "0x149700kLBAddNewFolderStringKey");
}

// Each case sets the selection, an optional reply rule and an optional dialog answer. It then
// calls AddLibraryFolder directly and compares the dialogs opened and the alerts raised.
TEST_F(LBButtonEventsTest, ANewFolderIsRefusedOrLeftOut) {
    Add(0x1B2, 0x100, "Folder", "Plain");
    struct Case {
        const char* what;
        const char* master;
        std::string rule; // a reply rule, or ""
        bool dialog;      // the name dialog opens (and is answered)
        const char* name;
        std::vector<std::string> alerts;
    } cases[] = {
        {"no right",
         "Snapshots folder",
         R"({"kind":"result","operation":"CheckRequestedPrivelege","result":false})",
         false,
         "",
         {"error 0x149700kNoPermissionStringKey"}},
        {"not editable",
         "Snapshots folder",
         R"({"kind":"result","operation":"CheckIfItemCanBeEdited","result":false})",
         false,
         "",
         {"warning 0x149700kItemCantBeEdited"}},
        {"a plain folder", "Folder", "", false, "", {}},
        {"not a folder", "P_Text", "", false, "", {}},
        {"a name the server refuses",
         "Snapshots folder",
         "",
         true,
         "a/b",
         {"warning 0x149700kNoValidNameStringKey"}},
        {"no folder made",
         "Snapshots folder",
         R"({"kind":"result","operation":"AddLibraryFolder","result":""})",
         true,
         "Spring",
         {"warning 0x149700kMTButtonEvents4StringKey"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAlerts();
        // The selection is set through the host settings rather than the tree. The plain folder
        // uses its own id 0x1B2, and every other case uses 0x104.
        TestHost::Set("SelectedMaster", c.master);
        TestHost::Set("SelectedItemID",
                      c.master == std::string("Folder") ? ItemText(0x1B2) : ItemText(0x104));
        if (!c.rule.empty())
            server.Fail(c.rule);
        if (c.dialog)
            AnswerName(c.name);
        // The dialog count is taken before the call, so the check holds whatever earlier cases
        // left in the log.
        size_t dialogs = host::ui::DialogLog().size();
        LBButtonEvents::AddLibraryFolder();
        // Refusals and folders of the wrong kind stop before any dialog opens. Only the last two
        // cases reach the name dialog.
        EXPECT_EQ(host::ui::DialogLog().size(), dialogs + (c.dialog ? 1 : 0));
        EXPECT_EQ(Alerts(), c.alerts);
        // Clears the reply rules so that a rule from one case can't answer a later case's request.
        server.Post("_test/fail/clear");
    }
    // Cancelled: nothing is sent.
    server.ClearRequests();
    // With the dialog cancelled, neither the name check nor the folder creation is sent.
    host::ui::QueueDialogAnswer(277,
                                [] { host::ui::ScriptedUser().Press(kCancelButton_WidgetID); });
    LBButtonEvents::AddLibraryFolder();
    EXPECT_TRUE(RequestsOf("IsItemNameValid").empty());
    EXPECT_TRUE(RequestsOf("AddLibraryFolder").empty());
}

// ---- the paste -----------------------------------------------------------------

class LBPasteTest : public LBButtonEventsTest {
protected:
    // The master document "Master A" copied, the soft-texts folder selected.
    void CopyAndSelectTarget(WidgetID command = kCopy) {
        // Selects the source row and presses copy or cut, which puts the command and the item id
        // on the host clipboard. It then selects the target folder and clears the requests and
        // alerts so that only the paste's own traffic is checked.
        ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, PMString("Master documents/Master A (A4)")));
        ASSERT_TRUE(fUser.Press(command)) << fUser.Error();
        ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, PMString("Soft texts")));
        server.ClearRequests();
        ClearAlerts();
    }
    std::string Clipboard() const {
        // Reads the clipboard as "command id". An emptied clipboard therefore reads as a single
        // blank.
        return TestHost::Get("cpCommand") + " " + TestHost::Get("cpItemID");
    }
};

TEST_F(LBPasteTest, ThePasteSendsSourceTargetAndCommandInOrder) {
    CopyAndSelectTarget(kCut);
    // A cut stores the command "cut" with the source item's id 0x102 as its payload.
    EXPECT_EQ(Clipboard(), "cut " + ItemText(0x102));
    ASSERT_TRUE(fUser.Press(kPaste)) << fUser.Error();
    auto requests = RequestsOf("ProcessCopyAndPasteCommand");
    ASSERT_EQ(requests.size(), 1u);
    // The source, the target 0x105 and the command go out in this order, after the username and
    // the language index.
    EXPECT_EQ(
        Fields(requests[0]),
        (std::vector<std::string>{"username=anna", "languageIndex=1", "sourceId=" + ItemText(0x102),
                                  "targetId=" + ItemText(0x105), "copyPasteCommand=cut"}));
    // The server moved it (code 2): both folders show where it is now.
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kLBButtonEvents11StringKey"});
    // The clipboard is emptied after a successful move.
    EXPECT_EQ(Clipboard(), " ");
    ASSERT_TRUE(fUser.ExpandRow(kLBTreeWID, PMString("Soft texts")));
    // The moved item has left "Master documents" and now appears as the last child of "Soft
    // texts".
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "Libraries", "Master documents", "  Master without file", "Snapshots",
                           "Soft texts", "  Welcome text", "  Master A (A4)", "Master snippets"}));
}

// Every result code: its alert, whether both items are refreshed (the
// source's folder, then the target), and whether the clipboard survives.
TEST_F(LBPasteTest, EveryResultCodeShowsItsAlertRefreshesAndEmptiesTheClipboard) {
    // Codes with a shared meaning share an alert key. 35 and 37 warn without any refresh, while
    // the codes with "" show no alert yet still refresh; -1 and 1000 fall in that last group.
    struct Case {
        int code;
        const char* alert; // "" for none
        bool refresh;
    } cases[] = {
        {0, "warning 0x149700kLBButtonEvents38StringKey", true},
        {1, "information 0x149700kLBButtonEvents10StringKey", true},
        {7, "information 0x149700kLBButtonEvents10StringKey", true},
        {11, "information 0x149700kLBButtonEvents10StringKey", true},
        {15, "information 0x149700kLBButtonEvents10StringKey", true},
        {2, "information 0x149700kLBButtonEvents11StringKey", true},
        {8, "information 0x149700kLBButtonEvents11StringKey", true},
        {12, "information 0x149700kLBButtonEvents11StringKey", true},
        {16, "information 0x149700kLBButtonEvents11StringKey", true},
        {3, "information 0x149700kLBButtonEvents6StringKey", true},
        {4, "information 0x149700kLBButtonEvents7StringKey", true},
        {5, "information 0x149700kLBButtonEvents8StringKey", true},
        {6, "information 0x149700kLBButtonEvents9StringKey", true},
        {9, "information 0x149700kLBButtonEvents12StringKey", true},
        {10, "information 0x149700kLBButtonEvents13StringKey", true},
        {17, "information 0x149700kLBButtonEvents20StringKey", true},
        {18, "information 0x149700kLBButtonEvents21StringKey", true},
        {25, "information 0x149700kLBButtonEvents28StringKey", true},
        {26, "information 0x149700kLBButtonEvents29StringKey", true},
        {27, "information 0x149700kLBButtonEvents30StringKey", true},
        {28, "information 0x149700kLBButtonEvents31StringKey", true},
        {31, "information 0x149700kLBButtonEvents34StringKey", true},
        {32, "information 0x149700kLBButtonEvents35StringKey", true},
        {33, "information 0x149700kLBButtonEvents36StringKey", true},
        {34, "information 0x149700kLBButtonEvents37StringKey", true},
        {35, "warning 0x149700kLBButtonEvents38StringKey", false},
        {37, "warning 0x149700kLBButtonEvents38StringKey", false},
        {40, "information 0x149700kLBButtonEvents41StringKey", true},
        {13, "", true},
        {14, "", true},
        {19, "", true},
        {24, "", true},
        {29, "", true},
        {30, "", true},
        {39, "", true},
        {41, "", true},
        {-1, "", true},
        {1000, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Every case copies again, because the paste empties the clipboard for every code except
        // 0.
        CopyAndSelectTarget();
        // The reply rule must be in place before the press, since the paste request is sent during
        // the press.
        Result("ProcessCopyAndPasteCommand", std::to_string(c.code));
        ASSERT_TRUE(fUser.Press(kPaste)) << fUser.Error();
        EXPECT_EQ(Alerts(),
                  c.alert[0] ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
        std::vector<std::string> refreshed;
        if (c.refresh)
            refreshed = {ItemText(0x101), ItemText(0x105)};
        EXPECT_EQ(FieldOf("CheckIfItemExist", "itemPath"), refreshed);
        // Only "nothing pasted" keeps the clipboard for another try.
        EXPECT_EQ(Clipboard(), c.code == 0 ? "copy " + ItemText(0x102) : " ");
    }
}

TEST_F(LBPasteTest, CodesThirtySixAndThirtyEightMakeASnapshotOfTheFrontDocument) {
    MakeDocument();
    fs::path shots = fHost->DataDir() / "cache" / "127.0.0.1" / "Snapshots";
    struct Case {
        int code;
        const char* name;
        const char* wholeDocument;
    } cases[] = {{36, "all items", "1"}, {38, "active page", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CopyAndSelectTarget();
        Result("ProcessCopyAndPasteCommand", std::to_string(c.code));
        // The name dialog answer becomes the file name of the snapshot, with ".jpg" added.
        AnswerName(c.name);
        ASSERT_TRUE(fUser.Press(kPaste)) << fUser.Error();
        fs::path jpeg = shots / (std::string(c.name) + ".jpg");
        ASSERT_TRUE(fs::exists(jpeg));
        // djpeg exits with 0 only if the file decodes as a JPEG. The check needs djpeg on the PATH
        // and a POSIX shell.
        EXPECT_EQ(std::system(("djpeg '" + jpeg.string() + "' > /dev/null 2>&1").c_str()), 0);
        // Uploaded into the paste's target, the preview of the pasted item.
        EXPECT_EQ(FieldOf("AddMediaDocumentByteArray", "fileName"),
                  std::vector<std::string>{std::string(c.name) + ".jpg"});
        // The upload goes into the paste target, and its data field is set on the pasted item
        // 0x102.
        EXPECT_EQ(FieldOf("SetDataFieldValue", "itemID"),
                  std::vector<std::string>{ItemText(0x102)});
        EXPECT_EQ(Alerts(),
                  std::vector<std::string>{"information 0x149700kLBButtonEvents39StringKey"});
        // Both refreshes still follow the snapshot, so two existence checks are made.
        EXPECT_EQ(FieldOf("CheckIfItemExist", "itemPath").size(), 2u);
        EXPECT_EQ(Clipboard(), " ");
    }
}

TEST_F(LBPasteTest, ASnapshotThatFailsStillRefreshesAndEmptiesTheClipboard) {
    // No front document: the snapshot says so, the paste shows no success.
    CopyAndSelectTarget();
    Result("ProcessCopyAndPasteCommand", "36");
    ASSERT_TRUE(fUser.Press(kPaste)) << fUser.Error();
    // With no front document, the snapshot raises its own warning instead of the success alert,
    // and nothing is uploaded.
    EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kOpenMasterFirstStringKey"});
    EXPECT_TRUE(RequestsOf("AddMediaDocumentByteArray").empty());
    // Even then both folders are refreshed and the clipboard is emptied, the same as for any
    // non-zero code.
    EXPECT_EQ(FieldOf("CheckIfItemExist", "itemPath").size(), 2u);
    EXPECT_EQ(Clipboard(), " ");
    // The name dialog cancelled.
    MakeDocument();
    CopyAndSelectTarget();
    Result("ProcessCopyAndPasteCommand", "38");
    host::ui::QueueDialogAnswer(277,
                                [] { host::ui::ScriptedUser().Press(kCancelButton_WidgetID); });
    ASSERT_TRUE(fUser.Press(kPaste)) << fUser.Error();
    // A cancelled name dialog raises no alert, but the clipboard is still emptied.
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(Clipboard(), " ");
}

TEST_F(LBPasteTest, AnEmptyClipboardSendsNothingAndARefusedRightKeepsIt) {
    struct Case {
        const char* command;
        const char* item;
    } cases[] = {{"", "{A1B2C3D4-0000-4000-8000-000000000102}"}, {"copy", ""}, {"", ""}};
    ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, PMString("Soft texts")));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + "|" + c.item);
        TestHost::Set("cpCommand", c.command);
        TestHost::Set("cpItemID", c.item);
        server.ClearRequests();
        ClearAlerts();
        ASSERT_TRUE(fUser.Press(kPaste)) << fUser.Error();
        // Any incomplete clipboard gives the same warning as code 0. Nothing is sent, and the
        // clipboard is left exactly as it was set.
        EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kLBButtonEvents38StringKey"});
        EXPECT_TRUE(server.Requests().empty());
        EXPECT_EQ(TestHost::Get("cpCommand"), c.command);
        EXPECT_EQ(TestHost::Get("cpItemID"), c.item);
    }
    // No right to create in the target: refused before the paste is sent.
    CopyAndSelectTarget();
    // The privilege check answering false stops the paste before ProcessCopyAndPasteCommand is
    // sent.
    Result("CheckRequestedPrivelege", "false");
    ASSERT_TRUE(fUser.Press(kPaste)) << fUser.Error();
    EXPECT_EQ(Alerts(), std::vector<std::string>{"error 0x149700kNoPermissionStringKey"});
    EXPECT_TRUE(RequestsOf("ProcessCopyAndPasteCommand").empty());
    // A refused paste keeps the clipboard intact, like code 0.
    EXPECT_EQ(Clipboard(), "copy " + ItemText(0x102));
}

TEST_F(LBPasteTest, AFailedPasteCallCountsAsNothingPasted) {
    CopyAndSelectTarget();
    // A fault reply to the paste call is handled like code 0. It gives the same warning, both
    // refreshes, and the clipboard is kept.
    server.Fail(R"({"kind":"fault","code":"Receiver","operation":"ProcessCopyAndPasteCommand"})");
    ASSERT_TRUE(fUser.Press(kPaste)) << fUser.Error();
    EXPECT_EQ(Alerts(), std::vector<std::string>{"warning 0x149700kLBButtonEvents38StringKey"});
    EXPECT_EQ(FieldOf("CheckIfItemExist", "itemPath").size(), 2u);
    EXPECT_EQ(Clipboard(), "copy " + ItemText(0x102));
}

// Logged off on the server while the panel still shows its tree: every
// action is refused by the server's answers, with one alert and no change.
TEST_F(LBPasteTest, WithNobodyLoggedInTheActionsMeetTheServersRefusals) {
    // The copy is made while still logged in, so the clipboard holds a known value before the
    // server logs off.
    CopyAndSelectTarget();
    // Only the server side is logged out; the panel keeps its tree and its host username.
    ASSERT_TRUE(ProjectTVServer::Facade()->LogOut());
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* alert;
    } cases[] = {
        {"folder", [] { LBButtonEvents::AddLibraryFolder(); },
         "error 0x149700kNoPermissionStringKey"},
        {"paste", [] { EXPECT_FALSE(LBButtonEvents::ProcessCopyPasteCommand()); },
         "error 0x149700kNoPermissionStringKey"},
        {"move", [] { LBButtonEvents::MoveSelectedItem(1); },
         "error 0x149700kNoPermissionStringKey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAlerts();
        c.act();
        // Each action raises exactly one permission error.
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
    }
    // None of the three actions reaches its server operation, and the clipboard stays unchanged.
    EXPECT_TRUE(RequestsOf("ProcessCopyAndPasteCommand").empty());
    EXPECT_TRUE(RequestsOf("AddLibraryFolder").empty());
    EXPECT_TRUE(RequestsOf("MoveItem").empty());
    EXPECT_EQ(Clipboard(), "copy " + ItemText(0x102));
}

// ---- moves ---------------------------------------------------------------------

TEST_F(LBButtonEventsTest, TheFourMovesSendTheirTypeAndReloadTheSiblings) {
    // Two more soft texts under 0x105, so the folder holds three siblings for the moves.
    Add(0x1B3, 0x105, "P_Text", "Second text");
    Add(0x1B4, 0x105, "P_Text", "Third text");
    LBButtonEvents::RefreshProjectContext(Item(0x105));
    ASSERT_TRUE(fUser.ExpandRow(kLBTreeWID, PMString("Soft texts")));
    // Only the soft texts are open: the rows one level down are theirs.
    auto children = [&] {
        std::vector<std::string> out;
        for (const std::string& row : Shown())
            if (row.rfind("  ", 0) == 0)
                out.push_back(row.substr(2));
        return out;
    };
    // The cases run in sequence, and each one starts from the order the previous case left. From
    // Welcome, Second, Third, moving Welcome to last gives Second, Third, Welcome. Third to first
    // then gives Third, Second, Welcome; Third down gives Second, Third, Welcome; and Welcome up
    // gives Second, Welcome, Third.
    struct Case {
        WidgetID button;
        const char* row;
        const char* type;
        std::vector<std::string> order;
    } cases[] = {
        {kLast, "Welcome text", "4", {"Second text", "Third text", "Welcome text"}},
        {kFirst, "Third text", "3", {"Third text", "Second text", "Welcome text"}},
        {kDown, "Third text", "2", {"Second text", "Third text", "Welcome text"}},
        {kUp, "Welcome text", "1", {"Second text", "Welcome text", "Third text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, PMString("Soft texts/") + c.row));
        server.ClearRequests();
        ASSERT_TRUE(fUser.Press(c.button)) << fUser.Error();
        // Each button sends its own movetype: up 1, down 2, first 3, last 4.
        EXPECT_EQ(FieldOf("MoveItem", "movetype"), std::vector<std::string>{c.type});
        // The parent is refreshed, not the whole tree.
        EXPECT_EQ(FieldOf("CheckIfItemExist", "itemPath"),
                  std::vector<std::string>{ItemText(0x105)});
        EXPECT_EQ(children(), c.order);
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(LBButtonEventsTest, AMoveIsRefusedOrFailsWithOneAlert) {
    // Every case presses up on the same selected row, and each must end with one alert.
    ASSERT_TRUE(fUser.SelectRow(kLBTreeWID, PMString("Soft texts/Welcome text")));
    struct Case {
        const char* what;
        std::string rule;
        const char* alert;
        bool sent;
    } cases[] = {
        {"no right", R"({"kind":"result","operation":"CheckRequestedPrivelege","result":false})",
         "error 0x149700kNoPermissionStringKey", false},
        {"not editable", R"({"kind":"result","operation":"CheckIfItemCanBeEdited","result":false})",
         "warning 0x149700kItemCantBeEdited", false},
        {"\"Success\"", R"({"kind":"result","operation":"MoveItem","result":"Success"})",
         "error 0x149700kMoveSelectedItemFailedStringKey", true},
        {"empty reply", R"({"kind":"result","operation":"MoveItem","result":""})",
         "error 0x149700kMoveSelectedItemFailedStringKey", true},
        {"failed call", R"({"kind":"fault","operation":"MoveItem"})",
         "error 0x149700kMoveSelectedItemFailedStringKey", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.ClearRequests();
        ClearAlerts();
        if (!c.rule.empty())
            server.Fail(c.rule);
        ASSERT_TRUE(fUser.Press(kUp)) << fUser.Error();
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
        // The refusals stop before MoveItem is sent; the failures send it once.
        EXPECT_EQ(RequestsOf("MoveItem").size(), c.sent ? 1u : 0u);
        // No case refreshes the tree, whether it was refused or failed.
        EXPECT_TRUE(RequestsOf("CheckIfItemExist").empty());
    }
}

} // namespace

// The extensions browser's actions against the loopback server: the paste
// result codes with their alerts, refreshes and clipboard; an empty
// clipboard that sends nothing; the task reply shown as it came; a refresh
// that keeps its node when the existence check failed; the save's checks on
// the item the frame is linked to.
#include "EBButtonEvents.h"
#include "PanelsFixture.h"
#include "ProjectTVServer.h"
#include "host/Host.h"
#include "host/model/DocumentBuilder.h"
#include "host/ui/UIHost.h"

using namespace host::model;

namespace {

// Widget the paste tests press through the scripted user; its value is only compared as a widget
// ID.
constexpr WidgetID kPasteButton = 0x14981D;
constexpr WidgetID kSaveButton = 0x1497C1;

// Each test starts with the extensions tree rooted at Item(0x400) and with the "Letters" row
// expanded, so that rows below it can be selected by path.
class EBButtonEventsTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        ShowTree(kEBPanelWID, kEBTreeWID, Item(0x400), kCallerExtensionsBrowser);
        ASSERT_TRUE(fUser.ExpandRow(kEBTreeWID, "Letters"));
    }
    // Tests read this count before an action and then pass it to AlertsSince, so only the alerts
    // raised by that action are compared.
    size_t AlertCount() const { return host::Host::Get().Alerts().size(); }
    std::vector<std::string> AlertsSince(size_t n) const { return AlertLines(n); }
    // Installs a rule on the loopback server through Fail; the tests use "result" rules to fix
    // what a named operation answers, or "fields" to limit the rule to requests carrying those
    // values.
    void Rule(const std::string& json) const { server.Fail(json); }
    // Every open document is closed before the base teardown, so frames built with DocumentBuilder
    // in one test do not stay open for the next.
    void TearDown() override {
        for (IDocument* doc : Application::Get().Documents())
            Application::Get().CloseDocument(doc);
        PanelsTest::TearDown();
    }
};

// One row per result code of the paste operation; the table shows which codes keep the clipboard
// and which clear it.
struct PasteCase {
    int code;
    const char* alert; // "" for none
    bool pasted;       // answer true: the clipboard emptied, both places refreshed
};

// clang-format off
const PasteCase kPasteCases[] = {
    {0,  "warning 0x149700kLBButtonEvents38StringKey",    false},
    {1,  "information 0x149700kLBButtonEvents8StringKey", true},
    {2,  "information 0x149700kLBButtonEvents9StringKey", true},
    {3,  "",                                              true},
    {-1, "",                                              true},
    {41, "",                                              true},
};
// clang-format on

TEST_F(EBButtonEventsTest, PasteCodesShowTheirAlertRefreshAndClipboard) {
    // Codes 3, -1 and 41 all expect a paste with no alert, so only 0, 1 and 2 are treated
    // differently by the button.
    for (const PasteCase& c : kPasteCases) {
        SCOPED_TRACE(c.code);
        // The clipboard is set again on every pass because a successful paste in the previous case
        // empties both values.
        TestHost::Set("cpCommand", "copy");
        TestHost::Set("cpItemID", ItemText(0x481));
        ASSERT_TRUE(fUser.SelectRow(kEBTreeWID, "Letters/Archive")) << fUser.Error();
        Rule(
            R"({"kind":"result","operation":"ProcessCopyAndPasteCommandExtensionBrowser","result":)" +
            std::to_string(c.code) + "}");
        // Requests from earlier cases are dropped, so RequestsOf sees only what this press sends.
        server.ClearRequests();
        size_t before = AlertCount();
        ASSERT_TRUE(fUser.Press(kPasteButton)) << fUser.Error();

        auto pastes = RequestsOf("ProcessCopyAndPasteCommandExtensionBrowser");
        ASSERT_EQ(pastes.size(), 1u);
        // The target is Item(0x483), the item behind the selected "Letters/Archive" row; the
        // command is sent as it was on the clipboard.
        std::vector<std::pair<std::string, std::string>> want = {{"sourceId", ItemText(0x481)},
                                                                 {"targetId", ItemText(0x483)},
                                                                 {"copyPasteCommand", "copy"}};
        // Field order is not checked: each wanted name and value pair only has to appear somewhere
        // in the request.
        for (const auto& w : want)
            EXPECT_NE(std::find(pastes[0].fields.begin(), pastes[0].fields.end(), w),
                      pastes[0].fields.end())
                << w.first;
        std::vector<std::string> alerts = AlertsSince(before);
        // An empty alert text in the table means no alert at all; `*c.alert` tests its first
        // character.
        EXPECT_EQ(alerts,
                  *c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
        // The source's parent, then the target; nothing after a refusal.
        std::vector<std::string> refreshed;
        // Every itemPath sent to CheckIfItemExist is collected in the order sent, which is the
        // order of the refreshes.
        for (auto& r : RequestsOf("CheckIfItemExist"))
            for (auto& [name, value] : r.fields)
                if (name == "itemPath")
                    refreshed.push_back(value);
        std::vector<std::string> both = {ItemText(0x480), ItemText(0x483)};
        EXPECT_EQ(refreshed, c.pasted ? both : std::vector<std::string>());
        // Code 0 keeps Item(0x481) and "copy" on the clipboard; every other code in the table
        // leaves both values empty.
        EXPECT_EQ(TestHost::Get("cpItemID"), c.pasted ? "" : ItemText(0x481));
        EXPECT_EQ(TestHost::Get("cpCommand"), c.pasted ? "" : "copy");
    }
}

// Items 0x106 and 0x102 are not rows of this tree, so a paste of either is followed by a rebuild
// of the whole tree rather than of a parent node.
TEST_F(EBButtonEventsTest, ALibraryItemPastedHereRebuildsTheWholeTree) {
    // The library's clipboard is this panel's too: its item is sent as the
    // source; not being in this tree, its old place is the whole tree.
    const struct {
        int source;
        const char* alert;
        bool pasted;
    } kCases[] = {
        {0x106, "information 0x149700kLBButtonEvents8StringKey", true}, // a soft text: copied
        {0x102, "warning 0x149700kLBButtonEvents38StringKey", false}, // a master document: refused
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source);
        // The whole tree's rebuild closes the rows.
        if (!fUser.SelectRow(kEBTreeWID, "Letters/Archive"))
            ASSERT_TRUE(fUser.ExpandRow(kEBTreeWID, "Letters") &&
                        fUser.SelectRow(kEBTreeWID, "Letters/Archive"))
                << fUser.Error();
        // Set on every pass, because the copied case empties the clipboard before the refused one
        // runs.
        TestHost::Set("cpCommand", "copy");
        TestHost::Set("cpItemID", ItemText(c.source));
        server.ClearRequests();
        size_t before = AlertCount();
        ASSERT_TRUE(fUser.Press(kPasteButton)) << fUser.Error();
        EXPECT_EQ(AlertsSince(before), std::vector<std::string>{c.alert});
        // The rebuild shows as exactly one GetLibrariesSettingsItemId request; the refused paste
        // sends none.
        EXPECT_EQ(RequestsOf("GetLibrariesSettingsItemId").size(), c.pasted ? 1u : 0u);
        EXPECT_EQ(TestHost::Get("cpItemID"), c.pasted ? "" : ItemText(c.source));
    }
}

TEST_F(EBButtonEventsTest, NewItemsAskNoEditabilityOnlyTheRightToCreate) {
    // A locked folder still takes new items: the server decides.
    std::string locked =
        AddItem(R"({"id":")" + ItemText(0x48A) + R"(","parent":")" + ItemText(0x480) +
                R"(","master":"Content merge folder","name":"Locked","locked":true})");
    // Refreshing Item(0x480) after AddItem makes the new "Locked" row appear under Letters, so it
    // can be selected.
    EBButtonEvents::RefreshProjectContext(Item(0x480));
    ASSERT_TRUE(fUser.SelectRow(kEBTreeWID, "Letters/Locked")) << fUser.Error();
    server.ClearRequests();
    // The dialog opens during the press, so its answer is queued first: the scripted user types
    // "Spare" and presses OK.
    host::ui::QueueDialogAnswer(277, [] {
        host::ui::ScriptedUser u;
        u.Type(0x149718, PMString("Spare"));
        u.Press(kOKButtonWidgetID);
    });
    ASSERT_TRUE(fUser.Press(0x149818)) << fUser.Error();
    // The lock is never checked for a new item; only the server's AddContentMergeItem decides.
    EXPECT_TRUE(RequestsOf("CheckIfItemCanBeEdited").empty());
    ASSERT_EQ(RequestsOf("AddContentMergeItem").size(), 1u);
    // Without the right to create, nothing is asked of the user.
    Rule(R"({"kind":"result","operation":"CheckRequestedPrivelege","result":false})");
    size_t before = AlertCount();
    ASSERT_TRUE(fUser.Press(0x149819)) << fUser.Error();
    EXPECT_EQ(AlertsSince(before),
              std::vector<std::string>{"error 0x149700kNoPermissionStringKey"});
    EXPECT_TRUE(RequestsOf("AddLibraryFolder").empty());
    // AddItem returns the ID it was given, Item(0x48A) here.
    EXPECT_EQ(locked, ItemText(0x48A));
}

TEST_F(EBButtonEventsTest, LoadGoesByTheExactTemplateName) {
    // What the load sends for each template name: a task runs, a content
    // merge's pattern is fetched; other letter cases and kinds do nothing.
    const struct {
        const char* master;
        const char* sent; // the operation sent, "" for none
    } kCases[] = {
        {"Task", "ExecuteTask"},      {"task", ""},    {"ContentMerge", "FetchTextItemPattern"},
        {"contentmerge", ""},         {"Pattern", ""}, {"P_MasterScript", ""},
        {"Content merge folder", ""}, {"", ""},
    };
    DocumentBuilder b;
    // The item stays fixed; only the template name changes from case to case.
    TestHost::Set("SelectedItemID", ItemText(0x481));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.master);
        TestHost::Set("SelectedMaster", c.master);
        server.ClearRequests();
        EBButtonEvents::LoadSelectedItem();
        std::vector<std::string> sent;
        for (auto& r : server.Requests())
            sent.push_back(r.operation);
        // Every request is compared, so an extra operation fails the case as well as a missing
        // one; "task" and "contentmerge" show that the letter case must match exactly.
        EXPECT_EQ(sent, *c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
    }
}

TEST_F(EBButtonEventsTest, RefusalsEndTheChangesWithTheirAlerts) {
    // Makes CheckRequestedPrivelege answer false for the first case.
    const std::string kGranted =
        R"({"kind":"result","operation":"CheckRequestedPrivelege","result":false})";
    // Each case selects a row, installs its rules, presses a button and expects exactly one alert
    // and no request for notSent.
    struct Case {
        const char* what;
        const char* row;
        std::vector<std::string> rules;
        WidgetID button;
        const char* alert; // "" for none
        const char* notSent;
    };
    const Case kCases[] = {
        {"delete without the right",
         "Letters/Greeting",
         {kGranted},
         0x14981A,
         "error 0x149700kNoPermissionStringKey",
         "DeleteItem"},
        {"delete of a locked item",
         "Letters/Closing",
         {},
         0x14981A,
         "warning 0x149700kItemCantBeEdited",
         "DeleteItem"},
        {"a refused name",
         "Letters",
         {R"({"kind":"result","operation":"IsItemNameValid","result":false})"},
         0x149818,
         "warning 0x149700kNoValidNameStringKey",
         "AddContentMergeItem"},
        {"no item created",
         "Letters",
         {R"({"kind":"result","operation":"AddContentMergeItem","result":""})"},
         0x149818,
         "warning 0x149700kEBButtonEvents2StringKey",
         "CheckIfItemExist"},
        {"no folder created",
         "Letters",
         {R"({"kind":"result","operation":"AddLibraryFolder","result":""})"},
         0x149819,
         "warning 0x149700kMTButtonEvents4StringKey",
         "CheckIfItemExist"},
        {"a move the server refused",
         "Letters/Greeting",
         {R"({"kind":"result","operation":"MoveItem","result":"Success"})"},
         0x149820,
         "error 0x149700kMoveSelectedItemFailedStringKey",
         "CheckIfItemExist"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fUser.SelectRow(kEBTreeWID, c.row)) << fUser.Error();
        for (const std::string& r : c.rules)
            Rule(r);
        // Only these two buttons open dialog 277 in the table, so OK is queued for them alone; a
        // queued answer would otherwise be left for a later dialog.
        if (c.button == 0x149818 || c.button == 0x149819)
            host::ui::QueueDialogAnswer(277,
                                        [] { host::ui::ScriptedUser().Press(kOKButtonWidgetID); });
        server.ClearRequests();
        size_t before = AlertCount();
        ASSERT_TRUE(fUser.Press(c.button)) << fUser.Error();
        EXPECT_EQ(AlertsSince(before), std::vector<std::string>{c.alert});
        EXPECT_TRUE(RequestsOf(c.notSent).empty());
    }
    // A delete answered with Cancel sends nothing; an empty reply keeps the node.
    ASSERT_TRUE(fUser.SelectRow(kEBTreeWID, "Letters/Greeting")) << fUser.Error();
    // The modal answer is queued before the press, because the confirmation is asked during it.
    host::Host::Get().QueueModalAnswer(2);
    server.ClearRequests();
    ASSERT_TRUE(fUser.Press(0x14981A)) << fUser.Error();
    EXPECT_TRUE(RequestsOf("DeleteItem").empty());
    // An empty DeleteItem reply after a confirmed delete must leave the node of Item(0x481) in the
    // model.
    Rule(R"({"kind":"result","operation":"DeleteItem","result":""})");
    host::Host::Get().QueueModalAnswer(1);
    ASSERT_TRUE(fUser.Press(0x14981A)) << fUser.Error();
    EXPECT_EQ(RequestsOf("DeleteItem").size(), 1u);
    EXPECT_TRUE(Model(kEBPanelWID, kEBTreeWID)->GetNode(Item(0x481)));
    // Without a template name nothing is deleted either.
    TestHost::Set("SelectedMaster", "");
    size_t before = AlertCount();
    EBButtonEvents::DeleteSelectedItem();
    EXPECT_EQ(AlertsSince(before),
              std::vector<std::string>{"warning 0x149700kLevelDeniedStringKey"});
}

TEST_F(EBButtonEventsTest, AnEmptyClipboardSendsNothing) {
    // Three clipboards, each with the command, the item or both empty; every one must send
    // nothing, warn once and be left as it was.
    const std::pair<const char*, std::string> kClipboards[] = {
        {"", ItemText(0x481)}, {"cut", ""}, {"", ""}};
    ASSERT_TRUE(fUser.SelectRow(kEBTreeWID, "Letters/Archive")) << fUser.Error();
    for (const auto& [command, item] : kClipboards) {
        SCOPED_TRACE(std::string(command) + "/" + item);
        TestHost::Set("cpCommand", command);
        TestHost::Set("cpItemID", item);
        server.ClearRequests();
        size_t before = AlertCount();
        ASSERT_TRUE(fUser.Press(kPasteButton)) << fUser.Error();
        EXPECT_TRUE(server.Requests().empty());
        EXPECT_EQ(AlertsSince(before),
                  std::vector<std::string>{"warning 0x149700kLBButtonEvents38StringKey"});
        EXPECT_EQ(TestHost::Get("cpCommand"), command);
        EXPECT_EQ(TestHost::Get("cpItemID"), item);
    }
}

TEST_F(EBButtonEventsTest, TheTaskReplyIsShownAsItCame) {
    std::string big;
    // Each pass adds 15 characters until at least 10 KiB are reached; the markup characters would
    // show any escaping or truncation of the reply.
    while (big.size() < 10 * 1024)
        big += "a < b & c > d; ";
    const std::string kReplies[] = {"", "0x149700kCBPanelTitleKey", big, "Export task done"};
    TestHost::Set("SelectedItemID", ItemText(0x404));
    for (const std::string& reply : kReplies) {
        SCOPED_TRACE(reply.substr(0, 40));
        // The last reply installs no rule, so it is the store's own answer that is compared.
        if (reply != "Export task done") // the store's own reply
            Rule(R"({"kind":"result","operation":"ExecuteTask","result":)" + JsonString(reply) +
                 "}");
        size_t before = AlertCount();
        EBButtonEvents::ExecuteTask();
        auto& alerts = host::Host::Get().Alerts();
        ASSERT_EQ(alerts.size(), before + 1);
        EXPECT_EQ(alerts.back().kind, CAlert::kInformation);
        // Both key and text hold the reply verbatim, even when it looks like a string key.
        EXPECT_EQ(Str(alerts.back().key), reply);
        EXPECT_EQ(Str(alerts.back().text), reply); // never looked up in the string tables
    }
}

TEST_F(EBButtonEventsTest, OnlyTheServersAnswerRemovesARefreshedNode) {
    // The check fails: the node stays. The server says no: it goes, and the
    // parent is selected.
    NextFault("CheckIfItemExist");
    EBButtonEvents::RefreshProjectContext(Item(0x482));
    EXPECT_TRUE(Model(kEBPanelWID, kEBTreeWID)->GetNode(Item(0x482)));
    Rule(R"({"kind":"result","operation":"CheckIfItemExist","result":false})");
    EBButtonEvents::RefreshProjectContext(Item(0x482));
    EXPECT_FALSE(Model(kEBPanelWID, kEBTreeWID)->GetNode(Item(0x482)));
    // With Item(0x482) gone, its parent Item(0x480) becomes the selected item.
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x480));
}

TEST_F(EBButtonEventsTest, ASaveChecksTheItemTheFrameIsLinkedTo) {
    DocumentBuilder b;
    // The unlinked frame has no label; the linked one is labelled with Item(0x481).
    UID unlinked = b.TextFrame(0, PMRect(0, 0, 100, 50), "loose");
    UID linked = b.TextFrame(0, PMRect(0, 60, 100, 110), "Dear reader");
    b.Label(linked, "CorvantisID", Item(0x481));
    // The tree's item may be written; the frame's item may not.
    ASSERT_TRUE(fUser.SelectRow(kEBTreeWID, "Merge block")) << fUser.Error();
    // The fields limit the false answer to requests for Item(0x481), the frame's item, so a check
    // of the tree row's item is not refused.
    Rule(
        R"({"kind":"result","operation":"CheckRequestedPrivelege","result":false,"fields":{"itemID":")" +
        ItemText(0x481) + R"("}})");
    Application::Get().SelectItems(b.List({linked}));
    size_t before = AlertCount();
    ASSERT_TRUE(fUser.Press(kSaveButton)) << fUser.Error();
    EXPECT_EQ(AlertsSince(before),
              std::vector<std::string>{"error 0x149700kNoPermissionStringKey"});
    // The refusal ends the save before any data field is written.
    EXPECT_TRUE(RequestsOf("SetDataFieldValue").empty());

    // The first selected frame decides, even when a later one is linked.
    Application::Get().SelectItems(b.List({unlinked, linked}));
    before = AlertCount();
    ASSERT_TRUE(fUser.Press(kSaveButton)) << fUser.Error();
    EXPECT_EQ(AlertsSince(before),
              std::vector<std::string>{"warning 0x149700kMTButtonEvents28StringKey"});
    EXPECT_TRUE(RequestsOf("SetDataFieldValue").empty());
}

} // namespace

// The workbox: its workflow reply and texts, the command list and the
// comment dialog, and the open-project button, against the loopback server.
#include "MTPanelLinks.h"
#include "MainPanelFixture.h"
#include "WBMenuEvents.h"
#include "WBWidgetHelper.h"
#include "host/ui/UIHost.h"

#include <cstdio>
#include <map>

namespace {

// The workbox widgets read below: the four workflow texts, the owner line, the command list, the
// accept button, open-project and refresh.
constexpr WidgetID kWorkflow = 0x149780, kState = 0x149781, kInfo1 = 0x149782, kInfo2 = 0x149783,
                   kOwner = 0x149788, kCommands = 0x149787, kAccept = 0x149786,
                   kOpenProject = 0x14977F, kRefresh = 0x14977D;

// ParseWorkflowInfo splits on '|' into nine fields, and the ninth keeps the rest of the reply with
// its bars. A reply that is empty, has no bar, or starts with a bar is not parsed. "W|S|x" parses
// as three fields and six empty ones.
TEST(WorkflowReply, SplitsNineFieldsTheLastKeepingItsBars) {
    struct Case {
        const char* reply;
        bool parsed;
        const char* fields[9];
    } cases[] = {
        {"Review|Draft|a|b|c|d|e|anna|wf-1|Approve|wf-2|Reject",
         true,
         {"Review", "Draft", "a", "b", "c", "d", "e", "anna", "wf-1|Approve|wf-2|Reject"}},
        {"W|null|null|null|null|null|null|null|",
         true,
         {"W", "null", "null", "null", "null", "null", "null", "null", ""}},
        // Short replies keep what they have; the missing fields are empty.
        {"W|S|x", true, {"W", "S", "x", "", "", "", "", "", ""}},
        {"|Draft|a", false, {}},
        {"no bar at all", false, {}},
        {"", false, {}},
    };
    // Fields are compared only for parsed replies; an unparsed case checks the return value alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        WBWidgetHelper::WorkflowInfo info;
        ASSERT_EQ(WBWidgetHelper::ParseWorkflowInfo(PMString(c.reply), info), c.parsed);
        if (c.parsed)
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(Str(info.fields[i]), c.fields[i]) << "field " << i + 1;
    }
}

// Before every test, SetUp shows the workbox tree rooted at item 0x1 for kCallerWorkBox.
class WorkboxTest : public MainPanelTest {
protected:
    // The base SetUp runs first, so the fixture's server and host exist before the tree is shown.
    void SetUp() override {
        MainPanelTest::SetUp();
        ShowTree(kWBPanelWID, kWBTreeWID, Item(0x1), kCallerWorkBox);
    }
    std::string Text(WidgetID w) const { return Str(fUser.TextOf(w)); }
    // The command list's strings, which are the names alone; the IDs stay in the reply's ninth
    // field.
    std::vector<std::string> Commands() const {
        std::vector<std::string> out;
        for (const auto& s : fUser.Find(kCommands)->Strings())
            out.push_back(Str(s));
        return out;
    }
    // Has the server answer GetItemWorkflowInfo with reply as its result. JsonString quotes the
    // reply, so bars and empty strings reach the parser unchanged.
    void NextWorkflowReply(const std::string& reply) const {
        server.Fail(R"({"kind":"result","operation":"GetItemWorkflowInfo","result":)" +
                    JsonString(reply) + "}");
    }
};

// The ninth field pairs IDs with names, e.g. "wf-approve|Approve|wf-reject|Reject". The list shows
// only the names, with the first selected, and the whole field is kept in the host as
// "WorkflowCommands".
TEST_F(WorkboxTest, SelectingAnItemShowsItsWorkflowAndCommands) {
    ASSERT_TRUE(fUser.SelectRow(kWBTreeWID, "Summer Catalogue 2027"));
    EXPECT_EQ(Text(kWorkflow), "Workflow: Review");
    EXPECT_EQ(Text(kState), "State: Draft");
    EXPECT_EQ(Text(kInfo1), "Started by anna on 2026-12-01");
    EXPECT_EQ(Text(kInfo2), "Due in 3 days Info:left");
    EXPECT_EQ(Text(kOwner), "Owned by anna");
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Approve", "Reject"}));
    EXPECT_EQ(fUser.Find(kCommands)->Selected(), 0);
    EXPECT_TRUE(Enabled(kAccept));
    EXPECT_TRUE(Enabled(kOpenProject));
    EXPECT_EQ(TestHost::Get("WorkflowCommands"), "wf-approve|Approve|wf-reject|Reject");
}

// The cases share one panel, so each expectation also shows what a reply leaves of the texts set
// by the previous case.
TEST_F(WorkboxTest, RepliesWithNullsAndWithoutCommands) {
    ASSERT_TRUE(fUser.SelectRow(kWBTreeWID, "Summer Catalogue 2027"));
    struct Case {
        const char* reply;
        const char* workflow;
        const char* state;
        const char* info1;
        const char* info2;
        const char* owner;
        bool commands;
    } cases[] = {
        {"W|null|a|null|c|d|e||x|X", "Workflow: W", "No state", "", "Info: e", "Owned by nobody",
         true},
        {"W|S|a|b|c|d|null|o|x|X", "Workflow: W", "State: S", "Started by a on b",
         "Due in c d Info:null", "Owned by o", true},
        // An empty command list wipes the texts just set.
        {"W|S|a|b|c|d|e|o|", "", "", "", "", "", false},
        {"", "No workflow attached", "", "", "", "Owned by nobody", false},
    };
    // Each pass sets the next reply and reloads the texts for the selected item, in case order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        NextWorkflowReply(c.reply);
        WBWidgetHelper::LoadWorkflowTexts();
        EXPECT_EQ(Text(kWorkflow), c.workflow);
        EXPECT_EQ(Text(kState), c.state);
        EXPECT_EQ(Text(kInfo1), c.info1);
        EXPECT_EQ(Text(kInfo2), c.info2);
        EXPECT_EQ(Text(kOwner), c.owner);
        EXPECT_EQ(Enabled(kAccept), c.commands);
        EXPECT_EQ(Enabled(kCommands), c.commands);
    }
    // A reply whose first bar leads changes nothing.
    NextWorkflowReply("|junk");
    WBWidgetHelper::LoadWorkflowTexts();
    EXPECT_EQ(Text(kOwner), "Owned by nobody");
}

// The accepted command sends the selected entry's ID, not its name: "Reject" goes out as
// "wf-reject", the comment goes as "comments", and fromWorkBox is set to "true".
TEST_F(WorkboxTest, TheAcceptedCommandIsTheChosenOnesIDWithTheComment) {
    ASSERT_TRUE(fUser.SelectRow(kWBTreeWID, "Summer Catalogue 2027"));
    ASSERT_TRUE(fUser.Choose(kCommands, "Reject"));
    // Queued before Press, so the scripted answer is waiting when the comment dialog opens. It
    // types into the dialog's comment field and presses OK.
    host::ui::QueueDialogAnswer(262, [] {
        host::ui::ScriptedUser user;
        user.Type(0x14978C, PMString("not yet"));
        user.Press(kOKButtonWidgetID);
    });
    server.ClearRequests();
    ASSERT_TRUE(fUser.Press(kAccept));
    EXPECT_EQ(FieldOf("ExecuteWorkflowCommand", "commandId"),
              std::vector<std::string>{"wf-reject"});
    EXPECT_EQ(FieldOf("ExecuteWorkflowCommand", "comments"), std::vector<std::string>{"not yet"});
    EXPECT_EQ(TestHost::Get("fromWorkBox"), "true");
    // Cancelling the comment sends nothing.
    host::ui::QueueDialogAnswer(262,
                                [] { host::ui::ScriptedUser().Press(kCancelButton_WidgetID); });
    server.ClearRequests();
    ASSERT_TRUE(fUser.SelectRow(kWBTreeWID, "Winter Flyer"));
    ASSERT_TRUE(fUser.SelectRow(kWBTreeWID, "Summer Catalogue 2027"));
    ASSERT_TRUE(fUser.Press(kAccept));
    EXPECT_TRUE(RequestsOf("ExecuteWorkflowCommand").empty());
}

// The main panel is opened first. Opening the project from "Catalogue Book" sets the project to
// 0x10 and selects Catalogue Book (0x11) in the main tree.
TEST_F(WorkboxTest, OpenProjectShowsTheItemInTheMainPanel) {
    ASSERT_TRUE(fUser.OpenPanel(kMTPanelWID));
    ASSERT_TRUE(fUser.SelectRow(kWBTreeWID, "Summer Catalogue 2027"));
    ASSERT_TRUE(fUser.ExpandRow(kWBTreeWID, "Summer Catalogue 2027"));
    ASSERT_TRUE(fUser.SelectRow(kWBTreeWID, "Summer Catalogue 2027/Catalogue Book"));
    ASSERT_TRUE(fUser.Press(kOpenProject));
    EXPECT_EQ(TestHost::Get("ProjectItemID"), ItemText(0x10));
    auto selected = fUser.SelectedRowsOf(kMTTreeWID);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(Str(selected[0]), "Catalogue Book");
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x11));
}

// A failed project look-up is no project: the main tree keeps its project.
TEST_F(WorkboxTest, AFailedLookUpChangesNothing) {
    // The main tree holds project 0x10 beforehand, so a failed LookupProject can be seen to leave
    // it and its rows in place.
    OpenProject();
    ASSERT_TRUE(fUser.SelectRow(kWBTreeWID, "Winter Flyer"));
    NextFault("LookupProject");
    ASSERT_TRUE(fUser.Press(kOpenProject));
    EXPECT_EQ(TestHost::Get("ProjectItemID"), ItemText(0x10));
    EXPECT_FALSE(fUser.RowsOf(kMTTreeWID).empty());
}

// P_Page opens a project in either case, but P_Pattern only as written. Refresh stays enabled for
// every name while a user name is set.
TEST_F(WorkboxTest, TemplatesThatOpenAProject) {
    struct Case {
        const char* name;
        bool opens;
    } cases[] = {{"P_Page", true},
                 {"p_page", true},
                 {"P_Pattern", true},
                 {"p_pattern", false},
                 {"Folder", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WBWidgetHelper::EnableControlsOfMaster(PMString(c.name));
        EXPECT_EQ(Enabled(kOpenProject), c.opens);
        EXPECT_TRUE(Enabled(kRefresh));
    }
    // With an empty user name, refresh is disabled even for a name that leaves open-project off.
    TestHost::Set("Username", "");
    WBWidgetHelper::EnableControlsOfMaster(PMString("Folder"));
    EXPECT_FALSE(Enabled(kRefresh));
}

// The third request names two items joined by '|', 0x11 and 0x20, in one collect request.
// Expanding the project then sends 0x12 and 0x21 as two separate requests.
TEST_F(WorkboxTest, TheWholeRefreshAsksForTheRootAndTheRowsItShows) {
    server.ClearRequests();
    MTPanelLinks::Call(MTPanelCall::kWBRefreshProjectContext, PMString());
    // The root's record, then its children, then the children of the one
    // project row it draws; nothing deeper.
    EXPECT_EQ(CollectRequests().size(), 3u);
    EXPECT_EQ(CollectRequests().back(), ItemText(0x11) + "|" + ItemText(0x20));
    ASSERT_TRUE(fUser.SelectRow(kWBTreeWID, "Summer Catalogue 2027"));
    // Opened, the project asks for the children of the two rows it draws.
    server.ClearRequests();
    ASSERT_TRUE(fUser.ExpandRow(kWBTreeWID, "Summer Catalogue 2027"));
    EXPECT_EQ(CollectRequests(), (std::vector<std::string>{ItemText(0x12), ItemText(0x21)}));
}

// Logged off, a whole refresh leaves the workbox tree with no rows.
TEST_F(WorkboxTest, LoggedOffTheRefreshEmptiesTheTree) {
    ASSERT_FALSE(fUser.RowsOf(kWBTreeWID).empty());
    TestHost::Set("Username", "");
    MTPanelLinks::Call(MTPanelCall::kWBRefreshProjectContext, PMString());
    EXPECT_TRUE(fUser.RowsOf(kWBTreeWID).empty());
}

// "null" shows as an empty text. An unknown widget or panel ID changes nothing, so the owner line
// stays empty after the last two calls.
TEST_F(WorkboxTest, SetDisplayStringShowsNullAsNothingAndIgnoresMissingWidgets) {
    WBWidgetHelper::SetDisplayString(PMString("hello"), kOwner, kWBPanelWID);
    EXPECT_EQ(Text(kOwner), "hello");
    WBWidgetHelper::SetDisplayString(PMString("null"), kOwner, kWBPanelWID);
    EXPECT_EQ(Text(kOwner), "");
    WBWidgetHelper::SetDisplayString(PMString("x"), 0x149999, kWBPanelWID);
    WBWidgetHelper::SetDisplayString(PMString("x"), kOwner, 0x149998);
    EXPECT_EQ(Text(kOwner), "");
}

// A project whose folder holds many rectangles: opening it expands every
// item that is no page, so every rectangle's node. The work of the main tree's
// node look-ups is counted on the stand-in's tree.
class BigProjectTest : public WorkboxTest {
protected:
    // The project's size fills the GUID's last group as four hex digits, followed by n as eight.
    // For example, Id(250, 3) is "{B4000000-0000-4000-8000-00FA00000003}", so the 250 and 1000
    // projects never share an ID.
    static std::string Id(int rectangles, int n) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "{B4000000-0000-4000-8000-%04X%08X}", rectangles, n);
        return buf;
    }
    static std::string Name(int rectangles) { return "Catalogue " + std::to_string(rectangles); }
    static std::string Shape(int n) { return "Shape " + std::to_string(n); }
    // Index values far above any rectangle index used here (at most 999), so the project and
    // folder IDs never equal a rectangle's.
    static std::string Project(int rectangles) { return Id(rectangles, 0x10000000); }
    static std::string Folder(int rectangles) { return Id(rectangles, 0x10000001); }

    // One array posted at once: the project under item 0x1, its "Shapes" folder, then the
    // rectangles "Shape 0" to "Shape rectangles-1" in the folder.
    void AddProject(int rectangles) const {
        std::string json = R"([{"id":")" + Project(rectangles) + R"(","parent":")" + ItemText(0x1) +
                           R"(","master":"P_Project","name":")" + Name(rectangles) +
                           R"("},{"id":")" + Folder(rectangles) + R"(","parent":")" +
                           Project(rectangles) + R"(","master":"Folder","name":"Shapes"})";
        for (int n = 0; n < rectangles; ++n)
            json += R"(,{"id":")" + Id(rectangles, n) + R"(","parent":")" + Folder(rectangles) +
                    R"(","master":"P_Rectangle","name":")" + Shape(n) + R"("})";
        server.Post("_test/items", json + "]");
    }

    // What one press of open-project cost and drew, all measured from the clear in Open.
    struct Opening {
        std::vector<std::string> operations; // the requests, by operation
        std::vector<std::string> collects;   // the items asked for
        std::vector<std::string> rows;       // the main tree's rows
        int64 lookups = 0;                   // node IDs compared by the main tree
    };
    // The project opened from the workbox with its last rectangle selected.
    Opening Open(int rectangles) {
        // The selected row is the last rectangle, so opening the project must reach the folder's
        // end.
        const std::string path = Name(rectangles) + "/Shapes/" + Shape(rectangles - 1);
        // Refreshes the workbox so the project just posted is there to expand.
        WBMenuEvents::RefreshProjectContext(PMString());
        EXPECT_TRUE(fUser.ExpandRow(kWBTreeWID, PMString(Name(rectangles))));
        EXPECT_TRUE(fUser.ExpandRow(kWBTreeWID, PMString(Name(rectangles) + "/Shapes")));
        EXPECT_TRUE(fUser.SelectRow(kWBTreeWID, PMString(path))) << fUser.Error();
        // Requests and the look-up count are taken from here, so they cover only the press of
        // open-project.
        server.ClearRequests();
        const int64 before = fUser.CountsOf(kMTTreeWID).lookups;
        EXPECT_TRUE(fUser.Press(kOpenProject));
        Opening o;
        o.lookups = fUser.CountsOf(kMTTreeWID).lookups - before;
        for (const auto& r : server.Requests())
            o.operations.push_back(r.operation);
        o.collects = CollectRequests();
        // The true argument gives the rows with their open mark and icon, the form of the expected
        // rows below.
        for (const PMString& row : fUser.RowsOf(kMTTreeWID, true))
            o.rows.push_back(Str(row));
        return o;
    }
};

TEST_F(BigProjectTest, OpeningExpandsEveryRectangleWithLookUpsInStepWithTheRows) {
    ASSERT_TRUE(fUser.OpenPanel(kMTPanelWID));
    std::map<int, int64> lookups;
    // Each size posts its own project with distinct IDs, so the second pass opens a new project,
    // not the first one again.
    for (int rectangles : {250, 1000}) {
        SCOPED_TRACE(rectangles);
        AddProject(rectangles);
        const Opening o = Open(rectangles);
        // The project looked up; the records of the project, of its folder
        // and, in one request, of all its rectangles; the selection's check
        // and owner.
        EXPECT_EQ(o.operations,
                  (std::vector<std::string>{"LookupProject", "CollectDataStringCaller",
                                            "CollectDataStringCaller", "CollectDataStringCaller",
                                            "CheckIfItemExist", "FetchOwnerOfItem"}));
        std::string list;
        // All rectangle IDs joined by '|', in order, sent as the third collect request.
        for (int n = 0; n < rectangles; ++n)
            list += (n ? "|" : "") + Id(rectangles, n);
        EXPECT_EQ(o.collects,
                  (std::vector<std::string>{Project(rectangles), Folder(rectangles), list}));
        std::vector<std::string> rows{"- " + Name(rectangles) + " [icon 300]",
                                      "- Shapes [icon 300]"};
        for (int n = 0; n < rectangles; ++n)
            rows.push_back("  " + Shape(n) + " [icon 300]");
        EXPECT_EQ(o.rows, rows);
        // The tree keeps its newest 64 calls: the second expansion's last
        // rectangles, then the find opening the ancestors of the last one.
        std::vector<std::string> calls;
        // 61 rectangle expansions, plus the two ancestors and the scroll, fill the 64 kept calls.
        // For 250 rectangles these are Shape 189 to Shape 249.
        for (int n = rectangles - 61; n < rectangles; ++n)
            calls.push_back("ExpandNode " + Shape(n));
        calls.push_back("ExpandNode " + Name(rectangles));
        calls.push_back("ExpandNode Shapes");
        calls.push_back("ScrollToNode " + Shape(rectangles - 1) + " 2");
        EXPECT_EQ(host::ui::TreeViewCalls(*Tree()), calls);
        const std::vector<PMString> selected = fUser.SelectedRowsOf(kMTTreeWID);
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(Str(selected[0]), Shape(rectangles - 1));
        EXPECT_EQ(TestHost::Get("SelectedItemID"), Id(rectangles, rectangles - 1));
        // Kept per size for the final check: the 1000 project may take at most six times the 250
        // project's look-ups for four times the rows.
        lookups[rectangles] = o.lookups;
    }
    // Four times the rows, about four times the look-ups; a walk of the rows
    // for every expansion would make them sixteen times as many.
    EXPECT_LE(lookups[1000], 6 * lookups[250]) << lookups[250];
}

} // namespace

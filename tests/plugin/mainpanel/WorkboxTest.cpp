// The workbox: its workflow reply and texts, the command list and the
// comment dialog, and the open-project button, against the loopback server.
#include "MTPanelLinks.h"
#include "MainPanelFixture.h"
#include "WBWidgetHelper.h"

namespace {

constexpr WidgetID kWorkflow = 0x149780, kState = 0x149781, kInfo1 = 0x149782, kInfo2 = 0x149783,
                   kOwner = 0x149788, kCommands = 0x149787, kAccept = 0x149786,
                   kOpenProject = 0x14977F, kRefresh = 0x14977D;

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        WBWidgetHelper::WorkflowInfo info;
        ASSERT_EQ(WBWidgetHelper::ParseWorkflowInfo(PMString(c.reply), info), c.parsed);
        if (c.parsed)
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(Str(info.fields[i]), c.fields[i]) << "field " << i + 1;
    }
}

class WorkboxTest : public MainPanelTest {
protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        ShowTree(kWBPanelWID, kWBTreeWID, Item(0x1), kCallerWorkBox);
    }
    std::string Text(WidgetID w) const { return Str(fUser.TextOf(w)); }
    std::vector<std::string> Commands() const {
        std::vector<std::string> out;
        for (const auto& s : fUser.Find(kCommands)->Strings())
            out.push_back(Str(s));
        return out;
    }
    void NextWorkflowReply(const std::string& reply) const {
        server.Fail(R"({"kind":"result","operation":"GetItemWorkflowInfo","result":)" +
                    JsonString(reply) + "}");
    }
};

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

TEST_F(WorkboxTest, TheAcceptedCommandIsTheChosenOnesIDWithTheComment) {
    ASSERT_TRUE(fUser.SelectRow(kWBTreeWID, "Summer Catalogue 2027"));
    ASSERT_TRUE(fUser.Choose(kCommands, "Reject"));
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
    OpenProject();
    ASSERT_TRUE(fUser.SelectRow(kWBTreeWID, "Winter Flyer"));
    NextFault("LookupProject");
    ASSERT_TRUE(fUser.Press(kOpenProject));
    EXPECT_EQ(TestHost::Get("ProjectItemID"), ItemText(0x10));
    EXPECT_FALSE(fUser.RowsOf(kMTTreeWID).empty());
}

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
    TestHost::Set("Username", "");
    WBWidgetHelper::EnableControlsOfMaster(PMString("Folder"));
    EXPECT_FALSE(Enabled(kRefresh));
}

TEST_F(WorkboxTest, TheWholeRefreshAsksForTheRootAndTheRowsItShows) {
    server.ClearRequests();
    MTPanelLinks::Call(MTPanelCall::kWBRefreshProjectContext, PMString());
    // The root's record, then its children; the projects' own lists wait
    // until a project is opened.
    EXPECT_EQ(CollectRequests().size(), 2u);
    ASSERT_TRUE(fUser.SelectRow(kWBTreeWID, "Summer Catalogue 2027"));
    server.ClearRequests();
    ASSERT_TRUE(fUser.ExpandRow(kWBTreeWID, "Summer Catalogue 2027"));
    EXPECT_EQ(CollectRequests().size(), 1u);
}

TEST_F(WorkboxTest, LoggedOffTheRefreshEmptiesTheTree) {
    ASSERT_FALSE(fUser.RowsOf(kWBTreeWID).empty());
    TestHost::Set("Username", "");
    MTPanelLinks::Call(MTPanelCall::kWBRefreshProjectContext, PMString());
    EXPECT_TRUE(fUser.RowsOf(kWBTreeWID).empty());
}

TEST_F(WorkboxTest, SetDisplayStringShowsNullAsNothingAndIgnoresMissingWidgets) {
    WBWidgetHelper::SetDisplayString(PMString("hello"), kOwner, kWBPanelWID);
    EXPECT_EQ(Text(kOwner), "hello");
    WBWidgetHelper::SetDisplayString(PMString("null"), kOwner, kWBPanelWID);
    EXPECT_EQ(Text(kOwner), "");
    WBWidgetHelper::SetDisplayString(PMString("x"), 0x149999, kWBPanelWID);
    WBWidgetHelper::SetDisplayString(PMString("x"), kOwner, 0x149998);
    EXPECT_EQ(Text(kOwner), "");
}

} // namespace

// The rows' mouse handler: right clicks open the item's property dialog and
// write back what changed; double clicks select the item's counterpart in the
// front document. The main panel's tree against the loopback server.
#include "MTGeneralFunctions.h"
#include "MTPanelLinks.h"
#include "ProjectTVHelper.h"
#include "TreeFixture.h"
#include "host/model/DocumentBuilder.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

// These are the same panel and tree IDs as the fixture's defaults.
constexpr WidgetID kPanel = 0x149700, kTree = 0x149709;
using User = host::ui::ScriptedUser;

// Dialog widgets: name and display name of every property dialog, and the
// rename dialog's own two.
constexpr WidgetID kName = 0x1497A9, kDisplay = 0x149922, kRenameName = 0x149718,
                   kRenameDisplay = 0x149921;

class TreeMouseTest : public TreeTest {
protected:
    // Every test starts with the project loaded into the main tree. The panel log and request list
    // are cleared after the load, so only the test's own clicks are recorded.
    void SetUp() override {
        TreeTest::SetUp();
        ASSERT_TRUE(fUser.OpenPanel(kPanel));
        TestHost::Set("ProjectItemID", ItemText(0x10));
        MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, PMString());
        MTPanelLinks::ClearLog();
        server.ClearRequests();
    }

    // Registers the steps to run when the dialog with this resource opens. The steps are copied
    // into the handler and get their own ScriptedUser, not the fixture's fUser.
    void Answer(RsrcID rsrc, std::function<void(User&)> steps) {
        fUser.AnswerDialog(rsrc, [steps] {
            User u;
            steps(u);
        });
    }

    // The writes sent since the last clear, as "Operation what".
    std::vector<std::string> Writes() const {
        // Only these operations count as writes; reads such as GetDataFieldsValues or
        // CheckIfItemExist are ignored.
        static const std::set<std::string> ops = {
            "SetItemName",         "SetItemDisplayName",      "SetDataFieldValue",
            "SetDataFieldsValues", "RenumberPagesInDocument", "RenumberPagesInFolder"};
        std::vector<std::string> out;
        for (const auto& r : server.Requests()) {
            if (!ops.count(r.operation))
                continue;
            std::string line = r.operation;
            // The chosen fields are appended in the order the request holds them. A
            // SetDataFieldValue for MasterPrefix with value B reads "SetDataFieldValue
            // MasterPrefix B".
            for (const auto& [name, value] : r.fields)
                if (name == "value" || name == "fieldname" || name == "fieldnames" ||
                    name == "values" || name == "startNumber")
                    line += " " + value;
            out.push_back(line);
        }
        return out;
    }
};

void Ok(User& u) {
    EXPECT_TRUE(u.Press(kOKButtonWidgetID));
}

// Kind of item × change × server answer: the requests written, the alerts,
// and what the tree does after.
struct DialogCase {
    // The case name also serves as the parameterized test's name and as its printed form.
    const char* name;
    const char* row;
    // When this is 0 no answer is registered, so the case passes only if the click opens no
    // dialog.
    RsrcID dialog; // 0: no dialog opens
    std::function<void(User&)> steps;
    // These are rules queued with server.Fail before the click. The calls they name answer as the
    // rule says.
    std::vector<std::string> rules; // server rules set before the click
    std::vector<std::string> writes;
    std::vector<std::string> alerts;
    // This is the panel log after the click, with MTWidgetHelper::EnableControlsOfMaster entries
    // left out.
    std::vector<std::string> panelCalls; // after the dialog
    const char* shownAs = nullptr;       // the row's text after the dialog, when it changed
};

// The result is pasted in as raw JSON, so a string result must carry its own quotes, as in
// R"("7")". Refuse("SetItemName", "2") gives
// {"kind":"result","operation":"SetItemName","result":2}.
std::string Refuse(const char* operation, const char* result) {
    return std::string(R"({"kind":"result","operation":")") + operation + R"(","result":)" +
           result + "}";
}

// The cases with no dialog check the server answers that stop the dialog from opening. An empty
// GetDataFieldsValues reply for a text frame is one. A refused privilege check is another. A
// missing item, and a settings item, each raise a warning.
const DialogCase kCases[] = {
    {"RenameOtherKindCaseOnly",
     "Price tag",
     277,
     [](User& u) {
         // A change of letter case alone still counts as a new name and is written.
         u.Type(kRenameName, PMString("price Tag"));
         Ok(u);
     },
     {},
     {"SetItemName price Tag"},
     {"information 0x149700kMTTreeviewEventHandler1StringKey"},
     {}},
    {"NoChangeWritesNothing", "Price tag", 277, Ok, {}, {}, {}, {}},
    {"CancelWritesNothing",
     "Price tag",
     277,
     [](User& u) { EXPECT_TRUE(u.Press(kCancelButton_WidgetID)); },
     {},
     {},
     {},
     {}},
    {"NameRefusedDisplayNameNotWritten",
     "Price tag",
     277,
     [](User& u) {
         // The refused name stops the dialog's writes, so the display name typed as well is never
         // sent.
         u.Type(kRenameName, PMString("bad name"));
         u.Type(kRenameDisplay, PMString("Other"));
         Ok(u);
     },
     {Refuse("SetItemName", "2")},
     {"SetItemName bad name"},
     {"error 0x149700kNoValidNameStringKey"},
     {}},
    {"DocumentRenumbered",
     "Catalogue (EN)",
     268,
     [](User& u) {
         // The start number field opens at 1. With the box checked, the typed 5 is sent as the
         // document's first page number, and a whole refresh follows.
         EXPECT_EQ(Str(u.TextOf(0x1497AA)), "1");
         u.Type(0x1497AA, PMString("5"));
         u.Check(0x149757, true);
         Ok(u);
     },
     {},
     {"RenumberPagesInDocument 5"},
     {"information 0x149700kMTTreeviewEventHandler1StringKey"},
     {"MTButtonEvents::RefreshProjectContext"}},
    {"RenumberRefusedAfterRename",
     "Catalogue (EN)",
     268,
     [](User& u) {
         // The rename is written before the renumber. Once the renumber is refused, no alert and
         // no refresh follow.
         u.Type(kName, PMString("Catalog"));
         u.Check(0x149757, true);
         Ok(u);
     },
     {Refuse("RenumberPagesInDocument", "false")},
     {"SetItemName Catalog", "RenumberPagesInDocument 1"},
     {},
     {}},
    {"PagesFolderOffersTheServersNumber",
     "Pages",
     268,
     [](User& u) {
         // The folder's start number comes from the server's FetchStartNumberFirstPage answer.
         // Pressing OK with nothing changed writes nothing.
         EXPECT_EQ(Str(u.TextOf(0x1497AA)), "7");
         Ok(u);
     },
     {Refuse("FetchStartNumberFirstPage", R"("7")")},
     {},
     {},
     {}},
    {"PageFieldsInTheirOrder",
     "Page 1",
     266,
     [](User& u) {
         EXPECT_EQ(Str(u.TextOf(0x1497B5)), "A");
         EXPECT_EQ(Str(u.TextOf(0x14992D)), ""); // "null" shown empty
         // The writes go out in the dialog's field order, MasterPrefix before Spread ID, not in
         // the order typed. Checking the flow box adds "Flow True".
         u.Type(0x1497B9, PMString("S1"));       // Spread ID
         u.Type(0x1497B5, PMString("B"));        // MasterPrefix
         u.Check(0x14992E, true);
         Ok(u);
     },
     {},
     {"SetDataFieldValue MasterPrefix B", "SetDataFieldValue Spread ID S1",
      "SetDataFieldValue Flow True"},
     {"information 0x149700kMTTreeviewEventHandler1StringKey"},
     {}},
    {"PageFieldRefusedStopsTheRest",
     "Page 1",
     266,
     [](User& u) {
         // The first refused write ends the dialog's writes, so the second field typed is never
         // sent.
         u.Type(0x1497B5, PMString("B"));
         u.Type(0x1497B7, PMString("Base"));
         Ok(u);
     },
     {Refuse("SetDataFieldValue", "0")},
     {"SetDataFieldValue MasterPrefix B"},
     {"error 0x149700kMTTreeviewEventHandler3StringKey"},
     {}},
    {"PageFlowShownFromCapitals",
     "Page 1",
     266,
     [](User& u) {
         // The reply's "TRUE" in capitals still shows the flow box checked, and unchecking it
         // writes "Flow False".
         EXPECT_TRUE(u.Find(0x14992E)->TriState() != 0);
         u.Check(0x14992E, false);
         Ok(u);
     },
     {Refuse("GetDataFieldsValues", R"("A|Master|null|null|null|TRUE")")},
     {"SetDataFieldValue Flow False"},
     {"information 0x149700kMTTreeviewEventHandler1StringKey"},
     {}},
    {"ShortPageReplyReadsEmpty",
     "Page 1",
     266,
     [](User& u) {
         // A reply with fewer values than fields fills the first field and leaves the rest empty.
         EXPECT_EQ(Str(u.TextOf(0x1497B5)), "A");
         EXPECT_EQ(Str(u.TextOf(0x1497B7)), "");
         EXPECT_EQ(Str(u.TextOf(0x1497B9)), "");
         Ok(u);
     },
     {Refuse("GetDataFieldsValues", R"("A")")},
     {},
     {},
     {}},
    {"TextFrameFlowCleared",
     "Page 1/Title",
     265,
     [](User& u) {
         // Clearing the flow name sends all three fields in one write. The values are the empty
         // name, order 1 and FitFrame False, giving "|1|False".
         EXPECT_EQ(Str(u.TextOf(0x1497AA)), "Main");
         u.Type(0x1497AA, PMString(""));
         Ok(u);
     },
     {},
     {"SetDataFieldsValues FlowName|FlowOrder|FitFrame |1|False"},
     {"information 0x149700kMTTreeviewEventHandler1StringKey"},
     {}},
    {"TextFrameSeparatorRefused",
     "Page 1/Title",
     265,
     [](User& u) {
         u.Type(kName, PMString("Heading"));
         u.Type(kDisplay, PMString("Head line"));
         // A "|" typed into the flow field refuses the list write alone; the names typed with it
         // are still written.
         u.Type(0x1497AA, PMString("Main|2"));
         Ok(u);
     },
     {},
     // The names are written all the same; only the list is refused, and
     // the alert says so.
     {"SetItemName Heading", "SetItemDisplayName Head line"},
     {"error 0x149700kMTSeparatorListRefusedStringKey"},
     {},
     "Head line"},
    {"TextFrameEmptyReplyNoDialog",
     "Page 1/Title",
     0,
     nullptr,
     {Refuse("GetDataFieldsValues", R"("")")},
     {},
     {},
     {}},
    {"NoRenamePrivilege",
     "Price tag",
     0,
     nullptr,
     {Refuse("CheckRequestedPrivelege", "false")},
     {},
     {"error 0x149700kNoPermissionStringKey"},
     {}},
    {"ItemDeletedMeanwhile",
     "Price tag",
     0,
     nullptr,
     {Refuse("CheckIfItemExist", "false"), Refuse("GetItemTemplateName", R"("")")},
     {},
     {"warning 0x149700kInvalidMasterSnippetReference"},
     {}},
    {"SettingsItemDenied",
     "Price tag",
     0,
     nullptr,
     {Refuse("GetItemTemplateName", R"("Library Browser Settings")")},
     {},
     {"warning 0x149700kLevelDeniedStringKey"},
     {}},
};

// gtest prints a failing parameter by its case name rather than by its bytes.
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

class PropertyDialogTest : public TreeMouseTest,
                           public ::testing::WithParamInterface<DialogCase> {};

// The rules are queued before the dialog answer is registered and before the click, since the
// click's reads already meet them.
TEST_P(PropertyDialogTest, WritesWhatChanged) {
    const DialogCase& c = GetParam();
    for (const auto& rule : c.rules)
        server.Fail(rule);
    if (c.dialog)
        Answer(c.dialog, c.steps);
    ASSERT_TRUE(fUser.ClickRow(kTree, PMString(c.row), IEvent::kRButtonDn));
    EXPECT_EQ(Writes(), c.writes);
    EXPECT_EQ(Alerts(), c.alerts);
    std::vector<std::string> calls;
    for (const auto& call : MTPanelLinks::Log())
        if (call != "MTWidgetHelper::EnableControlsOfMaster")
            calls.push_back(call);
    EXPECT_EQ(calls, c.panelCalls);
    // The clicked row is the selection.
    std::string row = c.shownAs ? c.shownAs : c.row;
    // The selection is the row's last path segment. "Page 1/Title" gives "Title". A row without
    // "/" gives rfind's npos, which plus one is 0, so the whole text is used.
    EXPECT_EQ(fUser.SelectedRowsOf(kTree),
              std::vector<PMString>{PMString(row.substr(row.rfind('/') + 1))});
}

INSTANTIATE_TEST_SUITE_P(Kinds, PropertyDialogTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Changing the display name alone writes just that field. Then the item's record is fetched again
// and the row shows the new text without a whole refresh.
TEST_F(TreeMouseTest, RightClickUpdatesTheRowInPlace) {
    Answer(277, [](User& u) {
        u.Type(kRenameDisplay, PMString("Price label"));
        Ok(u);
    });
    ASSERT_TRUE(fUser.ClickRow(kTree, "Price tag", IEvent::kRButtonDn));
    EXPECT_EQ(Writes(), std::vector<std::string>{"SetItemDisplayName Price label"});
    // The node's record was read again and its row redrawn.
    EXPECT_EQ(CollectRequests().back(), ItemText(0x21));
    std::vector<std::string> rows = Rows();
    EXPECT_NE(std::find_if(
                  rows.begin(), rows.end(),
                  [](const std::string& r) { return r.find("Price label") != std::string::npos; }),
              rows.end());
}

// A write that went through is shown in the row even when a later write of
// the same dialog was refused: the node's record is read again. Without any
// write before the refusal the row is left alone. The cases follow one
// another on the same tree.
TEST_F(TreeMouseTest, ARowShowsTheWritesThatWentThrough) {
    struct Case {
        const char* name;
        const char* row;
        int item;
        RsrcID dialog;
        std::function<void(User&)> steps;
        std::vector<std::string> rules;
        std::vector<std::string> alerts;
        // null means the row is not read again.
        const char* shown; // a row text after the click; null: the row is not read again
    } cases[] = {
        {"only the flow list, refused",
         "Page 1/Title",
         0x17,
         265,
         [](User& u) {
             // With no write before the refused list, the alert names the separator in the value
             // and the item is not fetched again.
             u.Type(0x1497AA, PMString("Main|2"));
             Ok(u);
         },
         {},
         {"error 0x149700kMTSeparatorInValueStringKey"},
         nullptr},
        {"names kept, the flow list refused",
         "Page 1/Title",
         0x17,
         265,
         [](User& u) {
             // Here the display name was written first, so the alert names the refused list
             // instead. The row shows the new display name.
             u.Type(kDisplay, PMString("Head line"));
             u.Type(0x1497AA, PMString("Main|2"));
             Ok(u);
         },
         {},
         {"error 0x149700kMTSeparatorListRefusedStringKey"},
         "Head line"},
        {"a name written, the display name refused",
         "Price tag",
         0x21,
         277,
         [](User& u) {
             // The name goes through and the display name is refused, with no alert. The fetched
             // record still shows "Price tag".
             u.Type(kRenameName, PMString("Price label"));
             u.Type(kRenameDisplay, PMString("Other label"));
             Ok(u);
         },
         {Refuse("SetItemDisplayName", "2")},
         {},
         "Price tag"}, // the display name the server kept
        {"the master prefix written, the spread ID refused",
         "Page 1",
         0x15,
         266,
         [](User& u) {
             // The rule carries a field filter, so only the Spread ID write is refused. The
             // MasterPrefix write before it stands.
             u.Type(0x1497B5, PMString("B"));
             u.Type(0x1497B9, PMString("S1"));
             Ok(u);
         },
         {R"({"kind":"result","operation":"SetDataFieldValue","result":0,"fields":{"fieldname":"Spread ID"}})"},
         {"error 0x149700kMTTreeviewEventHandler5StringKey"},
         "Page 1"},
    };
    // Cases run in order on the same tree, each after its predecessor's changes. Alerts and
    // requests are cleared per case, so each is checked on its own click alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Host::Get().Alerts().clear();
        for (const auto& rule : c.rules)
            server.Fail(rule);
        Answer(c.dialog, c.steps);
        server.ClearRequests();
        ASSERT_TRUE(fUser.ClickRow(kTree, PMString(c.row), IEvent::kRButtonDn));
        EXPECT_EQ(Alerts(), c.alerts);
        std::vector<std::string> collected = CollectRequests();
        // A CollectDataStringCaller request for the case's item shows that the row was read again.
        bool reread =
            std::find(collected.begin(), collected.end(), ItemText(c.item)) != collected.end();
        EXPECT_EQ(reread, c.shown != nullptr);
        if (c.shown) {
            std::vector<std::string> rows = Rows();
            EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                                   [&](const std::string& r) {
                                       return r.find(c.shown) != std::string::npos;
                                   }),
                      rows.end());
        }
        // Clearing the rules ends each case, so a rule one case left unused does not act on the
        // next.
        server.Post("_test/fail/clear");
    }
}

TEST_F(TreeMouseTest, ContentMergeListWrite) {
    // A ContentMerge item is added under item 0x20 through the server's test route. The refresh
    // that follows makes its row appear.
    std::string reply = server.Post(
        "_test/items",
        R"({"parent":")" + ItemText(0x20) +
            R"(","master":"ContentMerge","name":"Merge list","fields":{"Image scaling":"Fit","Path":"","Field":"Picture","Child items":"1","Single table":"0"}})");
    ASSERT_NE(reply.find("ids"), std::string::npos) << reply;
    MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, PMString());
    server.ClearRequests();
    // Typing the separator into the path refuses the list; the display name
    // typed in the same dialog is written.
    Answer(275, [](User& u) {
        // The dialog shows the item's fields: Field is "Picture" and the box for the "1" in Child
        // items is set.
        EXPECT_EQ(Str(u.TextOf(0x14990F)), "Picture");
        EXPECT_TRUE(u.Find(0x149911)->TriState() != 0);
        u.Type(kDisplay, PMString("Merged pictures"));
        u.Type(0x14990D, PMString("a|b"));
        Ok(u);
    });
    ASSERT_TRUE(fUser.ClickRow(kTree, "Merge list", IEvent::kRButtonDn));
    EXPECT_EQ(Writes(), std::vector<std::string>{"SetItemDisplayName Merged pictures"});
    server.ClearRequests();
    EXPECT_EQ(Alerts(), std::vector<std::string>{"error 0x149700kMTSeparatorListRefusedStringKey"});
    // The row shows the display name the server now holds.
    std::vector<std::string> rows = Rows();
    EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                           [](const std::string& r) {
                               return r.find("Merged pictures") != std::string::npos;
                           }),
              rows.end());
    host::Host::Get().Alerts().clear();
    // The second dialog is found by the new display name, which shows the row was updated after
    // the first.
    Answer(275, [](User& u) {
        u.Type(0x14990D, PMString("images"));
        u.Check(0x149912, true);
        Ok(u);
    });
    ASSERT_TRUE(fUser.ClickRow(kTree, "Merged pictures", IEvent::kRButtonDn));
    ASSERT_EQ(Writes().size(), 1u);
    // rfind with position 0 checks only that the write starts with the field names in their fixed
    // order.
    EXPECT_EQ(Writes()[0].rfind(
                  "SetDataFieldsValues Image scaling|Path|Field|Child items|Single table ", 0),
              0u)
        << Writes()[0];
    // The values follow in the same order, so the new path and the checked box show up as
    // "|images|Picture|1|1".
    EXPECT_NE(Writes()[0].find("|images|Picture|1|1"), std::string::npos) << Writes()[0];
}

// A plain left click selects the row and gives its item ID to the host's SelectedItemID, without
// writing anything.
TEST_F(TreeMouseTest, ALeftClickReachesTheRowsOwnHandler) {
    ASSERT_TRUE(fUser.ClickRow(kTree, "Page 2"));
    EXPECT_EQ(fUser.SelectedRowsOf(kTree), std::vector<PMString>{PMString("Page 2")});
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x16));
    EXPECT_TRUE(Writes().empty());
}

// With no document open, a double click on a page only raises an information alert.
TEST_F(TreeMouseTest, DoubleClickOnAPageWithoutDocument) {
    ASSERT_TRUE(fUser.ClickRow(kTree, "Page 1", IEvent::kDoubleClick));
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"information 0x149700kMTTreeviewEventHandler2StringKey"});
    // The host's own double click still opened the page's row.
    std::vector<std::string> rows = Rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "        - Page 1 [icon 305]"), rows.end())
        << ::testing::PrintToString(rows);
}

// Snippets was open after the refresh, so the double click closes it and raises no alert.
TEST_F(TreeMouseTest, DoubleClickOnAFolderOnlyOpensOrClosesIt) {
    ASSERT_TRUE(fUser.ClickRow(kTree, "Snippets", IEvent::kDoubleClick));
    EXPECT_TRUE(Alerts().empty());
    std::vector<std::string> rows = Rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "+ Snippets [icon 302]"), rows.end())
        << ::testing::PrintToString(rows);
}

// The application is reset before the test and again at its end, so no document built here is left
// for later tests.
TEST_F(TreeMouseTest, DoubleClickSelectsTheCounterpartsInTheFrontDocument) {
    host::model::Application::Get().Reset();
    {
        host::model::DocumentBuilder b({.pages = 2});
        // Items are matched to page items through the CorvantisID label. Page 1 carries item 0x15,
        // both text frames 0x17 and the rectangle 0x19.
        b.Label(b.Page(1), PMString("CorvantisID"), Item(0x15));
        UID a = b.TextFrame(1, PMRect(0, 0, 50, 20), PMString("one"));
        UID c = b.TextFrame(1, PMRect(0, 30, 50, 50), PMString("two"));
        UID other = b.Rect(1, PMRect(0, 60, 50, 80));
        for (UID frame : {a, c})
            b.Label(frame, PMString("CorvantisID"), Item(0x17));
        b.Label(other, PMString("CorvantisID"), Item(0x19));
        MTGeneralFunctions f;

        ASSERT_TRUE(fUser.ClickRow(kTree, "Page 1", IEvent::kDoubleClick));
        EXPECT_TRUE(Alerts().empty());
        EXPECT_EQ(f.GetActivePageUID(), b.Page(1));

        // A text frame: every copy of it; its text: the frame's copies too.
        ASSERT_TRUE(fUser.ClickRow(kTree, "Page 1/Title", IEvent::kDoubleClick));
        // Only the two frames labelled 0x17 are selected; the rectangle with another ID stays out.
        UIDList selected = f.CheckSelection();
        EXPECT_EQ(std::vector<UID>(selected.begin(), selected.end()), (std::vector<UID>{a, c}));
        ASSERT_TRUE(fUser.ClickRow(kTree, "Title/text", IEvent::kDoubleClick));
        EXPECT_EQ(f.CheckSelection().Length(), 2);
        // A folder selects nothing: the selection is only cleared.
        ASSERT_TRUE(fUser.ClickRow(kTree, "Documents", IEvent::kDoubleClick));
        EXPECT_TRUE(f.CheckSelection().IsEmpty());
        EXPECT_TRUE(Alerts().empty());
    }
    host::model::Application::Get().Reset();
}

// The workbox tree is rebuilt from item 0x20 so that its rows can be clicked.
TEST_F(TreeMouseTest, WorkboxItemsHaveNoPropertyDialog) {
    constexpr WidgetID kWBPanel = 0x149777, kWBTree = 0x149779;
    ASSERT_TRUE(fUser.OpenPanel(kWBPanel));
    Model(kWBPanel, kWBTree)->Rebuild(Item(0x20), kTrue, kFalse, 4, kFalse);
    InterfacePtr<ITreeViewMgr>(Tree(kWBPanel, kWBTree), IID_ITREEVIEWMGR)->ChangeRoot();
    server.ClearRequests();
    ASSERT_TRUE(fUser.ClickRow(kWBTree, "Price tag", IEvent::kRButtonDn));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"error 0x149700kNoChangesFromWorkBoxKey"});
    // The refusal comes before any server check of the item's template. The host is told the click
    // came from the workbox.
    EXPECT_TRUE(RequestsOf("GetItemTemplateName").empty());
    EXPECT_EQ(TestHost::Get("fromWorkBox"), "true");
}

} // namespace

// The hierarchy adapter over the main tree's model.
#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"
#include "TreeFixture.h"

#include <algorithm>
#include <cstdio>

namespace {

class OtherNode : public NodeIDClass {
public:
    int32 GetNodeType() const override { return 42; }
    int32 Compare(const NodeIDClass*) const override { return 0; }
    NodeIDClass* Clone() const override { return new OtherNode; }
    void Read(IPMStream*) override {}
    void Write(IPMStream*) const override {}
};

PMString IDOf(const NodeID& n) {
    PMString id;
    EXPECT_TRUE(ProjectTVNodeID::IDOf(n, id));
    return id;
}

using ProjectTVHierarchyAdapterTest = TreeTest;

TEST_F(ProjectTVHierarchyAdapterTest, AnswersFromTheModelAndTheFirstCountLoadsTheChildren) {
    ITreeViewHierarchyAdapter* a = Adapter();
    ASSERT_TRUE(a);
    // An empty tree: a root without an ID and without children.
    EXPECT_EQ(IDOf(a->GetRootNode()), PMString());
    EXPECT_EQ(a->GetNumChildren(a->GetRootNode()), 0);
    EXPECT_EQ(IDOf(a->GetGenericNodeID()), PMString());

    Model()->Rebuild(Item(0x10), false, false, 0, false);
    server.ClearRequests();
    NodeID root = a->GetRootNode();
    EXPECT_EQ(IDOf(root), Item(0x10));
    EXPECT_FALSE(a->GetParentNode(root).IsValid());
    // The first count of a node whose children are not loaded fetches them
    // in one call; asking again, and for the children, makes none.
    EXPECT_EQ(a->GetNumChildren(root), 2);
    EXPECT_EQ(CollectRequests(), std::vector<std::string>{ItemText(0x11) + "|" + ItemText(0x20)});
    EXPECT_TRUE(Model()->GetNode(Item(0x20)));
    EXPECT_EQ(a->GetNumChildren(root), 2);
    NodeID snippets = a->GetNthChild(root, 1);
    EXPECT_EQ(IDOf(snippets), Item(0x20));
    EXPECT_EQ(IDOf(a->GetNthChild(root, 0)), Item(0x11));
    EXPECT_EQ(CollectRequests().size(), 1u);
    // Each node's first count is one call, a node without child IDs none.
    EXPECT_EQ(a->GetNumChildren(snippets), 1);
    EXPECT_EQ(a->GetNumChildren(snippets), 1);
    EXPECT_EQ(a->GetNumChildren(a->GetNthChild(snippets, 0)), 0);
    EXPECT_EQ(CollectRequests(),
              (std::vector<std::string>{ItemText(0x11) + "|" + ItemText(0x20), ItemText(0x21)}));
    EXPECT_TRUE(a->ShouldAddNthChild(root, 1));
    EXPECT_EQ(IDOf(a->GetParentNode(snippets)), Item(0x10));
    EXPECT_EQ(a->GetChildIndex(root, snippets), 1);
}

TEST_F(ProjectTVHierarchyAdapterTest, AShownTreeAsksForTheRowsItDraws) {
    Model()->Rebuild(Item(0x10), false, false, 0, false);
    InterfacePtr<ITreeViewMgr> mgr(Tree(), IID_ITREEVIEWMGR);
    ASSERT_TRUE(mgr);
    server.ClearRequests();
    // A closed panel's tree asks nothing; the rows come when the panel opens.
    mgr->ChangeRoot(kFalse);
    EXPECT_TRUE(CollectRequests().empty());
    EXPECT_TRUE(Rows().empty());
    // The root open, its children's rows closed: each drawn row's count
    // fetches that row's children, once.
    ASSERT_TRUE(fUser.OpenPanel(0x149700));
    EXPECT_EQ(CollectRequests(), (std::vector<std::string>{ItemText(0x11) + "|" + ItemText(0x20),
                                                           ItemText(0x12), ItemText(0x21)}));
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"- Summer Catalogue 2027 [icon 301]",
                                        "+ Catalogue Book [icon 303]", "+ Snippets [icon 302]"}));
    EXPECT_TRUE(Model()->GetNode(Item(0x12)));
    EXPECT_FALSE(Model()->GetNode(Item(0x13))); // below no drawn row
    // Opening the book draws the documents folder's row, which fetches its
    // children; closing and opening it again asks nothing.
    server.ClearRequests();
    mgr->ExpandNode(ProjectTVNodeID::Create(Item(0x11)), kFalse);
    EXPECT_EQ(CollectRequests(), std::vector<std::string>{ItemText(0x13)});
    mgr->CollapseNode(ProjectTVNodeID::Create(Item(0x11)), kFalse);
    mgr->ExpandNode(ProjectTVNodeID::Create(Item(0x11)), kFalse);
    EXPECT_EQ(CollectRequests().size(), 1u);
}

TEST_F(ProjectTVHierarchyAdapterTest, ANodeSelectedInAClosedPanelsTreeIsSelectedWhenItOpens) {
    Model()->Rebuild(Item(0x10), false, false, 0, false);
    InterfacePtr<ITreeViewMgr> mgr(Tree(), IID_ITREEVIEWMGR);
    InterfacePtr<ITreeViewController> controller(Tree(), IID_ITREEVIEWCONTROLLER);
    ASSERT_TRUE(mgr && controller);
    mgr->ChangeRoot(kFalse);
    server.ClearRequests();
    // The plug-in asks for a node: the root's level is loaded for it (and
    // what the selection's own handling walks below the book), nothing
    // below rows the closed panel does not draw.
    EXPECT_NE(controller->Select(ProjectTVNodeID::Create(Item(0x11)), kTrue, kTrue),
              ITreeViewController::kNotSelectable);
    std::vector<std::string> asked = CollectRequests();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), ItemText(0x11) + "|" + ItemText(0x20));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), ItemText(0x21)), 0);
    // Opened, the panel shows it selected and draws the rows: the snippets'
    // row asks for its children then.
    server.ClearRequests();
    ASSERT_TRUE(fUser.OpenPanel(0x149700));
    EXPECT_EQ(fUser.SelectedRowsOf(0x149709), std::vector<PMString>{PMString("Catalogue Book")});
    EXPECT_EQ(CollectRequests(), std::vector<std::string>{ItemText(0x21)});
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"- Summer Catalogue 2027 [icon 301]",
                                        "+ Catalogue Book [icon 303]", "+ Snippets [icon 302]"}));
}

TEST_F(ProjectTVHierarchyAdapterTest,
       AChildListThatFailsToLoadSaysSoOnceAndLoadsAtTheNextExpansionOrRefresh) {
    Model()->Rebuild(Item(0x10), false, false, 0, false);
    server.ClearRequests();
    // The project's list fails as the panel shows it: one request however
    // often the tree view counts the root, and the user is told.
    NextFault();
    ASSERT_TRUE(fUser.OpenPanel(0x149700));
    EXPECT_EQ(CollectRequests().size(), 1u);
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"warning 0x149700kTreeChildrenNotLoadedStringKey"});
    EXPECT_EQ(Rows(), std::vector<std::string>{"Summer Catalogue 2027 [icon 301]"});
    EXPECT_FALSE(Model()->GetNode(Item(0x10))->GetChildIds().IsEmpty());
    // Shown again it asks nothing; refreshed, it asks again and the rows come.
    InterfacePtr<ITreeViewMgr> mgr(Tree(), IID_ITREEVIEWMGR);
    mgr->ChangeRoot(kFalse);
    EXPECT_EQ(CollectRequests().size(), 1u);
    Model()->PrepareNodeForRefresh(Item(0x10));
    mgr->ChangeRoot(kFalse);
    EXPECT_EQ(CollectRequests(),
              (std::vector<std::string>{ItemText(0x11) + "|" + ItemText(0x20), ItemText(0x10),
                                        ItemText(0x11) + "|" + ItemText(0x20), ItemText(0x12),
                                        ItemText(0x21)}));
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Alerts().size(), 1u);

    // The book's list fails as its row is drawn: the row shows no children
    // and its count asks nothing more, until its parent's level is taken
    // again.
    host::Host::Get().Alerts().clear();
    Model()->Rebuild(Item(0x10), false, false, 0, false);
    server.ClearRequests();
    server.Fail(R"({"kind":"fault","code":"Receiver","operation":"CollectDataStringCaller",)"
                R"("fields":{"itemID":")" +
                ItemText(0x12) + R"("}})");
    mgr->ChangeRoot(kFalse);
    EXPECT_EQ(CollectRequests(), (std::vector<std::string>{ItemText(0x11) + "|" + ItemText(0x20),
                                                           ItemText(0x12), ItemText(0x21)}));
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"- Summer Catalogue 2027 [icon 301]",
                                        "Catalogue Book [icon 303]", "+ Snippets [icon 302]"}));
    EXPECT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Adapter()->GetNumChildren(ProjectTVNodeID::Create(Item(0x11))), 0);
    EXPECT_EQ(CollectRequests().size(), 3u);
    mgr->ChangeRoot(kFalse);
    EXPECT_EQ(CollectRequests().size(), 4u);
    EXPECT_EQ(Rows()[1], "+ Catalogue Book [icon 303]");
    EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(ProjectTVHierarchyAdapterTest, AHundredThousandChildrenAreAskedInOneCallAndAllShown) {
    // Built here: a folder whose child list alone runs to some 3.9 million
    // characters.
    const int kChildren = 100000;
    auto id = [](int n) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "{B0000000-0000-4000-8000-%012X}", n);
        return std::string(buf);
    };
    std::string json = R"([{"id":")" + id(0) + R"(","parent":null,"master":"Folder","name":"Big"})";
    for (int i = 1; i <= kChildren; ++i)
        json += R"(,{"id":")" + id(i) + R"(","parent":")" + id(0) +
                R"(","master":"P_Page","name":"Page )" + std::to_string(i) + R"("})";
    server.Post("_test/items", json + "]");
    Model()->Rebuild(PMString(id(0)), false, false, 0, false);
    server.ClearRequests();

    ITreeViewHierarchyAdapter* a = Adapter();
    NodeID root = a->GetRootNode();
    EXPECT_EQ(a->GetNumChildren(root), kChildren);
    EXPECT_EQ(IDOf(a->GetNthChild(root, 0)), PMString(id(1)));
    EXPECT_EQ(IDOf(a->GetNthChild(root, kChildren - 1)), PMString(id(kChildren)));
    EXPECT_EQ(a->GetNumChildren(root), kChildren);
    EXPECT_TRUE(Alerts().empty());
    // The whole list, as the folder's record gave it, in one call.
    std::string list = id(1);
    for (int i = 2; i <= kChildren; ++i)
        list += "|" + id(i);
    const std::vector<std::string> asked = CollectRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), list);
    EXPECT_TRUE(Model()->IsSound());
}

// A folder of 20,000 children, built here: its child list is asked in one
// call, and the server is made to answer it otherwise than it should.
class BigFolderTest : public TreeTest {
protected:
    static constexpr int kChildren = 20000;
    static std::string Id(int n) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "{B0000000-0000-4000-8000-%012X}", n);
        return buf;
    }
    static std::string Name(int n) { return "Page " + std::to_string(n); }
    // The records of one reply, and one reply made of records.
    static std::vector<std::string> Records(const std::string& reply) {
        std::vector<std::string> out;
        for (size_t start = 0, at = 0; at != std::string::npos; start = at + 1) {
            at = reply.find('#', start);
            out.push_back(reply.substr(start, at == std::string::npos ? at : at - start));
        }
        return out;
    }
    static std::string Joined(const std::vector<std::string>& records) {
        std::string out;
        for (const std::string& r : records)
            out += (out.empty() ? "" : "#") + r;
        return out;
    }

    void SetUp() override {
        TreeTest::SetUp();
        std::string json =
            R"([{"id":")" + Id(0) + R"(","parent":null,"master":"Folder","name":"Big"})";
        for (int i = 1; i <= kChildren; ++i)
            json += R"(,{"id":")" + Id(i) + R"(","parent":")" + Id(0) +
                    R"(","master":"P_Page","name":")" + Name(i) + R"("})";
        server.Post("_test/items", json + "]");
        mgr = InterfacePtr<ITreeViewMgr>(Tree(), IID_ITREEVIEWMGR);
        ASSERT_TRUE(mgr);
        ASSERT_TRUE(fUser.OpenPanel(0x149700));
    }
    // The tree's manager goes before the host that owns the tree.
    void TearDown() override {
        mgr.reset();
        TreeTest::TearDown();
    }
    // The main tree rebuilt on the folder and shown, with the server rules
    // given for the request of the folder's children.
    void Show(const std::vector<std::string>& rules = {}) {
        Model()->Rebuild(PMString(Id(0)), false, false, 0, false);
        server.ClearRequests();
        for (const std::string& rule : rules)
            server.Fail(rule);
        mgr->ChangeRoot(kFalse);
    }
    // The rows below the folder's, as children numbers (-1: a row of another item).
    std::vector<int> RowNumbers() const {
        std::vector<int> out;
        std::vector<PMString> rows = fUser.RowsOf(0x149709);
        EXPECT_FALSE(rows.empty());
        for (size_t i = 1; i < rows.size(); ++i) {
            std::string text = Str(rows[i]);
            size_t indent = text.find_first_not_of(' ');
            text = text.substr(indent == std::string::npos ? 0 : indent);
            out.push_back(text.rfind("Page ", 0) == 0 ? std::stoi(text.substr(5)) : -1);
        }
        return out;
    }

    InterfacePtr<ITreeViewMgr> mgr;
};

TEST_F(BigFolderTest, TheRecordsOfTheReplyAreTheRowsAndTheListIsNotAskedAgain) {
    // A sound server: one call naming every child, every child shown in its
    // place, no warning.
    Show();
    const std::vector<std::string> asked = CollectRequests();
    ASSERT_EQ(asked.size(), 1u);
    std::vector<int> all;
    for (int i = 1; i <= kChildren; ++i)
        all.push_back(i);
    EXPECT_EQ(RowNumbers(), all);
    EXPECT_TRUE(Alerts().empty());

    // The server's own answer, to be served otherwise.
    const std::string reply =
        Str(ProjectTVServer::Facade()->CollectDataString(PMString(asked[0]), kFalse, kFalse, 0));
    const std::vector<std::string> records = Records(reply);
    ASSERT_EQ(records.size(), static_cast<size_t>(kChildren));
    std::vector<std::string> lacking(records);
    lacking.erase(lacking.begin() + 1000, lacking.begin() + 1100);
    std::vector<int> lackingRows(all);
    lackingRows.erase(lackingRows.begin() + 1000, lackingRows.begin() + 1100);
    std::vector<std::string> extra(records);
    std::vector<int> extraRows(all);
    for (int item : {0x10, 0x11, 0x15, 0x16, 0x21}) { // items elsewhere, no child of the folder
        extra.insert(extra.begin() + 2000, Record(ItemText(item), "Stranger", "P_Page"));
        extraRows.insert(extraRows.begin() + 2000, -1);
    }
    struct Case {
        const char* what;
        std::string reply;     // the answer to the folder's list
        std::vector<int> rows; // the rows shown
    } cases[] = {
        // Fewer records than the list names: the rows of those that came.
        {"without 100 of its records", Joined(lacking), lackingRows},
        // Every record is a row, in the reply's order.
        {"with 5 records of items that are no child", Joined(extra), extraRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Host::Get().Alerts().clear();
        // Any request after the first fails at once, so that a list asked
        // again shows in the count rather than in the time the test takes.
        Show({R"({"kind":"result","operation":"CollectDataStringCaller","result":)" +
                  JsonString(c.reply) + "}",
              R"({"kind":"fault","code":"Receiver","operation":"CollectDataStringCaller",)"
              R"("after":1,"count":1000000})"});
        EXPECT_EQ(CollectRequests(), asked);
        EXPECT_EQ(RowNumbers(), c.rows);
        // A reply that came is no failure: nothing to warn about.
        EXPECT_TRUE(Alerts().empty());
        // The loaded list is what the tree view is told from now on; showing
        // it again asks nothing.
        EXPECT_EQ(Adapter()->GetNumChildren(Adapter()->GetRootNode()),
                  static_cast<int32>(c.rows.size()));
        mgr->ChangeRoot(kFalse);
        EXPECT_EQ(CollectRequests().size(), 1u);
        EXPECT_TRUE(Model()->IsSound());
        server.Post("_test/fail/clear");
    }

    // A refresh asks again: the folder's record, then its list, all of it.
    host::Host::Get().Alerts().clear();
    server.ClearRequests();
    Model()->PrepareNodeForRefresh(PMString(Id(0)));
    mgr->ChangeRoot(kFalse);
    EXPECT_EQ(CollectRequests().size(), 2u);
    EXPECT_EQ(RowNumbers(), all);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(ProjectTVHierarchyAdapterTest,
       AListThatLoadsFewerChildrenThanItNamedIsAskedOnceWithoutAWarning) {
    // A project of three folders whose lists name more than their children:
    // one names its own parent, one a page twice, one an item the server no
    // longer has.
    auto id = [](int n) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "{C0000000-0000-4000-8000-%012X}", n);
        return std::string(buf);
    };
    std::string json =
        R"([{"id":")" + id(0) + R"(","parent":null,"master":"P_Project","name":"Project"})";
    for (int folder = 1; folder <= 3; ++folder) {
        json += R"(,{"id":")" + id(folder) + R"(","parent":")" + id(0) +
                R"(","master":"Folder","name":"Folder )" + std::to_string(folder) + R"("})";
        for (int page = 1; page <= 2; ++page)
            json += R"(,{"id":")" + id(folder * 16 + page) + R"(","parent":")" + id(folder) +
                    R"(","master":"P_Page","name":"Page )" + std::to_string(folder) + "." +
                    std::to_string(page) + R"("})";
    }
    server.Post("_test/items", json + "]");
    Model()->Rebuild(PMString(id(0)), false, false, 0, false);
    server.ClearRequests();
    const std::string lists[3] = {
        id(0x11) + "|" + id(0x12) + "|" + id(0),
        id(0x21) + "|" + id(0x22) + "|" + id(0x21),
        id(0x31) + "|" + id(0x32) + "|" + id(0x3F),
    };
    std::string folders;
    for (int folder = 1; folder <= 3; ++folder)
        folders += (folder > 1 ? "#" : "") + Record(id(folder), "Folder " + std::to_string(folder),
                                                    "Folder", lists[folder - 1]);
    NextReply(folders);
    // The project's list, then each folder's as its row is drawn.
    ASSERT_TRUE(fUser.OpenPanel(0x149700));
    EXPECT_EQ(CollectRequests(), (std::vector<std::string>{id(1) + "|" + id(2) + "|" + id(3),
                                                           lists[0], lists[1], lists[2]}));
    InterfacePtr<ITreeViewMgr> mgr(Tree(), IID_ITREEVIEWMGR);
    for (int folder = 1; folder <= 3; ++folder) {
        // Three IDs named, two children loaded: the count is of the loaded.
        const NodeID node = ProjectTVNodeID::Create(PMString(id(folder)));
        EXPECT_EQ(Adapter()->GetNumChildren(node), 2) << folder;
        mgr->ExpandNode(node, kFalse);
        EXPECT_EQ(Model()->GetNthChildItemID(PMString(id(folder)), 2), PMString()) << folder;
    }
    EXPECT_EQ(Rows(), (std::vector<std::string>{"- Project [icon 300]", "- Folder 1 [icon 300]",
                                                "  Page 1.1 [icon 300]", "  Page 1.2 [icon 300]",
                                                "- Folder 2 [icon 300]", "  Page 2.1 [icon 300]",
                                                "  Page 2.2 [icon 300]", "- Folder 3 [icon 300]",
                                                "  Page 3.1 [icon 300]", "  Page 3.2 [icon 300]"}));
    // The server answered every list: a record it left out is no failure.
    EXPECT_TRUE(Alerts().empty());
    // Closed and opened again, the folders ask nothing.
    for (int folder = 1; folder <= 3; ++folder) {
        mgr->CollapseNode(ProjectTVNodeID::Create(PMString(id(folder))), kFalse);
        mgr->ExpandNode(ProjectTVNodeID::Create(PMString(id(folder))), kFalse);
    }
    EXPECT_EQ(CollectRequests().size(), 4u);
    EXPECT_EQ(Rows().size(), 10u);
    EXPECT_TRUE(Model()->IsSound());
}

TEST_F(ProjectTVHierarchyAdapterTest, RefusesNodesOfOtherTrees) {
    ITreeViewHierarchyAdapter* a = Adapter();
    Model()->Rebuild(Item(0x10), false, false, 0, false);
    NodeID other(new OtherNode);
    EXPECT_EQ(a->GetNumChildren(other), 0);
    EXPECT_FALSE(a->GetParentNode(other).IsValid());
    EXPECT_FALSE(a->GetNthChild(other, 0).IsValid());
    EXPECT_EQ(a->GetChildIndex(other, a->GetRootNode()), -1);
    EXPECT_EQ(a->GetChildIndex(a->GetRootNode(), other), -1);
}

} // namespace

// The hierarchy adapter over the main tree's model.
#include "ProjectTVNodeID.h"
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

TEST_F(ProjectTVHierarchyAdapterTest, AnswersFromTheModelAndLoadsOnceWhenARowOpens) {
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
    // Whether the row can open comes from the child list: nothing is asked.
    EXPECT_EQ(a->GetNumChildren(root), 2);
    EXPECT_EQ(a->GetNumChildren(root), 2);
    EXPECT_TRUE(CollectRequests().empty());
    // Opening it asks for its children once.
    NodeID snippets = a->GetNthChild(root, 1);
    EXPECT_EQ(IDOf(snippets), Item(0x20));
    EXPECT_EQ(IDOf(a->GetNthChild(root, 0)), Item(0x11));
    EXPECT_EQ(a->GetNumChildren(root), 2);
    EXPECT_EQ(CollectRequests().size(), 1u);
    EXPECT_TRUE(a->ShouldAddNthChild(root, 1));
    EXPECT_EQ(IDOf(a->GetParentNode(snippets)), Item(0x10));
    EXPECT_EQ(a->GetChildIndex(root, snippets), 1);
}

TEST_F(ProjectTVHierarchyAdapterTest, AShownTreeAsksOnlyForTheLevelsItShowsOpen) {
    Model()->Rebuild(Item(0x10), false, false, 0, false);
    InterfacePtr<ITreeViewMgr> mgr(Tree(), IID_ITREEVIEWMGR);
    ASSERT_TRUE(mgr);
    server.ClearRequests();
    // A closed panel's tree asks nothing; the rows come when the panel opens.
    mgr->ChangeRoot(kFalse);
    EXPECT_TRUE(CollectRequests().empty());
    EXPECT_TRUE(Rows().empty());
    // The root open: its children's rows, each closed, its expander from the list.
    ASSERT_TRUE(fUser.OpenPanel(0x149700));
    EXPECT_EQ(CollectRequests().size(), 1u);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"- Summer Catalogue 2027 [icon 301]",
                                        "+ Catalogue Book [icon 303]", "+ Snippets [icon 302]"}));
    EXPECT_FALSE(Model()->GetNode(Item(0x12))); // the book's children are not asked
    // Opening the book asks for its children, once.
    server.ClearRequests();
    mgr->ExpandNode(ProjectTVNodeID::Create(Item(0x11)), kFalse);
    EXPECT_EQ(CollectRequests(), std::vector<std::string>{ItemText(0x12)});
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
    // The plug-in asks for a node: the root's level is loaded for it, and the
    // panel, opened, shows it selected without asking again.
    EXPECT_NE(controller->Select(ProjectTVNodeID::Create(Item(0x11)), kTrue, kTrue),
              ITreeViewController::kNotSelectable);
    EXPECT_EQ(CollectRequests().front(), ItemText(0x11) + "|" + ItemText(0x20));
    server.ClearRequests();
    ASSERT_TRUE(fUser.OpenPanel(0x149700));
    EXPECT_EQ(fUser.SelectedRowsOf(0x149709), std::vector<PMString>{PMString("Catalogue Book")});
    EXPECT_TRUE(CollectRequests().empty());
}

TEST_F(ProjectTVHierarchyAdapterTest,
       AChildListThatFailsToLoadSaysSoOnceAndLoadsAtTheNextExpansion) {
    Model()->Rebuild(Item(0x10), false, false, 0, false);
    server.ClearRequests();
    // The project's list fails as the panel shows it: one request for the
    // whole expansion, not one a row, and the user is told.
    NextFault();
    ASSERT_TRUE(fUser.OpenPanel(0x149700));
    EXPECT_EQ(CollectRequests().size(), 1u);
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"warning 0x149700kTreeChildrenNotLoadedStringKey"});
    EXPECT_EQ(Rows(), std::vector<std::string>{"Summer Catalogue 2027 [icon 301]"});
    // The next expansion asks again, and the rows come.
    InterfacePtr<ITreeViewMgr> mgr(Tree(), IID_ITREEVIEWMGR);
    mgr->ChangeRoot(kFalse);
    EXPECT_EQ(CollectRequests().size(), 2u);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(ProjectTVHierarchyAdapterTest, AHundredThousandChildrenAreAskedInPartsAndAllShown) {
    // Built here: a folder whose child list alone is larger than the server
    // takes in one request.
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
    // Parts of the list, each a list of its own, together every child once.
    std::vector<std::string> asked = CollectRequests();
    EXPECT_GT(asked.size(), 1u);
    EXPECT_LE(asked.size(), 20u);
    size_t named = 0;
    for (const std::string& part : asked) {
        EXPECT_LE(part.size(), 256u * 1024u);
        EXPECT_EQ(part.back(), '|');
        named += static_cast<size_t>(std::count(part.begin(), part.end(), '|'));
    }
    EXPECT_EQ(named, static_cast<size_t>(kChildren));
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

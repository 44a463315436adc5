// The hierarchy adapter over the main tree's model.
#include "ProjectTVNodeID.h"
#include "TreeFixture.h"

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

// The node record and the node ID, without a server.
#include "ProjectTVDataNode.h"
#include "ProjectTVNodeID.h"

#include <gtest/gtest.h>

namespace {

// Builds a bare node with only the ID and the name set, the name empty by default. The tests use
// it for parents, children and the operands of comparisons.
ProjectTVDataNode Node(const char* id, const char* name = "") {
    ProjectTVDataNode n;
    n.SetCorvantisID(PMString(id));
    n.SetName(PMString(name));
    return n;
}

// Equality looks only at the ID. a and b differ in name, master and children and still compare
// equal. c differs from a only by the case of its ID and compares unequal, so node equality is
// case-sensitive, unlike ProjectTVNodeID::Compare in the last test.
TEST(ProjectTVDataNode, EqualityIsTheExactItemID) {
    ProjectTVDataNode a = Node("{A}", "one"), b = Node("{A}", "two"), c = Node("{a}", "one");
    b.SetMaster("P_Page");
    b.AddChild(Node("{X}"));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
}

// Four children with "{A}" twice. Removing the absent "{Z}" leaves all four. Removing "{A}" drops
// only the first match and keeps the order B, A, C.
TEST(ProjectTVDataNode, RemoveChildTakesTheFirstMatchOnly) {
    ProjectTVDataNode p = Node("{P}");
    for (const char* id : {"{A}", "{B}", "{A}", "{C}"})
        p.AddChild(Node(id));
    p.RemoveChild(Node("{Z}"));
    EXPECT_EQ(p.ChildCount(), 4);
    p.RemoveChild(Node("{A}"));
    ASSERT_EQ(p.ChildCount(), 3);
    EXPECT_EQ(p.GetNthChild(0).GetCorvantisID(), PMString("{B}"));
    EXPECT_EQ(p.GetNthChild(1).GetCorvantisID(), PMString("{A}"));
    EXPECT_EQ(p.GetNthChild(2).GetCorvantisID(), PMString("{C}"));
}

// AppendChildId joins the text as it stands: "{A}|{B}" plus "{C}" gives "{A}|{B}{C}", which splits
// into two parts, the second being "{B}{C}".
TEST(ProjectTVDataNode, AppendChildIdAddsNoSeparator) {
    ProjectTVDataNode n;
    n.SetChildIds("{A}|{B}");
    n.AppendChildId("{C}");
    EXPECT_EQ(n.GetChildIds(), PMString("{A}|{B}{C}"));
    ASSERT_EQ(n.GetChildIdParts().size(), 2u);
    EXPECT_EQ(n.GetChildIdParts()[1], PMString("{B}{C}"));
    n.AppendChildId("|");
    EXPECT_EQ(n.GetChildIdParts().size(), 2u); // a final "|" ends the last ID
}

// The copy constructor keeps the parent pointer, the ID, the master, the icon, the privilege, the
// child list, the path, the tool tip, the extra info, the field, the reference, the caller and the
// stored count. It copies children down to the grandchild "{G}". It leaves all four names empty
// and the partial-refresh flag false.
TEST(ProjectTVDataNode, CopyTakesTheSubtreeAndParentButNotTheNames) {
    ProjectTVDataNode parent = Node("{P}");
    ProjectTVDataNode n = Node("{N}", "name");
    n.SetDisplayName("shown");
    n.SetItemReferenceDisplayName("ref");
    n.SetMediaLibraryReferenceDisplayName("media");
    n.SetMaster("P_Page");
    n.SetIcon("page.png");
    n.SetPrivelege(48);
    n.SetChildIds("{C}|");
    n.SetCvPath("/a/b");
    n.SetToolTip("tip");
    n.SetAddInfo("info");
    n.SetItemField("Title");
    n.SetItemReference("{R}");
    n.SetCaller(7);
    n.SetChildCount(5);
    n.SetForPartialRefresh(kTrue);
    n.SetParent(&parent);
    ProjectTVDataNode child = Node("{C}", "child");
    child.AddChild(Node("{G}"));
    n.AddChild(child);

    ProjectTVDataNode copy(n);
    EXPECT_EQ(copy.GetParent(), &parent);
    EXPECT_EQ(copy.GetCorvantisID(), PMString("{N}"));
    EXPECT_EQ(copy.GetMaster(), PMString("P_Page"));
    EXPECT_EQ(copy.GetIcon(), PMString("page.png"));
    EXPECT_EQ(copy.GetPrivelege(), 48);
    EXPECT_EQ(copy.GetChildIds(), PMString("{C}|"));
    EXPECT_EQ(copy.GetCvPath(), PMString("/a/b"));
    EXPECT_EQ(copy.GetToolTip(), PMString("tip"));
    EXPECT_EQ(copy.GetAddInfo(), PMString("info"));
    EXPECT_EQ(copy.GetItemField(), PMString("Title"));
    EXPECT_EQ(copy.GetItemReference(), PMString("{R}"));
    EXPECT_EQ(copy.GetCaller(), 7);
    EXPECT_EQ(copy.GetStoredChildCount(), 5);
    EXPECT_TRUE(copy.GetName().IsEmpty());
    EXPECT_TRUE(copy.GetDisplayName().IsEmpty());
    EXPECT_TRUE(copy.GetItemReferenceDisplayName().IsEmpty());
    EXPECT_TRUE(copy.GetMediaLibraryReferenceDisplayName().IsEmpty());
    EXPECT_FALSE(copy.IsForPartialRefresh());
    ASSERT_EQ(copy.ChildCount(), 1);
    ASSERT_EQ(copy.GetNthChild(0).ChildCount(), 1);
    EXPECT_EQ(copy.GetNthChild(0).GetNthChild(0).GetCorvantisID(), PMString("{G}"));

    // deepcopy replaces what the node held.
    ProjectTVDataNode other = Node("{O}");
    other.AddChild(Node("{X}"));
    other.AddChild(Node("{Y}"));
    // deepcopy throws away what other held, its ID "{O}" and children "{X}" and "{Y}", and takes
    // n's ID and its single child "{C}".
    other.deepcopy(n);
    EXPECT_EQ(other.GetCorvantisID(), PMString("{N}"));
    ASSERT_EQ(other.ChildCount(), 1);
    EXPECT_EQ(other.GetNthChild(0).GetCorvantisID(), PMString("{C}"));
}

// RemoveAllChildren also zeroes the count stored by SetChildCount, here 3, not only the list of
// child nodes.
TEST(ProjectTVDataNode, RemoveAllChildrenZeroesTheStoredCount) {
    ProjectTVDataNode n;
    n.SetChildCount(3);
    n.RemoveAllChildren();
    EXPECT_EQ(n.GetStoredChildCount(), 0);
    EXPECT_EQ(n.ChildCount(), 0);
}

// Node IDs compare without case, so "{ab-CD}" equals "{AB-cd}". A Write and then a Read into a
// node made with an empty ID restores the exact spelling "{ab-CD}" and uses up the whole stream.
TEST(ProjectTVNodeID, ComparesWithoutCaseAndRoundTripsThroughAStream) {
    NodeID a = ProjectTVNodeID::Create("{ab-CD}");
    NodeID b = ProjectTVNodeID::Create("{AB-cd}");
    NodeID c = ProjectTVNodeID::Create("{other}");
    EXPECT_EQ(a->GetNodeType(), 0x149703);
    EXPECT_EQ(a->Compare(b.Get()), 0);
    EXPECT_NE(a->Compare(c.Get()), 0);
    EXPECT_TRUE(a == b);

    MemoryStream out;
    a->Write(&out);
    MemoryStream in(out.Data());
    NodeID d = ProjectTVNodeID::Create("");
    d->Read(&in);
    EXPECT_EQ(a->Compare(d.Get()), 0);
    EXPECT_EQ(in.Remaining(), 0u); // the stream holds the string and nothing else
    PMString id;
    ASSERT_TRUE(ProjectTVNodeID::IDOf(d, id));
    EXPECT_EQ(id, PMString("{ab-CD}"));

    // A clone compares equal to its source.
    NodeID clone(a->Clone());
    EXPECT_EQ(clone->Compare(a.Get()), 0);
}

} // namespace

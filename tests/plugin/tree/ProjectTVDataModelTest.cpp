// The tree model against the loopback content server: what it loads, when it
// asks the server, and what bad replies leave behind.
#include "TreeFixture.h"

namespace {

class ProjectTVDataModelTest : public TreeTest {
protected:
    ProjectTVDataModel* M() { return Model(); }
    void BuildProject() {
        M()->Rebuild(Item(0x10), false, false, 0, false);
        server.ClearRequests();
    }
    std::vector<std::string> ChildIDs(const PMString& id) {
        std::vector<std::string> out;
        if (ProjectTVDataNode* n = M()->GetNode(id))
            for (int32 i = 0; i < n->ChildCount(); ++i)
                out.push_back(Str(n->GetNthChild(i).GetCorvantisID()));
        return out;
    }
};

TEST_F(ProjectTVDataModelTest, RebuildReadsTheRootOnlyAndChildrenLoadOnceWhenAsked) {
    ASSERT_TRUE(M());
    EXPECT_TRUE(M()->IsEmpty());
    M()->Rebuild(Item(0x10), false, false, 0, false);
    EXPECT_EQ(CollectRequests(), std::vector<std::string>{ItemText(0x10)});
    EXPECT_EQ(M()->GetRootItemID(), Item(0x10));
    ProjectTVDataNode* root = M()->GetNode(Item(0x10));
    ASSERT_TRUE(root);
    EXPECT_EQ(Str(root->GetName()), "Summer Catalogue");
    EXPECT_EQ(Str(root->GetDisplayName()), "Summer Catalogue 2027");
    EXPECT_EQ(Str(root->GetMaster()), "P_Project");
    EXPECT_EQ(root->ChildCount(), 0);
    EXPECT_EQ(root->GetCaller(), 0);

    server.ClearRequests();
    EXPECT_EQ(M()->GetChildCount(Item(0x10)), 2);
    // One call naming all child IDs; the list then ends with "|".
    EXPECT_EQ(CollectRequests(), std::vector<std::string>{ItemText(0x11) + "|" + ItemText(0x20)});
    EXPECT_EQ(Str(root->GetChildIds()), ItemText(0x11) + "|" + ItemText(0x20) + "|");
    EXPECT_EQ(root->GetStoredChildCount(), 2);
    ProjectTVDataNode* book = M()->GetNode(Item(0x11));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->GetParent(), root);
    EXPECT_EQ(M()->GetParentItemID(Item(0x11)), Item(0x10));
    EXPECT_EQ(M()->GetNthChildItemID(Item(0x10), 1), Item(0x20));
    EXPECT_EQ(M()->GetChildCount(Item(0x10)), 2);
    EXPECT_EQ(M()->GetChildIndexFor(Item(0x10), Item(0x20)), 1);
    // GetChildIndexFor reloads the level (one call), the others answer from the model.
    EXPECT_EQ(CollectRequests().size(), 2u);
    EXPECT_EQ(M()->GetChildIndexFor(Item(0x10), Item(0x15)), -1);
    EXPECT_EQ(M()->GetChildIndexFor(Item(0x999), Item(0x15)), -1);
}

TEST_F(ProjectTVDataModelTest, AnItemWithoutChildIDsIsNeverAsked) {
    BuildProject();
    M()->GetChildCount(Item(0x10));
    M()->GetChildCount(Item(0x20));
    server.ClearRequests();
    EXPECT_EQ(M()->GetChildCount(Item(0x21)), 0); // the snippet has no children
    EXPECT_EQ(M()->GetNthChildItemID(Item(0x21), 0), PMString());
    EXPECT_TRUE(CollectRequests().empty());
}

TEST_F(ProjectTVDataModelTest, AnEmptyAnswerMakesTheNodeChildlessForGood) {
    BuildProject();
    NextReply("");
    EXPECT_EQ(M()->GetChildCount(Item(0x10)), 0);
    EXPECT_EQ(M()->GetNode(Item(0x10))->GetChildIds(), PMString());
    EXPECT_EQ(M()->GetChildCount(Item(0x10)), 0);
    EXPECT_EQ(CollectRequests().size(), 1u);
    // The server's word that there are no children: nothing to warn about.
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(ProjectTVDataModelTest, AFailedCallIsAskedAgainAtTheNextExpansionOrRefresh) {
    for (const char* rule :
         {R"({"kind":"fault","code":"Receiver","operation":"CollectDataStringCaller"})",
          R"({"kind":"http","status":503,"operation":"CollectDataStringCaller"})",
          R"({"kind":"close","operation":"CollectDataStringCaller"})"}) {
        SCOPED_TRACE(rule);
        BuildProject();
        host::Host::Get().Alerts().clear();
        server.Fail(rule);
        // Childless for now, its list kept; counted again, not asked again.
        EXPECT_EQ(M()->GetChildCount(Item(0x10)), 0);
        EXPECT_FALSE(M()->GetNode(Item(0x10))->GetChildIds().IsEmpty());
        EXPECT_EQ(M()->GetChildCount(Item(0x10)), 0);
        EXPECT_EQ(CollectRequests().size(), 1u);
        EXPECT_EQ(Alerts(),
                  std::vector<std::string>{"warning 0x149700kTreeChildrenNotLoadedStringKey"});
    }
    // A refresh asks again: the node's record, then its list.
    M()->PrepareNodeForRefresh(Item(0x10));
    EXPECT_EQ(M()->GetChildCount(Item(0x10)), 2);
    EXPECT_EQ(CollectRequests().size(), 3u);

    // A child's list failed: asked again once its parent's level is taken
    // anew (the tree view's next expansion), with no second warning while
    // no list has loaded since.
    host::Host::Get().Alerts().clear();
    server.Fail(R"({"kind":"fault","code":"Receiver","operation":"CollectDataStringCaller",)"
                R"("count":2})");
    EXPECT_EQ(M()->GetChildCount(Item(0x11)), 0);
    EXPECT_EQ(M()->GetChildCount(Item(0x11)), 0);
    EXPECT_EQ(M()->GetChildCount(Item(0x20)), 0);
    EXPECT_EQ(CollectRequests().size(), 5u);
    EXPECT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(M()->GetNthChildItemID(Item(0x10), 0), Item(0x11));
    EXPECT_EQ(M()->GetChildCount(Item(0x11)), 1);
    EXPECT_EQ(M()->GetChildCount(Item(0x20)), 0);
    EXPECT_EQ(CollectRequests().size(), 6u);
}

TEST_F(ProjectTVDataModelTest, TitleKeysNameTheRootsOfFourTrees) {
    struct Case {
        int32 caller;
        const char* name;
    } cases[] = {{0, "Summer Catalogue"},        {3, "0x149700kEBTreeTitleKey"},
                 {4, "0x149700kWBTreeTitleKey"}, {5, "Summer Catalogue"},
                 {6, "0x149700kLBTreeTitleKey"}, {7, "0x149700kCBTreeTitleKey"},
                 {8, "Summer Catalogue"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        M()->Rebuild(Item(0x10), false, false, c.caller, false);
        ProjectTVDataNode* root = M()->GetNode(Item(0x10));
        ASSERT_TRUE(root);
        EXPECT_EQ(Str(root->GetName()), c.name);
        EXPECT_EQ(root->GetCaller(), c.caller);
        M()->GetChildCount(Item(0x10));
        EXPECT_EQ(M()->GetNode(Item(0x11))->GetCaller(), c.caller);
    }
    for (auto& r : RequestsOf("CollectDataStringCaller"))
        EXPECT_EQ(r.fields.back().first, "caller");
}

TEST_F(ProjectTVDataModelTest, OnlyTheWorkboxRootIsAskedFromTheWorkbox) {
    Model(0x149777, 0x149779)->Rebuild(Item(0x10), true, false, 4, false);
    Model(0x149777, 0x149779)->GetChildCount(Item(0x10));
    auto requests = RequestsOf("CollectDataStringCaller");
    ASSERT_EQ(requests.size(), 2u);
    auto field = [](const RecordedRequest& r, const std::string& name) {
        for (auto& [n, v] : r.fields)
            if (n == name)
                return v;
        return std::string("?");
    };
    EXPECT_EQ(field(requests[0], "fromWorkBox"), "true");
    EXPECT_EQ(field(requests[1], "fromWorkBox"), "false");
    EXPECT_EQ(field(requests[1], "fromImagesViewer"), "false");

    // The image viewer's tree asks with fromImagesViewer on every load.
    server.ClearRequests();
    ProjectTVDataModel* iv = Model(0x14973D, 0x149744);
    iv->Rebuild(Item(0x300), false, false, 5, false);
    iv->GetChildCount(Item(0x300));
    requests = RequestsOf("CollectDataStringCaller");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(field(requests[0], "fromImagesViewer"), "false");
    EXPECT_EQ(field(requests[1], "fromImagesViewer"), "true");
}

TEST_F(ProjectTVDataModelTest, ARootIDWrittenDifferentlyIsKeptUnderTheGivenForm) {
    PMString lower(Str(Item(0x10)));
    lower.ToLower();
    NextReply(Record(ItemText(0x10), "Summer Catalogue", "P_Project", ItemText(0x11)));
    M()->Rebuild(lower, false, false, 0, false);
    EXPECT_EQ(M()->GetRootItemID(), Item(0x10)); // the record's form
    EXPECT_TRUE(M()->GetNode(lower));
    EXPECT_FALSE(M()->GetNode(Item(0x10)));
    EXPECT_EQ(M()->GetChildCount(Item(0x10)), 0);
    // An empty ID empties the tree.
    M()->Rebuild(PMString(), false, false, 0, false);
    EXPECT_TRUE(M()->IsEmpty());
    EXPECT_EQ(M()->GetRootItemID(), PMString());
}

TEST_F(ProjectTVDataModelTest, ARefreshedNodeReadsItselfThenItsChildren) {
    BuildProject();
    M()->GetChildCount(Item(0x10));
    M()->GetChildCount(Item(0x11));
    M()->GetChildCount(Item(0x12));
    server.ClearRequests();
    M()->PrepareNodeForRefresh(Item(0x11));
    EXPECT_FALSE(M()->GetNode(Item(0x12)));
    EXPECT_FALSE(M()->GetNode(Item(0x13)));
    EXPECT_TRUE(M()->GetNode(Item(0x11))->IsForPartialRefresh());
    EXPECT_EQ(M()->GetChildCount(Item(0x11)), 1);
    // The list as the re-read record gives it.
    EXPECT_EQ(CollectRequests(), (std::vector<std::string>{ItemText(0x11), ItemText(0x12)}));
    EXPECT_FALSE(M()->GetNode(Item(0x11))->IsForPartialRefresh());

    // A node whose record names no children: one call.
    M()->GetChildCount(Item(0x20));
    server.ClearRequests();
    M()->PrepareNodeForRefresh(Item(0x21));
    EXPECT_EQ(M()->GetChildCount(Item(0x21)), 0);
    EXPECT_EQ(CollectRequests(), std::vector<std::string>{ItemText(0x21)});
}

TEST_F(ProjectTVDataModelTest, ClearTreeTakesTheLoadedSubtreeButLeavesTheParentsList) {
    BuildProject();
    for (int id : {0x10, 0x11, 0x12, 0x13})
        M()->GetChildCount(Item(id));
    M()->ClearTree(K2Vector<PMString>{Item(0x999), Item(0x12)});
    for (int id : {0x12, 0x13, 0x14})
        EXPECT_FALSE(M()->GetNode(Item(id))) << id;
    EXPECT_EQ(M()->GetNode(Item(0x11))->ChildCount(), 0);
    EXPECT_EQ(Str(M()->GetNode(Item(0x11))->GetChildIds()), ItemText(0x12) + "|");
    // The root too: nothing is reached through it afterwards.
    M()->ClearTree(K2Vector<PMString>{Item(0x10)});
    EXPECT_EQ(M()->GetRootItemID(), PMString());
    EXPECT_EQ(M()->GetParentItemID(Item(0x20)), PMString());
    EXPECT_TRUE(M()->IsEmpty());
    M()->Rebuild(Item(0x10), false, false, 0, false);
    EXPECT_EQ(M()->GetRootItemID(), Item(0x10));
}

TEST_F(ProjectTVDataModelTest, SearchesIgnoreLetterCase) {
    BuildProject();
    for (int id : {0x10, 0x11, 0x12, 0x13, 0x14})
        M()->GetChildCount(Item(id));
    EXPECT_EQ(M()->GetItemsOfTemplate("p_page"), (K2Vector<PMString>{Item(0x15), Item(0x16)}));
    ProjectTVDataNode* page = M()->GetNode(Item(0x15));
    PMString path = page->GetCvPath();
    path.ToUpper();
    EXPECT_EQ(M()->GetNodeByPath(path), page);
    EXPECT_EQ(M()->GetNodeByPath("no such path"), nullptr);
    EXPECT_EQ(M()->GetParentItemID(Item(0x10)), PMString());
    EXPECT_EQ(M()->GetParentItemID(Item(0x999)), PMString());
}

TEST_F(ProjectTVDataModelTest, WalksLoadWhatTheyNeedAndStopAtTheFirstMatch) {
    BuildProject();
    bool16 found = kFalse;
    M()->TraverseTree(Item(0x10), "p_project", found);
    EXPECT_TRUE(found); // the start node counts
    EXPECT_TRUE(CollectRequests().empty());
    EXPECT_TRUE(M()->HasDescendantOfTemplate(Item(0x10), "P_Document"));
    // One call per level down to the document, none beyond it.
    EXPECT_EQ(CollectRequests().size(), 3u);
    EXPECT_FALSE(M()->GetNode(Item(0x14)));
    EXPECT_FALSE(M()->HasDescendantOfTemplate(Item(0x10), "P_Project"));
    found = kTrue;
    server.ClearRequests();
    M()->TraverseTree(Item(0x20), "P_Page", found);
    EXPECT_TRUE(CollectRequests().empty());
}

TEST_F(ProjectTVDataModelTest, RecordsNamingTheNodeOrAnAncestorAreSkipped) {
    BuildProject();
    M()->GetChildCount(Item(0x10));
    M()->GetChildCount(Item(0x11));
    // The documents folder's children: itself, the project above, a
    // duplicate, a record without an ID and one good item.
    NextReply(Record(ItemText(0x12), "self", "Folder") + "#" +
              Record(ItemText(0x10), "project", "P_Project") + "#" +
              Record(ItemText(0x13), "doc", "P_Document", ItemText(0x12)) + "#" +
              Record(ItemText(0x13), "doc again", "P_Document") + "#" + ";;;garbled" + "#" +
              Record(ItemText(0x30) + "|" + ItemText(0x31), "two in one", "Folder") + "#" +
              Record(ItemText(0x11), "book", "P_Book"));
    EXPECT_EQ(M()->GetChildCount(Item(0x12)), 1);
    EXPECT_EQ(ChildIDs(Item(0x12)), std::vector<std::string>{ItemText(0x13)});
    EXPECT_EQ(Str(M()->GetNode(Item(0x12))->GetChildIds()), ItemText(0x13) + "|");
    EXPECT_EQ(Str(M()->GetNode(Item(0x13))->GetName()), "doc");
    EXPECT_EQ(M()->GetRootItemID(), Item(0x10));
    EXPECT_EQ(Str(M()->GetNode(Item(0x10))->GetName()), "Summer Catalogue");
    // The document names its own parent as a child: that is skipped too.
    NextReply(Record(ItemText(0x12), "loop", "Folder"));
    EXPECT_EQ(M()->GetChildCount(Item(0x13)), 0);
    EXPECT_EQ(M()->GetParentItemID(Item(0x12)), Item(0x11));
    // Clearing and refreshing still end.
    M()->PrepareNodeForRefresh(Item(0x12));
    EXPECT_TRUE(M()->IsSound());
    M()->ClearTree(K2Vector<PMString>{Item(0x11)});
    EXPECT_FALSE(M()->GetNode(Item(0x12)));
    EXPECT_TRUE(M()->GetNode(Item(0x10)));
    EXPECT_TRUE(M()->IsSound());
}

TEST_F(ProjectTVDataModelTest, AnItemListedUnderTwoParentsIsOneNodeLoadedOnce) {
    BuildProject();
    M()->GetChildCount(Item(0x10));
    M()->GetChildCount(Item(0x11));
    M()->GetChildCount(Item(0x12));
    ASSERT_TRUE(M()->GetNode(Item(0x13)));
    // The snippets folder answers with the documents folder as its child.
    NextReply(Record(ItemText(0x12), "Documents", "Documents folder", ItemText(0x13)));
    EXPECT_EQ(M()->GetChildCount(Item(0x20)), 1);
    EXPECT_EQ(ChildIDs(Item(0x20)), std::vector<std::string>{ItemText(0x12)});
    // One node, where it was first loaded, with what was loaded below it.
    EXPECT_TRUE(M()->GetNode(Item(0x13)));
    EXPECT_EQ(M()->GetParentItemID(Item(0x12)), Item(0x11));
    EXPECT_EQ(ChildIDs(Item(0x11)), std::vector<std::string>{ItemText(0x12)});
    EXPECT_TRUE(M()->IsSound());

    // Both parents' lists name it without asking the server again.
    server.ClearRequests();
    for (int parent : {0x11, 0x20, 0x11, 0x20}) {
        EXPECT_EQ(M()->GetChildCount(Item(parent)), 1) << parent;
        EXPECT_EQ(M()->GetNthChildItemID(Item(parent), 0), Item(0x12)) << parent;
        EXPECT_EQ(M()->GetChildCount(Item(0x12)), 1) << parent;
    }
    EXPECT_TRUE(CollectRequests().empty());

    // Its first parent refreshed: the second parent's list loads it anew, once.
    M()->PrepareNodeForRefresh(Item(0x11));
    EXPECT_FALSE(M()->GetNode(Item(0x12)));
    EXPECT_EQ(M()->GetNthChildItemID(Item(0x20), 0), Item(0x12));
    EXPECT_EQ(M()->GetParentItemID(Item(0x12)), Item(0x20));
    EXPECT_EQ(CollectRequests(), std::vector<std::string>{ItemText(0x12) + "|"});
    EXPECT_TRUE(M()->IsSound());
    // Nothing in the map points at a destroyed node.
    M()->ClearTree();
    EXPECT_TRUE(M()->IsEmpty());
}

TEST_F(ProjectTVDataModelTest, UpdateSingleNodeRereadsTheRecordOrLeavesItOnFailure) {
    BuildProject();
    M()->GetChildCount(Item(0x10));
    ProjectTVDataNode* book = M()->GetNode(Item(0x11));
    NextReply(Record(ItemText(0x11), "Renamed", "P_Book", "", "book_blue.png", 16));
    M()->UpdateSingleNode(Item(0x11));
    EXPECT_EQ(Str(book->GetName()), "Renamed");
    EXPECT_EQ(Str(book->GetIcon()), "book_blue.png");
    EXPECT_EQ(book->GetPrivelege(), 16);
    EXPECT_EQ(Str(book->GetChildIds()), ItemText(0x12)); // kept
    NextFault();
    M()->UpdateSingleNode(Item(0x11));
    EXPECT_EQ(Str(book->GetName()), "Renamed");
    // A short record fills what it has; the rest becomes empty.
    NextReply(ItemText(0x11) + ";Short;");
    M()->UpdateSingleNode(Item(0x11));
    EXPECT_EQ(Str(book->GetName()), "Short");
    EXPECT_EQ(book->GetMaster(), PMString());
    EXPECT_EQ(book->GetPrivelege(), 0);
    EXPECT_EQ(M()->GetNode(Item(0x11)), book);
}

} // namespace

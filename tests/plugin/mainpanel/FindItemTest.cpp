// Finding an item in the main panel's tree, which loads lazily: the climb up
// the server's parent chain opens the branches down to the item and selects
// it; a chain that loops, runs too deep or disagrees with the tree ends.
#include "MTButtonEvents.h"
#include "MainPanelFixture.h"

namespace {

class FindItemTest : public MainPanelTest {
protected:
    void SetUp() override {
        MainPanelTest::SetUp();
        OpenProject();
    }
    // A chain of folders, each the child of the one before; answers the IDs.
    std::vector<std::string> Chain(const std::string& root, int length) const {
        std::vector<std::string> ids;
        std::string parent = root;
        for (int i = 0; i < length; ++i) {
            parent = AddItem(R"({"parent": ")" + parent + R"(", "master": "Folder", "name": "F)" +
                             std::to_string(i) + R"("})");
            ids.push_back(parent);
        }
        server.ClearRequests();
        return ids;
    }
    // The server answers `parent` when asked for the item's parent, as often as asked.
    void ParentAnswer(const std::string& item, const std::string& parent) const {
        server.Fail(
            R"({"kind":"result","operation":"GetParentID","count":1000,"fields":{"itemID":")" +
            item + R"("},"result":")" + parent + R"("})");
    }
    void Find(const std::string& item) const {
        MTButtonEvents::FindItem(PMString(item), kMTPanelWID, kMTTreeWID);
    }
    bool Loaded(const std::string& item) const {
        return Model()->GetNode(PMString(item)) != nullptr;
    }
};

// An item below a collapsed page: its branch opens and it becomes the selection.
TEST_F(FindItemTest, AnItemBelowACollapsedBranchIsOpenedAndSelected) {
    std::string deep = Chain(ItemText(0x1A), 2).back(); // below the page's picture
    ASSERT_FALSE(Loaded(deep));
    Find(deep);
    EXPECT_TRUE(Loaded(deep));
    EXPECT_EQ(TestHost::Get("SelectedItemID"), deep) << testing::PrintToString(Rows());
    // A loaded item is selected without asking for parents.
    server.ClearRequests();
    Find(ItemText(0x16));
    EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x16));
    EXPECT_TRUE(RequestsOf("GetParentID").empty());
}

// Chains below a loaded folder: short ones are climbed, one deeper than the
// climb's limit is given up after at most that many questions.
TEST_F(FindItemTest, TheClimbStopsAtItsDepthLimit) {
    struct Case {
        int length;
        bool found;
    } cases[] = {{1, true}, {12, true}, {63, true}, {70, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<std::string> chain = Chain(ItemText(0x20), c.length);
        Find(chain.back());
        EXPECT_EQ(Loaded(chain.back()), c.found);
        EXPECT_EQ(TestHost::Get("SelectedItemID") == chain.back(), c.found);
        EXPECT_LE(RequestsOf("GetParentID").size(), 64u);
        server.ClearRequests();
    }
}

// Parents that lead back to the item end the search with the tree and the
// selection unchanged; a parent in the tree that never shows the item ends it
// after one expansion.
TEST_F(FindItemTest, ParentsThatLoopOrDisagreeEndTheSearch) {
    auto folder = [&](const char* name) {
        return AddItem(R"({"parent": ")" + ItemText(0x30) + R"(", "master": "Folder", "name": ")" +
                       name + R"("})");
    };
    std::string x = folder("X"), y = folder("Y"), z = folder("Z");
    ParentAnswer(x, y);
    ParentAnswer(y, x);
    ParentAnswer(z, ItemText(0x16)); // a loaded page that has no such child
    ASSERT_TRUE(fUser.SelectRow(kMTTreeWID, "Catalogue Book/Documents/Catalogue (EN)"));
    server.ClearRequests();
    std::vector<std::string> before = Rows();
    for (const std::string& item : {x, y}) {
        SCOPED_TRACE(item);
        Find(item);
        EXPECT_FALSE(Loaded(item));
        EXPECT_EQ(TestHost::Get("SelectedItemID"), ItemText(0x13));
        EXPECT_EQ(RequestsOf("GetParentID").size(), 2u);
        EXPECT_EQ(Rows(), before);
        server.ClearRequests();
    }
    Find(z);
    EXPECT_FALSE(Loaded(z));
    EXPECT_EQ(RequestsOf("GetParentID").size(), 1u);
}

} // namespace

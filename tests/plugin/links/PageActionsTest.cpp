// Duplicating page items on the server, deleting document pages, checking
// pages out and in, against the loopback server and the main panel's tree.
#include "MTDuplicate.h"
#include "MTPage.h"
#include "MTPanelLinks.h"
#include "MTUIIDs.h"
#include "PagesFixture.h"
#include "ProjectTVHelper.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/ui/UIHost.h"
#include "host/ui/Widget.h"

using namespace host::model;
using host::ui::ScriptedUser;

namespace {

class PageActionsTest : public PagesTest {
protected:
    // Page 1 has a child rectangle and Page 2 has none. The duplicate tests depend on that
    // difference.
    void SetUp() override {
        PagesTest::SetUp();
        fFolder = AddItem(fProject, "Pages folder", "Pages");
        fPage1 = AddItem(fFolder, "P_Page", "Page 1");
        fFrame = AddItem(fPage1, "P_Rectangle", "Box");
        fPage2 = AddItem(fFolder, "P_Page", "Page 2");
        RefreshTree();
        server.ClearRequests();
    }
    // The number dialog answered with a text, or cancelled.
    void AnswerNumber(const std::string& text) {
        Answer(kMTNumEditBoxDialogRsrcID, [text](ScriptedUser& u) {
            if (text.empty()) {
                u.Press(kCancelButton_WidgetID);
                return;
            }
            u.Type(kMTNumEditWidgetID, PMString(text));
            u.Press(kOKButtonWidgetID);
        });
    }
    // Returns "<no widget>" when the panel or line is missing, so an absent widget can't pass as
    // an empty owner line.
    std::string OwnerLine() const {
        host::ui::Widget* panel = host::ui::FindPanel(0x149700);
        host::ui::Widget* line = panel ? panel->Find(0x149789) : nullptr;
        return line ? Str(line->Text()) : "<no widget>";
    }
    std::string fFolder, fPage1, fFrame, fPage2;
    MTPage fPages;
};

// A document whose first page is linked to the page item, with a loose
// rectangle, a text frame and a group of two on it.
struct LinkedPage {
    // Items hold a rectangle, a text frame, the two group members (not the group) and a guide,
    // five in all. Each() must produce the same count.
    explicit LinkedPage(const std::string& pageItem) : b({.pages = 2}) {
        b.Label(b.Page(0), "CorvantisID", PMString(pageItem));
        items = {b.Rect(0, PMRect(0, 0, 50, 50)), b.TextFrame(0, PMRect(60, 0, 200, 50), "Hi")};
        UID g1 = b.Rect(0, PMRect(0, 100, 20, 120));
        UID g2 = b.Rect(0, PMRect(30, 100, 50, 120));
        b.Group({g1, g2});
        items.push_back(g1);
        items.push_back(g2);
        // A guide of the page is locked and unlocked with its items.
        Database& db = b.DB();
        items.push_back(
            cmd::NewGuide(db, SpreadLayerFor(db, b.Spread(0), FindLayer(db, "Layer 1"), true), 0,
                          80.0, b.Page(0)));
    }
    // Insert lock and opacity of every item: "locked@40" or "open@100".
    std::vector<std::string> States() const {
        std::vector<std::string> out;
        for (UID u : items) {
            const Object* o = b.DB().Find(u);
            bool locked = o->attrs.GetOr<bool>(prop::kInsertLock, false);
            double opacity = o->attrs.GetOr<double>(prop::kOpacity, 100.0);
            // Opacity is rounded to the nearest whole number: 40.0 gives "locked@40" and 99.6
            // gives "open@100".
            out.push_back(std::string(locked ? "locked@" : "open@") +
                          std::to_string(static_cast<int>(opacity + 0.5)));
        }
        return out;
    }
    DocumentBuilder b;
    std::vector<UID> items;
};

// The same state for every item of the page, its guide included.
std::vector<std::string> Each(const char* s) {
    // Five matches the size of LinkedPage::items. Adding an item there means changing this count.
    return std::vector<std::string>(5, s);
}

} // namespace

TEST(DuplicateCopiesTest, OneToTwentyCopiesAfterTruncation) {
    struct Case {
        double answer;
        int32 copies;
    };
    // Whole parts 1 to 20 are accepted: 2.9 gives 2 and 19.999 gives 19. 20.00000001 still gives
    // 20, while 20.5, 21 and anything below 1 give 0.
    const Case cases[] = {{-1, 0},   {0, 0},   {1e-8, 0},    {0.5, 0}, {0.99, 0},
                          {1, 1},    {2.9, 2}, {19.999, 19}, {20, 20}, {20.00000001, 20},
                          {20.5, 0}, {21, 0},  {1e9, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MTDuplicate::Copies(c.answer), c.copies) << c.answer;
}

TEST_F(PageActionsTest, DuplicateAPageWithoutChildrenAsksOnlyForTheNumber) {
    struct Case {
        std::string typed;
        std::string copiesSent; // "" when nothing is sent
    };
    // The typed text goes through the same copy rule. "2.9" sends 2, while "0.5", "0", "20.5",
    // "-1" and a cancel send nothing.
    const Case cases[] = {{"2.9", "2"}, {"20", "20"}, {"1", "1"}, {"0.5", ""},
                          {"0", ""},    {"20.5", ""}, {"-1", ""}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.empty() ? "cancelled" : c.typed);
        server.ClearRequests();
        MTPanelLinks::ClearLog();
        AnswerNumber(c.typed);
        fPages.Duplicate(PMString(fPage2), PMString("New Page"));
        auto sent = RequestsOf("DuplicateItem");
        if (c.copiesSent.empty()) {
            EXPECT_TRUE(sent.empty());
            // A refused number must not refresh the panel either; the log stays empty.
            EXPECT_TRUE(MTPanelLinks::Log().empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Field(sent[0], "sourceID"), fPage2);
        EXPECT_EQ(Field(sent[0], "includeChildren"), "true");
        EXPECT_EQ(Field(sent[0], "amountOfCopies"), c.copiesSent);
        // The name "New Page" passed in is not sent as the target name.
        EXPECT_EQ(Field(sent[0], "targetName"), "");
        ASSERT_FALSE(MTPanelLinks::Log().empty());
        EXPECT_EQ(MTPanelLinks::Log().front(), "MTButtonEvents::RefreshProjectContext");
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(PageActionsTest, DuplicateAPageWithChildrenAsksAboutTheSubItems) {
    // Page 1 has a child, so the sub-items question comes first. Button 2 (No) sends
    // includeChildren false.
    AnswerAlert(2); // No
    AnswerNumber("3");
    fPages.Duplicate(PMString(fPage1), PMString("New Page"));
    auto sent = RequestsOf("DuplicateItem");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "includeChildren"), "false");
    EXPECT_EQ(Field(sent[0], "amountOfCopies"), "3");
    EXPECT_EQ(Alerts(), std::vector<std::string>{"modal 0x149700kDuplicateSubItemsStringKey"});
    // The copies are in the folder, after the page, and the refreshed tree
    // shows them.
    EXPECT_EQ(Children(fFolder).size(), 5u);
    EXPECT_EQ(ProjectTVHelper::GetChildCount(PMString(fFolder), 0x149700, 0x149709), 5);

    // Button 3 cancels at the question, so the number dialog is never shown.
    AnswerAlert(3); // Cancel: no number asked, nothing sent
    server.ClearRequests();
    fPages.Duplicate(PMString(fPage1), PMString("New Page"));
    EXPECT_TRUE(RequestsOf("DuplicateItem").empty());
}

TEST_F(PageActionsTest, DuplicateFromTheWorkboxUsesTheWorkboxTree) {
    // The item has children in the main tree; the workbox's tree (not open)
    // knows no children, so no question comes although the library browser
    // flag is on too.
    TestHost::Set("fromWorkBox", "TRUE");
    TestHost::Set("fromLibraryBrowser", "true");
    AnswerNumber("1");
    fPages.Duplicate(PMString(fPage1), PMString("New Page"));
    auto sent = RequestsOf("DuplicateItem");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "includeChildren"), "true");
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(PageActionsTest, CheckOutThenCheckIn) {
    LinkedPage doc(fPage1);
    TestHost::Set("SelectedItemID", fPage1);
    // A check-out records the owner on the item, shows it on the owner line, and leaves all five
    // items open at full opacity.
    EXPECT_TRUE(fPages.CheckOutPageItem());
    EXPECT_EQ(Stored(fPage1).get("checkedOutBy", ""), "anna");
    EXPECT_EQ(OwnerLine(), "Owned by anna");
    EXPECT_EQ(doc.States(), Each("open@100"));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kItemSuccesfullyCheckedOut"});

    ClearAlerts();
    // A check-in clears the owner and locks all five items at opacity 40.
    EXPECT_TRUE(fPages.CheckInPageItem());
    EXPECT_EQ(Stored(fPage1).get("checkedOutBy", "?"), "");
    EXPECT_EQ(OwnerLine(), "Owned by nobody");
    EXPECT_EQ(doc.States(), Each("locked@40"));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kItemSuccesfullyCheckedIn"});
}

TEST_F(PageActionsTest, RefusedCheckOutChangesNothingRefusedCheckInStillLocks) {
    LinkedPage doc(fPage1);
    TestHost::Set("SelectedItemID", fPage1);
    // After a refused check-out, no owner is fetched, so the owner line stays empty.
    NextResult("CheckOutPageItem", "false");
    EXPECT_FALSE(fPages.CheckOutPageItem());
    EXPECT_EQ(OwnerLine(), "");
    EXPECT_EQ(doc.States(), Each("open@100"));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kItemCouldNotBeCheckedOut"});
    EXPECT_TRUE(RequestsOf("FetchOwnerOfItem").empty());

    ClearAlerts();
    // A failed check-in call still locks the items.
    NextFault("CheckInPageItem");
    EXPECT_FALSE(fPages.CheckInPageItem());
    EXPECT_EQ(OwnerLine(), "");
    EXPECT_EQ(doc.States(), Each("locked@40"));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"information 0x149700kItemCouldNotBeCheckedIn"});
}

TEST_F(PageActionsTest, NoDocumentOrNoLinkedPage) {
    TestHost::Set("SelectedItemID", fPage1);
    // With no document open, each of the three calls warns and none reaches the server.
    EXPECT_FALSE(fPages.CheckOutPageItem());
    EXPECT_FALSE(fPages.CheckInPageItem());
    EXPECT_FALSE(fPages.UnlockPageItems(PMString(fPage1), 0, 100.0));
    EXPECT_EQ(Alerts(), std::vector<std::string>(3, "warning 0x149700kOpenMasterFirstStringKey"));
    EXPECT_TRUE(server.Requests().empty());

    // A document without the page: the server is asked, no item changes.
    ClearAlerts();
    // The open document has no page labelled with the selected item. The check-out goes to the
    // server, but nothing in the document changes.
    LinkedPage doc("{OTHER}");
    EXPECT_TRUE(fPages.CheckOutPageItem());
    EXPECT_EQ(doc.States(), Each("open@100"));
    EXPECT_FALSE(fPages.UnlockPageItems(PMString(fPage1), 1, 40.0));
    EXPECT_EQ(doc.States(), Each("open@100"));
}

TEST_F(PageActionsTest, DeletePagesFolderTakesTheDirectChildrensPagesOnly) {
    std::string sub = AddItem(fFolder, "Pages folder", "More pages");
    std::string deep = AddItem(sub, "P_Page", "Page 3");
    RefreshTree();
    DocumentBuilder b({.pages = 4});
    b.Label(b.Page(0), "CorvantisID", PMString(fPage1));
    b.Label(b.Page(1), "CorvantisID", PMString(deep));
    b.Label(b.Page(3), "CorvantisID", PMString(fPage2));
    UID keep0 = b.Page(1), keep1 = b.Page(2);
    // Pages labelled with the folder's direct children (pages 0 and 3) are removed. The page of
    // the item in the subfolder and the unlabelled page stay.
    fPages.DeletePagesFolder(PMString(fFolder), 0x149700, 0x149709);
    EXPECT_EQ(Pages(b.DB()), (std::vector<UID>{keep0, keep1}));

    // DeletePage removes a page by its UID.
    fPages.DeletePage(keep1, 0);
    EXPECT_EQ(Pages(b.DB()), std::vector<UID>{keep0});
}

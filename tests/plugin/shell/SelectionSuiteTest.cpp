/*
 * Checks the selection suite that Suite() gives for the front document: what it reports for one
 * selected frame, for an empty layout selection, for a text selection, for an item on a locked
 * layer and when no document is open. It also checks the application's count of open documents.
 * Each test builds its document with DocumentBuilder and selects through Application before asking
 * the suite.
 */
#include "DocsFixture.h"
#include "host/ui/Panels.h"

using namespace host::model;

TEST_F(DocsTest, OneSelectedFrameIsTheSelection) {
    DocumentBuilder b;
    UID f = b.TextFrame(0, PMRect(0, 0, 100, 100), "x");
    Application::Get().SelectItems(b.List({f}));
    auto suite = Suite();
    ASSERT_TRUE(suite);
    EXPECT_FALSE(suite->SelectionIsEmpty());
    UIDList sel = suite->GetSelection();
    ASSERT_EQ(sel.Length(), 1);
    EXPECT_EQ(sel[0], f);
    // The selected items come back tied to the document's database.
    EXPECT_EQ(sel.GetDataBase(), &b.DB());
}

TEST_F(DocsTest, NothingSelectedInTheLayoutIsEmpty) {
    DocumentBuilder b;
    auto suite = Suite();
    ASSERT_TRUE(suite);
    EXPECT_TRUE(suite->SelectionIsEmpty());
    EXPECT_TRUE(suite->GetSelection().IsEmpty());
}

TEST_F(DocsTest, ATextSelectionLeavesNoConcreteSuite) {
    DocumentBuilder b;
    UID f = b.TextFrame(0, PMRect(0, 0, 100, 100), "x");
    Application::Get().SelectItems(b.List({f}));
    Application::Get().SetTextSelection(true);
    auto suite = Suite();
    ASSERT_TRUE(suite);
    UIDList sel = suite->GetSelection();
    EXPECT_TRUE(sel.IsEmpty());
    // A text selection gives an empty list with no database, unlike the empty layout selection,
    // which still reports empty.
    EXPECT_EQ(sel.GetDataBase(), nullptr);
    // With no concrete suite taking part, nothing reports an empty selection.
    EXPECT_FALSE(suite->SelectionIsEmpty());
}

TEST_F(DocsTest, ItemsOnLockedLayersStaySelected) {
    DocumentBuilder b;
    b.Layer("Locked", true, true);
    UID r = b.Rect(0, PMRect(0, 0, 10, 10), "Locked");
    Application::Get().SelectItems(b.List({r}));
    EXPECT_EQ(Suite()->GetSelection().Length(), 1);
}

TEST_F(DocsTest, NoDocumentNoSuite) {
    // With no document open, Suite() gives no suite.
    EXPECT_FALSE(Suite());
}

TEST_F(DocsTest, TheApplicationCountsOpenDocuments) {
    IDocument* doc = Application::Get().NewDocument();
    InterfacePtr<IApplication> app(QueryApplication());
    ASSERT_TRUE(app);
    // NewDocument raises the count to 1, and CloseDocument brings it back to 0.
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    Application::Get().CloseDocument(doc);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
}

// Tables of contents and page-number variables over small documents.
#include "EngineFixture.h"

#include "TCommands.h"
#include "TTOCHelper.h"

#include "host/Unicode.h"
#include "host/model/Composition.h"

using namespace host::model;

namespace {

// Answers the variable's text by its name, or "(none)" when no such variable exists, so a missing
// variable can be told apart from one whose text is empty.
PMString VariableText(const Database& db, const char* name) {
    const Object* v = db.Find(FindTextVariable(db, name));
    return v ? v->attrs.GetOr<PMString>(prop::kVariableText, {}) : PMString("(none)");
}

// A frame on the page holding a marker of the variable.
void Marker(DocumentBuilder& b, int32 page, const char* marker) {
    // By precedence the offset is (40 * page) % 200: page 2 gives 80, so that frame spans 116 to
    // 150 down the page, and two markers on the same page get the same rectangle.
    UID f = b.TextFrame(page, PMRect(36, 36 + 40 * page % 200, 300, 70 + 40 * page % 200), "x");
    b.Variable(f, 0, marker, "");
}

} // namespace

TEST_F(EngineTest, VariablesListTheSortedPagesOfTheirMarkersOverTheBook) {
    DocumentBuilder first({.pages = 6});
    // Every variable starts with the text "keep", so a text still reading "keep" shows that the
    // update left that variable alone.
    for (const char* v : {"I_apple", "TOC_intro", "X_apple", "i_apple"})
        cmd::NewTextVariable(first.DB(), v, 0x2C5, "keep");
    Marker(first, 2, "TI_apple");
    Marker(first, 4, "TI_apple");
    Marker(first, 2, "TI_apple");
    Marker(first, 1, "ti_apple"); // names compare exactly
    Marker(first, 3, "TX_apple");
    DocumentBuilder second({.pages = 12});
    Marker(second, 11, "TI_apple");

    K2Vector<UIDRef> book{first.Doc()->GetRef(), second.Doc()->GetRef()};
    TTOCHelper helper(PMString(Dir().string()));
    K2Vector<int32> pages;
    // Each page number is the page index plus one, listed in marker order across the book with
    // repeats kept. Pages 2, 4 and 2 of the first document give 3, 5 and 3, and page 11 of the
    // second gives 12. "ti_apple" and "TX_apple" add nothing.
    helper.CollectPageNumbers(&book, &pages, "TI_apple");
    EXPECT_EQ(pages, (K2Vector<int32>{3, 5, 3, 12}));
    // Only "I_apple" takes the pages of the "TI_apple" markers, sorted and without the repeated 3.
    // "TOC_intro" is emptied, while "X_apple" and the lower-case "i_apple" keep their text.
    helper.UpdateVariables(first.Doc()->GetRef(), &book);
    EXPECT_EQ(VariableText(first.DB(), "I_apple"), PMString("3, 5, 12"));
    EXPECT_EQ(VariableText(first.DB(), "TOC_intro"), PMString(""));
    EXPECT_EQ(VariableText(first.DB(), "X_apple"), PMString("keep"));
    EXPECT_EQ(VariableText(first.DB(), "i_apple"), PMString("keep"));
    EXPECT_EQ(first.DB().TransactionDepth(), 0);
    // The page's own text counts: a document numbered from 20.
    second.DB().Root().attrs.Set(prop::kStartPageNumber, int32(20));
    pages.clear();
    helper.CollectPageNumbers(&book, &pages, "TI_apple");
    EXPECT_EQ(pages.back(), 31);
    helper.UpdateVariables(UIDRef(), &book); // no document: nothing
}

// Only the instance of "I_apple" becomes plain text, "3, 5"; the other variable and the marker
// stay instances.
TEST_F(EngineTest, ConvertingTurnsOnlyIndexVariablesIntoText) {
    UID frame = B().TextFrame(0, PMRect(36, 36, 400, 200), "see  and ");
    B().Variable(frame, 4, "I_apple", "3, 5");
    B().Variable(frame, 10, "TOC_intro", "7");
    B().Variable(frame, 0, "TI_apple", "");
    TTOCHelper helper(PMString(Dir().string()));
    helper.ConvertVariablesToText(DocRef());
    std::u32string text = B().Text(frame);
    EXPECT_NE(text.find(U"3, 5"), std::u32string::npos);
    int32 instances = 0;
    // Each owned item that is a variable instance adds one, because the bool comparison counts as
    // 0 or 1.
    for (const auto& [at, item] : DB().Find(B().StoryOf(frame))->story->ownedItems)
        instances += DB().Find(item)->kind == Kind::kVariableInstance;
    EXPECT_EQ(instances, 2); // "TOC_intro" and the "TI_apple" marker stay
}

// The "Flow" under "A" is found before its shallower sibling, so children are searched before the
// next sibling. A missing name or an invalid start answers an invalid reference.
TEST_F(EngineTest, RecurseToChildSearchesDepthFirst) {
    XMLReference root =
        Import("<Root><A><B/><Flow Name=\"deep\"/></A><Flow Name=\"shallow\"/></Root>");
    TTOCHelper helper(PMString(Dir().string()));
    XMLReference flow = helper.RecurseToChild(root, WideString("Flow"));
    InterfacePtr<IIDXMLElement> e(flow.Instantiate());
    ASSERT_TRUE(e);
    EXPECT_EQ(PMString(e->GetAttributeValue(WideString("Name"))), PMString("deep"));
    EXPECT_FALSE(helper.RecurseToChild(root, WideString("None")).IsValid());
    EXPECT_FALSE(helper.RecurseToChild(XMLReference(), WideString("Flow")).IsValid());
}

// The master's frame sits on the master's copy of the "FLOW" layer. Each of the two overset frames
// on that layer adds one page on that master and threads its story into it. The short frame and
// the overset frame on another layer add none, so one page plus two makes three.
TEST_F(EngineTest, LastPageOverflowAddsAPagePerOversetFlowFrame) {
    UID master = cmd::NewMasterSpread(DB(), "F", "Flow");
    UID flowLayer = B().Layer("FLOW"); // any case
    UID masterLayer = SpreadLayerFor(DB(), master, flowLayer);
    cmd::NewTextFrame(DB(), masterLayer, PMRect(36, 36, 500, 700));
    UID page = Pages(DB()).front();
    cmd::ApplyMaster(DB(), page, master);
    std::string lots(3000, 'x');
    UID a = B().TextFrame(0, PMRect(36, 36, 300, 100), PMString(lots.c_str()), "FLOW");
    UID c = B().TextFrame(0, PMRect(36, 200, 300, 260), PMString(lots.c_str()), "FLOW");
    B().TextFrame(0, PMRect(36, 300, 300, 360), "short", "FLOW");
    B().TextFrame(0, PMRect(36, 400, 300, 460), PMString(lots.c_str())); // another layer
    TTOCHelper helper(PMString(Dir().string()));
    EXPECT_TRUE(TCommands::IsOverset(UIDRef(&DB(), a)));
    EXPECT_TRUE(TCommands::IsOverset(UIDRef(&DB(), c)));
    helper.DoLastPageOverflow(DocRef());
    auto pages = Pages(DB());
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 1; i < pages.size(); ++i)
        EXPECT_EQ(Obj(pages[i])->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID), master);
    EXPECT_EQ(DB().Find(B().StoryOf(a))->story->frames.size(), 2u);
    EXPECT_EQ(DB().Find(B().StoryOf(c))->story->frames.size(), 2u);

    // A master without a "flow" frame: the page comes, no thread.
    DocumentBuilder plain({.pages = 1});
    plain.Layer("flow");
    UID d = plain.TextFrame(0, PMRect(36, 36, 300, 100), PMString(lots.c_str()), "flow");
    helper.DoLastPageOverflow(plain.Doc()->GetRef());
    EXPECT_EQ(Pages(plain.DB()).size(), 2u);
    EXPECT_EQ(plain.DB().Find(plain.StoryOf(d))->story->frames.size(), 1u);
}

// The heading is on the second page, so its entry reads page 2. The unstyled "body" paragraph is
// left out, and "old" is replaced.
TEST_F(EngineTest, TableOfContentsStoriesAreRegenerated) {
    UID head = B().ParagraphStyle("Head", 12);
    B().AddPage();
    UID f = B().TextFrame(1, PMRect(36, 36, 300, 200), "Chapter one\rbody");
    cmd::ApplyParagraphStyle(DB(), B().StoryOf(f), 0, 0, head);
    UID toc = B().TextFrame(0, PMRect(36, 36, 300, 200), "old");
    ASSERT_EQ(cmd::SetTOCStyle(DB(), B().StoryOf(toc), {head}, {}, false), kSuccess);
    TTOCHelper helper(PMString(Dir().string()));
    helper.UpdateTOC(DocRef());
    EXPECT_EQ(B().Text(toc), unicode::Utf8ToUtf32("Chapter one\t2\r"));
}

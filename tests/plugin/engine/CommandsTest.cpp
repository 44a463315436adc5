/*
 * Tests TCommands, the static helpers that look up master spreads, create and delete pages,
 * override master items, thread text frames, clear text, import XML files and manage books. The
 * CommandsTest fixture adds a UIDRef maker for the fixture database, the master spread with prefix
 * A and base Master, a page counter and a search over a command log. Most tests call Mark() before
 * an action and compare CommandsSinceMark() with the command classes expected. host::Host's
 * FailCommandsOfClass makes chosen commands fail, so the helpers' error paths can be checked
 * against DB().ChangeCount() and the page count.
 */
#include "EngineFixture.h"
#include "TCommands.h"

#include "host/model/Composition.h"
#include "host/model/Document.h"

#include <cstring>
#include <fstream>

using namespace host::model;

namespace {

class CommandsTest : public EngineTest {
protected:
    UIDRef Ref(UID uid) { return UIDRef(&DB(), uid); }
    // The fixture document is expected to have this master, and PagesAndMasters asserts it before
    // relying on it.
    UID MasterA() { return FindMasterSpread(DB(), "A", "Master"); }
    size_t PageCount() { return Pages(DB()).size(); }
    // Linear search of a command log for one class ID.
    bool Has(const std::vector<ClassID>& log, ClassID cls) {
        return std::find(log.begin(), log.end(), cls) != log.end();
    }
};

TEST_F(CommandsTest, PagesAndMasters) {
    ASSERT_NE(kInvalidUID, MasterA());
    struct Case {
        const char* label;
        const char* prefix;
        const char* base;
        bool found;
    };
    // A lookup succeeds only when both names match an existing master. An empty prefix, an empty
    // base or an unknown prefix fails, and ApplyMasterToPage then issues no apply-master command.
    for (const Case& c :
         {Case{"both names", "A", "Master", true}, Case{"empty prefix", "", "Master", false},
          Case{"empty base", "A", "", false}, Case{"unknown", "B", "Master", false}}) {
        SCOPED_TRACE(c.label);
        // Marking in each case keeps each log down to that case's own commands.
        Mark();
        UIDRef m = TCommands::GetMasterSpreadRef(DocRef(), c.prefix, c.base);
        EXPECT_EQ(c.found, m != kInvalidUIDRef);
        EXPECT_EQ(c.found ? kTrue : kFalse,
                  TCommands::ApplyMasterToPage(DocRef(), B().Page(0), c.prefix, c.base));
        EXPECT_EQ(c.found, Has(CommandsSinceMark(), kApplyMasterCmdBoss));
    }

    // Index -1 appends, so the new page must be the last one and carry MasterA as its master
    // spread.
    UID page = TCommands::CreatePage(DocRef(), -1, Ref(MasterA()));
    ASSERT_NE(kInvalidUID, page);
    EXPECT_EQ(page, Pages(DB()).back());
    EXPECT_EQ(MasterA(), Obj(page)->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID));
    // A null master ref still creates a page.
    EXPECT_NE(kInvalidUID, TCommands::CreatePage(DocRef(), -1, kInvalidUIDRef));

    // Not a master spread: no page.
    size_t before = PageCount();
    Mark();
    // A page UID passed as the master spread is refused before any command is issued, so the page
    // count stays the same.
    EXPECT_EQ(kInvalidUID, TCommands::CreatePage(DocRef(), -1, Ref(B().Page(0))));
    EXPECT_TRUE(CommandsSinceMark().empty());
    EXPECT_EQ(before, PageCount());

    TCommands::DeletePage(page, DocRef());
    // Deleting the page made above brings the count one below the count taken after both pages
    // were created.
    EXPECT_EQ(before - 1, PageCount());
}

TEST_F(CommandsTest, FailingCommandsChangeNothing) {
    host::Host::Get().FailCommandsOfClass(kNewPageCmdBoss);
    host::Host::Get().FailCommandsOfClass(kApplyMasterCmdBoss);
    host::Host::Get().FailCommandsOfClass(kDeleteTextCmdBoss);
    host::Host::Get().FailCommandsOfClass(kDeleteCmdBoss);
    UID frame = B().TextFrame(0, PMRect(10, 10, 200, 200), "Some text");
    // The change count and page count are read after the frame exists, so only the four helper
    // calls below are measured.
    uint64 before = DB().ChangeCount();
    size_t pages = PageCount();
    EXPECT_EQ(kInvalidUID, TCommands::CreatePage(DocRef(), -1, kInvalidUIDRef));
    EXPECT_EQ(kFalse, TCommands::ApplyMasterToPage(DocRef(), B().Page(0), "A", "Master"));
    // Each helper reports kFalse or kInvalidUID when its command fails, and the frame keeps its
    // text, which the story ends with a return.
    EXPECT_EQ(kFalse, TCommands::DeleteTextContent(Ref(frame)));
    UIDList items(&DB());
    items.Append(frame);
    EXPECT_EQ(kFalse, TCommands::DeleteFrames(&items));
    EXPECT_EQ(before, DB().ChangeCount());
    EXPECT_EQ(pages, PageCount());
    EXPECT_EQ(U"Some text\r", B().Text(frame));
}

TEST_F(CommandsTest, OverridesAnswerTheLastOnTheLayer) {
    // These layer names are later asked for in other letter cases.
    B().Layer("flow");
    B().Layer("Flow2");
    UID master = MasterA();
    UID masterPage = PagesOfSpread(DB(), master).front();
    // The master page's bounds, used to place the rectangles below inside that page.
    PMRect onMaster = BoundsUnder(DB(), masterPage, InnerToParent(DB(), masterPage));
    // Creates a 40 by 40 rectangle in the master spread's part of the named layer and returns its
    // UID.
    auto itemOn = [&](const char* layer) {
        UID sl = SpreadLayerFor(DB(), master, FindLayer(DB(), layer));
        return cmd::NewSpline(DB(), sl, ShapeKind::kRectangle,
                              PMRect(onMaster.Left() + 10, onMaster.Top() + 10,
                                     onMaster.Left() + 50, onMaster.Top() + 50));
    };
    // Two items go on flow and one on Layer 1; later is the second item on flow.
    itemOn("flow");
    itemOn("Layer 1");
    UID later = itemOn("flow");
    UIDList pages(&DB());
    pages.Append(B().Page(0));
    // The layer is asked for as FLOW and matched to flow, so the match ignores case.
    UIDRef last = TCommands::CreateOverrideMasterPageItems(pages, "FLOW");
    ASSERT_NE(UIDRef(), last);
    EXPECT_EQ(PMString("flow"), Obj(LayerOf(DB(), last.GetUID()))->name);
    // Every master item was overridden; the later one on the layer answers.
    EXPECT_EQ(3u, ItemsOnPage(DB(), B().Page(0)).size());
    EXPECT_EQ(later, Obj(last.GetUID())->attrs.GetOr<UID>(prop::kOverridden, kInvalidUID));
    // A second call overrides nothing more.
    EXPECT_EQ(UIDRef(), TCommands::CreateOverrideMasterPageItems(pages, "flow"));
    // No item on the layer: null, the overrides stay made.
    UIDList second(&DB());
    second.Append(B().AddPage());
    EXPECT_EQ(UIDRef(), TCommands::CreateOverrideMasterPageItems(second, "Flow2"));
    EXPECT_EQ(3u, ItemsOnPage(DB(), second[0]).size());
}

TEST_F(CommandsTest, Threads) {
    UID first = B().TextFrame(0, PMRect(10, 10, 100, 100), "One");
    UID second = B().TextFrame(0, PMRect(10, 200, 100, 300), "Two");
    UID lone = B().TextFrame(0, PMRect(200, 10, 300, 100));
    UID rect = B().Rect(0, PMRect(200, 200, 300, 300));
    // A frame that stands alone is not part of a flow.
    EXPECT_EQ(kFalse, TCommands::IsPartOfFlow(Ref(first)));
    // Linking joins the two stories in order: the first frame's text, then the second's, each
    // ending in a return.
    TCommands::LinkFrames(Ref(first), Ref(second));
    EXPECT_EQ(B().StoryOf(first), B().StoryOf(second));
    EXPECT_EQ(U"One\rTwo\r", B().Text(first));
    EXPECT_EQ(kTrue, TCommands::IsPartOfFlow(Ref(second)));
    EXPECT_EQ(kTrue, TCommands::CanUnlinkTextFrame(Ref(first)));
    // GetFirstFrameInFlow walks back to the head from either frame, and GetPreviousGraphicFrame of
    // the head is a null ref.
    EXPECT_EQ(Ref(first), TCommands::GetFirstFrameInFlow(Ref(second)));
    EXPECT_EQ(Ref(first), TCommands::GetFirstFrameInFlow(Ref(first)));
    EXPECT_EQ(Ref(first), TCommands::GetPreviousGraphicFrame(Ref(second)));
    EXPECT_EQ(UIDRef(), TCommands::GetPreviousGraphicFrame(Ref(first)));
    // Not text frames, or alone.
    for (UID u : {lone, rect}) {
        EXPECT_EQ(kFalse, TCommands::IsPartOfFlow(Ref(u)));
        EXPECT_EQ(kFalse, TCommands::CanUnlinkTextFrame(Ref(u)));
        EXPECT_EQ(UIDRef(), TCommands::GetPreviousGraphicFrame(Ref(u)));
    }
    // A lone text frame is its own first frame, but a plain rectangle has no flow and answers a
    // null ref.
    EXPECT_EQ(Ref(lone), TCommands::GetFirstFrameInFlow(Ref(lone)));
    EXPECT_EQ(UIDRef(), TCommands::GetFirstFrameInFlow(Ref(rect)));
    // The column's frame, whichever switch.
    InterfacePtr<ITextFrameColumn> column(static_cast<ITextFrameColumn*>(
        DB().Instantiate(B().ColumnsOf(second), IID_ITEXTFRAMECOLUMN)));
    ASSERT_TRUE(column);
    // Switch values 0 and 1 both lead to the same frame, while a null column answers a null ref.
    EXPECT_EQ(Ref(second), TCommands::GetGraphicFrameRef(column, 0));
    EXPECT_EQ(Ref(second), TCommands::GetGraphicFrameRef(column, 1));
    EXPECT_EQ(UIDRef(), TCommands::GetGraphicFrameRef(InterfacePtr<ITextFrameColumn>(), 1));

    // Unlinking the second frame gives it a story of its own and leaves the first frame with
    // nothing to unlink.
    TCommands::UnlinkFrames(Ref(second));
    EXPECT_NE(B().StoryOf(first), B().StoryOf(second));
    EXPECT_EQ(kFalse, TCommands::CanUnlinkTextFrame(Ref(first)));
}

TEST_F(CommandsTest, ThreadingMergesTheTargetsTextFirst) {
    // Each case gives the source and target text, whether the merge command is made to fail, the
    // exact command log expected from LinkFrames, and the joined text.
    struct Case {
        const char* label;
        const char* source;
        const char* target;
        bool mergeFails;
        std::vector<ClassID> commands;
        std::u32string text;
    } cases[] = {
        {"both hold text",
         "One",
         "Two",
         false,
         {kMergeStoryCmdBoss, kLinkTextFramesCmdBoss},
         U"One\rTwo\r"},
        {"empty target", "One", "", false, {kLinkTextFramesCmdBoss}, U"One\r"},
        {"empty source", "", "Two", false, {kMergeStoryCmdBoss, kLinkTextFramesCmdBoss}, U"Two\r"},
        // The link carries what the failed merge left: nothing is lost.
        {"merge fails",
         "One",
         "Two",
         true,
         {kMergeStoryCmdBoss, kLinkTextFramesCmdBoss},
         U"One\rTwo\r"},
    };
    // The character style is applied to the target's first character, so the test can see where
    // the target's text ends up.
    UID em = cmd::NewStyle(DB(), Kind::kCharacterStyle, "Em", kInvalidUID, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UID first = B().TextFrame(0, PMRect(10, 10, 100, 100), c.source);
        UID second = B().TextFrame(0, PMRect(10, 200, 100, 300), c.target);
        UID targetStory = B().StoryOf(second);
        // Only a non-empty target gets the style, on one character, from index 0 to 1.
        if (*c.target)
            ASSERT_EQ(kSuccess, cmd::ApplyCharacterStyle(DB(), targetStory, 0, 1, em));
        // The failure is cleared right after LinkFrames, so it affects only this case.
        if (c.mergeFails)
            host::Host::Get().FailCommandsOfClass(kMergeStoryCmdBoss);
        Mark();
        TCommands::LinkFrames(Ref(first), Ref(second));
        host::Host::Get().ClearCommandFailures();
        // An empty target gives no merge command; only the link is issued.
        EXPECT_EQ(c.commands, CommandsSinceMark());
        EXPECT_EQ(B().StoryOf(first), B().StoryOf(second));
        EXPECT_EQ(c.text, B().Text(first));
        // Each text keeps its formatting in the joined story.
        const StoryData& joined = *Obj(B().StoryOf(first))->story;
        // This is the index in the joined story where the target's text begins. Worked example,
        // both hold text: One\rTwo\r has size 8, minus 3 for Two, minus 1, gives 4, the T. With an
        // empty source, Two\r gives 4 - 3 - 1 = 0.
        int32 moved = static_cast<int32>(joined.text.size() - std::strlen(c.target)) - 1;
        if (*c.target) {
            // The moved first character keeps Em and the next one stays unstyled, so the style
            // range moved with the text and kept its length.
            EXPECT_EQ(em, joined.characterStyles.At(moved, kInvalidUID));
            EXPECT_EQ(kInvalidUID, joined.characterStyles.At(moved + 1, kInvalidUID));
        }
        // The source's first character stays unstyled.
        if (*c.source)
            EXPECT_EQ(kInvalidUID, joined.characterStyles.At(0, kInvalidUID));
    }
}

TEST_F(CommandsTest, TextAndDeletion) {
    UID empty = B().TextFrame(0, PMRect(10, 10, 100, 100));
    Mark();
    // Clearing an empty frame still succeeds; any cleared frame keeps only the story's final
    // return.
    EXPECT_EQ(kTrue, TCommands::DeleteTextContent(Ref(empty)));
    EXPECT_EQ(U"\r", B().Text(empty));

    UID full = B().TextFrame(0, PMRect(10, 200, 100, 300), "Text\rMore");
    EXPECT_EQ(kTrue, TCommands::DeleteTextContent(Ref(full)));
    EXPECT_EQ(U"\r", B().Text(full));
    // A rectangle holds no text, so the call answers kFalse.
    EXPECT_EQ(kFalse, TCommands::DeleteTextContent(Ref(B().Rect(0, PMRect(0, 0, 5, 5)))));

    // 400 x characters cannot fit a 30 by 20 frame, so it is overset; a page is not a text frame
    // and answers kFalse.
    UID small = B().TextFrame(0, PMRect(200, 10, 230, 30), PMString(std::string(400, 'x')));
    EXPECT_EQ(kTrue, TCommands::IsOverset(Ref(small)));
    EXPECT_EQ(kFalse, TCommands::IsOverset(Ref(full)));
    EXPECT_EQ(kFalse, TCommands::IsOverset(Ref(B().Page(0))));

    Mark();
    // A null list pointer and an empty list both answer kFalse and issue no command.
    EXPECT_EQ(kFalse, TCommands::DeleteFrames(nullptr));
    UIDList none(&DB());
    EXPECT_EQ(kFalse, TCommands::DeleteFrames(&none));
    EXPECT_TRUE(CommandsSinceMark().empty());
    UIDList both(&DB());
    both.Append(empty);
    both.Append(full);
    EXPECT_EQ(kTrue, TCommands::DeleteFrames(&both));
    // Both deleted frames are gone from the database.
    EXPECT_EQ(nullptr, Obj(empty));
    EXPECT_EQ(nullptr, Obj(full));
}

TEST_F(CommandsTest, ImportDocContent) {
    IDFile missing(Dir() / "missing.xml");
    uint64 before = DB().ChangeCount();
    // A missing file is reported as false and changes nothing.
    EXPECT_FALSE(TCommands::ImportDocContent(missing, DocRef()));
    EXPECT_EQ(before, DB().ChangeCount());

    IDFile file(Dir() / "job.xml");
    // The temporary std::ofstream is flushed and closed at the end of this statement, before the
    // import reads the file.
    std::ofstream(file.Path()) << "<Document><Colors/></Document>";
    EXPECT_TRUE(TCommands::ImportDocContent(file, DocRef()));
    // A successful import deletes the file and leaves no transaction open, and the XML root then
    // holds the single Document element.
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
    EXPECT_EQ(0, DB().TransactionDepth());
    const Object* root = Obj(XMLRootElement(DB()));
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(1u, root->children.size());
    EXPECT_EQ(PMString("Document"), Obj(root->children[0])->name);

    // Truncated XML: nothing imported.
    IDFile bad(Dir() / "bad.xml");
    // Truncated XML is refused, yet its file is deleted too; the earlier import stays the root's
    // only child and no transaction is left open.
    std::ofstream(bad.Path()) << "<Document><Colors>";
    EXPECT_FALSE(TCommands::ImportDocContent(bad, DocRef()));
    EXPECT_FALSE(std::filesystem::exists(bad.Path()));
    EXPECT_EQ(1u, Obj(XMLRootElement(DB()))->children.size());
    EXPECT_EQ(0, DB().TransactionDepth());
}

TEST_F(CommandsTest, Books) {
    IDFile bookFile(Dir() / "Catalogue.book");
    // CreateBook must return a ref to a book that has its own database.
    UIDRef book = TCommands::CreateBook(bookFile);
    ASSERT_NE(UIDRef(), book);
    Database* bookDB = ModelDB(book);
    ASSERT_NE(nullptr, bookDB);

    // A document never saved has no file to add.
    Mark();
    // The fixture document has no file yet, so nothing is added and no command runs.
    TCommands::AddDocToBook(bookFile, book, DocRef());
    EXPECT_TRUE(CommandsSinceMark().empty());

    IDFile docFile(Dir() / "Chapter.indd");
    ASSERT_EQ(kSuccess, Application::Get().SaveDocumentAs(B().Doc(), docFile));
    // While the add command fails, only that command is logged and the update of the book's
    // content is skipped.
    host::Host::Get().FailCommandsOfClass(kAddDocToBookCmdBoss);
    Mark();
    TCommands::AddDocToBook(bookFile, book, DocRef());
    EXPECT_EQ(std::vector<ClassID>{kAddDocToBookCmdBoss}, CommandsSinceMark());
    host::Host::Get().ClearCommandFailures();
    Mark();
    TCommands::AddDocToBook(bookFile, book, DocRef());
    // On success the add is followed by an update of the book's content, which leaves exactly one
    // content entry.
    EXPECT_EQ((std::vector<ClassID>{kAddDocToBookCmdBoss, kUpdateBookContentCmdBoss}),
              CommandsSinceMark());
    EXPECT_EQ(1u, bookDB->RootChildren(Kind::kBookContent).size());

    // SaveBook writes to the path given at creation; CloseBook issues only a close command and
    // leaves the application with no open books.
    TCommands::SaveBook(book);
    EXPECT_TRUE(std::filesystem::exists(bookFile.Path()));
    Mark();
    TCommands::CloseBook(book);
    EXPECT_EQ(std::vector<ClassID>{kCloseBookCmdBoss}, CommandsSinceMark());
    EXPECT_TRUE(Application::Get().Books().empty());
}

} // namespace

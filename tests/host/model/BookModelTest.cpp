// Books: numbering their members, tables of contents over the members, and
// the document settings the publishing run leaves (missing fonts, database
// mode, the command recorded after a build).
#include "ModelFixture.h"

#include "host/Command.h"
#include "host/Unicode.h"
#include "host/model/Commands.h"
#include "host/model/DocumentFile.h"

using namespace host::model;

namespace {

// Saves a document of that many pages, with one text frame on its first page.
IDFile SaveMember(const std::filesystem::path& dir, const char* name, int32 pages,
                  const PMString& text = {}) {
    DocumentBuilder d({.pages = pages});
    if (!text.IsEmpty())
        d.TextFrame(0, PMRect(0, 0, 300, 200), text);
    IDFile file(dir / name);
    EXPECT_EQ(Application::Get().SaveDocumentAs(d.Doc(), file), kSuccess);
    Application::Get().CloseDocument(d.Doc());
    return file;
}

int32 StartOf(const IDFile& file) {
    IDocument* open = Application::Get().FindDocument(file);
    if (open)
        return open->GetDataBase()->Root().attrs.GetOr<int32>(prop::kStartPageNumber, 1);
    auto db = ReadDatabaseFile(file.Path());
    return db ? db->Root().attrs.GetOr<int32>(prop::kStartPageNumber, 1) : -1;
}

} // namespace

TEST_F(ModelTest, BookNumberingStartsEachMemberAfterTheOneBefore) {
    auto& app = Application::Get();
    IDFile a = SaveMember(Dir(), "a.lnx", 3), b = SaveMember(Dir(), "b.lnx", 2),
           c = SaveMember(Dir(), "c.lnx", 1);
    Book* book = app.NewBook(IDFile(Dir() / "n.lnxb"));
    for (const IDFile& f : {a, b, c})
        cmd::AddDocumentToBook(*book->db, f);
    // b stays open: its start changes in memory, the others in their files.
    IDocument* open = app.OpenDocument(b);
    ASSERT_TRUE(open);
    struct Case {
        int32 order;
        int32 starts[3];
    } cases[] = {{0, {1, 4, 6}}, {1, {1, 5, 7}}, {2, {1, 4, 6}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.order);
        ASSERT_EQ(cmd::SetBookNumbering(*book->db, k.order, false, true), kSuccess);
        ASSERT_EQ(cmd::UpdateBookNumbering(*book->db), kSuccess);
        EXPECT_EQ(StartOf(a), k.starts[0]);
        EXPECT_EQ(StartOf(b), k.starts[1]);
        EXPECT_EQ(StartOf(c), k.starts[2]);
    }
    EXPECT_EQ(PageString(*open->GetDataBase(), Pages(*open->GetDataBase())[1]), PMString("5"));
    EXPECT_TRUE(open->IsModified());
    EXPECT_EQ(cmd::SetBookNumbering(*book->db, 3, false, true), kFailure);
    // A member that cannot be read is passed over.
    cmd::AddDocumentToBook(*book->db, IDFile(Dir() / "gone.lnx"));
    EXPECT_EQ(cmd::UpdateBookNumbering(*book->db), kSuccess);
}

// A book file keeps any number as its page order; one no integer holds reads
// as a missing order (the next member starts on an odd page), one whose whole
// part is in range as that order.
TEST_F(ModelTest, ABookOrderNoIntegerHoldsReadsAsAMissingOne) {
    auto& app = Application::Get();
    IDFile a = SaveMember(Dir(), "a.lnx", 3), b = SaveMember(Dir(), "b.lnx", 2);
    struct Case {
        double order;
        int32 secondStart;
    } cases[] = {{1e17, 5}, {-1e17, 5}, {2147483648.0, 5}, {2147483647.5, 4}, {1.5, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.order);
        IDFile file(Dir() / "order.lnxb");
        Book* book = app.NewBook(file);
        ASSERT_NE(book, nullptr);
        for (const IDFile& f : {a, b})
            cmd::AddDocumentToBook(*book->db, f);
        book->db->Root().attrs.Set(prop::kBookNumbering, RealList{k.order, 0, 1});
        ASSERT_EQ(app.SaveBook(book), kSuccess);
        ASSERT_EQ(app.CloseBook(book), kSuccess);
        book = app.OpenBook(file);
        ASSERT_NE(book, nullptr);
        ASSERT_EQ(cmd::UpdateBookNumbering(*book->db), kSuccess);
        EXPECT_EQ(StartOf(a), 1);
        EXPECT_EQ(StartOf(b), k.secondStart);
        ASSERT_EQ(app.CloseBook(book), kSuccess);
    }
}

TEST_F(ModelTest, ABookTableOfContentsListsEveryMember) {
    auto& app = Application::Get();
    IDFile toc, one, two;
    {
        DocumentBuilder m({.pages = 2});
        UID head = m.ParagraphStyle("Head", 12);
        UID f = m.TextFrame(1, PMRect(0, 0, 300, 200), "Member one head\rbody");
        cmd::ApplyParagraphStyle(m.DB(), m.StoryOf(f), 0, 0, head);
        one = IDFile(Dir() / "one.lnx");
        ASSERT_EQ(app.SaveDocumentAs(m.Doc(), one), kSuccess);
        app.CloseDocument(m.Doc());
    }
    DocumentBuilder t({.pages = 1});
    UID head = t.ParagraphStyle("Head", 12);
    UID entry = t.ParagraphStyle("TOC entry", 10);
    UID frame = t.TextFrame(0, PMRect(0, 0, 300, 200), "Own head");
    cmd::ApplyParagraphStyle(t.DB(), t.StoryOf(frame), 0, 0, head);
    UID tocFrame = t.TextFrame(0, PMRect(0, 300, 300, 500), "");
    ASSERT_EQ(cmd::SetTOCStyle(t.DB(), t.StoryOf(tocFrame), {head}, {entry}, true), kSuccess);
    toc = IDFile(Dir() / "toc.lnx");
    ASSERT_EQ(app.SaveDocumentAs(t.Doc(), toc), kSuccess);
    Book* book = app.NewBook(IDFile(Dir() / "t.lnxb"));
    cmd::AddDocumentToBook(*book->db, toc);
    cmd::AddDocumentToBook(*book->db, one);
    ASSERT_EQ(cmd::SetBookNumbering(*book->db, 0, false, true), kSuccess);
    ASSERT_EQ(cmd::UpdateBookNumbering(*book->db), kSuccess);

    UID story = t.StoryOf(tocFrame);
    ASSERT_EQ(cmd::UpdateTableOfContents(t.DB(), story, {head}, {entry}, true), kSuccess);
    // Book order, the member's pages numbered after the first document's.
    EXPECT_EQ(t.Text(tocFrame), unicode::Utf8ToUtf32("Own head\t1\rMember one head\t3\r"));
    EXPECT_EQ(t.DB().Find(story)->story->paragraphStyles.At(10, kInvalidUID), entry);
    // Not asked for the book: the document's own paragraphs only.
    ASSERT_EQ(cmd::UpdateTableOfContents(t.DB(), story, {head}, {entry}, false), kSuccess);
    EXPECT_EQ(t.Text(tocFrame), unicode::Utf8ToUtf32("Own head\t1\r"));
    EXPECT_EQ(cmd::SetTOCStyle(t.DB(), kInvalidUID, {}, {}, false), kFailure);
}

TEST_F(ModelTest, MissingFontsAreTheFamiliesTheFontTableLacks) {
    DocumentBuilder b;
    EXPECT_TRUE(Application::MissingFonts(b.DB()).empty());
    cmd::NewFontFamily(b.DB(), "Arial");
    cmd::NewFontFamily(b.DB(), "Frutiger Next");
    cmd::NewFontFamily(b.DB(), "Garamond Premier");
    EXPECT_EQ(Application::MissingFonts(b.DB()),
              (std::vector<PMString>{"Frutiger Next", "Garamond Premier"}));
}

TEST_F(ModelTest, DatabaseModeAndTheAfterBuildCommandAreRecorded) {
    DocumentBuilder b;
    ASSERT_EQ(cmd::SetDatabaseMode(b.DB(), 3, kTrue), kSuccess);
    EXPECT_EQ(b.DB().Root().attrs.GetOr<int32>(prop::kDatabaseMode, 0), 3);
    EXPECT_TRUE(b.DB().Root().attrs.GetOr<bool>(prop::kDatabaseModeFlag, false));
    ASSERT_EQ(cmd::SetDatabaseMode(b.DB(), 3, kFalse), kSuccess);
    InterfacePtr<ICommand> c(CmdUtils::CreateCommand(kXMLAfterBuildCmdBoss));
    ASSERT_TRUE(c);
    c->SetItemList(UIDList(UIDRef(&b.DB(), b.DB().RootUID())));
    EXPECT_EQ(CmdUtils::ProcessCommand(c), kSuccess);
    EXPECT_EQ(CommandClasses().back(), kXMLAfterBuildCmdBoss);
}

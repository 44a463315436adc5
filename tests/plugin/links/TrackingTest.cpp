// Document tracking: what the host's signals and changes do to link labels
// and observers (the responders and observers the resources put on the
// host's document and page items).
#include "DocsFixture.h"

#include "IMTOptions.h"
#include "MTObject.h"
#include "host/Command.h"
#include "host/Host.h"
#include "host/Subject.h"
#include "host/model/Commands.h"

using namespace host::model;

namespace {

// Image files from the source tree's server fixtures; kChair is the first content of image frames
// and kTable is what gets placed into them.
const IDFile kChair(std::filesystem::path(LAYONIX_SOURCE_DIR) /
                    "server/fixtures/files/images/chair.png");
const IDFile kTable(std::filesystem::path(LAYONIX_SOURCE_DIR) /
                    "server/fixtures/files/images/table.jpg");

// Interface IDs of the plug-in's document and page-item observers; Watched uses each ID both to
// get the observer and to check its attachment.
constexpr PMIID kDocumentObserver = 0x149707;
constexpr PMIID kPageItemObserver = 0x14970A;

PMString Label(DocumentBuilder& b, UID uid, const char* key) {
    // Reads a label through MTObject, the same call the plug-in uses, so the checks see labels as
    // the plug-in does.
    return MTObject().GetScriptTagValue(b.Ref(uid), key);
}

// Whether the plug-in's observer of the object is attached to its subject.
bool Watched(Database& db, UID uid, PMIID observerIID, PMIID protocol) {
    // Both interfaces come from the same UID. If either cannot be made, the object counts as
    // unwatched. Attachment is checked for the exact pairing of protocol and observer IID.
    InterfacePtr<IObserver> observer(static_cast<IObserver*>(db.Instantiate(uid, observerIID)));
    InterfacePtr<ISubject> subject(static_cast<ISubject*>(db.Instantiate(uid, IID_ISUBJECT)));
    return observer && subject && subject->IsAttached(observer, protocol, observerIID);
}

// Applies one key/value pair to every item in the list through the plug-in's label command. If the
// command has no options interface, it returns kFailure without processing anything.
ErrorCode LabelCommand(const UIDList& items, const char* key, const char* value) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kMTSetScriptTagCmdBoss));
    InterfacePtr<IMTOptions> pairs(cmd, IID_IMTOPTIONS);
    if (!pairs)
        return kFailure;
    pairs->AddKeyValuePair(key, value);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

} // namespace

TEST_F(DocsTest, OpeningADocumentEmptiesItsLinksAndKeepsTheOtherLabels) {
    TempDir dir;
    const IDFile file(dir.Path() / "linked.indd");
    // UIDs from the first document are reused after reopening; the checks below rely on the saved
    // document keeping them.
    UID frame, grouped, page;
    {
        DocumentBuilder b;
        frame = b.Rect(0, PMRect(0, 0, 20, 20));
        grouped = b.Rect(0, PMRect(30, 0, 50, 20));
        b.Group({grouped, b.Rect(0, PMRect(60, 0, 80, 20))});
        page = b.Page(0);
        // Labels go on a plain frame, a grouped frame, a page and the document root, so opening is
        // checked at every level.
        for (UID u : {frame, grouped, page, b.DB().RootUID()}) {
            b.Label(u, "CorvantisID", "{LINK}");
            b.Label(u, "CorvantisFieldname", "Price");
            b.Label(u, "ItemReferenceID", "{REF}");
        }
        ASSERT_EQ(Application::Get().SaveDocumentAs(b.Doc(), file), kSuccess);
        Application::Get().CloseDocument(b.Doc());
    }
    IDocument* doc = Application::Get().OpenDocument(file);
    ASSERT_NE(doc, nullptr);
    DocumentBuilder b(doc);
    for (UID u : {frame, grouped, page, b.DB().RootUID()}) {
        // Opening empties only the ID label on each object; the field-name and reference labels
        // survive.
        EXPECT_EQ(Label(b, u, "CorvantisID"), PMString()) << u.Get();
        EXPECT_EQ(Label(b, u, "CorvantisFieldname"), PMString("Price")) << u.Get();
        EXPECT_EQ(Label(b, u, "ItemReferenceID"), PMString("{REF}")) << u.Get();
    }
    // After opening, the root has the document observer and both frames, including the grouped
    // one, have the page-item observer.
    EXPECT_TRUE(Watched(b.DB(), b.DB().RootUID(), kDocumentObserver, kDocumentChangeProtocol));
    EXPECT_TRUE(Watched(b.DB(), frame, kPageItemObserver, 0x7703));
    EXPECT_TRUE(Watched(b.DB(), grouped, kPageItemObserver, 0x7703));
}

TEST_F(DocsTest, ADocumentWithoutLinksOpensUnchanged) {
    TempDir dir;
    const IDFile file(dir.Path() / "plain.indd");
    {
        DocumentBuilder b;
        b.Label(b.Rect(0, PMRect(0, 0, 20, 20)), "CorvantisFieldname", "Price");
        ASSERT_EQ(Application::Get().SaveDocumentAs(b.Doc(), file), kSuccess);
        Application::Get().CloseDocument(b.Doc());
    }
    IDocument* doc = Application::Get().OpenDocument(file);
    ASSERT_NE(doc, nullptr);
    // With no ID label to empty, opening must not mark the document as modified.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocsTest, ANewDocumentAndTheItemsCommandsPutInAreWatched) {
    DocumentBuilder b;
    // A new document is watched from creation, and items made by drawing or by placing an image
    // get the page-item observer.
    EXPECT_TRUE(Watched(b.DB(), b.DB().RootUID(), kDocumentObserver, kDocumentChangeProtocol));
    const UID made = b.Rect(0, PMRect(0, 0, 20, 20));
    EXPECT_TRUE(Watched(b.DB(), made, kPageItemObserver, 0x7703));
    const UID placed = b.Image(0, PMRect(0, 40, 20, 60), kChair);
    EXPECT_TRUE(Watched(b.DB(), placed, kPageItemObserver, 0x7703));
}

TEST_F(DocsTest, ClosingADocumentWithPendingNotificationsIsSafe) {
    DocumentBuilder b;
    const UID item = b.Rect(0, PMRect(0, 0, 20, 20));
    // A label command and a new item leave work pending. The document is then closed before idle
    // tasks run, so that work targets a document that is gone. The test passes if RunIdleTasks
    // returns.
    ASSERT_EQ(LabelCommand(b.List({item}), "RenderingID", "{R}"), kSuccess);
    b.Rect(0, PMRect(30, 0, 50, 20));
    ASSERT_EQ(Application::Get().CloseDocument(b.Doc()), kSuccess);
    host::RunIdleTasks(); // the lazy changes of a document that is gone go nowhere
}

TEST_F(DocsTest, PlacingIntoAnImageFrameBoundToNoFieldClearsItsMediaLink) {
    struct Case {
        const char* name;
        const char* field;
        bool cleared;
    };
    // The media and reference labels are cleared only when the frame has no field name; the ID and
    // field-name labels are kept in both cases.
    const Case cases[] = {{"no field", "", true}, {"bound to a field", "Picture", false}};
    for (const Case& c : cases) {
        DocumentBuilder b;
        const UID frame = b.Image(0, PMRect(0, 0, 50, 50), kChair);
        b.Label(frame, "CorvantisID", "{F}");
        b.Label(frame, "CorvantisMediaID", "{M}");
        b.Label(frame, "ItemReferenceID", "{R}");
        b.Label(frame, "CorvantisFieldname", c.field);
        ASSERT_EQ(cmd::PlaceIntoFrame(b.DB(), frame, kTable), kSuccess);
        EXPECT_EQ(Label(b, frame, "CorvantisMediaID"), PMString(c.cleared ? "" : "{M}")) << c.name;
        EXPECT_EQ(Label(b, frame, "ItemReferenceID"), PMString(c.cleared ? "" : "{R}")) << c.name;
        EXPECT_EQ(Label(b, frame, "CorvantisFieldname"), PMString(c.field)) << c.name;
        EXPECT_EQ(Label(b, frame, "CorvantisID"), PMString("{F}")) << c.name;
    }
}

TEST_F(DocsTest, PlacingIntoAnEmptyFrameMakesAnImageFrameThatLosesItsMediaLink) {
    DocumentBuilder b;
    const UID frame = b.Rect(0, PMRect(0, 0, 50, 50)); // an empty graphic frame
    b.Label(frame, "CorvantisMediaID", "{M}");
    // Mark starts the record that CommandsSinceMark reads, so only commands issued by the place
    // are counted.
    Mark();
    ASSERT_EQ(cmd::PlaceIntoFrame(b.DB(), frame, kTable), kSuccess);
    EXPECT_EQ(Label(b, frame, "CorvantisMediaID"), PMString());
    // The labels go through the link-label command, once.
    const auto classes = CommandsSinceMark();
    // Exactly one label command is expected.
    EXPECT_EQ(std::count(classes.begin(), classes.end(), ClassID(kMTSetScriptTagCmdBoss)), 1);
}

TEST_F(DocsTest, PastedCopiesLoseTheirLinkAndKeepTheirOtherLabels) {
    DocumentBuilder b;
    const UID a = b.Rect(0, PMRect(0, 0, 20, 20));
    const UID c = b.Rect(0, PMRect(30, 0, 50, 20));
    for (UID u : {a, c}) {
        b.Label(u, "CorvantisID", "{LINK}");
        b.Label(u, "CorvantisFieldname", "Price");
    }
    // The copies lose their ID label but keep the field name and get the page-item observer, while
    // the originals keep their link.
    const UIDList copies = cmd::Duplicate(b.List({a, c}), b.SpreadLayer(0));
    ASSERT_EQ(copies.Length(), 2);
    for (UID u : copies) {
        EXPECT_EQ(Label(b, u, "CorvantisID"), PMString());
        EXPECT_EQ(Label(b, u, "CorvantisFieldname"), PMString("Price"));
        EXPECT_TRUE(Watched(b.DB(), u, kPageItemObserver, 0x7703));
    }
    for (UID u : {a, c})
        EXPECT_EQ(Label(b, u, "CorvantisID"), PMString("{LINK}"));
}

/*
 * Thin wrappers that turn page-item and document references into calls on the host model's
 * commands and queries. Most methods resolve a reference to its Database through ModelDB or
 * engine::DocumentDB. They return null, kInvalidUID, false or nothing when that or a later lookup
 * fails. The thread methods share one route: a graphic frame's column item from ColumnsOf, its
 * story and frame list from ThreadOf, and back to a graphic frame through FrameOfColumnItem and
 * GetGraphicFrameRef, which climbs the parent chain. No state is kept between calls.
 */
#include "TCommands.h"

#include "EngineSupport.h"
#include "TLayerHelper.h"

#include "host/Command.h"
#include "host/model/Commands.h"
#include "host/model/Composition.h"
#include "host/model/Document.h"
#include "host/model/XMLStructure.h"

#include <filesystem>

using namespace host::model;

namespace {

// The column item of a frame: its first child when that is one.
UID ColumnsOf(const UIDRef& frame) {
    // A reference without a database gives kInvalidUID, so callers can test one UID instead of two
    // things.
    Database* db = ModelDB(frame);
    return db ? TextColumnsOf(*db, frame.GetUID()) : kInvalidUID;
}

// The column item's story and the story's frame list (the thread's column
// items in order); null when either is missing.
const StoryData* ThreadOf(const Database& db, UID columns) {
    // Both the story object and its story data must exist; a column item without a story gives
    // null, which callers treat as not threaded.
    const Object* story = db.Find(StoryOf(db, columns));
    return story && story->story ? story->story.get() : nullptr;
}

UIDRef FrameOfColumnItem(Database& db, UID columns) {
    // The column item is instantiated through its interface and handed to GetGraphicFrameRef,
    // which climbs to the spline holding it; the second argument has no effect there.
    InterfacePtr<ITextFrameColumn> column(
        static_cast<ITextFrameColumn*>(db.Instantiate(columns, IID_ITEXTFRAMECOLUMN)));
    return TCommands::GetGraphicFrameRef(column, 1);
}

bool Exists(const IDFile& file) {
    // The error code absorbs failures such as a missing folder, so the check answers false instead
    // of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(file.Path(), ec);
}

} // namespace

// Books ----------------------------------------------------------------------

UIDRef TCommands::CreateBook(const IDFile& bookFile) {
    return cmd::NewBook(bookFile);
}

void TCommands::SaveBook(const UIDRef& book) {
    if (Database* db = ModelDB(book))
        cmd::SaveBook(*db);
}

void TCommands::CloseBook(const UIDRef& book) {
    if (Database* db = ModelDB(book))
        cmd::CloseBook(*db);
}

void TCommands::AddDocToBook(const IDFile& bookFile, const UIDRef& book, const UIDRef& document) {
    Database* bookDB = ModelDB(book);
    Database* docDB = ModelDB(document);
    IDocument* doc = docDB ? docDB->GetDocument() : nullptr;
    // The book's root must be a book and the document must have a file; a document never saved is
    // not added.
    if (!bookDB || bookDB->Root().kind != Kind::kBook || bookFile.IsEmpty() || !doc ||
        doc->GetFile().IsEmpty())
        return;
    if (cmd::AddDocumentToBook(*bookDB, doc->GetFile()) != kSuccess)
        return;
    // The count of content entries after the add is passed on, so the new entry is included: a
    // book that held two documents passes 3.
    int32 count = static_cast<int32>(bookDB->RootChildren(Kind::kBookContent).size());
    cmd::UpdateBookContent(*bookDB, count);
}

// Import ---------------------------------------------------------------------

bool16 TCommands::ImportDocContent(const IDFile& xmlFile, const UIDRef& document) {
    Database* db = engine::DocumentDB(document);
    if (!db || !Exists(xmlFile))
        return kFalse;
    ErrorCode imported = kFailure;
    {
        // The transaction is scoped to the import alone, so it has ended before the file is
        // removed below.
        engine::Transaction transaction(*db);
        imported = ImportXMLFile(*db, xmlFile);
    }
    std::error_code ec;
    // The file is removed whether or not the import succeeded; a failed removal is absorbed by the
    // error code and does not change the result.
    std::filesystem::remove(xmlFile.Path(), ec);
    return imported == kSuccess ? kTrue : kFalse;
}

// Pages and masters ----------------------------------------------------------

UID TCommands::CreatePage(const UIDRef& document, int32 position, const UIDRef& masterSpread) {
    Database* db = engine::DocumentDB(document);
    if (!db)
        return kInvalidUID;
    UID master = kInvalidUID;
    if (masterSpread != kInvalidUIDRef) {
        // A master of another document, or no master spread at all, gives no page.
        const Object* m = ModelDB(masterSpread) == db ? db->Find(masterSpread.GetUID()) : nullptr;
        if (!m || m->kind != Kind::kMasterSpread)
            return kInvalidUID;
        master = m->uid;
    }
    // With master still kInvalidUID the page is made without a master.
    return cmd::NewPage(*db, position, master);
}

void TCommands::DeletePage(UID page, const UIDRef& document) {
    if (Database* db = engine::DocumentDB(document))
        cmd::DeletePage(*db, page);
}

UIDRef TCommands::GetMasterSpreadRef(const UIDRef& document, const PMString& prefix,
                                     const PMString& baseName) {
    Database* db = engine::DocumentDB(document);
    if (prefix.IsEmpty() || baseName.IsEmpty() || !db)
        return kInvalidUIDRef;
    UID m = FindMasterSpread(*db, prefix, baseName);
    return m != kInvalidUID ? UIDRef(db, m) : kInvalidUIDRef;
}

bool16 TCommands::ApplyMasterToPage(const UIDRef& document, UID page, const PMString& prefix,
                                    const PMString& baseName) {
    UIDRef master = GetMasterSpreadRef(document, prefix, baseName);
    if (master == kInvalidUIDRef)
        return kFalse;
    return cmd::ApplyMaster(*ModelDB(master), page, master.GetUID()) == kSuccess ? kTrue : kFalse;
}

UIDRef TCommands::CreateOverrideMasterPageItems(const UIDList& pages, const PMString& layerName) {
    Database* db = ModelDB(pages.GetDataBase());
    if (!db)
        return UIDRef();
    UIDRef result;
    TLayerHelper layers;
    // Every page is overridden in order, and among the new items the last one on the named layer
    // wins: with matches on pages 1 and 2, page 2's item is answered.
    for (UID page : pages)
        for (UID item : cmd::OverrideMasterItems(*db, page)) {
            PMString name = layers.GetLayersName(UIDRef(db, item));
            if (name.Compare(false, layerName) == 0)
                result = UIDRef(db, item);
        }
    return result;
}

// Threads --------------------------------------------------------------------

void TCommands::LinkFrames(const UIDRef& source, const UIDRef& target) {
    // Frames from different databases cannot share a thread, so nothing is done.
    if (source.GetDataBase() != target.GetDataBase())
        return;
    Database* db = ModelDB(source);
    UID a = ColumnsOf(source);
    UID b = ColumnsOf(target);
    const StoryData* targetStory = db && b != kInvalidUID ? ThreadOf(*db, b) : nullptr;
    // Both frames must already have a story; the target's story is fetched first because its text
    // length decides whether a merge is needed.
    if (!db || a == kInvalidUID || !targetStory || !ThreadOf(*db, a))
        return;
    // Text besides the target's final mark goes into the source's story
    // first, through the text utilities' merge command; without that command
    // nothing is threaded. Its result is not examined: the link command
    // carries any text still left.
    if (targetStory->text.size() >= 2) {
        // Reached only when the target holds more than its final mark, e.g. a story of one letter
        // plus the mark; a story of the mark alone skips the merge.
        InterfacePtr<ICommand> merge(TextUtils::CreateMergeStoryCommand(
            UIDRef(db, StoryOf(*db, b)), UIDRef(db, StoryOf(*db, a)), 0));
        if (!merge)
            return;
        CmdUtils::ProcessCommand(merge);
    }
    // The link is made even when the merge failed, as long as the merge command could be created.
    cmd::LinkFrames(*db, a, b);
}

void TCommands::UnlinkFrames(const UIDRef& frame) {
    Database* db = ModelDB(frame);
    UID cols = ColumnsOf(frame);
    if (!db || cols == kInvalidUID)
        return;
    // Model commands are registered before the unlink command is created from its boss class.
    RegisterModelCommands();
    InterfacePtr<ICommand> unlink(CmdUtils::CreateCommand(kUnlinkTextFrameCmdBoss));
    if (!unlink)
        return;
    // The command acts on a list of one column item, not on the graphic frame.
    UIDList list(db);
    list.Append(cols);
    unlink->SetItemList(list);
    CmdUtils::ProcessCommand(unlink);
}

bool16 TCommands::CanUnlinkTextFrame(const UIDRef& frame) {
    Database* db = ModelDB(frame);
    UID cols = ColumnsOf(frame);
    const StoryData* thread = db && cols != kInvalidUID ? ThreadOf(*db, cols) : nullptr;
    // A story with a single frame is not a thread, so it answers false.
    return thread && thread->frames.size() > 1 ? kTrue : kFalse;
}

bool16 TCommands::IsPartOfFlow(const UIDRef& frame) {
    // Both questions rest on the one test of more than one frame in the thread.
    return CanUnlinkTextFrame(frame);
}

UIDRef TCommands::GetFirstFrameInFlow(const UIDRef& frame) {
    Database* db = ModelDB(frame);
    UID cols = ColumnsOf(frame);
    const StoryData* thread = db && cols != kInvalidUID ? ThreadOf(*db, cols) : nullptr;
    if (!thread || thread->frames.empty())
        return UIDRef();
    // When the frame's own column item leads the thread, the caller's reference is answered
    // without climbing the parent chain.
    if (thread->frames.front() == cols)
        return frame;
    return FrameOfColumnItem(*db, thread->frames.front());
}

UIDRef TCommands::GetPreviousGraphicFrame(const UIDRef& frame) {
    Database* db = ModelDB(frame);
    UID cols = ColumnsOf(frame);
    const StoryData* thread = db && cols != kInvalidUID ? ThreadOf(*db, cols) : nullptr;
    if (!thread)
        return UIDRef();
    auto it = std::find(thread->frames.begin(), thread->frames.end(), cols);
    // A column item missing from its own thread's list, or the first in it, has no previous frame.
    if (it == thread->frames.end() || it == thread->frames.begin())
        return UIDRef();
    return FrameOfColumnItem(*db, *(it - 1));
}

UIDRef TCommands::GetGraphicFrameRef(InterfacePtr<ITextFrameColumn> column, int16) {
    // No frame of the model stands in for another, so both switches answer
    // the frame itself.
    if (!column)
        return UIDRef();
    UIDRef ref = column->GetRef();
    Database* db = ModelDB(ref);
    if (!db)
        return UIDRef();
    const Object* o = db->Find(ref.GetUID());
    // Bounded: a parent loop in a damaged database must not hang.
    for (int guard = 0; o && guard < 4096; ++guard) {
        // The climb starts at the column item's parent, so the column item itself is never
        // answered; a missing parent ends it with null.
        const Object* parent = db->Find(o->parent);
        if (!parent)
            return UIDRef();
        // The first spline ancestor that has text columns is the graphic frame; splines without
        // them are passed over.
        if (parent->kind == Kind::kSpline && TextColumnsOf(*db, parent->uid) != kInvalidUID)
            return UIDRef(db, parent->uid);
        o = parent;
    }
    return UIDRef();
}

// Text and deletion ----------------------------------------------------------

bool16 TCommands::IsOverset(const UIDRef& frame) {
    Database* db = ModelDB(frame);
    UID cols = ColumnsOf(frame);
    if (!db || cols == kInvalidUID || !ThreadOf(*db, cols))
        return kFalse;
    // The overset flag comes from composing the story now, so the answer follows the text as it
    // stands.
    return Compose(*db, StoryOf(*db, cols)).overset ? kTrue : kFalse;
}

bool16 TCommands::DeleteTextContent(const UIDRef& frame) {
    Database* db = ModelDB(frame);
    UID cols = ColumnsOf(frame);
    const StoryData* story = db && cols != kInvalidUID ? ThreadOf(*db, cols) : nullptr;
    if (!story)
        return kFalse;
    int32 n = static_cast<int32>(story->text.size());
    // Deletes n-1 characters from offset 0, keeping the final mark: a story of 5 characters loses
    // the first 4, and an empty story deletes 0.
    return cmd::DeleteText(*db, StoryOf(*db, cols), 0, n < 1 ? 0 : n - 1) == kSuccess ? kTrue
                                                                                      : kFalse;
}

bool16 TCommands::DeleteFrames(UIDList* items) {
    // A list whose database cannot be resolved is refused before any command runs.
    if (!items || items->IsEmpty() || !ModelDB(items->GetDataBase()))
        return kFalse;
    return cmd::Delete(*items) == kSuccess ? kTrue : kFalse;
}

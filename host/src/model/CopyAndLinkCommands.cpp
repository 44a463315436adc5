// Commands that relink placed files, copy page items (duplicates and master
// overrides) and add documents to books.
#include "CommandSupport.h"

#include <algorithm>
#include <filesystem>

namespace host::model {

namespace {

// Copies one object and everything under it (and a story behind a column
// item); answers the copy's UID. Depth is bounded like every walk.
UID CopyTree(Database& db, UID from, UID parent, int depth = 0) {
    const Object* src = db.Find(from);
    // Past depth 256 nothing is copied and kInvalidUID is answered.
    if (!src || depth > 256)
        return kInvalidUID;
    Object& copy = db.Create(src->kind, parent);
    // Create may have grown the object table: look the source up again.
    src = db.Find(from);
    copy.name = src->name;
    copy.label = src->label;
    copy.labels = src->labels;
    copy.persistent = src->persistent;
    copy.attrs = src->attrs;
    if (src->geometry)
        copy.geometry = std::make_unique<Geometry>(*src->geometry);
    if (src->table)
        copy.table = std::make_unique<TableData>(*src->table);
    // Copied column items get a new story under the root whose thread holds only the copy; its
    // owned items are copied under the new story at the same positions, and any that fail to copy
    // are dropped.
    if (src->kind == Kind::kTextColumns) {
        UID storyUID = src->attrs.GetOr<UID>(prop::kStory, kInvalidUID);
        if (const Object* story = db.Find(storyUID); story && story->story) {
            Object& st = db.Create(Kind::kStory, db.RootUID());
            // Found again for the same reason: Create may have grown the table.
            story = db.Find(storyUID);
            StoryData data = *story->story;
            // The story's own properties (a table-of-contents mark) go along.
            st.attrs = story->attrs;
            data.frames = {copy.uid};
            data.ownedItems.clear();
            UID stUID = st.uid;
            for (const auto& [pos, owned] : story->story->ownedItems) {
                UID c = CopyTree(db, owned, stUID, depth + 1);
                if (c != kInvalidUID)
                    data.ownedItems[pos] = c;
            }
            *db.Find(stUID)->story = std::move(data);
            db.Find(copy.uid)->attrs.Set(prop::kStory, stUID);
        }
    }
    // A cell's story (a child of its table) is copied with its text.
    if (src->kind == Kind::kStory && src->story && src->parent != kInvalidUID &&
        db.Find(src->parent) && db.Find(src->parent)->kind == Kind::kTable)
        copy.story = std::make_unique<StoryData>(*src->story);
    UID copyUID = copy.uid;
    // The child list is copied before recursing, since Create can move src.
    std::vector<UID> children = src->children;
    std::map<UID, UID> copied;
    for (UID c : children)
        copied[c] = CopyTree(db, c, copyUID, depth + 1);
    // Cells point at the copies of their stories; a cell whose story was not a child gets
    // kInvalidUID.
    if (Object* t = db.Find(copyUID); t && t->table)
        for (Cell& cell : t->table->cells)
            cell.story = copied.count(cell.story) ? copied[cell.story] : kInvalidUID;
    return copyUID;
}

std::string FileURI(const IDFile& file) {
    return "file://" + file.Path().string();
}
bool Exists(const IDFile& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file.Path(), ec);
}

} // namespace

namespace cmd {

// Checks that the file is a regular file before touching the link, then sets its URI and normal
// state and notes it in db.
ErrorCode Relink(Database& db, UID image, const IDFile& file) {
    Object* o = Need(db, image, Kind::kImage);
    if (!o)
        return kFailure;
    return RunCommand(kRelinkCmdBoss, One(db, image), [&]() -> ErrorCode {
        if (!Exists(file))
            return kFailure; // the link stays as it was
        o->attrs.Set(prop::kLinkURI, PMString(FileURI(file)));
        o->attrs.Set(prop::kLinkState, static_cast<int32>(LinkState::kNormal));
        db.NoteLink(image, PMString(FileURI(file)));
        return kSuccess;
    });
}

ErrorCode UpdateLink(Database& db, UID image) {
    Object* o = Need(db, image, Kind::kImage);
    if (!o)
        return kFailure;
    return RunCommand(kUpdateLinkCmdBoss, One(db, image), [&]() -> ErrorCode {
        std::string uri = o->attrs.GetOr<PMString>(prop::kLinkURI, {}).GetUTF8String();
        bool ok = uri.rfind("file://", 0) == 0 && Exists(IDFile(uri.substr(7)));
        o->attrs.Set(prop::kLinkState,
                     static_cast<int32>(ok ? LinkState::kNormal : LinkState::kMissing));
        return ok ? kSuccess : kFailure;
    });
}

// Every item must exist and be a page item, or an empty list is answered before any command runs.
// Each copy gets offset applied after its own transform; a failed command answers an empty list.
UIDList Duplicate(const UIDList& items, UID parent, const PMMatrix& offset) {
    Database* db = DBOf(items);
    UIDList out(items.GetDataBase());
    if (!db || !CanHoldItems(*db, parent))
        return out;
    for (UID u : items) {
        const Object* o = db->Find(u);
        if (!o || !IsPageItemKind(o->kind))
            return out;
    }
    ErrorCode e = RunCommand(
        kPasteCmdBoss, items,
        [&]() -> ErrorCode {
            for (UID u : items) {
                UID c = CopyTree(*db, u, parent);
                if (c == kInvalidUID)
                    return kFailure;
                Object* co = db->Find(c);
                co->geometry->toParent = co->geometry->toParent.Then(offset);
                out.Append(c);
            }
            return kSuccess;
        },
        {}, &out);
    return e == kSuccess ? out : UIDList(items.GetDataBase());
}

namespace {

// Overrides the master items of the page's master page that admit accepts
// (every one when null) and that are not overridden on the page yet.
UIDList OverrideSome(Database& db, UID page, const std::function<bool(UID)>& admit) {
    UIDList out(&db);
    const Object* p = Need(db, page, Kind::kPage);
    UID mp = MasterPageOf(db, page);
    if (!p || mp == kInvalidUID)
        return out;
    UID spread = p->parent;
    // Master items already overridden on this page.
    std::vector<UID> done;
    // Collects the master items named by kOverridden on items of this spread.
    for (UID item : ItemsOnSpread(db, spread, true))
        if (UID m = db.Find(item)->attrs.GetOr<UID>(prop::kOverridden, kInvalidUID);
            m != kInvalidUID)
            done.push_back(m);
    std::vector<UID> todo;
    for (UID item : ItemsOnPage(db, mp))
        if (std::find(done.begin(), done.end(), item) == done.end() && (!admit || admit(item)))
            todo.push_back(item);
    if (todo.empty())
        return out;
    // Master spread coordinates to the page's spread: through the pages.
    PMMatrix move = InnerToParent(db, mp).Inverse().Then(InnerToParent(db, page));
    ErrorCode e = RunCommand(kOverrideMasterItemsCmdBoss, One(db, page), [&]() -> ErrorCode {
        for (UID item : todo) {
            UID layer = LayerOf(db, item);
            // A copy goes on the spread's layer matching its master item's layer; no such layer
            // fails the whole command.
            UID target = SpreadLayerFor(db, spread, layer);
            if (target == kInvalidUID)
                return kFailure;
            UID c = CopyTree(db, item, target);
            if (c == kInvalidUID)
                return kFailure;
            Object* co = db.Find(c);
            co->geometry->toParent = co->geometry->toParent.Then(move);
            // Marks the copy with its master item so a later call skips that item.
            co->attrs.Set(prop::kOverridden, item);
            out.Append(c);
        }
        return kSuccess;
    });
    return e == kSuccess ? out : UIDList(&db);
}

} // namespace

UIDList OverrideMasterItems(Database& db, UID page) {
    return OverrideSome(db, page, nullptr);
}

// kInvalidUID when the item is not on the master page, is already overridden, or the copy fails.
UID OverrideMasterItem(Database& db, UID page, UID masterItem) {
    UIDList out = OverrideSome(db, page, [&](UID item) { return item == masterItem; });
    return out.IsEmpty() ? kInvalidUID : out[0];
}

// Only a book database and a non-empty file are accepted; the entry takes the file's name and
// path, and the file is not checked for existence.
ErrorCode AddDocumentToBook(Database& book, const IDFile& document) {
    if (book.Root().kind != Kind::kBook || document.IsEmpty())
        return kFailure;
    return RunCommand(kAddDocToBookCmdBoss, UIDList(&book), [&] {
        Object& c = book.Create(Kind::kBookContent, book.RootUID());
        c.name = document.GetName();
        c.attrs.Set(prop::kBookFile, PMString(document.Path().string()));
        return kSuccess;
    });
}

} // namespace cmd

} // namespace host::model

/*
 * Provides shared helpers for model commands: finding and checking objects, inserting text into
 * stories, deleting item trees, and building spline outlines and inline frames. Story edits keep
 * three things in step, namely the text, the style runs and the map from text positions to owned
 * items, so text is inserted through DoInsertText, which shifts runs and anchors together.
 * DeleteItems detaches text columns from their stories and removes anchors before deleting, and it
 * deletes a story once it has no frames left. Anchor builds on DoInsertText, inserting an anchor
 * character and then recording the owned item at that position.
 */
#include "CommandSupport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace host::model {

namespace {

// Shifts every owned item at or after position on by delta (> 0); the items
// before it stay, so appending at a story's end moves nothing.
void ShiftOwned(StoryData& s, int32 position, int32 delta) {
    auto& owned = s.ownedItems;
    // Example: owned items at 3 and 7 with 2 characters inserted at 5 become 3 and 9; an item
    // exactly at the insert position moves too.
    auto first = owned.lower_bound(position);
    if (first == owned.end())
        return;
    // Taken out and put back shifted, so no shifted key meets one not yet moved.
    std::vector<std::pair<int32, UID>> moved(first, owned.end());
    owned.erase(first, owned.end());
    for (auto& [pos, uid] : moved)
        owned.emplace_hint(owned.end(), pos + delta, uid);
}

template <class T> void InsertRuns(RunStrand<T>& r, int32 i, int32 n) {
    // Inserted text takes the run of the character before it (or the first run).
    auto it = i > 0 ? std::lower_bound(r.runs.begin(), r.runs.end(), i,
                                       [](const auto& run, int32 x) { return run.first < x; })
                    : r.FirstAfter(0);
    for (; it != r.runs.end(); ++it)
        it->first += n;
}

void StoryRemoveFrame(Database& db, UID columns) {
    Object* c = db.Find(columns);
    if (!c)
        return;
    UID storyUID = c->attrs.GetOr<UID>(prop::kStory, kInvalidUID);
    Object* story = db.Find(storyUID);
    if (!story || !story->story)
        return;
    auto& f = story->story->frames;
    f.erase(std::remove(f.begin(), f.end(), columns), f.end());
    // A story is deleted once its last frame is removed.
    if (f.empty())
        db.Delete(storyUID);
}

} // namespace

Database* DBOf(const UIDList& items) {
    return ModelDB(items.GetDataBase());
}

UIDList One(Database& db, UID uid) {
    UIDList l(&db);
    // An invalid UID yields an empty list that is still bound to the database.
    if (uid != kInvalidUID)
        l.Append(uid);
    return l;
}

UID RunCreating(ClassID cls, Database& db, const std::function<ErrorCode(UID&)>& body,
                const UIDList& items) {
    UID made;
    // A list without a database is replaced by one bound to db, so the command always has a
    // database.
    UIDList list = items.GetDataBase() ? items : UIDList(&db);
    // A command that makes an object from nothing announces what it made.
    UIDList announced(&db);
    ErrorCode e = RunCommand(
        cls, list,
        [&] {
            ErrorCode result = body(made);
            // The made object is added only when the command had no items of its own; on failure
            // kInvalidUID is returned even if body set made.
            if (result == kSuccess && list.IsEmpty() && made != kInvalidUID)
                announced.Append(made);
            return result;
        },
        {}, &announced);
    return e == kSuccess ? made : kInvalidUID;
}

Object* Need(Database& db, UID uid, Kind kind) {
    Object* o = db.Find(uid);
    return o && o->kind == kind ? o : nullptr;
}

StoryData* StoryData_(Database& db, UID story) {
    Object* o = db.Find(story);
    return o && o->story ? o->story.get() : nullptr;
}

void DoInsertText(StoryData& s, int32 pos, const std::u32string& text) {
    int32 n = static_cast<int32>(text.size());
    s.text.insert(static_cast<size_t>(pos), text);
    InsertRuns(s.paragraphStyles, pos, n);
    InsertRuns(s.characterStyles, pos, n);
    InsertRuns(s.overrides, pos, n);
    ShiftOwned(s, pos, n);
}

void DeleteItems(Database& db, const UIDList& items) {
    for (UID uid : items) {
        // The root cannot be deleted; an item already gone, for example as a child of an earlier
        // item in the list, is skipped.
        if (!db.Find(uid) || uid == db.RootUID())
            continue;
        std::vector<UID> pending{uid};
        // The whole subtree is walked first, so every text column inside it leaves its story's
        // frame list before the item is deleted.
        while (!pending.empty()) {
            UID u = pending.back();
            pending.pop_back();
            const Object* o = db.Find(u);
            if (!o)
                continue;
            if (o->kind == Kind::kTextColumns)
                StoryRemoveFrame(db, u);
            for (UID c : o->children)
                pending.push_back(c);
        }
        // An item owned by a story leaves its anchor position.
        if (const Object* o = db.Find(uid); o && o->parent != kInvalidUID)
            if (Object* p = db.Find(o->parent); p && p->story)
                for (auto it = p->story->ownedItems.begin(); it != p->story->ownedItems.end(); ++it)
                    if (it->second == uid) {
                        p->story->ownedItems.erase(it);
                        break;
                    }
        db.Delete(uid);
    }
}

bool CanHoldItems(const Database& db, UID parent) {
    const Object* p = db.Find(parent);
    return p &&
           (p->kind == Kind::kSpreadLayer || p->kind == Kind::kGroup || p->kind == Kind::kState ||
            p->kind == Kind::kInlineObject || p->kind == Kind::kButton);
}

void SetPolygonPath(Object& o, int32 sides, double starInset) {
    // Sides are clamped to 3 through 100 and the inset to 0 through 99, with a non-finite inset
    // read as 0.
    sides = std::clamp<int32>(sides, 3, 100);
    starInset = std::isfinite(starInset) ? std::clamp(starInset, 0.0, 99.0) : 0.0;
    const PMRect& b = o.geometry->bounds;
    PMPoint c = b.GetCenter();
    double rx = b.Width() / 2, ry = b.Height() / 2;
    Path p;
    int32 corners = starInset > 0 ? sides * 2 : sides;
    for (int32 i = 0; i < corners; ++i) {
        // The first corner at the top, then clockwise on the page.
        double a = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / corners;
        // With an inset, odd corners are pulled in: 5 sides at inset 40 give 10 corners, and every
        // second one lies at 0.6 of the radii.
        double r = starInset > 0 && i % 2 == 1 ? 1 - starInset / 100 : 1;
        p.points.emplace_back(PMPoint(c.X() + r * rx * std::cos(a), c.Y() + r * ry * std::sin(a)));
    }
    o.geometry->paths.assign(1, p);
    o.attrs.Set(prop::kPolygonSides, sides);
    o.attrs.Set(prop::kStarInset, starInset);
}

void SetShapeOutline(Object& o, ShapeKind shape) {
    const PMRect& bounds = o.geometry->bounds;
    // Any shape not handled below, rectangles included, is left with no paths.
    o.geometry->paths.clear();
    o.attrs.Set(prop::kShapeKind, static_cast<int32>(shape));
    if (shape == ShapeKind::kEllipse) {
        // Four Bezier arcs through the rectangle's side midpoints.
        constexpr double k = 0.5522847498;
        PMPoint c = bounds.GetCenter();
        double rx = bounds.Width() / 2, ry = bounds.Height() / 2;
        Path p;
        auto pt = [&](double x, double y) { return PMPoint(c.X() + x, c.Y() + y); };
        p.points.push_back({pt(-rx, k * ry), pt(-rx, 0), pt(-rx, -k * ry)});
        p.points.push_back({pt(-k * rx, -ry), pt(0, -ry), pt(k * rx, -ry)});
        p.points.push_back({pt(rx, -k * ry), pt(rx, 0), pt(rx, k * ry)});
        p.points.push_back({pt(k * rx, ry), pt(0, ry), pt(-k * rx, ry)});
        o.geometry->paths.push_back(p);
    } else if (shape == ShapeKind::kPolygon) {
        SetPolygonPath(o, 6, 0);
    } else if (shape == ShapeKind::kLine) {
        Path p;
        p.closed = false;
        p.points.emplace_back(bounds.LeftTop());
        p.points.emplace_back(bounds.RightBottom());
        o.geometry->paths.push_back(p);
    } else if (shape == ShapeKind::kPath) {
        // A free path through the bounds' corners, open to editing.
        Path p;
        for (int i : {0, 2, 8, 6})
            p.points.emplace_back(bounds.GetPoint(i));
        o.geometry->paths.push_back(p);
    }
}

Object& MakeSpline(Database& db, UID parent, ShapeKind shape, const PMRect& bounds, FrameType type,
                   const std::vector<Path>& paths) {
    Object& o = db.Create(Kind::kSpline, parent);
    o.geometry->bounds = bounds;
    o.attrs.Set(prop::kFrameType, static_cast<int32>(type));
    // Given paths are used as they are; for the path shape without paths the object has none.
    if (paths.empty() && shape != ShapeKind::kPath)
        SetShapeOutline(o, shape);
    else
        o.geometry->paths = paths;
    o.attrs.Set(prop::kShapeKind, static_cast<int32>(shape));
    return o;
}

Object& MakeInlineFrame(Database& db, UID inlineObject, FrameType content, double width,
                        double height) {
    PMRect r(0, 0, width, height);
    if (content != FrameType::kText)
        return MakeSpline(db, inlineObject, ShapeKind::kRectangle, r, content, {});
    // A text frame gets a columns child and a new story under the root, linked both ways, with one
    // column and a gutter of 12.
    Object& frame = MakeSpline(db, inlineObject, ShapeKind::kRectangle, r, FrameType::kText, {});
    Object& cols = db.Create(Kind::kTextColumns, frame.uid);
    Object& st = db.Create(Kind::kStory, db.RootUID());
    st.story->frames.push_back(cols.uid);
    cols.attrs.Set(prop::kStory, st.uid);
    cols.attrs.Set(prop::kColumnCount, int32(1));
    cols.attrs.Set(prop::kGutter, 12.0);
    return frame;
}

ErrorCode Anchor(Database& db, UID story, int32 position, char32_t anchor, Object& owned) {
    StoryData* s = StoryData_(db, story);
    // Inserting first shifts any owned items at or after position, so the new entry below
    // overwrites none of them. story must name a story object; position is not checked here.
    DoInsertText(*s, position, std::u32string(1, anchor));
    db.Attach(owned.uid, story);
    s->ownedItems[position] = owned.uid;
    return kSuccess;
}
bool ValidPosition(Database& db, UID story, int32 position) {
    StoryData* s = StoryData_(db, story);
    // The end position is excluded: for a text of size 5 the valid positions are 0 to 4.
    return s && position >= 0 && position < static_cast<int32>(s->text.size());
}

} // namespace host::model

// Commands on page items: making and placing them, groups, geometry,
// attributes, labels and locks.
#include "CommandSupport.h"

#include "host/model/Application.h"
#include "host/model/Composition.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

namespace host::model {

namespace {

// Matrix from the space's coordinates to the pasteboard, for one item.
PMMatrix SpaceToPasteboard(const Database& db, UID item, Transform::CoordinateSpace space) {
    // A missing item leaves the parent as kInvalidUID, so the parent-space case then asks
    // InnerToPasteboard about kInvalidUID. Any space kind not listed gets a default-constructed
    // matrix.
    const Object* o = db.Find(item);
    UID parent = o ? o->parent : kInvalidUID;
    switch (space.Kind()) {
    case Transform::kInnerCoordinates:
        return InnerToPasteboard(db, item);
    case Transform::kParentCoordinates:
        return InnerToPasteboard(db, parent);
    case Transform::kSpreadCoordinates:
        return SpreadToPasteboard(db, SpreadOf(db, item));
    default:
        return PMMatrix();
    }
}

// Tells the responders that new content replaced a frame's content: the
// after-place signal with the placed content.
void SignalPlaced(Database& db, UID frame) {
    // Nothing is signalled when the frame is kInvalidUID, when the frame has no content, or when
    // the application finds no document for this database.
    UID content = frame != kInvalidUID ? ContentOf(db, frame) : kInvalidUID;
    IDocument* doc = Application::Get().FindDocument(&db);
    if (content == kInvalidUID || !doc)
        return;
    UIDList placed(&db);
    placed.Append(content);
    Application::Get().Signal(kAfterPlaceSignal, doc, placed);
}

// The model keys of graphic attributes as the command log names them.
const char* GraphicKeyName(ClassID key) {
    // Linear search over a short fixed table; the order of entries does not matter because each
    // key appears once.
    static const std::pair<ClassID, const char*> kNames[] = {
        {prop::kFillColor, "FillColor"},
        {prop::kStrokeColor, "StrokeColor"},
        {prop::kStrokeWeight, "StrokeWeight"},
        {prop::kFillTint, "FillTint"},
        {prop::kStrokeTint, "StrokeTint"},
        {prop::kStrokeType, "StrokeType"},
        {prop::kCornerRadius, "CornerRadius"},
        {prop::kCornerEffect, "CornerEffect"},
        {prop::kLineCap, "LineCap"},
        {prop::kLineJoin, "LineJoin"},
        {prop::kStrokeAlignment, "StrokeAlignment"},
        {prop::kMiterLimit, "MiterLimit"},
        {prop::kArrowStart, "ArrowStart"},
        {prop::kArrowEnd, "ArrowEnd"},
        {prop::kTextWrap, "TextWrap"},
        {prop::kTextWrapIgnore, "TextWrapIgnore"},
    };
    for (const auto& [k, name] : kNames)
        if (k == key)
            return name;
    // The per-corner keys for corners 1 to 4 share the whole-shape names, so the log does not say
    // which corner changed.
    for (int32 corner = 1; corner <= 4; ++corner) {
        if (key == prop::CornerRadius(corner))
            return "CornerRadius";
        if (key == prop::CornerEffect(corner))
            return "CornerEffect";
    }
    // Any key outside the table and the corners is logged as the generic "Attribute".
    return "Attribute";
}

// The keys a list sets, as one name ("StrokeColor", "TextWrap|TextWrapIgnore").
PMString KeysName(const AttributeList& attrs) {
    // The names are ASCII: widened as they are appended.
    std::u16string name;
    // Points into a static string literal, so it stays valid across iterations. Only neighbouring
    // entries with the same name merge. CornerRadius(1) followed by CornerRadius(2) gives one
    // "CornerRadius", but the same name with another key between them is written twice.
    std::string_view last;
    for (const auto& [key, value] : attrs.Entries()) {
        std::string_view n = GraphicKeyName(key);
        if (n == last)
            continue;
        if (!name.empty())
            name += u'|';
        name.append(n.begin(), n.end());
        last = n;
    }
    return PMString(std::move(name));
}

// What a transform does, as the command log names it.
PMString TransformName(const PMMatrix& m) {
    // The tolerance absorbs floating-point noise such as the tiny values that cos and sin leave in
    // an exact 90-degree rotation.
    auto zero = [](double v) { return std::fabs(v) < 1e-12; };
    // A rotation has B equal to minus C, and both are non-zero. For example, (0, 1, -1, 0) has B =
    // 1 and C = -1, so it is named "Rotate".
    if (!zero(m.B()) && zero(m.B() + m.C()))
        return PMString("Rotate");
    // Exactly one off-diagonal entry set means a skew, e.g. (1, 0, 0.5, 1).
    if (zero(m.B()) != zero(m.C()))
        return PMString("Skew");
    // A diagonal other than 1 with no off-diagonal part, e.g. (2, 0, 0, 2), is a scale.
    if (!zero(m.A() - 1) || !zero(m.D() - 1))
        return PMString("Scale");
    // Whatever is left changes only the translation.
    return PMString("Move");
}

} // namespace

namespace cmd {

UID NewSpline(Database& db, UID parent, ShapeKind shape, const PMRect& bounds, FrameType type,
              const std::vector<Path>& paths) {
    // The parent is checked before any command runs, so a parent that cannot hold items produces
    // no command at all.
    if (!CanHoldItems(db, parent))
        return kInvalidUID;
    // The body stores the new spline's UID in out.
    return RunCreating(kNewPageItemCmdBoss, db, [&](UID& out) {
        out = MakeSpline(db, parent, shape, bounds, type, paths).uid;
        return kSuccess;
    });
}

UID NewPolygon(Database& db, UID parent, const PMRect& bounds, int32 sides, double starInset,
               FrameType type) {
    if (!CanHoldItems(db, parent))
        return kInvalidUID;
    return RunCreating(kNewPageItemCmdBoss, db, [&](UID& out) {
        Object& o = MakeSpline(db, parent, ShapeKind::kPolygon, bounds, type, {});
        // The spline is made with no paths; the polygon outline is set on it afterwards from the
        // side count and star inset.
        SetPolygonPath(o, sides, starInset);
        out = o.uid;
        return kSuccess;
    });
}

UID NewTextFrame(Database& db, UID parent, const PMRect& bounds, int32 columns, double gutter,
                 UID story) {
    // A story that is passed in must exist and be of kind story. kInvalidUID asks for a new story.
    if (!CanHoldItems(db, parent) || (story != kInvalidUID && !Need(db, story, Kind::kStory)))
        return kInvalidUID;
    return RunCreating(kNewTextFrameCmdBoss, db, [&](UID& out) {
        Object& frame = MakeSpline(db, parent, ShapeKind::kRectangle, bounds, FrameType::kText, {});
        // The text columns are a child of the frame. They, not the frame, are the member of the
        // story's frame list.
        Object& cols = db.Create(Kind::kTextColumns, frame.uid);
        UID s = story;
        if (s == kInvalidUID) {
            // New stories live under the document root, not under the frame.
            Object& st = db.Create(Kind::kStory, db.RootUID());
            // New text starts in the default paragraph style.
            UID def = FindStyle(db, Kind::kParagraphStyle, "[Basic Paragraph]");
            // When no style with that name exists, the story starts with no paragraph style run.
            if (def != kInvalidUID)
                st.story->paragraphStyles.runs.emplace_back(0, def);
            s = st.uid;
        }
        // The link is kept both ways: the story lists the columns, and the columns name the story
        // through kStory.
        db.Find(s)->story->frames.push_back(cols.uid);
        cols.attrs.Set(prop::kStory, s);
        // Column counts below 1 are raised to 1, e.g. 0 becomes 1.
        cols.attrs.Set(prop::kColumnCount, std::max<int32>(1, columns));
        cols.attrs.Set(prop::kGutter, gutter);
        cols.attrs.Set(prop::kInsets, RealList{0, 0, 0, 0});
        out = frame.uid;
        return kSuccess;
    });
}

namespace {
ErrorCode PlaceInto(Database& db, UID frame, const IDFile& file) {
    Object* f = db.Find(frame);
    // Only a spline without text columns can take placed content; text frames are refused.
    if (!f || f->kind != Kind::kSpline || TextColumnsOf(db, frame) != kInvalidUID)
        return kFailure;
    // Any old content is deleted first, so the frame ends with the new image as its only content.
    if (UID old = ContentOf(db, frame); old != kInvalidUID)
        db.Delete(old);
    // The image is inserted as the frame's first child.
    Object& image = db.Create(Kind::kImage, frame, 0);
    PMRect fb = Bounds(db, frame);
    // The image's own size; without a readable one it fills the frame.
    double w = 0, h = 0;
    image.geometry->bounds =
        ImageSizeOf(file, w, h) ? PMRect(0, 0, w, h) : PMRect(0, 0, fb.Width(), fb.Height());
    // Offsets the image to the frame's top-left corner. A frame at (50, 80, 250, 380) puts the
    // image's origin at (50, 80) in the frame's coordinates.
    image.geometry->toParent = PMMatrix(1, 0, 0, 1, fb.Left(), fb.Top());
    std::error_code ec;
    // The error_code overload reports a failed check through ec instead of throwing. A path that
    // cannot be checked counts as not existing and is marked kMissing.
    bool exists = std::filesystem::exists(file.Path(), ec);
    image.attrs.Set(prop::kLinkURI, PMString("file://" + file.Path().string()));
    // The link is noted with exactly the URI string just stored on the image.
    db.NoteLink(image.uid, image.attrs.GetOr<PMString>(prop::kLinkURI, {}));
    image.attrs.Set(prop::kLinkState,
                    static_cast<int32>(exists ? LinkState::kNormal : LinkState::kMissing));
    f->attrs.Set(prop::kFrameType, static_cast<int32>(FrameType::kGraphicWithContent));
    return kSuccess;
}
} // namespace

UID PlaceFile(Database& db, UID parent, const PMRect& bounds, const IDFile& file) {
    if (!CanHoldItems(db, parent))
        return kInvalidUID;
    UID made = RunCreating(kPlaceFileCmdBoss, db, [&](UID& out) {
        Object& frame = MakeSpline(db, parent, ShapeKind::kRectangle, bounds,
                                   FrameType::kGraphicWithContent, {});
        out = frame.uid;
        return PlaceInto(db, frame.uid, file);
    });
    // The signal is sent after the command has finished. When creation failed, made is kInvalidUID
    // and SignalPlaced does nothing.
    SignalPlaced(db, made);
    return made;
}

ErrorCode PlaceIntoFrame(Database& db, UID frame, const IDFile& file) {
    ErrorCode e =
        RunCommand(kPlaceFileCmdBoss, One(db, frame), [&] { return PlaceInto(db, frame, file); });
    // Only a successful placement is signalled.
    if (e == kSuccess)
        SignalPlaced(db, frame);
    return e;
}

UID NewGuide(Database& db, UID spreadLayer, int32 orientation, double position, UID page) {
    const Object* sl = Need(db, spreadLayer, Kind::kSpreadLayer);
    if (!sl)
        return kInvalidUID;
    return RunCreating(kNewGuideCmdBoss, db, [&](UID& out) {
        Object& g = db.Create(Kind::kGuide, spreadLayer);
        g.attrs.Set(prop::kGuideOrientation, orientation);
        g.attrs.Set(prop::kGuidePosition, position);
        g.attrs.Set(prop::kGuidePage, page);
        // A guide spans its page (or the spread) across.
        PMRect pb = page != kInvalidUID ? BoundsUnder(db, page, InnerToParent(db, page))
                                        : PMRect(-5000, -5000, 5000, 5000);
        // Orientation 0 gives a horizontal guide of zero height; any other value gives a vertical
        // one. Page bounds (0, 0, 612, 792) with orientation 0 and position 100 give (0, 100, 612,
        // 100).
        g.geometry->bounds = orientation == 0 ? PMRect(pb.Left(), position, pb.Right(), position)
                                              : PMRect(position, pb.Top(), position, pb.Bottom());
        out = g.uid;
        return kSuccess;
    });
}

UID Group(Database& db, const UIDList& items) {
    // An empty list, or one whose items belong to another database, makes no group.
    if (items.Length() < 1 || DBOf(items) != &db)
        return kInvalidUID;
    UID parent = db.Find(items[0]) ? db.Find(items[0])->parent : kInvalidUID;
    bool oneParent = true;
    for (UID u : items) {
        const Object* o = db.Find(u);
        // Every item must exist and be a page item; one bad item refuses the whole group.
        if (!o || !IsPageItemKind(o->kind))
            return kInvalidUID;
        oneParent = oneParent && o->parent == parent;
    }
    // Where the group goes: in place of the first item, or, for items on
    // several layers of one spread, in place of the topmost of them.
    UID target = parent, anchor = items[0];
    // Items with different parents are allowed only when each sits directly on a spread layer of
    // the first item's spread.
    if (!oneParent) {
        UID spread = SpreadOf(db, items[0]);
        for (UID u : items) {
            const Object* p = db.Find(db.Find(u)->parent);
            if (!p || p->kind != Kind::kSpreadLayer || SpreadOf(db, u) != spread)
                return kInvalidUID;
        }
        // ItemsOnSpread lists items from bottom to top, which is the order HitTest walks
        // backwards. A higher rank therefore means further on top.
        std::vector<UID> stack = ItemsOnSpread(db, spread, true);
        // An item missing from the stack ranks at the stack's size, above every listed item.
        auto rank = [&](UID u) { return std::find(stack.begin(), stack.end(), u) - stack.begin(); };
        for (UID u : items)
            if (rank(u) > rank(anchor))
                anchor = u;
        // The group goes onto the layer of the topmost item.
        target = db.Find(anchor)->parent;
    }
    return RunCreating(
        kGroupCmdBoss, db,
        [&](UID& out) {
            const Object& p = *db.Find(target);
            auto it = std::find(p.children.begin(), p.children.end(), anchor);
            // Creating the group at the anchor's index puts it in the anchor's place in the
            // stacking order before the items move into it.
            Object& g =
                db.Create(Kind::kGroup, target, static_cast<int32>(it - p.children.begin()));
            // Spread layers share their spread's coordinates, so the items
            // keep their places inside a group that does not move.
            for (UID u : items)
                db.Attach(u, g.uid);
            out = g.uid;
            return kSuccess;
        },
        items);
}

ErrorCode Ungroup(Database& db, UID group) {
    const Object* g = Need(db, group, Kind::kGroup);
    if (!g)
        return kFailure;
    return RunCommand(kUngroupCmdBoss, One(db, group), [&] {
        Object& gr = *db.Find(group);
        UID parent = gr.parent;
        // A copy of the children, because each Attach below takes a child out of gr.children while
        // the loop runs.
        auto children = gr.children;
        PMMatrix m = gr.geometry->toParent;
        const Object& p = *db.Find(parent);
        int32 at = static_cast<int32>(std::find(p.children.begin(), p.children.end(), group) -
                                      p.children.begin());
        for (UID c : children) {
            Object* co = db.Find(c);
            if (co->geometry)
                co->geometry->toParent = co->geometry->toParent.Then(m);
            // Children take the group's index in their own order; at++ puts each one after the one
            // before it.
            db.Attach(c, parent, at++);
        }
        // The group is deleted only after it has been emptied.
        db.Delete(group);
        return kSuccess;
    });
}

int32 CheckAddToGroup(const Database& db, UID item, UID group) {
    const Object* i = db.Find(item);
    const Object* g = db.Find(group);
    // Return codes: 1 for a missing item or group, or a wrong kind; 3 when the item is the group
    // or contains it; 2 when the item is not directly on a spread layer; 4 for different spreads;
    // 0 when it may be added. The checks run in that order, and the first failing check gives the
    // code.
    if (!i || !g || !IsPageItemKind(i->kind) || g->kind != Kind::kGroup)
        return 1;
    // Walks from the group up to the root. Meeting the item there would make the item its own
    // ancestor.
    for (const Object* p = g; p; p = db.Find(p->parent))
        if (p->uid == item)
            return 3;
    const Object* parent = db.Find(i->parent);
    if (!parent || parent->kind != Kind::kSpreadLayer)
        return 2;
    if (SpreadOf(db, item) != SpreadOf(db, group))
        return 4;
    return 0;
}

ErrorCode AddToGroup(Database& db, UID item, UID group) {
    if (CheckAddToGroup(db, item, group) != 0)
        return kFailure;
    return RunCommand(kAddToGroupCmdBoss, One(db, item), [&] {
        // The item keeps its place: its matrix is taken over into the group's
        // coordinates.
        PMMatrix toSpread = InnerToSpread(db, item);
        PMMatrix groupToSpread = InnerToSpread(db, group);
        db.Attach(item, group);
        if (Object* o = db.Find(item); o && o->geometry)
            o->geometry->toParent = toSpread.Then(groupToSpread.Inverse());
        return kSuccess;
    });
}

ErrorCode Delete(const UIDList& items) {
    if (!DBOf(items))
        return kFailure;
    // An empty body makes ModelCommand::Do run the default action for the class. That action also
    // removes groups that this deletion leaves empty.
    return RunCommand(kDeleteCmdBoss, items, {});
}

ErrorCode MoveToLayer(const UIDList& items, UID spreadLayer) {
    Database* db = DBOf(items);
    if (!db || !Need(*db, spreadLayer, Kind::kSpreadLayer))
        return kFailure;
    return RunCommand(kTransformPageItemsCmdBoss, items, [&] {
        // The target layer's spread, whose pasteboard matrix defines the item's new parent
        // coordinates.
        UID targetSpread = SpreadOf(*db, spreadLayer);
        for (UID u : items) {
            Object* o = db->Find(u);
            // Items that are missing or are not page items are skipped, and the command still
            // succeeds.
            if (!o || !IsPageItemKind(o->kind))
                continue;
            // Keep the item's place on the pasteboard.
            PMMatrix pb = InnerToPasteboard(*db, u);
            db->Attach(u, spreadLayer);
            // The new matrix maps the old pasteboard placement into the target spread's
            // coordinates, which the layer shares.
            o->geometry->toParent = pb.Then(SpreadToPasteboard(*db, targetSpread).Inverse());
        }
        return kSuccess;
    });
}

ErrorCode TransformItems(const UIDList& items, Transform::CoordinateSpace space,
                         const PMPoint& refPoint, Transform::CoordinateSpace refSpace,
                         const PMMatrix& m) {
    Database* db = DBOf(items);
    if (!db)
        return kFailure;
    return RunCommand(
        kTransformPageItemsCmdBoss, items,
        [&]() -> ErrorCode {
            for (UID u : items) {
                Object* o = db->Find(u);
                // The first missing item, or the first without geometry, ends the command with
                // kFailure; items before it have already been changed.
                if (!o || !o->geometry)
                    return kFailure;
                PMMatrix itp = o->geometry->toParent;
                PMMatrix spaceToPb = SpaceToPasteboard(*db, u, space);
                // The reference point is taken to the pasteboard through its own space and then
                // into the transform's space as r.
                PMPoint refPb = SpaceToPasteboard(*db, u, refSpace).Transform(refPoint);
                PMPoint r = spaceToPb.Inverse().Transform(refPb);
                // Applies m about r. With m a 2× scale and r = (10, 10), the point (20, 10) goes
                // to (10, 0), then to (20, 0), then to (30, 10), so r itself stays fixed.
                PMMatrix about = PMMatrix(1, 0, 0, 1, -r.X(), -r.Y())
                                     .Then(m)
                                     .Then(PMMatrix(1, 0, 0, 1, r.X(), r.Y()));
                // parent -> space
                PMMatrix px = space.Kind() == Transform::kInnerCoordinates
                                  ? itp.Inverse()
                                  : InnerToPasteboard(*db, o->parent).Then(spaceToPb.Inverse());
                // For an item on a spread layer, its parent coordinates are the spread's. The
                // spread matrix therefore replaces the layer's own inner matrix.
                if (o->parent != kInvalidUID && db->Find(o->parent)->kind == Kind::kSpreadLayer &&
                    space.Kind() != Transform::kInnerCoordinates)
                    px = SpreadToPasteboard(*db, SpreadOf(*db, u)).Then(spaceToPb.Inverse());
                // The new matrix runs inner, then parent, then space, applies the transform there,
                // and returns to the parent.
                o->geometry->toParent = itp.Then(px).Then(about).Then(px.Inverse());
            }
            return kSuccess;
        },
        TransformName(m));
}

ErrorCode ResizeItems(const UIDList& items, const PMPoint& refPoint, double width, double height) {
    Database* db = DBOf(items);
    // Negative sizes are refused before any command runs.
    if (!db || width < 0 || height < 0)
        return kFailure;
    return RunCommand(
        kResizeItemsCmdBoss, items,
        [&]() -> ErrorCode {
            for (UID u : items) {
                Object* o = db->Find(u);
                if (!o || !o->geometry)
                    return kFailure;
                // refPoint is in pasteboard coordinates; it is mapped into the item's inner
                // coordinates.
                PMPoint r = InnerToPasteboard(*db, u).Inverse().Transform(refPoint);
                PMRect b = Bounds(*db, u);
                double bw = b.Width(), bh = b.Height();
                // A side of zero length keeps a scale of 1, since no factor can stretch it. The
                // side is then set to the requested length below.
                double sx = bw != 0 ? width / bw : 1.0;
                double sy = bh != 0 ? height / bh : 1.0;
                auto map = [&](PMPoint p) {
                    return PMPoint(r.X() + (p.X() - r.X()) * sx, r.Y() + (p.Y() - r.Y()) * sy);
                };
                // Bounds 0 to 100 wide, resized to 50 with r.X = 100, give left 100 + (0 - 100) ×
                // 0.5 = 50 and right 100: the edge at the reference point stays fixed.
                PMRect nb(map(b.LeftTop()), map(b.RightBottom()));
                if (bw == 0)
                    nb.Right(nb.Left() + width);
                if (bh == 0)
                    nb.Bottom(nb.Top() + height);
                o->geometry->bounds = nb;
                // Every path point, with both of its control handles, goes through the same map,
                // so the outline stays in step with the bounds. Point types are kept.
                for (Path& p : o->geometry->paths)
                    for (PMPathPoint& pp : p.points)
                        pp = PMPathPoint(map(pp.left), map(pp.anchor), map(pp.right), pp.type);
            }
            return kSuccess;
        },
        "Resize");
}

ErrorCode SetBounds(Database& db, UID item, const PMRect& innerBounds) {
    Object* o = db.Find(item);
    if (!o || !o->geometry)
        return kFailure;
    return RunCommand(kSetBoundsCmdBoss, One(db, item), [&] {
        o->geometry->bounds = innerBounds;
        o->geometry->paths.clear();
        return kSuccess;
    });
}

ErrorCode FitFrameToContent(const UIDList& items) {
    if (!DBOf(items))
        return kFailure;
    // With no body, the default action fits each item. A text frame takes its content height;
    // another frame takes the bounds of its content.
    return RunCommand(kFitFrameToContentCmdBoss, items, {});
}

ErrorCode SetFittingOptions(const UIDList& items, const FittingOptions& f) {
    // The fields go in a fixed order at indexes 0 to 6, and GetFittingOptions reads them back in
    // the same order.
    RealList record{double(f.referencePoint),
                    double(f.crop.Left()),
                    double(f.crop.Top()),
                    double(f.crop.Right()),
                    double(f.crop.Bottom()),
                    double(f.fitting),
                    double(f.flag)};
    return ChangeEach(
        kSetFrameFittingCmdBoss, items,
        [&](Object& o) {
            // Only page items get the record; for any other object the lambda returns false.
            if (!IsPageItemKind(o.kind))
                return false;
            o.attrs.Set(prop::kFrameFitting, record);
            return true;
        },
        PMString("FrameFitting"));
}

FittingOptions GetFittingOptions(const Object& item) {
    FittingOptions f;
    const RealList* r = item.attrs.Get<RealList>(prop::kFrameFitting);
    // An item with no record gets a default-constructed FittingOptions.
    if (!r)
        return f;
    // A record shorter than seven entries reads its missing entries as 0.0.
    auto at = [&](size_t i) { return i < r->size() ? (*r)[i] : 0.0; };
    // A code no integer holds keeps the default.
    f.referencePoint = WholeOr(at(0), f.referencePoint);
    f.crop = PMRect(at(1), at(2), at(3), at(4));
    f.fitting = WholeOr(at(5), f.fitting);
    f.flag = WholeOr(at(6), f.flag);
    return f;
}

ErrorCode ApplyGraphicAttributes(const UIDList& items, const AttributeList& attrs) {
    Database* db = DBOf(items);
    // The link URI, if the list carries one, is looked up once and noted for every item the list
    // is applied to.
    const PMString* uri = attrs.Get<PMString>(prop::kLinkURI);
    return ChangeEach(
        kApplyGraphicAttrCmdBoss, items,
        [&](Object& o) {
            o.attrs.Merge(attrs);
            if (uri)
                db->NoteLink(o.uid, *uri);
            return true;
        },
        KeysName(attrs));
}

ErrorCode SetOpacity(const UIDList& items, double percent) {
    return ChangeEach(kSetOpacityCmdBoss, items, [&](Object& o) {
        // The percentage is limited to 0 to 100, e.g. 150 becomes 100 and -5 becomes 0.
        o.attrs.Set(prop::kOpacity, std::clamp(percent, 0.0, 100.0));
        return true;
    });
}

ErrorCode ApplyObjectStyle(const UIDList& items, UID style) {
    Database* db = DBOf(items);
    // The style must exist and be an object style before any command runs. Objects without
    // geometry are passed over.
    if (!db || !Need(*db, style, Kind::kObjectStyle))
        return kFailure;
    return ChangeEach(
        kApplyObjectStyleCmdBoss, items,
        [&](Object& o) {
            if (!o.geometry)
                return false;
            o.attrs.Set(prop::kObjectStyle, style);
            return true;
        },
        PMString("ObjectStyle"));
}

ErrorCode ConvertShape(const UIDList& items, ShapeKind shape) {
    return ChangeEach(kConvertShapeCmdBoss, items, [&](Object& o) {
        // Only splines are converted; the lambda returns false for any other object.
        if (o.kind != Kind::kSpline)
            return false;
        SetShapeOutline(o, shape);
        return true;
    });
}

ErrorCode SetLocks(const UIDList& items, bool insertLock, bool positionLock) {
    return ChangeEach(kSetLockCmdBoss, items, [&](Object& o) {
        // Stories keep only the insert lock, in their locked flag, and ignore positionLock.
        if (o.story) {
            o.story->locked = insertLock;
            return true;
        }
        o.attrs.Set(prop::kInsertLock, insertLock);
        o.attrs.Set(prop::kLocked, positionLock);
        return true;
    });
}

ErrorCode SetPositionLock(const UIDList& items, bool locked) {
    return ChangeEach(kSetLockCmdBoss, items, [&](Object& o) {
        o.attrs.Set(prop::kLocked, locked);
        return true;
    });
}

ErrorCode SetAnimation(const UIDList& items, const AnimationSettings& a) {
    RealList path;
    // The motion path is flattened to seven numbers per point: type, then left, anchor and right
    // as x, y pairs.
    for (const PMPathPoint& p : a.motionPath)
        for (double v :
             {double(p.type), double(p.left.X()), double(p.left.Y()), double(p.anchor.X()),
              double(p.anchor.Y()), double(p.right.X()), double(p.right.Y())})
            path.push_back(v);
    // Eight settings in a fixed order. GetAnimation reads them back by the same indexes.
    RealList settings{double(a.preset),        a.duration,       double(a.hideAfter),
                      double(a.hideInitially), double(a.plays),  double(a.loop),
                      double(a.easing),        double(a.animate)};
    return ChangeEach(kSetAnimationCmdBoss, items, [&](Object& o) {
        if (!IsPageItemKind(o.kind))
            return false;
        o.attrs.Set(prop::kAnimation, settings);
        o.attrs.Set(prop::kMotionPath, path);
        return true;
    });
}

AnimationSettings GetAnimation(const Object& item) {
    AnimationSettings a;
    RealList v = item.attrs.GetOr<RealList>(prop::kAnimation, {});
    // A record with fewer than eight entries leaves every setting at its default.
    if (v.size() >= 8) {
        // A code or count no integer holds keeps the default.
        a.preset = WholeOr(v[0], a.preset);
        a.duration = v[1];
        a.hideAfter = v[2] != 0;
        a.hideInitially = v[3] != 0;
        a.plays = WholeOr(v[4], a.plays);
        a.loop = v[5] != 0;
        a.easing = WholeOr(v[6], a.easing);
        a.animate = WholeOr(v[7], a.animate);
    }
    RealList path = item.attrs.GetOr<RealList>(prop::kMotionPath, {});
    // A point type no integer holds is no type at all, as one out of range
    // is: nothing that knows the types takes it for one of them.
    constexpr int32 kNoType = -1;
    // Reads whole groups of seven; a trailing partial group is dropped. For example, 15 values
    // give two points.
    for (size_t i = 0; i + 7 <= path.size(); i += 7)
        a.motionPath.emplace_back(PMPoint(path[i + 1], path[i + 2]),
                                  PMPoint(path[i + 3], path[i + 4]),
                                  PMPoint(path[i + 5], path[i + 6]), WholeOr(path[i], kNoType));
    return a;
}

ErrorCode SetLabel(const UIDList& items, const PMString& key, const PMString& value) {
    return ChangeEach(
        kSetLabelCmdBoss, items,
        [&](Object& o) {
            // An empty value removes the key instead of storing an empty label. The key also names
            // the command.
            if (value.IsEmpty())
                o.labels.erase(key);
            else
                o.labels[key] = value;
            return true;
        },
        key);
}

ErrorCode SetPlainLabel(const UIDList& items, const PMString& label) {
    return ChangeEach(kSetLabelCmdBoss, items, [&](Object& o) {
        o.label = label;
        return true;
    });
}

ErrorCode SetPersistentData(Database& db, UID uid, ImplementationID impl, std::vector<uint8> data) {
    // An object that does not exist, or kInvalidImpl, fails before any command runs.
    if (!db.Find(uid) || impl == kInvalidImpl)
        return kFailure;
    return RunCommand(kSetPersistentDataCmdBoss, One(db, uid), [&] {
        Object& o = *db.Find(uid);
        // Empty data removes the object's entry for that implementation.
        if (data.empty())
            o.persistent.erase(impl);
        else
            o.persistent[impl] = std::move(data);
        return kSuccess;
    });
}

} // namespace cmd

UID HitTest(const Database& db, UID spread, const PMPoint& point, bool innermost) {
    UID hit = HitTest(db, spread, point);
    // The descent stops after 64 levels, or as soon as no inner item contains the point.
    for (int32 depth = 0; innermost && hit != kInvalidUID && depth < 64; ++depth) {
        const Object* o = db.Find(hit);
        UID inner = kInvalidUID;
        if (o->kind == Kind::kGroup) {
            // A group's children are tried from last to first, so the topmost child under the
            // point wins.
            for (auto it = o->children.rbegin(); it != o->children.rend(); ++it)
                if (BoundsInSpread(db, *it).PointIn(point)) {
                    inner = *it;
                    break;
                }
        } else if (UID content = ContentOf(db, hit); content != kInvalidUID) {
            // A frame hands the hit to its content only when the point lies inside the content's
            // own bounds on the spread.
            if (BoundsInSpread(db, content).PointIn(point))
                inner = content;
        }
        if (inner == kInvalidUID)
            break;
        hit = inner;
    }
    return hit;
}

UID HitTest(const Database& db, UID spread, const PMPoint& point) {
    auto items = ItemsOnSpread(db, spread);
    // Walks from the top of the stack down, so the first item whose bounds contain the point is
    // the one on top.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Object* layer = db.Find(LayerOf(db, *it));
        // Items on hidden layers are skipped. A layer with no visibility property counts as
        // visible.
        if (layer && !layer->attrs.GetOr<bool>(prop::kLayerVisible, true))
            continue;
        if (BoundsInSpread(db, *it).PointIn(point))
            return *it;
    }
    return kInvalidUID;
}

namespace direct {
void SetLabel(Database& db, UID uid, const PMString& key, const PMString& value) {
    // Changes the label without running any command; only Touch marks the document changed. An
    // unknown UID changes nothing.
    if (Object* o = db.Find(uid)) {
        if (value.IsEmpty())
            o->labels.erase(key);
        else
            o->labels[key] = value;
        db.Touch();
    }
}
} // namespace direct

} // namespace host::model

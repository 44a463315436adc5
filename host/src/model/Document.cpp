/*
 * Wraps an owned model database in IDocument, which registers itself so that the database can
 * answer for its root object through the document. Free functions then read the object tree:
 * children of one kind, lookups by name, page, spread and layer navigation, coordinate transforms,
 * bounds and frame classification. The walks up the tree are bounded to 4096 steps. When they
 * reach a story or an inline object, they jump to the story's first frame. The fixed tables of
 * fonts, languages and stroke styles are built once on first use.
 */
#include "host/model/Document.h"

#include "host/Host.h"
#include "host/Subject.h"

#include <algorithm>
#include <cmath>

// db must not be null. The back pointer lets HostInterface answer for the root through this
// document.
IDocument::IDocument(std::unique_ptr<host::model::Database> db) : fDB(std::move(db)) {
    fDB->SetDocument(this);
}

// Clears the back pointer before fDB is destroyed with the other members.
IDocument::~IDocument() {
    if (fDB)
        fDB->SetDocument(nullptr);
}

// Answers only IDocument and IUnknown, returning itself; no reference is added here.
IPMUnknown* IDocument::QueryInterface(PMIID iid) const {
    if (iid == IID_IDOCUMENT || iid == IID_IUNKNOWN)
        return const_cast<IDocument*>(this);
    return nullptr;
}

// Made on first request and kept for the document's lifetime. Gives nullptr if NewSubject fails.
// The caller receives no added reference; HostInterface adds one.
ISubject* IDocument::GetSubject() const {
    if (!fSubject)
        fSubject.reset(host::model::NewSubject());
    return static_cast<ISubject*>(fSubject.get());
}

// A reference is added for each successful query.
IPMUnknown* ITextFrameColumn::QueryInterface(PMIID iid) const {
    if (iid != IID_ITEXTFRAMECOLUMN && iid != IID_IUNKNOWN)
        return nullptr;
    AddRef();
    return const_cast<ITextFrameColumn*>(this);
}

// Deletes itself at zero references, so column faces must be heap-allocated, as HostInterface
// makes them with new.
void ITextFrameColumn::Release() const {
    if (--fRefs == 0)
        delete this;
}

// The name is stored in the database, not in the document.
PMString IDocument::GetName() const {
    return fDB->GetName();
}
void IDocument::SetName(const PMString& name) {
    fDB->SetName(name);
}

namespace host::model {

namespace {
// Class ID under which the subject boss is defined on demand.
constexpr ClassID kDocumentSubjectBoss = 0xE0A;
}

// Defines the boss once per object model, with a single ISubject interface and no parent class,
// and then creates an instance queried for ISubject.
ISubject* NewSubject() {
    auto& om = host::Host::Get().Objects();
    if (!om.FindBoss(kDocumentSubjectBoss))
        om.DefineBoss({kDocumentSubjectBoss,
                       kInvalidClass,
                       "kDocumentSubjectBoss",
                       {{IID_ISUBJECT, kCSubjectImpl}}});
    return static_cast<ISubject*>(om.CreateObject(kDocumentSubjectBoss, IID_ISUBJECT));
}

// For the root this copies the per-kind list. Other parents are filtered in child order, and an
// unknown parent gives an empty list.
std::vector<UID> OfKind(const Database& db, UID parent, Kind kind) {
    if (parent == db.RootUID())
        return db.RootChildren(kind);
    std::vector<UID> out;
    if (const Object* p = db.Find(parent))
        for (UID c : p->children)
            if (const Object* o = db.Find(c); o && o->kind == kind)
                out.push_back(c);
    return out;
}

std::vector<UID> Spreads(const Database& db) {
    return OfKind(db, db.RootUID(), Kind::kSpread);
}
std::vector<UID> MasterSpreads(const Database& db) {
    return OfKind(db, db.RootUID(), Kind::kMasterSpread);
}
std::vector<UID> PagesOfSpread(const Database& db, UID spread) {
    return OfKind(db, spread, Kind::kPage);
}
// A copy of the cached document order, which excludes master pages.
std::vector<UID> Pages(const Database& db) {
    return db.PageOrder();
}
std::vector<UID> Layers(const Database& db) {
    return OfKind(db, db.RootUID(), Kind::kDocumentLayer);
}
std::vector<UID> Stories(const Database& db) {
    return OfKind(db, db.RootUID(), Kind::kStory);
}
// Swatches flagged kUnlisted are left out.
std::vector<UID> Swatches(const Database& db) {
    std::vector<UID> out;
    for (UID s : db.RootChildren(Kind::kSwatch))
        if (const Object* o = db.Find(s); o && !o->attrs.GetOr<bool>(prop::kUnlisted, false))
            out.push_back(s);
    return out;
}
std::vector<UID> Styles(const Database& db, Kind kind) {
    return OfKind(db, db.RootUID(), kind);
}

namespace {
// Linear scan in root order; the first match wins. With skipInternal set, objects flagged
// kInternal are passed over.
UID FindNamed(const Database& db, Kind kind, const PMString& name, bool skipInternal = false) {
    for (UID c : db.RootChildren(kind))
        if (const Object* o = db.Find(c); o && o->name == name) {
            if (skipInternal && o->attrs.GetOr<bool>(prop::kInternal, false))
                continue;
            return c;
        }
    return kInvalidUID;
}
} // namespace

// Internal layers are never found by name.
UID FindLayer(const Database& db, const PMString& name) {
    return FindNamed(db, Kind::kDocumentLayer, name, true);
}
UID FindSwatch(const Database& db, const PMString& name) {
    if (name.IsEmpty())
        return kInvalidUID; // listed swatches always have a name
    // Documents may hold many thousands of colours: an index, not a scan.
    return db.FindRootChildNamed(Kind::kSwatch, name, [](const Object& o) {
        return !o.attrs.GetOr<bool>(prop::kUnlisted, false);
    });
}
UID FindStyle(const Database& db, Kind kind, const PMString& name) {
    return FindNamed(db, kind, name);
}
UID FindTextVariable(const Database& db, const PMString& name) {
    return FindNamed(db, Kind::kTextVariable, name);
}
UID FindFontFamily(const Database& db, const PMString& name) {
    return FindNamed(db, Kind::kFontFamily, name);
}
UID FindLanguage(const Database& db, const PMString& name) {
    return FindNamed(db, Kind::kLanguage, name);
}
// Both the base name and the kMasterPrefix attribute must match; a missing prefix reads as an
// empty PMString.
UID FindMasterSpread(const Database& db, const PMString& prefix, const PMString& baseName) {
    for (UID m : MasterSpreads(db)) {
        const Object* o = db.Find(m);
        if (o->name == baseName && o->attrs.GetOr<PMString>(prop::kMasterPrefix, {}) == prefix)
            return m;
    }
    return kInvalidUID;
}
// The first style of the kind flagged kStyleRoot.
UID RootStyle(const Database& db, Kind kind) {
    for (UID s : Styles(db, kind))
        if (db.Find(s)->attrs.GetOr<bool>(prop::kStyleRoot, false))
            return s;
    return kInvalidUID;
}

// Stops at a spread or master spread. Reaching the root, whose parent does not resolve, gives
// kInvalidUID, and so does a story with no frames.
UID SpreadOf(const Database& db, UID uid) {
    // Bounded walk: a parent loop in a corrupted database must not hang.
    for (int guard = 0; guard < 4096; ++guard) {
        const Object* o = db.Find(uid);
        if (!o)
            return kInvalidUID;
        if (o->kind == Kind::kSpread || o->kind == Kind::kMasterSpread)
            return uid;
        if (o->kind == Kind::kInlineObject || o->kind == Kind::kStory) {
            // An anchored object sits where its story's first frame is.
            const Object* story = o->kind == Kind::kStory ? o : db.Find(o->parent);
            if (!story || !story->story || story->story->frames.empty())
                return kInvalidUID;
            uid = story->story->frames.front();
            continue;
        }
        uid = o->parent;
    }
    return kInvalidUID;
}

UID PageIndexOwner(const Database& db, UID uid) {
    return SpreadOf(db, uid);
}

// The position counts only the spread's pages, not its other children.
int32 PageIndexInSpread(const Database& db, UID page) {
    const Object* o = db.Find(page);
    if (!o || o->kind != Kind::kPage)
        return -1;
    auto pages = PagesOfSpread(db, o->parent);
    auto it = std::find(pages.begin(), pages.end(), page);
    return it == pages.end() ? -1 : static_cast<int32>(it - pages.begin());
}

// One-based. Pages outside the document order give 0 (-1 + 1).
int32 PageNumber(const Database& db, UID page) {
    return db.PageIndexOf(page) + 1;
}

// Picks the master page at the page's position in its spread, clamped to the master's last page.
// Example: the third page of a spread with a two-page master gets master page index 1.
UID MasterPageOf(const Database& db, UID page) {
    const Object* p = db.Find(page);
    if (!p || p->kind != Kind::kPage)
        return kInvalidUID;
    UID master = p->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID);
    const Object* m = db.Find(master);
    if (!m || m->kind != Kind::kMasterSpread)
        return kInvalidUID;
    auto masterPages = PagesOfSpread(db, master);
    if (masterPages.empty())
        return kInvalidUID;
    // A page not found in its spread is treated as the first page.
    int32 index = std::max(0, PageIndexInSpread(db, page));
    return masterPages[std::min<size_t>(static_cast<size_t>(index), masterPages.size() - 1)];
}

// Example: if the page at index 4 starts a section whose kSectionStart value is 10, the page at
// index 6 reads "12". With no section, the result is FirstPageNumber plus the index.
PMString PageString(const Database& db, UID page) {
    int32 index = db.PageIndexOf(page);
    if (index < 0)
        return PMString(); // a master page, or no page
    // Counted from the start of the page's section; wide, so that a start
    // number near the top of the range does not wrap.
    int32 section = db.SectionStartOf(index);
    int64 number = int64(FirstPageNumber(db)) + index;
    if (section >= 0)
        number = int64(db.Find(db.PageOrder()[static_cast<size_t>(section)])
                           ->attrs.GetOr<int32>(prop::kSectionStart, 1)) +
                 (index - section);
    return PMString(std::to_string(number));
}

// A spread's only page gives 1; otherwise its first page gives 0 and every other page gives 2.
// Non-pages give -1.
int32 PagePositionCode(const Database& db, UID page) {
    const Object* p = db.Find(page);
    if (!p || p->kind != Kind::kPage)
        return -1;
    auto pages = PagesOfSpread(db, p->parent);
    if (pages.size() <= 1)
        return 1;
    // Facing pages meet at the binding: the first stands left of it.
    return pages.front() == page ? 0 : 2;
}

// The spread layer whose document layer and guide flag both match, or kInvalidUID.
UID SpreadLayerFor(const Database& db, UID spread, UID documentLayer, bool guide) {
    for (UID sl : OfKind(db, spread, Kind::kSpreadLayer)) {
        const Object* o = db.Find(sl);
        if (o->attrs.GetOr<UID>(prop::kDocumentLayer, kInvalidUID) == documentLayer &&
            o->attrs.GetOr<bool>(prop::kGuideLayer, false) == guide)
            return sl;
    }
    return kInvalidUID;
}

// Returns the document layer of the first spread layer found walking upward. Stories and inline
// objects are followed to their story's first frame.
UID LayerOf(const Database& db, UID item) {
    for (int guard = 0; guard < 4096; ++guard) {
        const Object* o = db.Find(item);
        if (!o)
            return kInvalidUID;
        if (o->kind == Kind::kSpreadLayer)
            return o->attrs.GetOr<UID>(prop::kDocumentLayer, kInvalidUID);
        if (o->kind == Kind::kInlineObject || o->kind == Kind::kStory) {
            const Object* story = o->kind == Kind::kStory ? o : db.Find(o->parent);
            if (!story || !story->story || story->story->frames.empty())
                return kInvalidUID;
            item = story->story->frames.front();
            continue;
        }
        item = o->parent;
    }
    return kInvalidUID;
}

// Objects without geometry, and missing objects, give the identity matrix.
PMMatrix InnerToParent(const Database& db, UID uid) {
    const Object* o = db.Find(uid);
    return o && o->geometry ? o->geometry->toParent : PMMatrix();
}

PMMatrix SpreadToPasteboard(const Database& db, UID spread) {
    return InnerToParent(db, spread);
}

// Composes each toParent from the item upward and stops before the spread, so the result maps into
// spread coordinates. Ancestors without geometry add nothing.
PMMatrix InnerToSpread(const Database& db, UID uid) {
    PMMatrix m;
    for (int guard = 0; guard < 4096; ++guard) {
        const Object* o = db.Find(uid);
        if (!o || o->kind == Kind::kSpread || o->kind == Kind::kMasterSpread)
            return m;
        // The inline object's own toParent is skipped; its frame's chain is used instead.
        if (o->kind == Kind::kInlineObject) {
            // Anchored objects are drawn at their frame's place.
            const Object* story = db.Find(o->parent);
            if (!story || !story->story || story->story->frames.empty())
                return m;
            uid = story->story->frames.front();
            continue;
        }
        if (o->geometry)
            m = m.Then(o->geometry->toParent);
        uid = o->parent;
    }
    return m;
}

// Spread coordinates first, then the spread's own transform onto the pasteboard.
PMMatrix InnerToPasteboard(const Database& db, UID uid) {
    return InnerToSpread(db, uid).Then(SpreadToPasteboard(db, SpreadOf(db, uid)));
}

// Container kinds take the union of their members' outlines mapped into their own coordinates;
// members without geometry are skipped, and an empty container gives a default PMRect. Other kinds
// give their stored bounds.
PMRect Bounds(const Database& db, UID uid) {
    const Object* o = db.Find(uid);
    if (!o)
        return {};
    if (o->kind == Kind::kGroup || o->kind == Kind::kButton || o->kind == Kind::kMultiStateObject ||
        o->kind == Kind::kState) {
        // A group's bounds are its members' in the group's coordinates.
        bool any = false;
        PMRect r;
        for (UID c : o->children) {
            if (const Object* co = db.Find(c); !co || !co->geometry)
                continue;
            PMRect cb = BoundsUnder(db, c, InnerToParent(db, c));
            r = any ? r.Union(cb) : cb;
            any = true;
        }
        return r;
    }
    return o->geometry ? o->geometry->bounds : PMRect();
}

// The stored paths if there are any; otherwise a four-point rectangle built from Bounds.
std::vector<Path> Outline(const Database& db, UID uid) {
    const Object* o = db.Find(uid);
    if (o && o->geometry && !o->geometry->paths.empty())
        return o->geometry->paths;
    PMRect b = Bounds(db, uid);
    Path p;
    for (PMPoint pt :
         {b.LeftTop(), PMPoint(b.Right(), b.Top()), b.RightBottom(), PMPoint(b.Left(), b.Bottom())})
        p.points.emplace_back(pt);
    return {p};
}

// Both handles of each point are transformed as well as the anchor, so curve handles can widen the
// box beyond the drawn outline. No points at all yields {0,0,0,0}.
PMRect BoundsUnder(const Database& db, UID uid, const PMMatrix& m) {
    bool any = false;
    double l = 0, t = 0, r = 0, b = 0;
    auto add = [&](const PMPathPoint& pp) {
        for (const PMPoint& q : {pp.left, pp.anchor, pp.right}) {
            PMPoint p = m.Transform(q);
            if (!any) {
                l = r = p.X();
                t = b = p.Y();
                any = true;
            } else {
                l = std::min<double>(l, p.X());
                r = std::max<double>(r, p.X());
                t = std::min<double>(t, p.Y());
                b = std::max<double>(b, p.Y());
            }
        }
    };
    // The outline's points where they lie, without a copy of the paths:
    // every page item's bounds are asked for whenever a page is written.
    const Object* o = db.Find(uid);
    if (o && o->geometry && !o->geometry->paths.empty()) {
        for (const Path& path : o->geometry->paths)
            for (const PMPathPoint& pp : path.points)
                add(pp);
    } else {
        PMRect box = Bounds(db, uid);
        for (PMPoint pt : {box.LeftTop(), PMPoint(box.Right(), box.Top()), box.RightBottom(),
                           PMPoint(box.Left(), box.Bottom())})
            add(PMPathPoint(pt));
    }
    return {l, t, r, b};
}

PMRect BoundsInSpread(const Database& db, UID uid) {
    return BoundsUnder(db, uid, InnerToSpread(db, uid));
}
PMRect BoundsInPasteboard(const Database& db, UID uid) {
    return BoundsUnder(db, uid, InnerToPasteboard(db, uid));
}

// Only direct children of the spread's layers, in layer order. Items on guide layers are included
// only when asked for.
std::vector<UID> ItemsOnSpread(const Database& db, UID spread, bool includeGuides) {
    std::vector<UID> out;
    for (UID sl : OfKind(db, spread, Kind::kSpreadLayer)) {
        const Object* layer = db.Find(sl);
        bool guide = layer->attrs.GetOr<bool>(prop::kGuideLayer, false);
        if (guide && !includeGuides)
            continue;
        for (UID c : layer->children)
            out.push_back(c);
    }
    return out;
}

// Guides belong to the page named by their kGuidePage attribute. Every other item counts if its
// spread bounds meet the page's bounds; a page's own transform already maps into spread
// coordinates.
std::vector<UID> ItemsOnPage(const Database& db, UID page, bool includeGuides) {
    std::vector<UID> out;
    const Object* p = db.Find(page);
    if (!p || p->kind != Kind::kPage)
        return out;
    PMRect pageBounds = BoundsUnder(db, page, InnerToParent(db, page));
    for (UID item : ItemsOnSpread(db, p->parent, includeGuides)) {
        const Object* o = db.Find(item);
        if (o->kind == Kind::kGuide) {
            if (o->attrs.GetOr<UID>(prop::kGuidePage, kInvalidUID) == page)
                out.push_back(item);
            continue;
        }
        PMRect r = BoundsInSpread(db, item);
        // Zero-width lines still count when they touch the page.
        PMRect grown(r.Left() - 0.001, r.Top() - 0.001, r.Right() + 0.001, r.Bottom() + 0.001);
        if (grown.Intersects(pageBounds))
            out.push_back(item);
    }
    return out;
}

// The first page of the item's spread that contains the centre of the item's bounds. Items lying
// on the pasteboard give kInvalidUID.
UID PageOf(const Database& db, UID item) {
    UID spread = SpreadOf(db, item);
    if (spread == kInvalidUID)
        return kInvalidUID;
    PMPoint c = BoundsInSpread(db, item).GetCenter();
    for (UID p : PagesOfSpread(db, spread))
        if (BoundsUnder(db, p, InnerToParent(db, p)).PointIn(c))
            return p;
    return kInvalidUID;
}

// Non-spline items are unassigned. The frame's children decide first; the stored type is used only
// when the frame holds neither text columns nor an image.
FrameType GetFrameType(const Database& db, UID item) {
    const Object* o = db.Find(item);
    if (!o || o->kind != Kind::kSpline)
        return FrameType::kUnassigned;
    if (TextColumnsOf(db, item) != kInvalidUID)
        return FrameType::kText;
    if (ContentOf(db, item) != kInvalidUID)
        return FrameType::kGraphicWithContent;
    // A graphic frame whose content was deleted is empty again.
    const auto stored = static_cast<FrameType>(o->attrs.GetOr<int32>(prop::kFrameType, 0));
    return stored == FrameType::kGraphicWithContent ? FrameType::kEmptyGraphic : stored;
}

// A missing object reads as a rectangle; an object without the attribute reads as kind 0.
ShapeKind GetShapeKind(const Database& db, UID item) {
    const Object* o = db.Find(item);
    return o ? static_cast<ShapeKind>(o->attrs.GetOr<int32>(prop::kShapeKind, 0))
             : ShapeKind::kRectangle;
}

// Only the first child is examined.
UID TextColumnsOf(const Database& db, UID item) {
    const Object* o = db.Find(item);
    if (!o || o->children.empty())
        return kInvalidUID;
    const Object* c = db.Find(o->children.front());
    return c && c->kind == Kind::kTextColumns ? c->uid : kInvalidUID;
}

// Only a spline's first child counts, and only when it is an image.
UID ContentOf(const Database& db, UID item) {
    const Object* o = db.Find(item);
    if (!o || o->kind != Kind::kSpline || o->children.empty())
        return kInvalidUID;
    const Object* c = db.Find(o->children.front());
    return c && c->kind == Kind::kImage ? c->uid : kInvalidUID;
}

// Accepts either the columns object or the frame holding them. A story UID that no longer resolves
// gives kInvalidUID.
UID StoryOf(const Database& db, UID item) {
    const Object* o = db.Find(item);
    if (o && o->kind != Kind::kTextColumns)
        o = db.Find(TextColumnsOf(db, item));
    if (!o)
        return kInvalidUID;
    UID s = o->attrs.GetOr<UID>(prop::kStory, kInvalidUID);
    return db.Find(s) ? s : kInvalidUID;
}

UID FrameOfColumns(const Database& db, UID columns) {
    const Object* o = db.Find(columns);
    return o && o->kind == Kind::kTextColumns ? o->parent : kInvalidUID;
}

bool IsGroup(const Database& db, UID item) {
    const Object* o = db.Find(item);
    return o && o->kind == Kind::kGroup;
}

// Built once on first use and shared by every database.
const std::vector<FontInfo>& FontTable() {
    static const std::vector<FontInfo> table{
        {"DejaVu Sans", "Book|Bold|Oblique|Bold Oblique", "DejaVu Sans"},
        {"DejaVu Serif", "Book|Bold|Italic|Bold Italic", "DejaVu Serif"},
        {"DejaVu Sans Mono", "Book|Bold|Oblique|Bold Oblique", "DejaVu Sans Mono"},
        {"Minion Pro", "Regular|Bold|Italic|Bold Italic", "DejaVu Serif"},
        {"Myriad Pro", "Regular|Bold|Italic|Bold Italic|Black", "DejaVu Sans"},
        {"Times New Roman", "Regular|Bold|Italic|Bold Italic", "DejaVu Serif"},
        {"Arial", "Regular|Bold|Italic|Bold Italic", "DejaVu Sans"},
        {"Helvetica", "Regular|Bold|Oblique|Bold Oblique", "DejaVu Sans"},
        {"Courier", "Regular|Bold|Oblique|Bold Oblique", "DejaVu Sans Mono"},
    };
    return table;
}

// Returns the story text without its last character. A missing story, or one with no text, gives
// an empty string.
std::u32string CellText(const Database& db, const Cell& cell) {
    const Object* o = db.Find(cell.story);
    if (!o || !o->story || o->story->text.empty())
        return {};
    return o->story->text.substr(0, o->story->text.size() - 1);
}

// A fixed list, built once on first use.
const std::vector<PMString>& ApplicationLanguages() {
    static const std::vector<PMString> languages{
        "English: USA",
        "English: UK",
        "German: 2006 Reform",
        "German: Swiss",
        "French",
        "French: Canadian",
        "Italian",
        "Spanish",
        "Portuguese",
        "Dutch: 2005 Reform",
        "Danish",
        "Swedish",
        "Norwegian: Bokmal",
        "Finnish",
        "Polish",
        "Czech",
    };
    return languages;
}

// The database is not read, so every document gets the same list.
const std::vector<StrokeStyle>& StrokeStyles(const Database&) {
    // The identifiers are the default stroke types' class IDs, the second
    // half naming the variant of a striped or dashed type.
    static const std::vector<StrokeStyle> styles{
        {"Solid", {0x10E3C, 0}},
        {"Dashed", {0x10E3D, 0}},
        {"Dotted", {0x10E3E, 0}},
        {"Japanese Dots", {0x10E3F, 0}},
        {"Canned Dashed 3x2", {0x10E3D, 1}},
        {"Canned Dashed 4x4", {0x10E3D, 2}},
        {"Canned Dotted", {0x10E3E, 1}},
        {"Thick - Thin", {0x10E40, 0}},
        {"Thin - Thick", {0x10E40, 1}},
        {"Thick - Thick", {0x10E40, 2}},
        {"Thin - Thin", {0x10E40, 3}},
        {"Thin - Thick - Thin", {0x10E40, 4}},
        {"Thick - Thin - Thick", {0x10E40, 5}},
        {"Triple", {0x10E40, 6}},
        {"Wavy", {0x10E41, 0}},
        {"White Diamond", {0x10E42, 0}},
        {"Left Slant Hash", {0x10E43, 0}},
        {"Right Slant Hash", {0x10E43, 1}},
        {"Straight Hash", {0x10E43, 2}},
    };
    return styles;
}

// The name list is built once, on the first call, and the result is an index into StrokeStyles, or
// -1 when nothing matches. Names are compared by their raw text.
int32 FindStrokeStyle(const Database& db, const PMString& name) {
    static const std::vector<PMString> names = [&] {
        std::vector<PMString> n;
        for (const StrokeStyle& s : StrokeStyles(db))
            n.emplace_back(s.name);
        return n;
    }();
    for (size_t i = 0; i < names.size(); ++i)
        if (name.Raw() == names[i].Raw())
            return static_cast<int32>(i);
    return -1;
}

} // namespace host::model

/*
 * Keeps a document model as a store of objects in which UID n lives in slot n-1, together with the
 * per-kind facts (name, class ID, page-item flag) that link model kinds to class IDs. Create and
 * CreateAt fill slots, and Attach, Detach and Delete keep four things in step: parent and child
 * lists, a per-kind list of the root's children, the name index built over those lists, and a
 * cached document page order. Interface queries go first to faces the host serves itself (the
 * document, subjects and text-frame columns). After that they go to plug-in bosses, which are
 * built lazily from each object's saved bytes and written back by FlushPlugInData once they are
 * dirty. RunStrand keeps attribute runs over positions, and TableData finds the cell that covers a
 * grid position.
 */
#include "host/model/Database.h"

#include "../core/Boss.h"
#include "host/IPMStream.h"

#include "host/Subject.h"
#include "host/model/Document.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <type_traits>
#include <typeinfo>

namespace host::model {

namespace {
// One row of the kind table; pageItem marks the kinds that get geometry and subjects through
// IsPageItemKind.
struct KindInfo {
    Kind kind;
    const char* name;
    ClassID cls;
    bool pageItem;
};
// Info reads this array at the kind's enumeration value, so each row must stand at its own kind's
// position.
constexpr std::array<KindInfo, static_cast<size_t>(Kind::kCount)> kKinds{{
    {Kind::kDocument, "Document", kDocBoss, false},
    {Kind::kSpread, "Spread", kSpreadBoss, false},
    {Kind::kMasterSpread, "MasterSpread", kMasterPagesBoss, false},
    {Kind::kPage, "Page", kPageBoss, false},
    {Kind::kDocumentLayer, "DocumentLayer", kDocumentLayerBoss, false},
    {Kind::kSpreadLayer, "SpreadLayer", kSpreadLayerBoss, false},
    {Kind::kGroup, "Group", kGroupItemBoss, true},
    {Kind::kSpline, "Spline", kSplineItemBoss, true},
    {Kind::kTextColumns, "TextColumns", kMultiColumnItemBoss, false},
    {Kind::kImage, "Image", kImageItemBoss, false},
    {Kind::kStory, "Story", kTextStoryBoss, false},
    {Kind::kTable, "Table", kTableModelBoss, false},
    {Kind::kInlineObject, "Inline", kInlineBoss, false},
    {Kind::kTextVariable, "TextVariable", kTextVariableBoss, false},
    {Kind::kVariableInstance, "VariableInstance", kTextVariableInstanceBoss, false},
    {Kind::kHyperlink, "Hyperlink", kHyperlinkBoss, false},
    {Kind::kButton, "Button", kPushButtonItemBoss, true},
    {Kind::kMultiStateObject, "MultiStateObject", kMultiStateObjectItemBoss, true},
    {Kind::kState, "State", kAppearanceItemBoss, false},
    {Kind::kGuide, "Guide", kGuideItemBoss, true},
    {Kind::kParagraphStyle, "ParagraphStyle", kParaStyleBoss, false},
    {Kind::kCharacterStyle, "CharacterStyle", kCharStyleBoss, false},
    {Kind::kTableStyle, "TableStyle", kTableStyleBoss, false},
    {Kind::kCellStyle, "CellStyle", kCellStyleBoss, false},
    {Kind::kObjectStyle, "ObjectStyle", kObjectStyleBoss, false},
    {Kind::kSwatch, "Swatch", kSwatchBoss, false},
    {Kind::kFontFamily, "FontFamily", kFontFamilyBoss, false},
    {Kind::kLanguage, "Language", kLanguageBoss, false},
    {Kind::kXMLElement, "XMLElement", kXMLElementBoss, false},
    {Kind::kBook, "Book", kBookBoss, false},
    {Kind::kBookContent, "BookContent", kBookContentBoss, false},
}};
// Has no bounds check, so k must be below Kind::kCount.
const KindInfo& Info(Kind k) {
    return kKinds[static_cast<size_t>(k)];
}

// Erases uid from a list that holds it at most once. Objects are mostly
// attached in the order they were made, so a search by UID as if the list
// were sorted finds the place at once, and deleting many of a long list's
// children (a flow's stories as it is threaded) stays near linear; a list
// out of that order is scanned.
void EraseChild(std::vector<UID>& list, UID uid) {
    // Lower-bound search by raw UID value, which is only meaningful while the list is sorted.
    // Example: for {3,5,9} and uid 5, lo ends at 1 and matches.
    size_t lo = 0, hi = list.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (list[mid].Get() < uid.Get())
            lo = mid + 1;
        else
            hi = mid;
    }
    auto it = list.begin() + static_cast<std::ptrdiff_t>(lo);
    // For an unsorted list such as {9,3,5} and uid 3, the search stops at 9, so a linear find
    // decides instead; a uid not in the list leaves the list unchanged.
    if (it == list.end() || *it != uid)
        it = std::find(list.begin(), list.end(), uid);
    if (it != list.end())
        list.erase(it);
}
} // namespace

const char* KindName(Kind k) {
    return Info(k).name;
}
// Linear scan over the table. On no match, out is left untouched and false is returned.
bool KindFromName(std::string_view name, Kind& out) {
    for (const auto& i : kKinds)
        if (name == i.name) {
            out = i.kind;
            return true;
        }
    return false;
}
ClassID KindClass(Kind k) {
    return Info(k).cls;
}
// The first row whose class ID matches wins. Classes with no row return false and leave out
// unchanged.
bool KindFromClass(ClassID cls, Kind& out) {
    for (const auto& i : kKinds)
        if (cls == i.cls) {
            out = i.kind;
            return true;
        }
    return false;
}
bool IsPageItemKind(Kind k) {
    return Info(k).pageItem;
}

// runs holds (start, value) pairs sorted by start, and a position takes the value of the last run
// starting at or before it; this sets [from, to) to v. Example: {(0,A),(10,B)} with Apply(5,8,C)
// becomes {(0,A),(5,C),(8,A),(10,B)}.
template <class T> void RunStrand<T>::Apply(int32 from, int32 to, const T& v, const T& fallback) {
    if (to <= from)
        return;
    // Read before any edit, because the value that resumes at to must be the old one.
    const T after = At(to, fallback);
    // The strand starts at 0; before its first run the value was the fallback.
    if (runs.empty())
        runs.emplace_back(0, fallback);
    else if (runs.front().first > 0) {
        // A leading run equal to the fallback can simply be stretched back to 0 rather than adding
        // a run.
        if (runs.front().second == fallback)
            runs.front().first = 0;
        else
            runs.insert(runs.begin(), {0, fallback});
    }
    // Runs starting inside [from, to] give way to (from, v) and (to, after).
    auto lo = std::lower_bound(runs.begin(), runs.end(), from,
                               [](const auto& r, int32 x) { return r.first < x; });
    // FirstAfter gives the end of the replaced span, so a run starting exactly at to is replaced
    // by (to, after) too.
    auto hi = FirstAfter(to);
    size_t at = static_cast<size_t>(lo - runs.begin());
    std::pair<int32, T> two[2] = {{from, v}, {to, after}};
    size_t removed = static_cast<size_t>(hi - lo);
    // Overwrites existing slots where it can, so the vector shifts at most once.
    if (removed >= 2) {
        lo[0] = two[0];
        lo[1] = two[1];
        runs.erase(lo + 2, hi);
    } else if (removed == 1) {
        lo[0] = two[0];
        runs.insert(lo + 1, two[1]);
    } else {
        runs.insert(lo, std::begin(two), std::end(two));
    }
    // The rest was normal already: merge equal neighbours around the edit.
    if (at + 2 < runs.size() && runs[at + 2].second == runs[at + 1].second)
        runs.erase(runs.begin() + static_cast<long>(at) + 2);
    if (runs[at + 1].second == runs[at].second)
        runs.erase(runs.begin() + static_cast<long>(at) + 1);
    if (at > 0 && runs[at - 1].second == runs[at].second)
        runs.erase(runs.begin() + static_cast<long>(at));
}

// Runs from FirstAfter(i) onward move n later. Earlier runs stretch over the inserted span, so no
// run is split or added.
template <class T> void RunStrand<T>::Insert(int32 i, int32 n) {
    for (auto it = FirstAfter(i); it != runs.end(); ++it)
        it->first += n;
}

// Rebuilds the run list. Example: {(0,A),(5,B),(12,C)} with Erase(4,8) becomes
// {(0,A),(4,B),(8,C)}, because position 8 was B and is now position 4.
template <class T> void RunStrand<T>::Erase(int32 from, int32 to) {
    if (to <= from)
        return;
    int32 n = to - from;
    std::vector<std::pair<int32, T>> out;
    for (auto& r : runs) {
        if (r.first < from)
            out.push_back(r);
        else if (r.first < to) {
            // A run starting inside the removed range now starts at from; the
            // last such run wins.
            if (!out.empty() && out.back().first == from)
                out.back().second = r.second;
            else
                out.emplace_back(from, r.second);
        } else
            out.emplace_back(r.first - n, r.second);
    }
    runs = std::move(out);
    // Merges any run that now shares a start or a value with its neighbour.
    Normalise();
}

// Example: {(0,A),(4,B),(4,A),(8,A)} first turns (4,B) into (4,A), which matches (0,A) and is
// popped; (8,A) is then skipped, leaving {(0,A)}.
template <class T> void RunStrand<T>::Normalise() {
    std::vector<std::pair<int32, T>> out;
    for (auto& r : runs) {
        if (!out.empty() && out.back().first == r.first) {
            // The later run wins; it may now match the one before.
            out.back().second = r.second;
            if (out.size() > 1 && out[out.size() - 2].second == r.second)
                out.pop_back();
        } else if (!out.empty() && out.back().second == r.second)
            continue;
        else
            out.push_back(r);
    }
    runs = std::move(out);
}

// The definitions live in this file, so these two value types are the only strands other files can
// use.
template struct RunStrand<UID>;
template struct RunStrand<int32>;

// Returns the first cell whose span covers the position, or nullptr when none does. Out-of-range
// positions skip the fast path and fall through to the scan.
const Cell* TableData::CellAt(int32 row, int32 column) const {
    // Without merged cells every cell stands at its grid index.
    if (row >= 0 && column >= 0 && row < rows && column < columns &&
        cells.size() == static_cast<size_t>(rows) * static_cast<size_t>(columns)) {
        const Cell& c = cells[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                              static_cast<size_t>(column)];
        // With merged cells the list is shorter than the grid, or the slot holds a different cell;
        // either way the scan over spans decides.
        if (c.row == row && c.column == column)
            return &c;
    }
    for (const auto& c : cells)
        if (row >= c.row && row < c.row + c.rowSpan && column >= c.column &&
            column < c.column + c.columnSpan)
            return &c;
    return nullptr;
}

namespace {
// Databases are made and destroyed on the main thread only, as the whole model.
int32 gLive = 0, gPeak = 0;
} // namespace

// fObjects is empty here, so Create gives the root UID 1. Create marks the database modified, so
// the flag is cleared afterwards for a fresh database.
Database::Database(Kind rootKind, PMString name) : fName(std::move(name)) {
    InvalidatePageOrder();
    Create(rootKind, kInvalidUID);
    fModified = false;
    gPeak = std::max(gPeak, ++gLive);
}

Database::~Database() {
    --gLive;
}

int32 Database::LiveCount() {
    return gLive;
}

int32 Database::PeakCount() {
    return gPeak;
}

// The peak restarts from the current live count.
void Database::ResetPeakCount() {
    gPeak = gLive;
}

// Returns kInvalidUID for classes with no kind; otherwise it makes the object unattached.
UID Database::NewUID(ClassID cls) {
    Kind k;
    if (!KindFromClass(cls, k))
        return kInvalidUID;
    return Create(k, kInvalidUID).uid;
}

bool16 Database::IsValidUID(UID uid) const {
    return Find(uid) != nullptr;
}

ClassID Database::GetClass(UID uid) const {
    const Object* o = Find(uid);
    return o ? KindClass(o->kind) : kInvalidClass;
}

// Host-served faces take precedence; plug-in bosses only answer what the host does not.
IPMUnknown* Database::Instantiate(UID uid, PMIID iid) {
    if (IPMUnknown* face = HostInterface(uid, iid))
        return face;
    return PlugInInterface(uid, iid);
}

// Builds at most one boss per UID and caches it in fPlugIns. If the class does not declare iid,
// nothing is built. Each slot whose implementation has readWrite is filled from the object's saved
// bytes, keyed by implementation ID.
IPMUnknown* Database::PlugInInterface(UID uid, PMIID iid) {
    auto it = fPlugIns.find(uid);
    if (it == fPlugIns.end()) {
        const Object* o = Find(uid);
        if (!o)
            return nullptr;
        ObjectModel& om = host::Host::Get().Objects();
        const ClassID cls = KindClass(o->kind);
        const auto& faces = om.InterfacesOf(cls);
        if (std::none_of(faces.begin(), faces.end(), [&](auto& f) { return f.first == iid; }))
            return nullptr;
        auto boss = std::make_unique<host::Boss>(cls, this, uid, true);
        // Queries the boss cannot answer go back to the host faces for the same UID.
        boss->SetFallback([this, uid](PMIID i) { return HostInterface(uid, i); });
        // Boss changes mark the database modified.
        boss->SetDirtyHook([this] { Touch(); });
        for (const auto& slot : boss->Slots()) {
            const host::ImplementationRecord* rec = om.FindImplementation(slot.impl);
            auto data = o->persistent.find(slot.impl);
            if (rec && rec->readWrite && data != o->persistent.end()) {
                MemoryStream in(data->second);
                rec->readWrite(slot.object, &in, slot.impl, kTrue);
            }
        }
        it = fPlugIns.emplace(uid, std::move(boss)).first;
    }
    return it->second->QueryInterface(iid);
}

// Only dirty bosses whose objects still exist are written. Each slot's bytes replace the object's
// saved entry for that implementation, and the boss is then marked clean.
void Database::FlushPlugInData() {
    ObjectModel& om = host::Host::Get().Objects();
    for (auto& [uid, boss] : fPlugIns) {
        Object* o = Find(uid);
        if (!o || !boss->IsDirty())
            continue;
        for (const auto& slot : boss->Slots()) {
            const host::ImplementationRecord* rec = om.FindImplementation(slot.impl);
            if (!rec || !rec->readWrite)
                continue;
            MemoryStream out;
            rec->readWrite(slot.object, &out, slot.impl, kTrue);
            o->persistent[slot.impl] = out.Data();
        }
        boss->SetDirty(false);
    }
}

IPMUnknown* Database::HostInterface(UID uid, PMIID iid) {
    // Document objects are a typed model; besides the document itself they
    // answer only as subjects and text-frame columns.
    if (uid == RootUID() && fDocument) {
        // The subject gets a reference before it is handed out.
        if (iid == IID_ISUBJECT) {
            ISubject* s = fDocument->GetSubject();
            if (s)
                s->AddRef();
            return s;
        }
        return fDocument->QueryInterface(iid);
    }
    const Object* o = Find(uid);
    if (!o)
        return nullptr;
    // Each query makes a new column face.
    if (iid == IID_ITEXTFRAMECOLUMN && o->kind == Kind::kTextColumns)
        return new ITextFrameColumn(this, uid);
    if (iid == IID_ISUBJECT && (IsPageItemKind(o->kind) || o->kind == Kind::kPage ||
                                o->kind == Kind::kSpread || o->kind == Kind::kMasterSpread)) {
        // One subject per UID, kept until Delete erases it. If NewSubject fails, the empty entry
        // is retried on the next query.
        auto& subject = fSubjects[uid];
        if (!subject)
            subject.reset(NewSubject());
        if (!subject)
            return nullptr;
        subject->AddRef();
        return subject.get();
    }
    return nullptr;
}

// UID n lives in slot n-1. UID 0, UIDs past the end and deleted slots all give nullptr.
const Object* Database::Find(UID uid) const {
    uint32 i = uid.Get();
    if (i == 0 || i > fObjects.size())
        return nullptr;
    return fObjects[i - 1].get();
}

Object* Database::Find(UID uid) {
    return const_cast<Object*>(static_cast<const Database*>(this)->Find(uid));
}

// fLinkLooked counts the slots already scanned, so each call only indexes objects added since the
// last call. The result is a copy, and it is empty when no object carries the URI.
std::set<UID> Database::LinkCandidates(const PMString& uri) const {
    for (; fLinkLooked < fObjects.size(); ++fLinkLooked)
        if (const Object* o = fObjects[fLinkLooked].get())
            if (const PMString* link = o->attrs.Get<PMString>(prop::kLinkURI))
                fLinkCandidates[link->Raw()].insert(o->uid);
    auto it = fLinkCandidates.find(uri.Raw());
    return it == fLinkCandidates.end() ? std::set<UID>() : it->second;
}

// The new UID is one past the last slot, so Create never reuses slots freed by Delete. The
// reference stays valid as fObjects grows because each object is held by its own unique_ptr.
Object& Database::Create(Kind kind, UID parent, int32 position) {
    auto o = std::make_unique<Object>();
    o->uid = UID(static_cast<uint32>(fObjects.size() + 1));
    o->kind = kind;
    if (kind == Kind::kStory)
        o->story = std::make_unique<StoryData>();
    if (kind == Kind::kTable)
        o->table = std::make_unique<TableData>();
    if (kind == Kind::kXMLElement)
        o->xml = std::make_unique<XMLData>();
    // Only these kinds get geometry, which InnerToParent and Bounds read.
    if (IsPageItemKind(kind) || kind == Kind::kPage || kind == Kind::kTextColumns ||
        kind == Kind::kImage || kind == Kind::kSpread || kind == Kind::kMasterSpread)
        o->geometry = std::make_unique<Geometry>();
    Object& ref = *o;
    fObjects.push_back(std::move(o));
    ++fLive;
    if (parent != kInvalidUID)
        Attach(ref.uid, parent, position);
    Touch();
    return ref;
}

// Places an object at a chosen UID. UID 0, UIDs above 2^26 and occupied slots are refused with
// nullptr. Gaps become null slots. Unlike Create, this makes no payloads, attaches nothing and
// does not mark the database modified.
Object* Database::CreateAt(UID uid, Kind kind) {
    uint32 i = uid.Get();
    if (i == 0 || i > (1u << 26))
        return nullptr;
    if (i <= fObjects.size() && fObjects[i - 1])
        return nullptr;
    if (fObjects.size() < i)
        fObjects.resize(i);
    auto o = std::make_unique<Object>();
    o->uid = uid;
    o->kind = kind;
    Object* p = o.get();
    fObjects[i - 1] = std::move(o);
    ++fLive;
    return p;
}

// Unknown objects and self-parenting are ignored.
void Database::Attach(UID child, UID parent, int32 position) {
    Object* c = Find(child);
    Object* p = Find(parent);
    if (!c || !p || child == parent)
        return;
    // Detaching first turns a re-attach into a move rather than a duplicate entry.
    Detach(child);
    if (c->kind == Kind::kPage || c->kind == Kind::kSpread)
        ++fPageVersion;
    c->parent = parent;
    auto& list = p->children;
    // A negative or past-the-end position appends.
    bool appended = position < 0 || position >= static_cast<int32>(list.size());
    if (appended)
        list.push_back(child);
    else
        list.insert(list.begin() + position, child);
    // IndexAttached runs before PageAttached, so an appended spread is already in the spread list
    // that PageAttached reads.
    if (parent == RootUID())
        IndexAttached(*c, appended);
    if (c->kind == Kind::kPage || c->kind == Kind::kSpread)
        PageAttached(*c, *p, appended);
    Touch();
}

// If the cache is already invalid there is nothing to do, since PageOrder rebuilds it. Example: a
// page appended to the last spread after three pages gets index 3 and inherits the section start
// of page 2 unless it starts a section itself.
void Database::PageAttached(const Object& child, const Object& parent, bool appended) {
    if (!fPageOrderValid)
        return;
    const auto& spreads = RootChildren(Kind::kSpread);
    if (child.kind == Kind::kPage) {
        if (parent.kind != Kind::kSpread || parent.parent != RootUID())
            return; // a master page, or a spread not in the document
        // A page appended to the last spread comes last; any other place
        // moves the pages after it on.
        if (appended && !spreads.empty() && spreads.back() == parent.uid) {
            // The first page with no section start records -1.
            int32 index = static_cast<int32>(fPageOrder.size());
            fPageIndex[child.uid.Get()] = index;
            fPageOrder.push_back(child.uid);
            fSectionStart.push_back(child.attrs.Has(prop::kSectionStart) ? index
                                    : index > 0                          ? fSectionStart.back()
                                                                         : -1);
            return;
        }
        InvalidatePageOrder();
        return;
    }
    if (parent.uid != RootUID())
        return;
    // An empty spread at the end changes no page's place.
    bool empty = std::none_of(child.children.begin(), child.children.end(), [&](UID u) {
        const Object* o = Find(u);
        return o && o->kind == Kind::kPage;
    });
    if (!appended || !empty)
        InvalidatePageOrder();
}

// Rebuilds in root spread order and then in each spread's child order; this const method writes
// the mutable cache. Example: pages P0, P1 (which starts a section) and P2 give fSectionStart
// {-1,1,1}.
const std::vector<UID>& Database::PageOrder() const {
    if (!fPageOrderValid) {
        fPageOrder.clear();
        fSectionStart.clear();
        fPageIndex.clear();
        int32 section = -1;
        for (UID s : RootChildren(Kind::kSpread))
            if (const Object* so = Find(s))
                for (UID c : so->children)
                    if (const Object* o = Find(c); o && o->kind == Kind::kPage) {
                        int32 index = static_cast<int32>(fPageOrder.size());
                        if (o->attrs.Has(prop::kSectionStart))
                            section = index;
                        fPageIndex[c.Get()] = index;
                        fPageOrder.push_back(c);
                        fSectionStart.push_back(section);
                    }
        fPageOrderValid = true;
    }
    return fPageOrder;
}

// Calling PageOrder ensures the cache is built. Out-of-range indices give -1.
int32 Database::SectionStartOf(int32 index) const {
    PageOrder();
    return index >= 0 && static_cast<size_t>(index) < fSectionStart.size()
               ? fSectionStart[static_cast<size_t>(index)]
               : -1;
}

void Database::InvalidatePageOrder() {
    // One count for every database, so that no two share an epoch.
    static std::atomic<uint64> epochs{0};
    fPageOrderValid = false;
    fPageOrderEpoch = ++epochs;
}

// Invalidates the cached order, bumps the page version and marks the database modified.
void Database::PagesRenumbered() {
    InvalidatePageOrder();
    ++fPageVersion;
    Touch();
}

// Master pages and detached pages are not in the order, so they give -1.
int32 Database::PageIndexOf(UID page) const {
    PageOrder();
    auto it = fPageIndex.find(page.Get());
    return it == fPageIndex.end() ? -1 : it->second;
}

// An appended root child keeps its kind's list in root order, and the name index picks it up
// through its indexed count. An insertion anywhere else rebuilds the list from the root and calls
// NamesChanged.
void Database::IndexAttached(const Object& child, bool appended) {
    auto& index = fRootByKind[static_cast<size_t>(child.kind)];
    if (appended) {
        index.push_back(child.uid);
        return;
    }
    index.clear();
    for (UID u : Root().children)
        if (const Object* o = Find(u); o && o->kind == child.kind)
            index.push_back(u);
    NamesChanged(child.kind);
}

// The index per kind maps each name to its bearers, and indexed counts how much of the kind's list
// has been read. The index restarts when the kind's version moves or the list shrinks. An empty
// name skips the index and is found by the scan at the end.
UID Database::FindRootChildNamed(Kind kind, const PMString& name,
                                 bool (*admit)(const Object&)) const {
    size_t k = static_cast<size_t>(kind);
    const auto& list = fRootByKind[k];
    NameIndex& index = fNameIndex[k];
    for (int pass = 0; pass < 2 && !name.IsEmpty(); ++pass) {
        if (index.version != fKindVersion[k] || index.indexed > list.size()) {
            index.bearers.clear();
            index.indexed = 0;
            index.version = fKindVersion[k];
        }
        // Empty names are never looked up through the index (unnamed colours
        // can be most of a document's objects of their kind).
        for (; index.indexed < list.size(); ++index.indexed)
            if (const Object* o = Find(list[index.indexed]); o && !o->name.IsEmpty())
                index.bearers[o->name.Raw()].push_back(o->uid);
        auto it = index.bearers.find(name.Raw());
        // A miss in an up-to-date index is taken as final.
        if (it == index.bearers.end())
            return kInvalidUID;
        bool stale = false;
        for (UID u : it->second) {
            const Object* o = Find(u);
            // The entry no longer matches the object. This pass stops, and if a second pass still
            // meets a stale entry, the linear scan below decides.
            if (!o || o->kind != kind || o->parent != RootUID() || o->name != name) {
                stale = true;
                break;
            }
            if (!admit || admit(*o))
                return u;
        }
        if (!stale)
            return kInvalidUID;
        // A name changed behind the index's back: build it again once.
        index.version = 0;
    }
    for (UID u : list)
        if (const Object* o = Find(u); o && o->name == name && (!admit || admit(*o)))
            return u;
    return kInvalidUID;
}

// The index is edited only when it is current for the kind and the object is a root child. The new
// name is added only if the object lies among the entries already indexed; a later lookup indexes
// the rest.
void Database::Rename(UID uid, const PMString& name) {
    Object* o = Find(uid);
    if (!o || o->name == name)
        return;
    size_t k = static_cast<size_t>(o->kind);
    NameIndex& index = fNameIndex[k];
    if (o->parent == RootUID() && index.version == fKindVersion[k]) {
        // The index follows: out of the old name's bearers, into the new
        // one's unless the index has yet to reach the object.
        if (auto it = index.bearers.find(o->name.Raw()); it != index.bearers.end())
            std::erase(it->second, uid);
        const auto& list = fRootByKind[k];
        auto tail =
            list.begin() + static_cast<std::ptrdiff_t>(std::min(index.indexed, list.size()));
        if (!name.IsEmpty() && std::find(tail, list.end(), uid) == list.end())
            index.bearers[name.Raw()].push_back(uid);
    }
    o->name = name;
    Touch();
}

// Rebuilds every kind's root list and bumps every kind's version, so each name index restarts on
// its next lookup.
void Database::Reindex() {
    for (auto& index : fRootByKind)
        index.clear();
    for (UID u : Root().children)
        if (const Object* o = Find(u))
            fRootByKind[static_cast<size_t>(o->kind)].push_back(u);
    for (uint64& v : fKindVersion)
        ++v;
    InvalidatePageOrder();
}

// Unknown or unattached objects are ignored. The parent link is cleared even when the parent
// object is gone.
void Database::Detach(UID child) {
    Object* c = Find(child);
    if (!c || c->parent == kInvalidUID)
        return;
    if (c->kind == Kind::kPage || c->kind == Kind::kSpread) {
        ++fPageVersion;
        InvalidatePageOrder();
    }
    if (Object* p = Find(c->parent)) {
        EraseChild(p->children, child);
        if (c->parent == RootUID()) {
            EraseChild(fRootByKind[static_cast<size_t>(c->kind)], child);
            NamesChanged(c->kind);
        }
    }
    c->parent = kInvalidUID;
    Touch();
}

// The root cannot be deleted. Only the top object is removed from its parent's list; each
// descendant's slot is freed and left null, and its subject and plug-in boss are dropped.
void Database::Delete(UID uid) {
    if (uid == RootUID())
        return;
    Object* o = Find(uid);
    if (!o)
        return;
    Detach(uid);
    // Iterative, so a deep tree cannot exhaust the stack.
    std::vector<UID> pending{uid};
    while (!pending.empty()) {
        UID u = pending.back();
        pending.pop_back();
        Object* x = Find(u);
        if (!x)
            continue;
        for (UID c : x->children)
            pending.push_back(c);
        if (x->kind == Kind::kPage || x->kind == Kind::kSpread) {
            ++fPageVersion;
            InvalidatePageOrder();
        }
        fObjects[u.Get() - 1].reset();
        fSubjects.erase(u);
        fPlugIns.erase(u);
        --fLive;
    }
    Touch();
}

Database* ModelDB(IDataBase* db) {
    // Database is final: comparing the exact type answers as a dynamic_cast
    // would, without its walk (this runs for every element and object read).
    static_assert(std::is_final_v<Database>);
    // Gives nullptr for null and for any other IDataBase implementation.
    return db && typeid(*db) == typeid(Database) ? static_cast<Database*>(db) : nullptr;
}
Database* ModelDB(const UIDRef& ref) {
    return ModelDB(ref.GetDataBase());
}
// Gives nullptr when the reference's database is not a model database or the UID has no object.
const Object* FindObject(const UIDRef& ref) {
    Database* db = ModelDB(ref);
    return db ? db->Find(ref.GetUID()) : nullptr;
}

} // namespace host::model

// A page's layout properties as the page item's data fields hold them.
#include "MTPage.h"

#include "TGeneric.h"
#include "host/WholeNumber.h"
#include "host/model/Document.h"

using namespace host::model;

namespace {

// Page transitions by the host's class ID, in class order.
constexpr ClassID kFirstTransition = 0x205C8;
// A name's index is its class ID minus kFirstTransition, so this order must follow the host's
// class IDs.
constexpr const char* kTransitionNames[] = {"Blinds", "Box",      "Comb",   "Cover", "Dissolve",
                                            "Fade",   "PageTurn", "Push",   "Split", "Uncover",
                                            "Wipe",   "ZoomIn",   "ZoomOut"};
// Directions by the host's code, from 1.
constexpr const char* kDirectionNames[] = {
    "Down",         "Left",          "LeftDown",   "LeftUp",
    "Right",        "RightDown",     "RightUp",    "Up",
    "In",           "Out",           "Horizontal", "Vertical",
    "HorizontalIn", "HorizontalOut", "VerticalIn", "VerticalOut"};
// The host's speed values; any other is the slowest.
constexpr std::pair<uint32, const char*> kSpeeds[] = {{20, "Fast"}, {40, "Medium"}};
// Used when the spread holds no transition; 40 names "Medium".
constexpr double kDefaultSpeed = 40;

// The page's database when the document has one and the UID is a page.
const Database* PageDB(IDocument* document, UID page) {
    // Null for a null document, an invalid UID, a missing database, or a UID that is not a page
    // with geometry; every getter then returns "" or an empty list.
    if (!document || page == kInvalidUID)
        return nullptr;
    const Database* db = document->GetDataBase();
    const Object* p = db ? db->Find(page) : nullptr;
    return p && p->kind == Kind::kPage && p->geometry ? db : nullptr;
}

// Millimetres from points, as the host writes a real with precision -1.
PMString Millimetres(double points) {
    PMString s;
    s.AppendNumber(TGeneric::ConvertPointToMM(points), -1, kFalse, kFalse);
    return s;
}

// The separator goes only between values, so empty parts keep their place: a page without guides
// gives ";" from GetGuides.
PMString Join(const std::vector<PMString>& values, const char* separator) {
    PMString out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            out.Append(separator);
        out.Append(values[i]);
    }
    return out;
}

struct Guides {
    PMString horizontal, vertical;
};

// Each guide's distance from the page's top or left edge. Spread coordinates
// have their origin at the binding, at the pages' vertical centre.
Guides GuideLists(const Database& db, UID page) {
    PMRect b = Bounds(db, page);
    double w = b.Right() - b.Left(), h = b.Bottom() - b.Top();
    int32 position = PagePositionCode(db, page);
    Guides g;
    for (UID item : ItemsOnPage(db, page, true)) {
        const Object* o = db.Find(item);
        if (o->kind != Kind::kGuide)
            continue;
        double p = o->attrs.GetOr<double>(prop::kGuidePosition, 0.0);
        bool horizontal = o->attrs.GetOr<int32>(prop::kGuideOrientation, 0) == 0;
        // Orientation 0, or none stored, is horizontal and gets half the height added. Vertical
        // guides get the full width for position code 0, half for 1, nothing for 2, and any other
        // code drops the guide. Example: height 800 pt, horizontal guide at -400 gives 0, the top
        // edge; width 600 pt, code 0, vertical guide at -150 gives 450.
        if (horizontal) {
            p += h / 2;
        } else if (position == 0) {
            p += w;
        } else if (position == 1) {
            p += w / 2;
        } else if (position != 2) {
            continue;
        }
        PMString& list = horizontal ? g.horizontal : g.vertical;
        // Each value is followed by "|", and the trailing one is trimmed below, giving for example
        // "12.5|30".
        list.Append(Millimetres(p));
        list.Append("|");
    }
    g.horizontal = TGeneric::RemoveLastCharacter(g.horizontal, PMString("|"));
    g.vertical = TGeneric::RemoveLastCharacter(g.vertical, PMString("|"));
    return g;
}

std::pair<PMString, PMString> Master(const Database& db, UID page) {
    UID master = db.Find(page)->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID);
    const Object* m = master != kInvalidUID ? db.Find(master) : nullptr;
    // Without a master spread, the pair is "A" and "None", so GetAppliedMasterPage gives "A;None".
    if (!m || m->kind != Kind::kMasterSpread)
        return {PMString("A"), PMString("None")};
    return {m->attrs.GetOr<PMString>(prop::kMasterPrefix, {}), m->name};
}

// Left, right, top, bottom; the host keeps top, left, bottom, right.
std::vector<PMString> Margins(const Database& db, UID page) {
    // Missing margins read as four zeros and a shorter list is padded with zeros. Example: stored
    // {10, 20, 30, 40} sends left 20, right 40, top 10, bottom 30, each in millimetres.
    RealList m = db.Find(page)->attrs.GetOr<RealList>(prop::kMargins, RealList{0, 0, 0, 0});
    m.resize(4, 0.0);
    return {Millimetres(m[1]), Millimetres(m[3]), Millimetres(m[0]), Millimetres(m[2])};
}

std::pair<PMString, PMString> Size(const Database& db, UID page) {
    PMRect b = Bounds(db, page);
    return {Millimetres(b.Right() - b.Left()), Millimetres(b.Bottom() - b.Top())};
}

struct Transition {
    PMString name, direction, speed;
};

Transition SpreadTransition(MTPage& self, const Database& db, UID page) {
    // The transition is read from the page's parent spread; with no spread or no stored value, {0,
    // 0, 40} gives "None", "" and "Medium".
    const Object* spread = db.Find(db.Find(page)->parent);
    RealList t{0, 0, kDefaultSpeed};
    if (spread)
        t = spread->attrs.GetOr<RealList>(prop::kPageTransition, t);
    // A shorter list is padded with 0, so a one-value list yields an empty direction and "Slow".
    t.resize(3, 0.0);
    // A value no code can be is read as 0, which names no transition, no
    // direction and the slow speed, as every unknown code does.
    return {self.GetPageTransitionClassIdString(host::WholeOr<ClassID>(t[0], 0)),
            self.GetPageTransitionDirectionString(host::WholeOr<uint32>(t[1], 0)),
            self.GetPageTransitionSpeedString(host::WholeOr<uint32>(t[2], 0))};
}

} // namespace

PMString MTPage::GetGuides(IDocument* document, UID page) {
    const Database* db = PageDB(document, page);
    if (!db)
        return PMString();
    Guides g = GuideLists(*db, page);
    return Join({g.horizontal, g.vertical}, ";");
}

PMString MTPage::GetAppliedMasterPage(IDocument* document, UID page) {
    const Database* db = PageDB(document, page);
    if (!db)
        return PMString();
    auto [prefix, base] = Master(*db, page);
    return Join({prefix, base}, ";");
}

PMString MTPage::GetPageMargins(IDocument* document, UID page) {
    const Database* db = PageDB(document, page);
    return db ? Join(Margins(*db, page), "|") : PMString();
}

PMString MTPage::GetPageSize(IDocument* document, UID page) {
    const Database* db = PageDB(document, page);
    if (!db)
        return PMString();
    auto [w, h] = Size(*db, page);
    return Join({w, h}, ";");
}

PMString MTPage::GetAppliedTransition(IDocument* document, UID page) {
    const Database* db = PageDB(document, page);
    if (!db)
        return PMString();
    Transition t = SpreadTransition(*this, *db, page);
    return Join({t.name, t.direction, t.speed}, ";");
}

PMString MTPage::GetPageTransitionClassIdString(ClassID transition) {
    // The index is unsigned, so an ID below kFirstTransition would wrap; both checks send it to
    // "None". Example: kFirstTransition + 2 gives "Comb".
    uint32 index = transition - kFirstTransition;
    if (transition < kFirstTransition || index >= std::size(kTransitionNames))
        return PMString("None");
    return PMString(kTransitionNames[index]);
}

PMString MTPage::GetPageTransitionDirectionString(uint32 direction) {
    // Codes 1 to 16 are named; 0 or anything above gives "". Example: 5 gives "Right".
    if (direction < 1 || direction > std::size(kDirectionNames))
        return PMString();
    return PMString(kDirectionNames[direction - 1]);
}

PMString MTPage::GetPageTransitionSpeedString(uint32 speed) {
    // Only 20 and 40 are matched exactly; 0 and every other value fall through to "Slow".
    for (auto [value, name] : kSpeeds)
        if (speed == value)
            return PMString(name);
    return PMString("Slow");
}

std::vector<std::pair<PMString, PMString>> MTPage::GetPageProperties(IDocument* document,
                                                                     UID page) {
    const Database* db = PageDB(document, page);
    if (!db)
        return {};
    // Each part is read once for all ten fields, and margins are joined with "|" as GetPageMargins
    // does, so the saved field matches the single getter.
    Guides g = GuideLists(*db, page);
    auto [prefix, base] = Master(*db, page);
    auto [w, h] = Size(*db, page);
    Transition t = SpreadTransition(*this, *db, page);
    return {{"HorizontalGuides", g.horizontal},
            {"VerticalGuides", g.vertical},
            {"MasterPrefix", prefix},
            {"MasterBase", base},
            {"Margin", Join(Margins(*db, page), "|")},
            {"Width", w},
            {"Height", h},
            {"Transition", t.name},
            {"Direction", t.direction},
            {"Speed", t.speed}};
}

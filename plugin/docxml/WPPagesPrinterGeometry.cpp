// Where a page item lies, how its frame is set up and what it links to: one
// fact each, in the host's units (points, degrees), with a default for an
// item that does not have it.
#include "WPPagesPrinter.h"

#include "TGeneric.h"
#include "WPModel.h"
#include "WPWords.h"

#include "host/model/Document.h"

using namespace host::model;

namespace {

// The matrix a page item's transform reports.
const PMMatrix* TransformOf(const UIDRef& item) {
    // PageItem gives null for anything that is not a page item, so items without a transform fall
    // through to each getter's default. The matrix used is the item's transform to its parent, not
    // to the pasteboard.
    const Object* o = WPModel::PageItem(item);
    return o ? &o->geometry->toParent : nullptr;
}

// The column item of a text frame: the frame's first child, when it is one.
const Object* ColumnsOf(const UIDRef& frame) {
    // Only the frame's first child is examined. When that child is missing or is not a
    // text-columns object, every column getter below returns its default.
    const Object* o = WPModel::Obj(frame);
    if (!o || o->children.empty())
        return nullptr;
    const Object* c = WPModel::DB(frame)->Find(o->children.front());
    return c && c->kind == Kind::kTextColumns ? c : nullptr;
}

// The frame-fitting record of a frame; null when the frame has no hierarchy
// (is no page item).
const Object* FittingOf(const UIDRef& frame) {
    return WPModel::PageItem(frame);
}

PMString FileURIToPath(const PMString& uri) {
    std::string s = uri.GetUTF8String();
    if (s.rfind("file://", 0) != 0)
        return uri;
    s.erase(0, 7);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        auto hex = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        // The test i + 2 < size ensures both digits exist. Example: for "%2" at the end, the '%'
        // is copied literally.
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2])));
            // This skips the two digits just consumed; the loop's ++i then moves past the second
            // one.
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return PMString(std::string_view(out));
}

} // namespace

PMReal WPPagesPrinter::GetRotation(const UIDRef& item) {
    // The builders turn an item by the negated angle, so the host's angle is
    // the negated angle of the matrix.
    const PMMatrix* m = TransformOf(item);
    // Adding 0.0 turns a negated zero (-0.0) into +0.0, so an unrotated item never reports a
    // negative zero. An item with no transform reports 0.
    return m ? PMReal(-m->GetRotationAngle().Value() + 0.0) : PMReal(0.0);
}

PMReal WPPagesPrinter::GetItemsSkew(const UIDRef& item) {
    const PMMatrix* m = TransformOf(item);
    if (!m)
        return 0.0;
    // The skew is negated. A positive result becomes 360 - s, and any other result is negated
    // again, so the value is never negative. Example: a matrix skew of -30 gives s = 30 and
    // returns 330; a matrix skew of 30 returns 30.
    double s = -double(m->GetSkewAngle());
    return s > 0 ? 360.0 - s : -s + 0.0;
}

PMPoint WPPagesPrinter::GetItemsScale(const UIDRef& item) {
    const PMMatrix* m = TransformOf(item);
    // When an item has no transform, both axes default to 100.
    return m ? PMPoint(m->GetXScale(), m->GetYScale()) : PMPoint(100, 100);
}

int32 WPPagesPrinter::GetItemsZIndex(const UIDRef& item) {
    const Object* o = WPModel::Obj(item);
    // The z-index is the item's position among its parent's children, with the first child at 0. A
    // missing item, a missing parent or an item absent from the list also gives 0.
    const Object* parent = o ? WPModel::DB(item)->Find(o->parent) : nullptr;
    if (!parent)
        return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i] == o->uid)
            return static_cast<int32>(i);
    return 0;
}

PMString WPPagesPrinter::GetLayerName(const UIDRef& item) {
    Database* db = WPModel::DB(item);
    // This returns empty when the database is missing, the item is not in it, or no layer object
    // is found for it.
    if (!db || !db->Find(item.GetUID()))
        return {};
    const Object* layer = db->Find(LayerOf(*db, item.GetUID()));
    return layer ? layer->name : PMString();
}

PMString WPPagesPrinter::GetFrameLabel(const UIDRef& item) {
    const Object* o = WPModel::Obj(item);
    return o ? o->label : PMString();
}

WideString WPPagesPrinter::GetScriptTag(const UIDRef& item, const PMString& key) {
    const Object* o = WPModel::Obj(item);
    if (!o)
        return {};
    PMString value = o->GetLabel(key);
    return WideString(std::move(value.Raw()));
}

WideString WPPagesPrinter::GetObjectStyle(const UIDRef& item) {
    const Object* o = WPModel::Obj(item);
    if (!o)
        return {};
    Database& db = *WPModel::DB(item);
    // An unset style reads as kInvalidUID and fails the Find. The kind's root object style is also
    // reported as empty, so only explicitly applied styles are named.
    UID applied = o->attrs.GetOr<UID>(prop::kObjectStyle, kInvalidUID);
    const Object* style = db.Find(applied);
    if (!style || style->kind != Kind::kObjectStyle || applied == RootStyle(db, Kind::kObjectStyle))
        return {};
    return WideString(style->name);
}

PMRect WPPagesPrinter::GetTextInset(const UIDRef& frame) {
    const Object* c = ColumnsOf(frame);
    // Without a column item there is no inset, and all four sides are 0.
    if (!c)
        return PMRect(0, 0, 0, 0);
    // The column item keeps top, left, bottom, right.
    return PMRect(WPModel::RealAt(c, prop::kInsets, 1), WPModel::RealAt(c, prop::kInsets, 0),
                  WPModel::RealAt(c, prop::kInsets, 3), WPModel::RealAt(c, prop::kInsets, 2));
}

int32 WPPagesPrinter::GetNrOfColumns(const UIDRef& frame) {
    const Object* c = ColumnsOf(frame);
    // With no column item, or no stored count, the frame has 1 column.
    return c ? c->attrs.GetOr<int32>(prop::kColumnCount, 1) : 1;
}

PMReal WPPagesPrinter::GetColumnGutter(const UIDRef& frame) {
    const Object* c = ColumnsOf(frame);
    // The gutter falls back to 12.0 both when the column item is missing and when it stores no
    // gutter.
    return c ? c->attrs.GetOr<double>(prop::kGutter, 12.0) : 12.0;
}

bool WPPagesPrinter::GetColumnBalance(const UIDRef& frame) {
    const Object* c = ColumnsOf(frame);
    return c && c->attrs.GetOr<bool>(prop::kBalanceColumns, false);
}

PMString WPPagesPrinter::GetVerticalJustification(const UIDRef& frame) {
    const Object* c = ColumnsOf(frame);
    if (!c)
        return {};
    // An unset code reads as 0 before it is looked up in the word table.
    return wpwords::kFrameVerticalJustification.Find(
        c->attrs.GetOr<int32>(prop::kVerticalJustification, 0));
}

WideString WPPagesPrinter::GetReferencePoint(const UIDRef& frame) {
    const Object* o = FittingOf(frame);
    if (!o)
        return {};
    // Slot 0 of the frame-fitting record holds the reference-point code.
    return WideString(wpwords::kReferencePoint.Find(WPModel::CodeAt(o, prop::kFrameFitting, 0)));
}

WideString WPPagesPrinter::GetCropAmount(const UIDRef& frame) {
    const Object* o = FittingOf(frame);
    if (!o)
        return {};
    PMString text;
    // Slots 1 to 4 are each converted by MM and followed by '|'. Four values therefore give text
    // like "a|b|c|d|", with a trailing bar.
    for (size_t i = 1; i <= 4; ++i) {
        WPModel::AppendNum(text, WPModel::MM(WPModel::RealAt(o, prop::kFrameFitting, i)));
        text.Append(u'|');
    }
    return WideString(text);
}

WideString WPPagesPrinter::GetPersistentFitting(const UIDRef& frame) {
    const Object* o = FittingOf(frame);
    if (!o)
        return {};
    // Slot 5 of the same record holds the fitting code.
    return WideString(wpwords::kFitting.Find(WPModel::CodeAt(o, prop::kFrameFitting, 5)));
}

PMPoint WPPagesPrinter::GetItemsCenter(const UID& page, const UIDRef& item) {
    Database* db = WPModel::DB(item);
    const Object* p = db ? db->Find(page) : nullptr;
    // The point (0, 0) is returned when the page is missing or has no geometry, or when the item
    // is not a page item.
    if (!p || !p->geometry || !WPModel::PageItem(item))
        return PMPoint(0, 0);
    PMRect pageBox = BoundsInPasteboard(*db, page);
    PMPoint c = BoundsInPasteboard(*db, item.GetUID()).GetCenter();
    // Both boxes are in pasteboard coordinates, so subtracting the page's top-left makes the
    // centre page-relative. Example: page left 100, top 50 and item centre (160, 80) give (60,
    // 30).
    return PMPoint(c.X() - pageBox.Left(), c.Y() - pageBox.Top());
}

PMPoint WPPagesPrinter::GetItemsDimensions(const UIDRef& item) {
    const Object* o = WPModel::PageItem(item);
    if (!o)
        return PMPoint(0, 0);
    const PMRect& b = o->geometry->bounds;
    // The size comes from the item's own bounds, without its transform, so scale and rotation are
    // not applied. The image list multiplies by the scale itself.
    return PMPoint(b.Right() - b.Left(), b.Bottom() - b.Top());
}

PMPoint WPPagesPrinter::GetItemsDifference(const UIDRef& frame, const UIDRef& image) {
    Database* db = WPModel::DB(frame);
    // Items from different databases cannot be compared, so they give (0, 0).
    if (!WPModel::PageItem(frame) || !WPModel::PageItem(image) || db != WPModel::DB(image))
        return PMPoint(0, 0);
    // The bounds follow the image's path where it has one.
    PMPoint f = BoundsInPasteboard(*db, frame.GetUID()).GetCenter();
    PMPoint i = BoundsInPasteboard(*db, image.GetUID()).GetCenter();
    // The result is the image centre minus the frame centre. It is positive when the image lies
    // right of or below the frame's centre.
    return PMPoint(i.X() - f.X(), i.Y() - f.Y());
}

PMString WPPagesPrinter::GetImageItemLink(const UIDRef& image) {
    const Object* o = WPModel::Obj(image);
    const PMString* uri = o ? o->attrs.Get<PMString>(prop::kLinkURI) : nullptr;
    // An image with no stored link URI gives an empty path.
    return uri ? FileURIToPath(*uri) : PMString();
}

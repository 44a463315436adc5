// The attribute lists of page items, one per kind, each a table of names and
// the getters that give their values, and the kind test that picks a word
// for an item.
#include "WPPagesPrinter.h"

#include "WPGeneralFunctions.h"
#include "WPLinks.h"
#include "WPModel.h"

#include "host/model/Document.h"

#include <cmath>
#include <iterator>
#include <optional>
#include <span>

using namespace host::model;

namespace {

using Attribute = IXMLOutStream::Attribute;
using List = WPPagesPrinter::AttributeList;

// What the getters of one list are asked about, with the values several
// rows share, each read once.
struct Subject {
    // Each lazy getter below computes its value on first use and caches it. The members are
    // mutable so the const getters can fill them. Rows sharing one Subject, for example X and Y,
    // therefore trigger a single GetItemsCenter call. The references returned stay valid only
    // while the Subject lives.
    UID page;
    UIDRef item;
    const PMPoint& Center() const {
        if (!center)
            center = WPPagesPrinter::GetItemsCenter(page, item);
        return *center;
    }
    const PMPoint& Size() const {
        if (!size)
            size = WPPagesPrinter::GetItemsDimensions(item);
        return *size;
    }
    const PMPoint& Scale() const {
        if (!scale)
            scale = WPPagesPrinter::GetItemsScale(item);
        return *scale;
    }
    const PMRect& Inset() const {
        if (!inset)
            inset = WPPagesPrinter::GetTextInset(item);
        return *inset;
    }
    mutable std::optional<PMPoint> center, size, scale;
    mutable std::optional<PMRect> inset;
};
// One row of a list: the attribute's name and the getter that writes its
// value into the entry's text.
struct Row {
    std::u16string_view name;
    // This is a plain function pointer, so every row's lambda must be captureless; that is also
    // what lets the tables be constexpr.
    void (*value)(const Subject&, std::u16string& out);
};

// The value forms of the lists, each written into the entry's text: R the
// writer's real text, I its whole-number text, H the host string's number
// text, T text as the getter gives it.
void R(std::u16string& out, PMReal v) {
    WPGeneralFunctions::AppendReal(out, v);
}
void I(std::u16string& out, int32 v) {
    WPGeneralFunctions::AppendInt(out, v);
}
void H(std::u16string& out, PMReal v) {
    WPModel::AppendNum(out, v);
}
void T(std::u16string& out, PMString s) {
    out = std::move(s.Raw());
}
void T(std::u16string& out, WideString s) {
    out = std::move(s.Raw());
}
void T(std::u16string& out, const char* ascii) {
    WPModel::AppendAscii(out, ascii);
}
// Positions and sizes go through this conversion; scales, counts and angles do not.
PMReal MM(PMReal v) {
    return WPModel::MM(v);
}

// Each row creates its entry before writing its value, so entries appear in table order.
void Append(List& list, const Subject& s, std::span<const Row> rows) {
    for (const Row& r : rows)
        r.value(s, WPModel::NewEntry(list, r.name));
}

using Out = std::u16string;

// Scale, centre and size: the first rows of the frame and shape lists.
constexpr Row kPlacement[] = {
    {u"HorizontalScale", [](const Subject& s, Out& o) { R(o, s.Scale().X()); }},
    {u"VerticalScale", [](const Subject& s, Out& o) { R(o, s.Scale().Y()); }},
    {u"X", [](const Subject& s, Out& o) { R(o, MM(s.Center().X())); }},
    {u"Y", [](const Subject& s, Out& o) { R(o, MM(s.Center().Y())); }},
    {u"Width", [](const Subject& s, Out& o) { R(o, MM(s.Size().X())); }},
    {u"Height", [](const Subject& s, Out& o) { R(o, MM(s.Size().Y())); }},
};

// The four margins share one cached GetTextInset call through Subject. ParagraphStyle is asked
// with flag 0, so it names the first paragraph's style even when later paragraphs differ.
constexpr Row kTextFrame[] = {
    {u"margin-left", [](const Subject& s, Out& o) { R(o, MM(s.Inset().Left())); }},
    {u"margin-top", [](const Subject& s, Out& o) { R(o, MM(s.Inset().Top())); }},
    {u"margin-right", [](const Subject& s, Out& o) { R(o, MM(s.Inset().Right())); }},
    {u"margin-bottom", [](const Subject& s, Out& o) { R(o, MM(s.Inset().Bottom())); }},
    {u"NrOfColumns",
     [](const Subject& s, Out& o) { I(o, WPPagesPrinter::GetNrOfColumns(s.item)); }},
    {u"ColumnGutter",
     [](const Subject& s, Out& o) { R(o, MM(WPPagesPrinter::GetColumnGutter(s.item))); }},
    {u"BalCols", [](const Subject& s,
                    Out& o) { T(o, WPPagesPrinter::GetColumnBalance(s.item) ? "True" : "False"); }},
    {u"VerticalAlignment",
     [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetVerticalJustification(s.item)); }},
    {u"ParagraphStyle",
     [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetParagraphStyle(s.item, 0)); }},
    {u"CorvantisID",
     [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetScriptTag(s.item, "CorvantisID")); }},
};

constexpr Row kImageFrame[] = {
    {u"MediaLibraryReferenceID",
     [](const Subject& s, Out& o) {
         // The image frame's media reference comes from a script tag whose key differs from the
         // row's name.
         T(o, WPPagesPrinter::GetScriptTag(s.item, "CorvantisMediaID"));
     }},
    {u"ReferencePoint",
     [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetReferencePoint(s.item)); }},
    {u"CropAmount", [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetCropAmount(s.item)); }},
    {u"Scaling",
     [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetPersistentFitting(s.item)); }},
};

// A line narrower (or flatter) than this is written 1.2 points wide.
PMReal LineExtent(PMReal v) {
    return std::fabs(double(v)) < 1e-8 ? PMReal(1.2) : v;
}

constexpr Row kLine[] = {
    {u"X", [](const Subject& s, Out& o) { H(o, MM(s.Center().X())); }},
    {u"Y", [](const Subject& s, Out& o) { H(o, MM(s.Center().Y())); }},
    {u"Width", [](const Subject& s, Out& o) { H(o, MM(LineExtent(s.Size().X()))); }},
    {u"Height", [](const Subject& s, Out& o) { H(o, MM(LineExtent(s.Size().Y()))); }},
    {u"Closed",
     [](const Subject& s, Out& o) {
         // Only the first path's flag is used. An item with no paths is written as closed.
         const Object* obj = WPModel::Obj(s.item);
         bool closed =
             obj && !obj->geometry->paths.empty() ? obj->geometry->paths.front().closed : true;
         T(o, closed ? "True" : "False");
     }},
};

// These sixteen rows come first in every common part, in this order, before the wrap, line-end,
// animation and hyperlink attributes.
constexpr Row kCommon[] = {
    {u"Z-Index", [](const Subject& s, Out& o) { I(o, WPPagesPrinter::GetItemsZIndex(s.item)); }},
    {u"Background",
     [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetItemsBGColor(s.item)); }},
    {u"Rotation", [](const Subject& s, Out& o) { R(o, WPPagesPrinter::GetRotation(s.item)); }},
    {u"StrokeType", [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetStrokeType(s.item)); }},
    {u"StrokeThickness",
     [](const Subject& s, Out& o) { R(o, WPPagesPrinter::GetStrokeThickness(s.item)); }},
    {u"Stroke", [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetStrokeColor(s.item)); }},
    {u"Opacity", [](const Subject& s, Out& o) { R(o, WPPagesPrinter::GetOpacity(s.item)); }},
    {u"Transparency",
     [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetTransparency(s.item)); }},
    {u"CornerType", [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetCornerTypes(s.item)); }},
    {u"CornerRadius",
     [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetCornerRadius(s.item)); }},
    {u"Name", [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetFrameLabel(s.item)); }},
    {u"LayerName", [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetLayerName(s.item)); }},
    {u"Skew", [](const Subject& s, Out& o) { R(o, WPPagesPrinter::GetItemsSkew(s.item)); }},
    {u"ObjectStyle",
     [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetObjectStyle(s.item)); }},
    {u"FillTint", [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetItemsFillTint(s.item)); }},
    {u"StrokeTint",
     [](const Subject& s, Out& o) { T(o, WPPagesPrinter::GetItemsStrokeTint(s.item)); }},
};

// The gate of the frame and shape lists: a database, a hierarchy and a geometry.
bool Gate(const UIDRef& item) {
    return WPModel::PageItem(item) != nullptr;
}

// The most the common part adds: its rows, wrap, line ends, animation and
// hyperlink. Lists are reserved whole, so that none grows as it is filled.
constexpr size_t kCommonMost = std::size(kCommon) + 5 + 6 + 14 + 3;

// An item that fails the gate yields an empty list instead of default values. A text frame
// reserves 6 + 10 + 44 = 60 entries.
List FrameList(const UID& page, const UIDRef& item, std::span<const Row> own) {
    List list;
    if (!Gate(item))
        return list;
    list.reserve(std::size(kPlacement) + own.size() + kCommonMost);
    Subject s{page, item};
    Append(list, s, kPlacement);
    Append(list, s, own);
    // The common part builds its own Subject, so values cached for the placement rows are not
    // reused there.
    WPPagesPrinter::AppendCommonAttributes(list, page, item);
    return list;
}

} // namespace

PMString WPPagesPrinter::GetFrameType(const UIDRef& item) {
    Database* db = WPModel::DB(item);
    const Object* o = WPModel::Obj(item);
    if (!o || o->kind != Kind::kSpline)
        return {};
    // The frame question is asked first, so a graphic or text frame is never reported by its
    // shape, and only splines get any word. A frame type outside the three cases falls through to
    // the shape test.
    switch (host::model::GetFrameType(*db, item.GetUID())) {
    case FrameType::kGraphicWithContent:
        return "ImageFrame";
    case FrameType::kEmptyGraphic:
        return "EmptyImageFrame";
    case FrameType::kText:
        return "TextFrame";
    default:
        break;
    }
    // A spline without geometry has no shape and gets an empty word.
    if (!o->geometry)
        return {};
    // The shape questions, in the host's order: rectangle, ellipse, path,
    // polygon, then a line.
    switch (GetShapeKind(*db, item.GetUID())) {
    case ShapeKind::kRectangle:
        return "Rectangle";
    case ShapeKind::kEllipse:
        return "Ellipse";
    case ShapeKind::kPath:
        return "Path";
    case ShapeKind::kPolygon:
        return "Polygon";
    case ShapeKind::kLine:
        return "Line";
    }
    return {};
}

List WPPagesPrinter::attList_TextFrame(const UID& page, const UIDRef& item) {
    return FrameList(page, item, kTextFrame);
}

List WPPagesPrinter::attList_ImageFrame(const UID& page, const UIDRef& item) {
    return FrameList(page, item, kImageFrame);
}

List WPPagesPrinter::attList_Elipse(const UID& page, const UIDRef& item) {
    // Ellipses and rectangles have no rows of their own: only placement plus the common part.
    return FrameList(page, item, {});
}

List WPPagesPrinter::attList_Rectangle(const UID& page, const UIDRef& item) {
    return FrameList(page, item, {});
}

List WPPagesPrinter::attList_Line(const UID& page, const UIDRef& item) {
    List list;
    Database* db = WPModel::DB(item);
    const Object* p = db ? db->Find(page) : nullptr;
    // Besides the gate, a line needs a page with geometry. Without one the list is empty rather
    // than carrying (0, 0) centres.
    if (!Gate(item) || !p || !p->geometry)
        return list;
    // This reserves 5 line rows plus 44.
    list.reserve(std::size(kLine) + kCommonMost);
    Subject s{page, item};
    Append(list, s, kLine);
    AppendCommonAttributes(list, page, item);
    return list;
}

List WPPagesPrinter::attList_Image(const UID&, const UIDRef& frame) {
    List list;
    const Object* f = WPModel::PageItem(frame);
    if (!f || f->children.empty())
        return list;
    // The image is the frame's first child, and it must itself be a page item.
    UIDRef image(frame.GetDataBase(), f->children.front());
    if (!WPModel::PageItem(image))
        return list;
    PMPoint size = GetItemsDimensions(image);
    PMPoint scale = GetItemsScale(image);
    PMPoint offset = GetItemsDifference(frame, image);
    // When the frame carries either script tag, both source entries stay empty and the link path
    // is not written.
    bool labelled = !WPLinks::GetScriptTagValue(frame, "CorvantisMediaID").IsEmpty() ||
                    !WPLinks::GetScriptTagValue(frame, "CorvantisFieldname").IsEmpty();
    PMString source = labelled ? PMString() : GetImageItemLink(image);
    list.reserve(19);
    auto entry = [&](std::u16string_view name) -> std::u16string& {
        return WPModel::NewEntry(list, name);
    };
    H(entry(u"X"), MM(offset.X()));
    H(entry(u"Y"), MM(offset.Y()));
    // Width and height are the image's untransformed bounds times its scale. Example: 100 wide at
    // a scale of 0.5 gives MM(50).
    H(entry(u"Width"), MM(size.X() * scale.X()));
    H(entry(u"Height"), MM(size.Y() * scale.Y()));
    T(entry(u"Name"), GetFrameLabel(image));
    T(entry(u"ObjectStyle"), GetObjectStyle(image));
    // LowResSrc gets a copy before HighResSrc takes the string by move; in the other order
    // LowResSrc would receive a moved-from string.
    entry(u"LowResSrc") = source.Raw();
    T(entry(u"HighResSrc"), std::move(source));
    R(entry(u"Rotation"), GetRotation(image));
    R(entry(u"Skew"), GetItemsSkew(image));
    // These two entries are created, but no value is written into them.
    entry(u"HorizontalScale");
    entry(u"VerticalScale");
    // This reads the frame's script tag whose key equals the row name, unlike the image frame
    // list.
    T(entry(u"MediaLibraryReferenceID"), GetScriptTag(frame, "MediaLibraryReferenceID"));
    AppendTextWrapAtts(list, image);
    AppendTextWrapContourAtts(list, image);
    return list;
}

List WPPagesPrinter::attList_EmptyImage(const UID&, const UIDRef&) {
    // The two entries are always returned with empty values; both arguments are ignored.
    return List{Attribute(WideString("LowResSrc"), WideString()),
                Attribute(WideString("HighResSrc"), WideString())};
}

List WPPagesPrinter::attList_CommonAttributes(const UID& page, const UIDRef& item) {
    List list;
    list.reserve(kCommonMost);
    AppendCommonAttributes(list, page, item);
    return list;
}

void WPPagesPrinter::AppendCommonAttributes(List& list, const UID& page, const UIDRef& item) {
    // The order is kCommon's rows, then text wrap, stroke caps, animation and hyperlink.
    Append(list, Subject{page, item}, kCommon);
    AppendTextWrapAtts(list, item);
    AppendStrokeCapAtts(list, item);
    AppendAnimationAtts(list, item);
    AppendHyperlinkAtts(list, item);
}

List WPPagesPrinter::GetPointsDataAtts(const UIDRef& item, int32 pointIndex,
                                       const PMRect& pageBox) {
    // This overload computes the inner-to-pasteboard matrix once. Callers writing many points of
    // one item can pass that matrix to the other overload instead.
    if (!WPModel::PageItem(item))
        return {};
    return GetPointsDataAtts(item, pointIndex, pageBox,
                             InnerToPasteboard(*WPModel::DB(item), item.GetUID()));
}

List WPPagesPrinter::GetPointsDataAtts(const UIDRef& item, int32 pointIndex, const PMRect& pageBox,
                                       const PMMatrix& toPasteboard) {
    List list;
    const Object* o = WPModel::PageItem(item);
    if (!o || o->kind != Kind::kSpline)
        return list;
    // Only the first path of the outline is read. An empty outline or a point index outside that
    // path yields an empty list.
    std::vector<Path> outline = Outline(*WPModel::DB(item), item.GetUID());
    if (outline.empty() || pointIndex < 0 ||
        pointIndex >= static_cast<int32>(outline.front().points.size()))
        return list;
    const PMPathPoint& point = outline.front().points[static_cast<size_t>(pointIndex)];
    // Seven entries is the most written: one type and three points, each an X and a Y.
    list.reserve(7);
    auto pushPoint = [&](std::u16string_view x, std::u16string_view y, const PMPoint& q) {
        // Each point is mapped to the pasteboard, made relative to the page's top-left and
        // converted by MM. Example: a mapped anchor at (150, 80) with page left 100 and top 50
        // writes MM(50) and MM(30).
        PMPoint p = toPasteboard.Transform(q);
        R(WPModel::NewEntry(list, x), MM(p.X() - pageBox.Left()));
        R(WPModel::NewEntry(list, y), MM(p.Y() - pageBox.Top()));
    };
    // Types 0 and 1 write all three points. Type 2 writes only the left direction point. Any other
    // type leaves the list empty, without even a PointType.
    switch (point.type) {
    case 0:
    case 1:
        T(WPModel::NewEntry(list, u"PointType"), point.type == 0 ? "kCS" : "kCK");
        pushPoint(u"LeftDirPointX", u"LeftDirPointY", point.left);
        pushPoint(u"AnchorPointX", u"AnchorPointY", point.anchor);
        pushPoint(u"RightDirPointX", u"RightDirPointY", point.right);
        break;
    case 2:
        T(WPModel::NewEntry(list, u"PointType"), "kL");
        pushPoint(u"LeftDirPointX", u"LeftDirPointY", point.left);
        break;
    default:
        break;
    }
    return list;
}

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
struct Row {
    const char* name;
    WideString (*value)(const Subject&);
};

// The value forms of the lists: R the writer's real text, I its whole-number
// text, H the host string's number text, T text as the getter gives it.
WideString R(PMReal v) {
    return WPGeneralFunctions::PMRealToWideString(v);
}
WideString I(int32 v) {
    return WPGeneralFunctions::IntToWideString(v);
}
WideString H(PMReal v) {
    return WideString(WPModel::Num(v));
}
WideString T(PMString s) {
    return WideString(std::move(s.Raw()));
}
PMReal MM(PMReal v) {
    return WPModel::MM(v);
}

void Append(List& list, const Subject& s, std::span<const Row> rows) {
    for (const Row& r : rows)
        list.push_back(Attribute(WPModel::Ascii(r.name), r.value(s)));
}

// Scale, centre and size: the first rows of the frame and shape lists.
constexpr Row kPlacement[] = {
    {"HorizontalScale", [](const Subject& s) { return R(s.Scale().X()); }},
    {"VerticalScale", [](const Subject& s) { return R(s.Scale().Y()); }},
    {"X", [](const Subject& s) { return R(MM(s.Center().X())); }},
    {"Y", [](const Subject& s) { return R(MM(s.Center().Y())); }},
    {"Width", [](const Subject& s) { return R(MM(s.Size().X())); }},
    {"Height", [](const Subject& s) { return R(MM(s.Size().Y())); }},
};

constexpr Row kTextFrame[] = {
    {"margin-left", [](const Subject& s) { return R(MM(s.Inset().Left())); }},
    {"margin-top", [](const Subject& s) { return R(MM(s.Inset().Top())); }},
    {"margin-right", [](const Subject& s) { return R(MM(s.Inset().Right())); }},
    {"margin-bottom", [](const Subject& s) { return R(MM(s.Inset().Bottom())); }},
    {"NrOfColumns", [](const Subject& s) { return I(WPPagesPrinter::GetNrOfColumns(s.item)); }},
    {"ColumnGutter",
     [](const Subject& s) { return R(MM(WPPagesPrinter::GetColumnGutter(s.item))); }},
    {"BalCols",
     [](const Subject& s) {
         return WPModel::Ascii(WPPagesPrinter::GetColumnBalance(s.item) ? "True" : "False");
     }},
    {"VerticalAlignment",
     [](const Subject& s) { return T(WPPagesPrinter::GetVerticalJustification(s.item)); }},
    {"ParagraphStyle",
     [](const Subject& s) { return T(WPPagesPrinter::GetParagraphStyle(s.item, 0)); }},
    {"CorvantisID",
     [](const Subject& s) { return WPPagesPrinter::GetScriptTag(s.item, "CorvantisID"); }},
};

constexpr Row kImageFrame[] = {
    {"MediaLibraryReferenceID",
     [](const Subject& s) { return WPPagesPrinter::GetScriptTag(s.item, "CorvantisMediaID"); }},
    {"ReferencePoint", [](const Subject& s) { return WPPagesPrinter::GetReferencePoint(s.item); }},
    {"CropAmount", [](const Subject& s) { return WPPagesPrinter::GetCropAmount(s.item); }},
    {"Scaling", [](const Subject& s) { return WPPagesPrinter::GetPersistentFitting(s.item); }},
};

// A line narrower (or flatter) than this is written 1.2 points wide.
PMReal LineExtent(PMReal v) {
    return std::fabs(double(v)) < 1e-8 ? PMReal(1.2) : v;
}

constexpr Row kLine[] = {
    {"X", [](const Subject& s) { return H(MM(s.Center().X())); }},
    {"Y", [](const Subject& s) { return H(MM(s.Center().Y())); }},
    {"Width", [](const Subject& s) { return H(MM(LineExtent(s.Size().X()))); }},
    {"Height", [](const Subject& s) { return H(MM(LineExtent(s.Size().Y()))); }},
    {"Closed",
     [](const Subject& s) {
         const Object* o = WPModel::Obj(s.item);
         bool closed = o && !o->geometry->paths.empty() ? o->geometry->paths.front().closed : true;
         return WPModel::Ascii(closed ? "True" : "False");
     }},
};

constexpr Row kCommon[] = {
    {"Z-Index", [](const Subject& s) { return I(WPPagesPrinter::GetItemsZIndex(s.item)); }},
    {"Background", [](const Subject& s) { return T(WPPagesPrinter::GetItemsBGColor(s.item)); }},
    {"Rotation", [](const Subject& s) { return R(WPPagesPrinter::GetRotation(s.item)); }},
    {"StrokeType", [](const Subject& s) { return WPPagesPrinter::GetStrokeType(s.item); }},
    {"StrokeThickness",
     [](const Subject& s) { return R(WPPagesPrinter::GetStrokeThickness(s.item)); }},
    {"Stroke", [](const Subject& s) { return T(WPPagesPrinter::GetStrokeColor(s.item)); }},
    {"Opacity", [](const Subject& s) { return R(WPPagesPrinter::GetOpacity(s.item)); }},
    {"Transparency", [](const Subject& s) { return T(WPPagesPrinter::GetTransparency(s.item)); }},
    {"CornerType", [](const Subject& s) { return T(WPPagesPrinter::GetCornerTypes(s.item)); }},
    {"CornerRadius", [](const Subject& s) { return T(WPPagesPrinter::GetCornerRadius(s.item)); }},
    {"Name", [](const Subject& s) { return T(WPPagesPrinter::GetFrameLabel(s.item)); }},
    {"LayerName", [](const Subject& s) { return T(WPPagesPrinter::GetLayerName(s.item)); }},
    {"Skew", [](const Subject& s) { return R(WPPagesPrinter::GetItemsSkew(s.item)); }},
    {"ObjectStyle", [](const Subject& s) { return WPPagesPrinter::GetObjectStyle(s.item); }},
    {"FillTint", [](const Subject& s) { return T(WPPagesPrinter::GetItemsFillTint(s.item)); }},
    {"StrokeTint", [](const Subject& s) { return T(WPPagesPrinter::GetItemsStrokeTint(s.item)); }},
};

// The gate of the frame and shape lists: a database, a hierarchy and a geometry.
bool Gate(const UIDRef& item) {
    return WPModel::PageItem(item) != nullptr;
}

// The most the common part adds: its rows, wrap, line ends, animation and
// hyperlink. Lists are reserved whole, so that none grows as it is filled.
constexpr size_t kCommonMost = std::size(kCommon) + 5 + 6 + 14 + 3;

List FrameList(const UID& page, const UIDRef& item, std::span<const Row> own) {
    List list;
    if (!Gate(item))
        return list;
    list.reserve(std::size(kPlacement) + own.size() + kCommonMost);
    Subject s{page, item};
    Append(list, s, kPlacement);
    Append(list, s, own);
    WPPagesPrinter::AppendCommonAttributes(list, page, item);
    return list;
}

} // namespace

PMString WPPagesPrinter::GetFrameType(const UIDRef& item) {
    Database* db = WPModel::DB(item);
    const Object* o = WPModel::Obj(item);
    if (!o || o->kind != Kind::kSpline)
        return {};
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
    return FrameList(page, item, {});
}

List WPPagesPrinter::attList_Rectangle(const UID& page, const UIDRef& item) {
    return FrameList(page, item, {});
}

List WPPagesPrinter::attList_Line(const UID& page, const UIDRef& item) {
    List list;
    Database* db = WPModel::DB(item);
    const Object* p = db ? db->Find(page) : nullptr;
    if (!Gate(item) || !p || !p->geometry)
        return list;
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
    UIDRef image(frame.GetDataBase(), f->children.front());
    if (!WPModel::PageItem(image))
        return list;
    PMPoint size = GetItemsDimensions(image);
    PMPoint scale = GetItemsScale(image);
    PMPoint offset = GetItemsDifference(frame, image);
    bool labelled = !WPLinks::GetScriptTagValue(frame, "CorvantisMediaID").IsEmpty() ||
                    !WPLinks::GetScriptTagValue(frame, "CorvantisFieldname").IsEmpty();
    PMString source = labelled ? PMString() : GetImageItemLink(image);
    list.reserve(19);
    auto push = [&](const char* name, WideString value) {
        list.push_back(Attribute(WPModel::Ascii(name), std::move(value)));
    };
    push("X", H(MM(offset.X())));
    push("Y", H(MM(offset.Y())));
    push("Width", H(MM(size.X() * scale.X())));
    push("Height", H(MM(size.Y() * scale.Y())));
    push("Name", T(GetFrameLabel(image)));
    push("ObjectStyle", GetObjectStyle(image));
    push("LowResSrc", T(source));
    push("HighResSrc", T(source));
    push("Rotation", R(GetRotation(image)));
    push("Skew", R(GetItemsSkew(image)));
    push("HorizontalScale", WideString());
    push("VerticalScale", WideString());
    push("MediaLibraryReferenceID", GetScriptTag(frame, "MediaLibraryReferenceID"));
    AppendTextWrapAtts(list, image);
    AppendTextWrapContourAtts(list, image);
    return list;
}

List WPPagesPrinter::attList_EmptyImage(const UID&, const UIDRef&) {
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
    Append(list, Subject{page, item}, kCommon);
    AppendTextWrapAtts(list, item);
    AppendStrokeCapAtts(list, item);
    AppendAnimationAtts(list, item);
    AppendHyperlinkAtts(list, item);
}

List WPPagesPrinter::GetPointsDataAtts(const UIDRef& item, int32 pointIndex,
                                       const PMRect& pageBox) {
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
    std::vector<Path> outline = Outline(*WPModel::DB(item), item.GetUID());
    if (outline.empty() || pointIndex < 0 ||
        pointIndex >= static_cast<int32>(outline.front().points.size()))
        return list;
    const PMPathPoint& point = outline.front().points[static_cast<size_t>(pointIndex)];
    list.reserve(7);
    auto push = [&](const char* name, WideString value) {
        list.push_back(Attribute(WPModel::Ascii(name), std::move(value)));
    };
    auto pushPoint = [&](const char* x, const char* y, const PMPoint& q) {
        PMPoint p = toPasteboard.Transform(q);
        push(x, R(MM(p.X() - pageBox.Left())));
        push(y, R(MM(p.Y() - pageBox.Top())));
    };
    switch (point.type) {
    case 0:
    case 1:
        push("PointType", WideString(point.type == 0 ? "kCS" : "kCK"));
        pushPoint("LeftDirPointX", "LeftDirPointY", point.left);
        pushPoint("AnchorPointX", "AnchorPointY", point.anchor);
        pushPoint("RightDirPointX", "RightDirPointY", point.right);
        break;
    case 2:
        push("PointType", WideString("kL"));
        pushPoint("LeftDirPointX", "LeftDirPointY", point.left);
        break;
    default:
        break;
    }
    return list;
}

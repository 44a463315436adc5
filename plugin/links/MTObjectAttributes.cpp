// Page-item kinds and their attribute XML. The pairs come from the document
// XML writer's attribute lists; this file wraps them, adds the path points of
// lines and composes the image-frame and sticky-note forms. Every pair goes
// through the writer's one serialiser, so names and values are escaped.
#include "MTObject.h"

#include "TConnection.h"
#include "TCorvantis.h"
#include "TGenericText.h"
#include "WPGeneralFunctions.h"
#include "WPPagesPrinter.h"
#include "host/model/Application.h"
#include "host/model/Document.h"

using namespace host::model;

namespace {

using List = WPPagesPrinter::AttributeList;

// A page item with a hierarchy and a geometry: what the attribute writers need.
const Object* GeometryItem(const UIDRef& item) {
    const Object* o = FindObject(item);
    return o && IsPageItemKind(o->kind) && o->geometry ? o : nullptr;
}

// The page that owns the item (the one its centre lies on).
UID OwnerPage(const UIDRef& item) {
    Database* db = ModelDB(item);
    return db ? PageOf(*db, item.GetUID()) : kInvalidUID;
}

// The list's <attr /> elements, escaped by the writer's serialiser, without
// its "<attrs>" wrapper.
void AppendPairs(std::u16string& out, const List& list) {
    static constexpr size_t kOpen = sizeof("<attrs>") - 1;
    static constexpr size_t kClose = sizeof("</attrs>") - 1;
    const std::u16string all = WPGeneralFunctions::WriteAttributeListXml(list).Raw();
    out.append(all, kOpen, all.size() - kOpen - kClose);
}

// One attribute of a start tag: a blank, the name, "=" and the escaped value
// in double quotes.
void AppendAttribute(std::u16string& out, const WideString& name, const WideString& value) {
    out.push_back(u' ');
    out += WPGeneralFunctions::EscapeAttributeValue(name).Raw();
    out += u"=\"";
    out += WPGeneralFunctions::EscapeAttributeValue(value).Raw();
    out.push_back(u'"');
}

PMString Text(std::u16string s) {
    PMString p(std::move(s));
    p.SetTranslatable(kFalse);
    return p;
}

// "<attrs>" + the pairs of one list + "</attrs>", or the empty form for an
// item without geometry.
using ListWriter = List (*)(const UID&, const UIDRef&);
PMString SimpleAttributesXml(const UIDRef& item, ListWriter writer) {
    std::u16string out = u"<attrs>";
    if (GeometryItem(item))
        AppendPairs(out, writer(OwnerPage(item), item));
    out += u"</attrs>";
    return Text(std::move(out));
}

// The shape tests of the host's path utilities, asked in this order; the
// first that answers decides. Each kind has one or two tests; the stored
// shape kind is the host's own answer, the outline tests recognise what a
// path drawn by hand makes.
bool IsStraight(const PMPathPoint& p) {
    return p.left == p.anchor && p.right == p.anchor;
}
bool SinglePath(const std::vector<Path>& outline, bool closed) {
    return outline.size() == 1 && outline.front().closed == closed;
}
bool AllStraight(const Path& path) {
    for (const PMPathPoint& p : path.points)
        if (!IsStraight(p))
            return false;
    return true;
}
bool RectanglePath(const std::vector<Path>& outline) {
    if (!SinglePath(outline, true) || outline.front().points.size() != 4 ||
        !AllStraight(outline.front()))
        return false;
    const auto& p = outline.front().points;
    // Each side runs along one axis.
    for (size_t i = 0; i < 4; ++i) {
        const PMPoint& a = p[i].anchor;
        const PMPoint& b = p[(i + 1) % 4].anchor;
        if (a.X() != b.X() && a.Y() != b.Y())
            return false;
    }
    return true;
}
bool EllipsePath(const std::vector<Path>& outline) {
    if (!SinglePath(outline, true) || outline.front().points.size() != 4)
        return false;
    for (const PMPathPoint& p : outline.front().points)
        if (IsStraight(p) || p.type != PMPathPoint::kSmooth)
            return false;
    return true;
}
bool LinePath(const std::vector<Path>& outline) {
    return SinglePath(outline, false) && outline.front().points.size() == 2 &&
           AllStraight(outline.front());
}
bool PolygonPath(const std::vector<Path>& outline) {
    return SinglePath(outline, true) && outline.front().points.size() >= 3 &&
           AllStraight(outline.front());
}

struct ShapeTest {
    const char* kind;
    bool (*test)(ShapeKind stored, const std::vector<Path>& outline);
};
constexpr ShapeTest kShapeTests[] = {
    {"P_Rectangle", [](ShapeKind s, const auto&) { return s == ShapeKind::kRectangle; }},
    {"P_Rectangle", [](ShapeKind, const auto& o) { return RectanglePath(o); }},
    {"P_Ellipse", [](ShapeKind s, const auto&) { return s == ShapeKind::kEllipse; }},
    {"P_Ellipse", [](ShapeKind, const auto& o) { return EllipsePath(o); }},
    {"P_Line", [](ShapeKind s, const auto& o) { return s == ShapeKind::kLine || LinePath(o); }},
    {"P_Polygon",
     [](ShapeKind s, const auto& o) { return s == ShapeKind::kPolygon || PolygonPath(o); }},
    // The path test, then the path-kind query (6 and 7 are paths).
    {"P_Path", [](ShapeKind, const auto& o) { return !o.empty() && !o.front().closed; }},
    {"P_Path", [](ShapeKind s, const auto&) { return int32(s) == 6 || int32(s) == 7; }},
    // The two further path tests: a compound path, a closed path of curves.
    {"P_Path", [](ShapeKind, const auto& o) { return o.size() > 1; }},
    {"P_Path",
     [](ShapeKind, const auto& o) { return SinglePath(o, true) && !AllStraight(o.front()); }},
};

} // namespace

// Kinds -----------------------------------------------------------------------

PMString MTObject::GetObjectType(const UIDRef& item) const {
    Database* db = ModelDB(item);
    const Object* o = item.GetDataBase() && db ? db->Find(item.GetUID()) : nullptr;
    // Only splines carry a frame type.
    if (!o || o->kind != Kind::kSpline)
        return PMString();
    switch (host::model::GetFrameType(*db, o->uid)) {
    case FrameType::kGraphicWithContent:
        return Text(u"P_ImageFrame");
    case FrameType::kEmptyGraphic:
        return Text(u"P_EmptyImageFrame");
    case FrameType::kText:
        return Text(u"P_TextFrame");
    default:
        break;
    }
    if (!o->geometry)
        return PMString();
    const ShapeKind stored = GetShapeKind(*db, o->uid);
    const std::vector<Path> outline = o->geometry->paths;
    for (const ShapeTest& t : kShapeTests)
        if (t.test(stored, outline)) {
            PMString kind(t.kind);
            kind.SetTranslatable(kFalse);
            return kind;
        }
    return PMString();
}

// Attribute XML --------------------------------------------------------------

PMString MTObject::GetLineAttributesXml(const UIDRef& item) const {
    std::u16string out = u"<attrs>";
    if (GeometryItem(item)) {
        const UID page = OwnerPage(item);
        AppendPairs(out, WPPagesPrinter::attList_Line(page, item));
        out += getAtt_PointsData(item, page).Raw();
    }
    out += u"</attrs>";
    return Text(std::move(out));
}

PMString MTObject::getAtt_PointsData(const UIDRef& item, UID page) const {
    std::u16string out = u"<attr name=\"Data\" value=\"\">";
    Database* db = ModelDB(item);
    const Object* o = GeometryItem(item);
    const Object* p = db && page != kInvalidUID ? db->Find(page) : nullptr;
    if (o && p && p->kind == Kind::kPage) {
        const PMRect pageBox = BoundsInPasteboard(*db, page);
        // The item's own transformation left out: the points as the parent
        // places them, read without touching the item.
        const PMMatrix toPasteboard = InnerToPasteboard(*db, o->parent);
        const std::vector<Path> outline = Outline(*db, o->uid);
        const int32 n = outline.empty() ? 0 : static_cast<int32>(outline.front().points.size());
        for (int32 i = 0; i < n; ++i) {
            out += u"<LinePoint";
            for (const IXMLOutStream::Attribute& a :
                 WPPagesPrinter::GetPointsDataAtts(item, i, pageBox, toPasteboard))
                AppendAttribute(out, a.fName, a.fValue);
            out += u"/>";
        }
    }
    out += u"</attr>";
    return Text(std::move(out));
}

PMString MTObject::GetRectangleAttributesXml(const UIDRef& item) const {
    return SimpleAttributesXml(item, &WPPagesPrinter::attList_Rectangle);
}

PMString MTObject::GetEllipseAttributesXml(const UIDRef& item) const {
    return SimpleAttributesXml(item, &WPPagesPrinter::attList_Elipse);
}

PMString MTObject::GetTextFrameAttributesXml(const UIDRef& item) const {
    return SimpleAttributesXml(item, &WPPagesPrinter::attList_TextFrame);
}

PMString MTObject::GetImageFrameAttributesXml(const UIDRef& frame,
                                              const PMString& imageItemID) const {
    std::u16string out = u"<Image>";
    if (GeometryItem(frame)) {
        out += SimpleAttributesXml(frame, &WPPagesPrinter::attList_ImageFrame).Raw();
        out += GetImageAttributesXml(frame, imageItemID).Raw();
    }
    out += u"</Image>";
    return Text(std::move(out));
}

PMString MTObject::GetImageAttributesXml(const UIDRef& frame, const PMString& imageItemID) const {
    const Object* o = FindObject(frame);
    if (!frame.GetDataBase() || !o || !IsPageItemKind(o->kind))
        return PMString();
    const UID page = OwnerPage(frame);
    std::u16string out = u"<attrs";
    AppendAttribute(out, WideString(u"itemId"), WideString(imageItemID));
    out += u">";
    AppendPairs(out, o->children.empty() ? WPPagesPrinter::attList_EmptyImage(page, frame)
                                         : WPPagesPrinter::attList_Image(page, frame));
    out += u"</attrs>";
    return Text(std::move(out));
}

PMString MTObject::GetStickyNoteAttributesXml(const UIDRef& item) const {
    std::u16string out = u"<attrs>";
    if (GeometryItem(item)) {
        const UID page = OwnerPage(item);
        auto number = [](PMReal v) {
            PMString s;
            s.AppendNumber(v, -1, kFalse, kFalse);
            return WideString(s);
        };
        const PMPoint centre = WPPagesPrinter::GetItemsCenter(page, item);
        const PMPoint size = WPPagesPrinter::GetItemsDimensions(item);
        PMString zIndex;
        zIndex.AppendNumber(WPPagesPrinter::GetItemsZIndex(item));
        auto pair = [](const char* name, const WideString& value) {
            return IXMLOutStream::Attribute(WideString(name), value);
        };
        List pairs;
        pairs.push_back(pair("Z-Index", WideString(zIndex)));
        pairs.push_back(pair("Background", WideString(WPPagesPrinter::GetItemsBGColor(item))));
        pairs.push_back(pair("Rotation", number(WPPagesPrinter::GetRotation(item))));
        pairs.push_back(pair("Name", WideString(WPPagesPrinter::GetFrameLabel(item))));
        pairs.push_back(pair("LayerName", WideString(WPPagesPrinter::GetLayerName(item))));
        pairs.push_back(pair("X", number(TGenericText::ConvertPointToMM(centre.X()))));
        pairs.push_back(pair("Y", number(TGenericText::ConvertPointToMM(centre.Y()))));
        pairs.push_back(pair("Width", number(TGenericText::ConvertPointToMM(size.X()))));
        pairs.push_back(pair("Height", number(TGenericText::ConvertPointToMM(size.Y()))));
        AppendPairs(out, pairs);
        out += getAtt_Animation(item).Raw();
        out += getAtt_Hyperlink(item).Raw();
        // The story markup is the writer's well-formed XML: it goes in as it is.
        PMString content;
        CollectContent(item, &content);
        out += u"<attr name=\"Content\" value=\"\">";
        out += content.Raw();
        out += u"</attr>";
    }
    out += u"</attrs>";
    return Text(std::move(out));
}

PMString MTObject::getAtt_Animation(const UIDRef& item) const {
    std::u16string out;
    AppendPairs(out, WPPagesPrinter::GetAnimationAtts(item));
    return Text(std::move(out));
}

PMString MTObject::getAtt_Hyperlink(const UIDRef& item) const {
    std::u16string out;
    AppendPairs(out, WPPagesPrinter::GetHyperlinkAtts(item));
    return Text(std::move(out));
}

void MTObject::CollectContent(const UIDRef& frame, PMString* out) const {
    IDocument* front = Application::Get().FrontDocument();
    if (!front || !out)
        return;
    WPPagesPrinter printer(front->GetDocWorkSpace(), 1);
    WideString markup;
    printer.CollectContent(frame, &markup);
    *out = PMString(markup);
    out->SetTranslatable(kFalse);
}

// Sending ----------------------------------------------------------------------

namespace {
void SendAttributes(const PMString& itemID, const PMString& xml) {
    if (TCorvantis* facade = TCorvantis::GetInstance(TConnection::FromSession()))
        facade->SetAttributesByXML(itemID, xml);
}
} // namespace

void MTObject::SetLineAttributes(const UIDRef& item, const PMString& itemID) const {
    SendAttributes(itemID, GetLineAttributesXml(item));
}

void MTObject::SetRectangleAttributes(const UIDRef& item, const PMString& itemID) const {
    SendAttributes(itemID, GetRectangleAttributesXml(item));
}

void MTObject::SetEllipseAttributes(const UIDRef& item, const PMString& itemID) const {
    SendAttributes(itemID, GetEllipseAttributesXml(item));
}

void MTObject::SetTextFrameAttributes(const UIDRef& item, const PMString& itemID) const {
    SendAttributes(itemID, GetTextFrameAttributesXml(item));
}

void MTObject::SetImageFrameAttributes(const UIDRef& item, const PMString& frameItemID,
                                       const PMString& imageItemID) const {
    SendAttributes(frameItemID, GetImageFrameAttributesXml(item, imageItemID));
}

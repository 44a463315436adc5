// Page setup from a "Page" element: ruler guides, the page transition, the
// page size and the margins. Lengths here are millimetres whatever mmFlag says.
#include "TGeneric.h"
#include "TLayerHelper.h"
#include "TPagesBuilder.h"
#include "TPagesBuilderSupport.h"
#include "host/model/Commands.h"

using namespace host::model;
using namespace pagesbuilder;

namespace {

struct NamedCode {
    const char* name;
    int32 code;
};

const NamedCode kTransitions[] = {
    {"Blinds", 0x205C8},   {"Box", 0x205C9},     {"Comb", 0x205CA},     {"Cover", 0x205CB},
    {"Dissolve", 0x205CC}, {"Fade", 0x205CD},    {"PageTurn", 0x205CE}, {"Push", 0x205CF},
    {"Split", 0x205D0},    {"Uncover", 0x205D1}, {"Wipe", 0x205D2},     {"ZoomIn", 0x205D3},
    {"ZoomOut", 0x205D4},
};

const NamedCode kDirections[] = {
    {"Down", 1},
    {"Left", 2},
    {"LeftDown", 3},
    {"LeftUp", 4},
    {"Right", 5},
    {"RightDown", 6},
    {"RightUp", 7},
    {"Up", 8},
    {"In", 9},
    {"Out", 10},
    {"Horizontal", 11},
    {"Vertical", 12},
    {"HorizontalIn", 13},
    {"HorizontalOut", 14},
    {"VerticalIn", 15},
    {"VerticalOut", 16},
};

const NamedCode kSpeeds[] = {{"Slow", 60}, {"Medium", 40}, {"Fast", 20}};

// The code of the name, compared without regard to case; fallback for any other.
template <size_t N>
int32 Lookup(const NamedCode (&table)[N], const WideString& name, int32 fallback) {
    for (const NamedCode& row : table)
        if (TGeneric::CompareWStr(name, WideString(row.name), kFalse))
            return row.code;
    return fallback;
}

// The largest page box a PDF can hold, in points.
constexpr double kLargestPage = 14400;

double MillimetresToPoints(const PMString& text) {
    return Finite(TGeneric::ConvertMMToPoint(kTrue, WideString(text)));
}

} // namespace

ClassID TPagesBuilder::GetPageTransitionClassId(const WideString& name) {
    return static_cast<ClassID>(Lookup(kTransitions, name, static_cast<int32>(kInvalidClass)));
}

int32 TPagesBuilder::GetPageTransitionDirection(const WideString& name) {
    return Lookup(kDirections, name, 0);
}

int32 TPagesBuilder::GetPageTransitionSpeed(const WideString& name) {
    return Lookup(kSpeeds, name, 40);
}

void TPagesBuilder::PublishGuides(const XMLReference& element, const UIDRef& document, UID page) {
    Element e = Instantiate(element);
    auto split = [&](const char* name) {
        WideString value = AttrOr(e, name);
        return value.empty() ? K2Vector<PMString>()
                             : TGeneric::SplitStringToVector(PMString(value), PMString("|"));
    };
    K2Vector<PMString> horizontal = split("HorizontalGuides");
    K2Vector<PMString> vertical = split("VerticalGuides");

    // Every page built here leaves the document a "Guides" layer.
    UIDRef layerRef = TLayerHelper().GetSpreadLayerRef(document, page, PMString("Guides"));
    Database* db = DocumentDB(document);
    if (!IsPage(db, page))
        return;
    const Object* sl = db->Find(layerRef.GetUID());
    if (!sl || sl->kind != Kind::kSpreadLayer)
        return;
    // Guides live on the guide half of the layer's pair on the spread.
    UID guideLayer = SpreadLayerFor(*db, db->Find(page)->parent,
                                    sl->attrs.GetOr<UID>(prop::kDocumentLayer, kInvalidUID), true);
    if (guideLayer == kInvalidUID)
        guideLayer = layerRef.GetUID();

    // The page's bounds as they are before this element's size applies.
    PMRect bounds = BoundsInSpread(*db, page);
    double width = bounds.Width();
    double halfHeight = bounds.Height() * 0.5;
    for (const PMString& text : horizontal)
        cmd::NewGuide(*db, guideLayer, 0, MillimetresToPoints(text) - halfHeight, page);
    int32 code = PagePositionCode(*db, page);
    for (const PMString& text : vertical) {
        double value = MillimetresToPoints(text);
        double position = code == 0 ? value - width : code == 1 ? value - width / 2 : value;
        cmd::NewGuide(*db, guideLayer, 1, position, page);
    }
}

void TPagesBuilder::SetPageTransition(const UIDRef& document, UID page,
                                      const XMLReference& element) {
    Element e = Instantiate(element);
    std::optional<WideString> transition = Attr(e, "Transition");
    if (!transition)
        return;
    ClassID cls = GetPageTransitionClassId(*transition);
    int32 direction = GetPageTransitionDirection(AttrOr(e, "Direction"));
    int32 speed = GetPageTransitionSpeed(AttrOr(e, "Speed"));
    Database* db = DocumentDB(document);
    if (!IsPage(db, page))
        return;
    // The transition belongs to the page's spread.
    cmd::SetPageTransition(*db, db->Find(page)->parent, cls, direction, speed);
}

void TPagesBuilder::SetPageSize(const XMLReference& element, const UIDRef& document, UID page) {
    Element e = Instantiate(element);
    WideString w = AttrOr(e, "Width"), h = AttrOr(e, "Height");
    Database* db = DocumentDB(document);
    if (!IsPage(db, page))
        return;
    double width, height;
    if (!w.empty() && !h.empty()) {
        width = MillimetresToPoints(PMString(w));
        height = MillimetresToPoints(PMString(h));
    } else {
        RealList size = db->Root().attrs.GetOr<RealList>(prop::kPageSize, {612, 792});
        size.resize(2, 0.0);
        width = size[0];
        height = size[1];
    }
    // A size no page box can have leaves the page as it is.
    auto usable = [](double v) { return v >= 1 && v <= kLargestPage; };
    if (!usable(width) || !usable(height))
        return;
    PMRect bounds;
    bounds.SetDimensions(width, height);
    direct::SetPageBounds(*db, page, bounds);
}

void TPagesBuilder::SetPageMargins(const XMLReference& element, const UIDRef& document, UID page) {
    if (page == kInvalidUID)
        return;
    Element e = Instantiate(element);
    if (!e)
        return;
    WideString margin = AttrOr(e, "Margin");
    if (margin.empty())
        return;
    K2Vector<PMString> parts = TGeneric::SplitStringToVector(PMString(margin), PMString("|"));
    if (parts.size() < 4)
        return;
    Database* db = DocumentDB(document);
    if (!IsPage(db, page))
        return;
    double m[4];
    for (size_t i = 0; i < 4; ++i)
        m[i] = Finite(TGeneric::ConvertMMToPoint(TGeneric::ToPMReal(WideString(parts[i]))));
    // The page writer gives left|right|top|bottom; the host holds top, left,
    // bottom, right.
    cmd::SetMargins(*db, page, RealList{m[2], m[0], m[3], m[1]});
}

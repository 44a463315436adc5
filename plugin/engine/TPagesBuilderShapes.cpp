// Shape items ("Path", "Line", "Ellipse", "Rectangle", "Polygon"), the frame
// rectangle and path points every creator reads, and the common recipe of
// attribute steps that each new item runs.
#include "TFunctions.h"
#include "TGeneric.h"
#include "TLayerHelper.h"
#include "TPagesBuilder.h"
#include "TPagesBuilderSupport.h"
#include "host/model/Commands.h"

#include <algorithm>
#include <array>

using namespace host::model;
using namespace pagesbuilder;

namespace {

// Finds the smallest rectangle that holds the anchor and both direction points of every path
// point. An empty list gives a default rectangle. Example: a single point with anchor (0,0), left
// (-5,2) and right (10,-3) gives left -5, top -3, right 10, bottom 2.
PMRect BoundingBox(const std::vector<PMPathPoint>& points) {
    if (points.empty())
        return PMRect();
    // Starting from the first anchor means every edge of the result comes from a real point.
    PMRect r(points[0].anchor, points[0].anchor);
    for (const PMPathPoint& p : points)
        for (const PMPoint& q : {p.left, p.anchor, p.right}) {
            r.Left(std::min<double>(r.Left(), q.X()));
            r.Top(std::min<double>(r.Top(), q.Y()));
            r.Right(std::max<double>(r.Right(), q.X()));
            r.Bottom(std::max<double>(r.Bottom(), q.Y()));
        }
    return r;
}

} // namespace

// Geometry -------------------------------------------------------------------

PMRect TPagesBuilder::GetFrameRect(const XMLReference& element) {
    // When the element cannot be instantiated, a default-constructed rectangle is returned.
    PMRect rect;
    Element e = Instantiate(element);
    if (!e)
        return rect;
    auto read = [&](const char* name) {
        return Finite(TGeneric::ConvertMMToPoint(mmFlag, AttrView(e, name)));
    };
    // Each of the four attributes is converted to points according to mmFlag. Example: X=50, Y=30,
    // Width=20, Height=10 (after conversion) gives left 40, top 25, right 60, bottom 35.
    double x = read("X"), y = read("Y"), width = read("Width"), height = read("Height");
    // "X" and "Y" are the frame's centre.
    return PMRect(x - width / 2, y - height / 2, x + width / 2, y + height / 2);
}

// Appends to the caller's list without clearing it. Positions in the element are relative to the
// page, and they come out in pasteboard coordinates.
void TPagesBuilder::GetPathPointList(UIDRef document, UID page, const XMLReference& element,
                                     K2Vector<PMPathPoint>* points) {
    Element e = Instantiate(element);
    std::optional<PMPoint> origin = PageOrigin(document, page);
    // Nothing is appended when the element, the output list, the document's database or the page
    // origin is missing.
    if (!e || !points || !ModelDB(document) || !origin)
        return;
    for (int32 i = 0, n = e->GetChildCount(); i < n; ++i) {
        Element child = Instantiate(e->GetNthChild(i));
        // Only "LinePoint" children count, and they keep the order of the element. Any other child
        // is skipped.
        if (!TagIs(child, "LinePoint"))
            continue;
        std::optional<WideString> type = Attr(child, "PointType");
        // A point with no "PointType" is skipped rather than guessed.
        if (!type)
            continue;
        // A point of the page in pasteboard coordinates; nothing when a
        // coordinate is missing.
        auto point = [&](const char* xName, const char* yName) -> std::optional<PMPoint> {
            std::optional<WideString> x = Attr(child, xName), y = Attr(child, yName);
            if (!x || !y)
                return std::nullopt;
            // Each coordinate is converted according to mmFlag, then shifted by the page origin.
            return PMPoint(Finite(TGeneric::ConvertMMToPoint(mmFlag, *x)) + origin->X(),
                           Finite(TGeneric::ConvertMMToPoint(mmFlag, *y)) + origin->Y());
        };
        // A "kL" point is a straight point. Its only position is read from the left direction
        // attributes, and a missing coordinate drops the point.
        if (*type == W("kL")) {
            if (auto p = point("LeftDirPointX", "LeftDirPointY"))
                points->push_back(PMPathPoint(*p, PMPathPoint::kLine));
        } else if (*type == W("kCS") || *type == W("kCK")) {
            // "kCS" and "kCK" points need all three positions, or the point is dropped. The last
            // constructor argument is 0 for "kCS" and 1 for "kCK". Any other type adds nothing.
            auto left = point("LeftDirPointX", "LeftDirPointY");
            auto anchor = point("AnchorPointX", "AnchorPointY");
            auto right = point("RightDirPointX", "RightDirPointY");
            if (left && anchor && right)
                points->push_back(PMPathPoint(*left, *anchor, *right, *type == W("kCS") ? 0 : 1));
        }
    }
}

// Creators -------------------------------------------------------------------

namespace {

// Makes a framed shape: the element's frame rectangle on its page, on its layer.
UID MakeFramedShape(TPagesBuilder& builder, const UIDRef& document, UID page, const Element& e,
                    ShapeKind shape, bool defaultLayer) {
    // Fails with kInvalidUID when there is no document database or the element resolves to no
    // layer.
    Database* db = DocumentDB(document);
    // defaultLayer is passed through to ItemLayer, which picks the layer the item goes on.
    UID layer = ItemLayer(document, page, e, defaultLayer);
    if (!db || layer == kInvalidUID)
        return kInvalidUID;
    // The frame rectangle is turned into a rectangle on the given page and layer. When that yields
    // nothing, no item is made.
    std::optional<PMRect> placed =
        PageRectOnLayer(document, page, layer, builder.GetFrameRect(e->GetXMLReference()));
    if (!placed)
        return kInvalidUID;
    const PMRect& bounds = *placed;
    if (shape == ShapeKind::kPolygon)
        return cmd::NewPolygon(*db, layer, bounds, 6, 0); // always six sides, no star
    // Ellipses and rectangles both go through NewSpline, and the shape kind decides the outline
    // drawn in the bounds.
    return cmd::NewSpline(*db, layer, shape, bounds);
}

// Makes a path or line through points (pasteboard coordinates).
UID MakePathShape(const UIDRef& document, UID page, const Element& e, ShapeKind shape,
                  std::vector<PMPathPoint> points, bool closed) {
    // The points are taken by value, so the transform below changes only this copy.
    Database* db = DocumentDB(document);
    UID layer = ItemLayer(document, page, e, false);
    if (!db || layer == kInvalidUID)
        return kInvalidUID;
    // Maps the pasteboard positions from GetPathPointList into the spread coordinates of the
    // layer. All three positions of each point are transformed, and the point type is kept.
    PMMatrix toSpread = PasteboardToSpread(*db, layer);
    for (PMPathPoint& p : points)
        p = PMPathPoint(toSpread.Transform(p.left), toSpread.Transform(p.anchor),
                        toSpread.Transform(p.right), p.type);
    std::vector<Path> paths;
    // With no points the item is still created, but with no path in it.
    if (!points.empty())
        paths.push_back(Path{points, closed});
    // The bounds are taken after the transform, so they are in the same spread coordinates as the
    // path.
    return cmd::NewSpline(*db, layer, shape, BoundingBox(points), FrameType::kUnassigned, paths);
}

} // namespace

UIDRef TPagesBuilder::CreatePath(const UIDRef& document, UID page, const XMLReference& element) {
    Element e = Instantiate(element);
    if (!e)
        return kInvalidUIDRef;
    // The points are collected into a fresh list, because GetPathPointList only appends.
    K2Vector<PMPathPoint> points;
    GetPathPointList(document, page, element, &points);
    // "Closed" is compared with "True" regardless of case. CompareWStr gives nonzero on a match,
    // as Lookup also relies on.
    bool closed = TGeneric::CompareWStr(AttrOr(e, "Closed"), W("True"), kFalse) != 0;
    UID item = MakePathShape(document, page, e, ShapeKind::kPath, points, closed);
    if (item == kInvalidUID)
        return kInvalidUIDRef;
    UIDRef ref(document.GetDataBase(), item);
    // The recipe runs only once the item exists, on a reference in the document's own database.
    RunRecipe(ItemKind::kPath, document, page, ref, element);
    return ref;
}

UIDRef TPagesBuilder::CreateLine(const UIDRef& document, UID page, const XMLReference& element) {
    Element e = Instantiate(element);
    if (!e)
        return kInvalidUIDRef;
    K2Vector<PMPathPoint> points;
    GetPathPointList(document, page, element, &points);
    // A line runs through the left direction point of each path point.
    std::vector<PMPathPoint> through;
    // Only each point's left position is kept. For a "kL" point that is its one position; for a
    // curve point it is the left direction handle.
    for (const PMPathPoint& p : points)
        through.push_back(PMPathPoint(p.left));
    // A line is never closed.
    UID item = MakePathShape(document, page, e, ShapeKind::kLine, through, false);
    if (item == kInvalidUID)
        return kInvalidUIDRef;
    UIDRef ref(document.GetDataBase(), item);
    RunRecipe(ItemKind::kLine, document, page, ref, element);
    return ref;
}

// Each generated creator follows the same pattern as CreatePath, but with frame-rectangle geometry
// from MakeFramedShape.
#define FRAMED_CREATOR(Name, Shape, Kind, DefaultLayer)                                            \
    UIDRef TPagesBuilder::Name(const UIDRef& document, UID page, const XMLReference& element) {    \
        Element e = Instantiate(element);                                                          \
        if (!e)                                                                                    \
            return kInvalidUIDRef;                                                                 \
        UID item = MakeFramedShape(*this, document, page, e, Shape, DefaultLayer);                 \
        if (item == kInvalidUID)                                                                   \
            return kInvalidUIDRef;                                                                 \
        UIDRef ref(document.GetDataBase(), item);                                                  \
        RunRecipe(Kind, document, page, ref, element);                                             \
        return ref;                                                                                \
    }
// Ellipses and rectangles pass true as defaultLayer to ItemLayer, while polygons pass false, like
// paths and lines.
FRAMED_CREATOR(CreateEllipse, ShapeKind::kEllipse, ItemKind::kEllipse, true)
FRAMED_CREATOR(CreateRectangle, ShapeKind::kRectangle, ItemKind::kRectangle, true)
FRAMED_CREATOR(CreatePolygon, ShapeKind::kPolygon, ItemKind::kPolygon, false)
#undef FRAMED_CREATOR

// The recipe -----------------------------------------------------------------

const std::vector<TPagesBuilder::RecipeStep>& TPagesBuilder::RecipeOf(ItemKind kind) {
    // Each row of the recipe file names a step and gives its position for each item kind. A
    // position of 0 or less leaves the step out for that kind.
    constexpr size_t kKinds = static_cast<size_t>(ItemKind::kCount);
    struct Row {
        RecipeStep step;
        std::array<int32, kKinds> position;
    };
    static const Row kRows[] = {
#define RECIPE_STEP(Step, ...) {RecipeStep::k##Step, {__VA_ARGS__}},
#include "TItemRecipe.def"
    };
    // The per-kind sequences are built once, on the first call. Sorting the (position, step) pairs
    // orders steps by position and breaks ties by step value. Example: positions {3,0,1} make the
    // step third for kind 0, absent for kind 1 and first for kind 2.
    static const std::array<std::vector<RecipeStep>, kKinds> kSequences = [] {
        std::array<std::vector<RecipeStep>, kKinds> out;
        for (size_t k = 0; k < kKinds; ++k) {
            std::vector<std::pair<int32, RecipeStep>> steps;
            for (const Row& row : kRows)
                if (row.position[k] > 0)
                    steps.emplace_back(row.position[k], row.step);
            std::sort(steps.begin(), steps.end());
            for (const auto& s : steps)
                out[k].push_back(s.second);
        }
        return out;
    }();
    // A kind outside the table falls back to the sequence of kind 0.
    return kSequences[static_cast<size_t>(kind) < kKinds ? static_cast<size_t>(kind) : 0];
}

void TPagesBuilder::RunRecipe(ItemKind kind, const UIDRef& document, UID page, const UIDRef& item,
                              const XMLReference& element, int32 from) {
    // from is 1-based: 1 or any lower value starts at the first step, and 3 starts at index 2. A
    // start past the end runs nothing.
    const std::vector<RecipeStep>& steps = RecipeOf(kind);
    // A step that sets recipeStopped ends the run after itself. Clearing the flag at both ends
    // keeps one run's stop from cutting short the next run.
    recipeStopped = false;
    for (size_t i = static_cast<size_t>(std::max<int32>(from, 1)) - 1; i < steps.size(); ++i) {
        RunStep(steps[i], document, page, item, element);
        if (recipeStopped)
            break;
    }
    recipeStopped = false;
}

void TPagesBuilder::RunStep(RecipeStep step, const UIDRef& document, UID page, const UIDRef& item,
                            const XMLReference& element) {
    // Lists the step names in the recipe file's order. The label steps below index it by their
    // enum value, so the enum must follow the same order.
    static const char* const kNames[] = {
#define RECIPE_STEP(Step, ...) #Step,
#include "TItemRecipe.def"
    };
    // A fresh TFunctions is made for each step.
    TFunctions functions;
    // An attribute step runs only when the element has the attribute, with
    // its value as it stands (an empty one included).
    auto withValue = [&](const char* name, auto&& apply) {
        // The element is instantiated anew each time the attribute is read. A missing attribute
        // skips the step.
        if (std::optional<WideString> v = Attr(Instantiate(element), name))
            apply(*v);
    };
    switch (step) {
    // Only the frame's width and height are used here; its position was already used when the item
    // was placed.
    case RecipeStep::kDimensions: {
        PMRect r = GetFrameRect(element);
        SetDimensions(item, r.Width(), r.Height());
        break;
    }
    case RecipeStep::kRotation:
        // Rotation is applied in pasteboard coordinates.
        SetRotation(item, element, Transform::CoordinateSpace::PasteboardCoordinates());
        break;
    case RecipeStep::kScale:
        SetScale(item, element);
        break;
    case RecipeStep::kSkew:
        SetSkew(item, element);
        break;
    case RecipeStep::kVerticalAlignment:
        SetVerticalAlignment(item, element);
        break;
    case RecipeStep::kImageContent:
        SetImageContent(document, item, element);
        break;
    case RecipeStep::kFittingOptions:
        SetFittingOptions(item, element);
        break;
    case RecipeStep::kStrokeType:
        SetStrokeType(document, item, element);
        break;
    case RecipeStep::kStrokeWeight:
        SetStrokeWeight(item, element);
        break;
    case RecipeStep::kStrokeColor:
        SetStrokeColor(document, item, element);
        break;
    case RecipeStep::kBackgroundColor:
        SetBackgroundColor(document, item, element);
        break;
    case RecipeStep::kTextInset:
        functions.SetTextInset(item, element, mmFlag);
        break;
    case RecipeStep::kOpacity:
        withValue("Opacity",
                  [&](const WideString& v) { functions.SetOpacity(item, TGeneric::ToPMReal(v)); });
        break;
    case RecipeStep::kTransparency:
        withValue("Transparency",
                  [&](const WideString& v) { functions.SetTransparency(item, PMString(v)); });
        break;
    case RecipeStep::kCornerType:
        withValue("CornerType",
                  [&](const WideString& v) { functions.SetCornerType(item, PMString(v)); });
        break;
    case RecipeStep::kCornerRadius:
        withValue("CornerRadius", [&](const WideString& v) {
            functions.SetCornerRadius(item, PMString(v), mmFlag);
        });
        break;
    case RecipeStep::kName:
    case RecipeStep::kCorvantisFieldname:
    case RecipeStep::kCorvantisMediaID:
    case RecipeStep::kItemReferenceID:
    case RecipeStep::kRenderingID:
    case RecipeStep::kItemReferenceDisplayName: {
        // These steps are named after the attribute and the label they set.
        const char* key = kNames[static_cast<size_t>(step)];
        withValue(key, [&](const WideString& v) {
            functions.SetFrameLabel(item, PMString(v), PMString(key));
        });
        break;
    }
    case RecipeStep::kTextWrap:
        SetTextWrap(document, item, element);
        break;
    case RecipeStep::kTextWrapIgnore:
        SetTextWrapIgnore(document, item, element);
        break;
    case RecipeStep::kBalanceColumns:
        SetBalanceColumns(document, item, element);
        break;
    case RecipeStep::kLineCap:
        SetLineCap(document, item, element);
        break;
    case RecipeStep::kAnimation:
        SetAnimation(document, item, element, page);
        break;
    case RecipeStep::kHyperlink:
        SetHyperlink(item, element);
        break;
    case RecipeStep::kObjectStyle:
        SetObjectStyle(document, item, element);
        break;
    case RecipeStep::kText:
        SetText(item, element);
        break;
    case RecipeStep::kLinkTextFrames:
        StoreLinkTextFrames(item, element);
        break;
    case RecipeStep::kItemsGroups:
        StoreItemsGroups(item, element);
        break;
    case RecipeStep::kLock:
        SetLock(item, element);
        break;
    case RecipeStep::kFlowLabels:
        SetFlowLabels(item, element);
        break;
    case RecipeStep::kCorvantisIDs:
        SetCorvantisIDs(item, element);
        break;
    case RecipeStep::kOverflowIndicator:
        SetOverflowIndicator(document, page, item, element);
        break;
    case RecipeStep::kRunScript:
        RunScript(document, page, item, element);
        break;
    case RecipeStep::kButtonOrStates:
        AddButtonOrStates(document, page, element, item);
        break;
    case RecipeStep::kFitFrame:
        SetFitFrameOrLabel(item, element);
        break;
    case RecipeStep::kScriptOverflow:
        DoScriptOverflow(document, page, item, element);
        break;
    // kCount only marks the number of steps and does nothing when run.
    case RecipeStep::kCount:
        break;
    }
}

// Image frames and empty graphic frames: the file an "ImageFrame" names is
// placed in a new graphic frame and sized, moved and fitted as its "Image"
// child says; without a usable file an empty graphic frame stands in. The
// fitting and sizing operations here serve the anchored frames too.
#include "PathGuard.h"
#include "TFunctions.h"
#include "TGeneric.h"
#include "TPagesBuilder.h"
#include "TPagesBuilderSupport.h"
#include "host/model/Commands.h"

#include <filesystem>

using namespace host::model;
using namespace pagesbuilder;

namespace {

// Pairs a word an attribute may hold with the integer code written into the fitting options;
// CodeOf searches these tables in order.
struct Code {
    const char* word;
    int32 code;
};
// Codes run in reading order, rows top to bottom and columns left to right, so "Right Center" is
// the middle row's third entry and gets 5.
constexpr Code kReferencePoints[] = {
    {"Top Left", 0},    {"Top Center", 1},    {"Top Right", 2},
    {"Left Center", 3}, {"Center", 4},        {"Right Center", 5},
    {"Bottom Left", 6}, {"Bottom Center", 7}, {"Bottom Right", 8},
};
// The fitting an empty graphic frame keeps for content placed later.
constexpr Code kEmptyFrameFittings[] = {
    {"None", 0},
    {"Fit Content to Frame", 1},
    {"Fit Content Proportionally", 2},
    {"Fill Frame Proportionally", 3},
};

// The code of a word (compared without regard to case); nothing for others.
template <size_t N> std::optional<int32> CodeOf(const Code (&table)[N], const WideString& word) {
    for (const Code& c : table)
        if (TGeneric::CompareWStr(word, W(c.word), kFalse))
            return c.code;
    // An empty or unknown word gives nothing, so callers keep the setting already in the options
    // rather than writing 0.
    return std::nullopt;
}

// How the content of a placed image is sized, by the frame's "Scaling".
enum class ScalingMode { kNamedFitting = 0, kAsIs = 1, kNone = 2, kCenter = 3, kFitFrame = 4 };

ScalingMode ModeOf(const WideString& scaling) {
    const struct {
        const char* word;
        ScalingMode mode;
    } kModes[] = {{"AsIs", ScalingMode::kAsIs},
                  {"None", ScalingMode::kNone},
                  {"Center Content", ScalingMode::kCenter},
                  {"Fit Frame to Content", ScalingMode::kFitFrame}};
    // An absent or empty "Scaling" counts as "None": the content is then sized and moved by the
    // "Image" element and never fitted.
    WideString word = scaling.empty() ? W("None") : scaling;
    for (const auto& m : kModes)
        if (TGeneric::CompareWStr(word, W(m.word), kFalse))
            return m.mode;
    // Any other word, such as "Fill Frame Proportionally", is taken as the name of a fitting
    // action, which ApplyAutoScaling later passes on as written.
    return ScalingMode::kNamedFitting;
}

// The element's first child element (whatever its tag): the image content.
XMLReference ImageElementOf(const Element& e) {
    return e && e->GetChildCount() > 0 ? e->GetNthChild(0) : XMLReference();
}

bool IsRegularFile(const std::filesystem::path& p) {
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// The graphic frame holding the content (its parent), when it is one.
UID FrameOfContent(const Database& db, UID content) {
    const Object* c = db.Find(content);
    const Object* f = c ? db.Find(c->parent) : nullptr;
    // The parent counts only when it is a spline whose content is this very item; otherwise the
    // result is kInvalidUID and the callers skip the centring.
    return f && f->kind == Kind::kSpline && ContentOf(db, f->uid) == content ? f->uid : kInvalidUID;
}

} // namespace

IDFile TPagesBuilder::ResolveImageFile(const WideString& given) const {
    if (given.empty())
        return IDFile();
    std::filesystem::path path(PMString(given).GetUTF8String());
    // A file at the path is placed as it stands, when it is a plain file
    // (opening it is the point; a folder, device or pipe is not). A relative
    // path is never tried against the working directory.
    if (path.is_absolute() && IsRegularFile(path))
        return IDFile(path);
    // Else the file of that name in baseFolder.
    PMString name(given);
    // Backslashes become slashes first, so "img\a.jpg" and "img/a.jpg" split alike.
    TGeneric::ReplaceString(name, PMString("\\"), PMString("/"));
    K2Vector<PMString> parts = TGeneric::SplitStringToVector(name, PMString("/"));
    PMString joined;
    // Only the last component is kept: "sub/a.jpg" is looked up as "a.jpg" directly in baseFolder,
    // and a name PathGuard rejects gives an empty file.
    if (parts.empty() || !PathGuard::IsSafeComponent(parts.back()) ||
        !PathGuard::Join(baseFolder, {parts.back()}, joined))
        return IDFile();
    std::filesystem::path inBase(joined.GetUTF8String());
    return IsRegularFile(inBase) ? IDFile(inBase) : IDFile();
}

UIDRef TPagesBuilder::CreateImage(const UIDRef& document, UID page, const XMLReference& element) {
    Element e = Instantiate(element);
    Element image = Instantiate(ImageElementOf(e));
    if (!e || !image)
        return kInvalidUIDRef;
    // useHighRes decides which source attribute of the image child is read; the other one is
    // ignored, even when it alone is set.
    WideString source = AttrOr(image, useHighRes ? "HighResSrc" : "LowResSrc");
    IDFile file = ResolveImageFile(source);
    // Without a resolvable file, the frame still appears, empty, and keeps the fitting options for
    // content placed later.
    if (file.IsEmpty()) {
        UIDRef frame = CreateEmptyGraphicFrame(document, page, element);
        SetFittingOptions(frame, element);
        return frame;
    }
    Database* db = DocumentDB(document);
    UID layer = ItemLayer(document, page, e, false);
    std::optional<PMRect> bounds =
        db && layer != kInvalidUID ? PageRectOnLayer(document, page, layer, GetFrameRect(element))
                                   : std::nullopt;
    if (!bounds)
        return UIDRef::gNull;
    UIDRef frame = TFunctions().PlaceFileInFrame(file, UIDRef(db, layer), *bounds);
    if (frame == UIDRef::gNull)
        return frame;
    // The image-frame recipe runs only after placement succeeded, and on the frame rather than on
    // its content.
    RunRecipe(ItemKind::kImageFrame, document, page, frame, element);
    return frame;
}

void TPagesBuilder::SetImageContent(const UIDRef& document, const UIDRef& frame,
                                    const XMLReference& element) {
    Element e = Instantiate(element);
    XMLReference imageRef = ImageElementOf(e);
    Element image = Instantiate(imageRef);
    Database* db = ModelDB(frame);
    UID contentUID = db ? ContentOf(*db, frame.GetUID()) : kInvalidUID;
    // A frame without content, such as an empty graphic frame, gets none of these settings.
    if (!image || contentUID == kInvalidUID)
        return;
    UIDRef content(db, contentUID);
    if (std::optional<WideString> name = Attr(image, "Name"))
        TFunctions().SetFrameLabel(content, PMString(*name), PMString("Name"));
    // The content is rotated in inner coordinates, whereas the two-argument overload uses
    // pasteboard coordinates.
    SetRotation(content, imageRef, Transform::CoordinateSpace::InnerCoordinates());
    SetSkew(content, imageRef);
    SetObjectStyle(document, content, imageRef);

    // kNamedFitting only fits and kAsIs changes nothing. The other modes first size the content,
    // by both scale factors when given and otherwise to the image rectangle. "Center Content" then
    // fits, while "None" and "Fit Frame to Content" move the content, and the latter fits after
    // the move.
    ScalingMode mode = ModeOf(AttrOr(e, "Scaling"));
    if (mode == ScalingMode::kNamedFitting) {
        ApplyAutoScaling(frame, element);
    } else if (mode != ScalingMode::kAsIs) {
        PMRect r = GetFrameRect(imageRef);
        // Both factors are needed; with only one of them, the rectangle's width and height are
        // used instead.
        if (!AttrOr(image, "HorizontalScale").empty() && !AttrOr(image, "VerticalScale").empty())
            SetScale(content, imageRef);
        else
            SetImageDimensions(content, r.Width(), r.Height());
        if (mode == ScalingMode::kCenter) {
            // The frame's "Scaling" here is "Center Content", so that action runs and the image's
            // X and Y go unused.
            ApplyAutoScaling(frame, element);
        } else {
            // By the "Image" element's X and Y: the content's centre is that
            // far from the frame's.
            MoveImage(content, r.GetCenter());
            if (mode == ScalingMode::kFitFrame)
                ApplyAutoScaling(frame, element);
        }
    }
    // Both wrap setters rewrite the item's kTextWrap list, each reading it afresh: SetTextWrap
    // fills entries 0 to 6 and the contour fills 7 and 8.
    SetTextWrap(document, content, imageRef);
    SetImageContourWrap(document, content, imageRef);
    SetCorvantisIDs(content, imageRef);
}

UIDRef TPagesBuilder::CreateEmptyGraphicFrame(const UIDRef& document, UID page,
                                              const XMLReference& element) {
    Element e = Instantiate(element);
    Database* db = DocumentDB(document);
    if (!e || !db)
        return kInvalidUIDRef;
    UID layer = ItemLayer(document, page, e, true);
    std::optional<PMRect> bounds =
        layer != kInvalidUID ? PageRectOnLayer(document, page, layer, GetFrameRect(element))
                             : std::nullopt;
    // A rectangle spline of the empty-graphic type on the item's layer; without a layer or a page
    // rectangle, nothing is made.
    UID frame = bounds ? cmd::NewSpline(*db, layer, ShapeKind::kRectangle, *bounds,
                                        FrameType::kEmptyGraphic)
                       : kInvalidUID;
    if (frame == kInvalidUID)
        return kInvalidUIDRef;
    UIDRef ref(db, frame);
    RunRecipe(ItemKind::kEmptyGraphicFrame, document, page, ref, element);
    return ref;
}

void TPagesBuilder::SetFittingOptions(const UIDRef& item, const XMLReference& element) {
    Element e = Instantiate(element);
    const Object* o = PageItem(item);
    if (!e || !o)
        return;
    // Starts from the item's current options, so each attribute that is absent leaves its setting
    // unchanged.
    cmd::FittingOptions options = cmd::GetFittingOptions(*o);
    if (auto code = CodeOf(kReferencePoints, AttrOr(e, "ReferencePoint")))
        options.referencePoint = *code;
    // The crop is always given in millimetres, left|top|right|bottom.
    WideString crop = AttrOr(e, "CropAmount");
    K2Vector<PMString> parts = TGeneric::SplitStringToVector(PMString(crop), PMString("|"));
    // Anything but exactly four fields leaves the crop as it was; "10|0|10|0" crops 10 mm, about
    // 28.35 points, at left and right.
    if (!crop.empty() && parts.size() == 4) {
        auto side = [&](size_t i) {
            return Finite(TGeneric::ConvertMMToPoint(TGeneric::ToPMReal(WideString(parts[i]))));
        };
        options.crop = PMRect(side(0), side(1), side(2), side(3));
    }
    // The fitting code is written only for empty graphic frames; for image frames, SetImageContent
    // handles "Scaling".
    if (GetFrameType(*ModelDB(item), item.GetUID()) == FrameType::kEmptyGraphic)
        if (auto code = CodeOf(kEmptyFrameFittings, AttrOr(e, "Scaling")))
            options.fitting = *code;
    cmd::SetFittingOptions(One(item), options);
}

void TPagesBuilder::SetDimensions(const UIDRef& item, const PMReal& width, const PMReal& height) {
    Database* db = ModelDB(item);
    if (!db || !PageItem(item))
        return;
    double w = Finite(width.Value()), h = Finite(height.Value());
    // A negative size leaves the item untouched; 0 is accepted.
    if (w < 0 || h < 0)
        return;
    PMRect bounds = BoundsInPasteboard(*db, item.GetUID());
    // Resizing about the bounds' centre keeps the item's midpoint where it was.
    TGeneric::Resize(item, bounds.GetCenter(), w, h);
}

void TPagesBuilder::ApplyAutoScaling(const UIDRef& frame, const XMLReference& element) {
    Database* db = ModelDB(frame);
    Element e = Instantiate(element);
    if (!db || !e || ContentOf(*db, frame.GetUID()) == kInvalidUID)
        return;
    // The action is named by the element's "Scaling" text exactly as written, and only frames
    // holding content are fitted.
    TFunctions().ApplyFittingAction(frame, PMString(AttrOr(e, "Scaling")));
}

void TPagesBuilder::SetImageDimensions(const UIDRef& content, const PMReal& width,
                                       const PMReal& height) {
    Database* db = ModelDB(content);
    UID frame = db ? FrameOfContent(*db, content.GetUID()) : kInvalidUID;
    // The content is centred in its frame first, so resizing it about its own centre leaves it
    // centred; content without an enclosing frame is resized where it stands.
    if (frame != kInvalidUID)
        cmd::CenterContent(One(UIDRef(db, frame)));
    SetDimensions(content, width, height);
}

void TPagesBuilder::MoveImage(const UIDRef& content, PMPoint offset) {
    Database* db = ModelDB(content);
    UID frame = db ? FrameOfContent(*db, content.GetUID()) : kInvalidUID;
    if (frame == kInvalidUID)
        return;
    // Centring first makes the offset relative to the frame's centre: an offset of (5, -3) ends
    // the content's centre 5 along x and -3 along y from it.
    cmd::CenterContent(One(UIDRef(db, frame)));
    // A pure translation; Finite keeps a non-finite offset out of the matrix.
    PMMatrix move(1, 0, 0, 1, Finite(offset.X().Value()), Finite(offset.Y().Value()));
    cmd::TransformItems(One(content), Transform::CoordinateSpace::PasteboardCoordinates(),
                        PMPoint(), Transform::CoordinateSpace::PasteboardCoordinates(), move);
}

void TPagesBuilder::SetImageContourWrap(const UIDRef&, const UIDRef& content,
                                        const XMLReference& element) {
    std::optional<WideString> value = Attr(Instantiate(element), "WCont");
    const Object* o = PageItem(content);
    if (!value || !o)
        return;
    // Unlike DigitCode, an unmatched value leaves -1 rather than 0, and the loop checks all six
    // digits.
    int32 code = -1;
    for (int32 c = 0; c <= 5; ++c) {
        WideString digit;
        digit.Append(char32_t(U'0' + c));
        if (TGeneric::CompareWStr(*value, digit, kFalse))
            code = c;
    }
    // The contour type and 0 for every further option.
    RealList wrap = o->attrs.GetOr<RealList>(prop::kTextWrap, {});
    // Padded to nine entries so that indices 7 and 8 exist; entries 0 to 6 keep what the item
    // held, such as the wrap SetTextWrap wrote.
    if (wrap.size() < 9)
        wrap.resize(9, 0.0);
    wrap[7] = code;
    wrap[8] = 0;
    AttributeList attrs;
    attrs.Set(prop::kTextWrap, wrap);
    cmd::ApplyGraphicAttributes(One(content), attrs);
}

/*
 * Builds an anchored frame at a place in a story from an "Inline" XML element. BuildInlineFrame
 * checks that the story lies in a document and that the element is an "Inline", creates the inline
 * object on the anchor character just before position, and then styles the frame it holds through
 * TPagesBuilder and TFunctions. Graphic frames get their image through PlaceImage, text frames get
 * insets, text and columns, and shape types go through ConvertShape. A static depth counter,
 * raised for each build by DepthGuard, stops nesting at kMaxDepth, since an anchored frame's text
 * can build further anchored frames. The word tables map attribute words to the model's codes, and
 * every path answers position unchanged.
 */
#include "TInlineBuilder.h"

#include "TFunctions.h"
#include "TGeneric.h"
#include "TPagesBuilder.h"
#include "TPagesBuilderSupport.h"
#include "host/model/Commands.h"

#include <optional>

using namespace host::model;
using namespace pagesbuilder;

namespace {

// An attribute word and the code it stands for in the anchored-object settings.
struct Word {
    const char* word;
    int32 code;
};

// The code of a word compared exactly; fallback for any other word.
template <size_t N> int32 CodeOf(const Word (&table)[N], const WideString& word, int32 fallback) {
    // Words are compared exactly and the first match wins: "AboveLine" in kPositions gives 2,
    // while "aboveline" gives the fallback.
    for (const Word& w : table)
        if (word == W(w.word))
            return w.code;
    return fallback;
}

constexpr Word kPositions[] = {{"Inline", 0}, {"AboveLine", 2}, {"Custom", 1}};
constexpr Word kHorizontalReferences[] = {
    {"AnchorMarker", 4}, {"ColumnEdge", 0}, {"TextFrame", 1}, {"PageMargin", 2}, {"PageEdge", 3}};
constexpr Word kVerticalReferences[] = {
    {"Baseline", 4},  {"LineCapHeight", 6}, {"LineTopLeading", 8}, {"ColumnEdge", 0},
    {"TextFrame", 1}, {"PageMargin", 2},    {"PageEdge", 3}};
constexpr Word kAlignments[] = {{"Left", 2}, {"Right", 0}, {"Center", 1}, {"TextAlignment", 3}};
constexpr Word kObjectHorizontal[] = {{"Left", 2}, {"Center", 1}, {"Right", 0}};
constexpr Word kVertical[] = {{"Top", 0}, {"Center", 1}, {"Bottom", 2}};
constexpr Word kAnchorHorizontal[] = {
    {"Left", 2}, {"Center", 1}, {"Right", 0}, {"TextAlignment", 3}};

// How the placed image is sized, by the "Inline" element's "Scaling".
enum class Scaling { kFitFrame, kCenter, kNone, kAsIs, kNamedFitting };

// An empty Scaling reads as "None"; any word outside the four, such as "Fill Frame
// Proportionally", gives kNamedFitting, which leaves the sizing to ApplyAutoScaling.
Scaling ScalingOf(const WideString& value) {
    WideString word = value.empty() ? W("None") : value;
    const std::pair<const char*, Scaling> kModes[] = {{"Fit Frame to Content", Scaling::kFitFrame},
                                                      {"Center Content", Scaling::kCenter},
                                                      {"None", Scaling::kNone},
                                                      {"AsIs", Scaling::kAsIs}};
    for (const auto& [w, mode] : kModes)
        if (TGeneric::CompareWStr(word, W(w), kFalse))
            return mode;
    return Scaling::kNamedFitting;
}

// Depth of anchored frames being built inside anchored frames (their text
// builds the next level through the page builder).
int32& Depth() {
    // One counter shared by every TInlineBuilder call.
    static int32 depth = 0;
    return depth;
}

class DepthGuard {
public:
    // The counter is raised for the guard's lifetime, so every return after the guard lowers it
    // again.
    DepthGuard() { ++Depth(); }
    ~DepthGuard() { --Depth(); }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// The document that holds the story, when it is one.
Database* DocumentOfStory(const UIDRef& story) {
    Database* db = ModelDB(story);
    const Object* s = db ? db->Find(story.GetUID()) : nullptr;
    // The object must be a story with story data, in a database whose root is a document and that
    // has a document open.
    if (!s || s->kind != Kind::kStory || !s->story || db->Root().kind != Kind::kDocument ||
        !db->GetDocument())
        return nullptr;
    return db;
}

} // namespace

int32 TInlineBuilder::BuildInlineFrame(const UIDRef& story, const XMLReference& inlineElement,
                                       int32 position) {
    Database* db = DocumentOfStory(story);
    Element e = Instantiate(inlineElement);
    // A rejected call returns position with nothing built.
    if (!db || !TagIs(e, "Inline") || Depth() >= kMaxDepth)
        return position;
    // The guard is taken only after the checks, so a rejected call never counts toward the depth.
    DepthGuard depth;
    UIDRef document(db, db->RootUID());

    // Attributes, each with its default when absent (an empty one stays empty).
    auto value = [&](const char* name, const char* fallback) {
        // value_or fills in only a missing attribute; a present but empty one stays empty.
        return Attr(e, name).value_or(W(fallback));
    };
    auto length = [&](const char* name) {
        // A missing length reads as "0.0", which gives 0 points.
        return Finite(TGeneric::ConvertMMToPoint(mmFlag, value(name, "0.0")));
    };
    auto yes = [&](const char* name) {
        // Only "Yes" gives 1.0; a missing attribute reads "No" and gives 0.0.
        return TGeneric::CompareWStr(value(name, "No"), W("Yes"), kFalse) ? 1.0 : 0.0;
    };
    WideString type = value("Type", "");
    cmd::InlineFrameSpec spec;
    // A graphic frame starts empty until its image is placed.
    spec.content = type == W("Graphic") ? FrameType::kEmptyGraphic
                   : type == W("Text")  ? FrameType::kText
                                        : FrameType::kUnassigned;
    spec.width = length("Width");
    spec.height = length("Height");
    WideString paragraphStyle = value("ParagraphStyle", "");
    bool lock = TGeneric::CompareWStr(value("PreventManualPositioning", "No"), W("Yes"), kFalse);
    // 2 is the default; Alignment sets the code and AnchObjPtHor overrides it, falling back to
    // Alignment's result: Alignment "Center" gives 1, and AnchObjPtHor "Bogus" then keeps 1.
    int32 objectHorizontal = 2;
    if (WideString a = value("Alignment", ""); !a.empty())
        objectHorizontal = CodeOf(kAlignments, a, 2);
    if (WideString a = value("AnchObjPtHor", ""); !a.empty())
        objectHorizontal = CodeOf(kObjectHorizontal, a, objectHorizontal);
    // The anchored-object settings in the model's order; the lock position
    // is always off (a lock is the item's own, below).
    spec.settings = {
        double(CodeOf(kPositions, value("Position", "Inline"), 0)),
        length("XOffset"),
        length("YOffset"),
        length("SpaceBefore"),
        0.0,
        yes("RelativeToSpine"),
        double(objectHorizontal),
        double(CodeOf(kVertical, value("AnchObjPtVer", "Top"), 0)),
        double(CodeOf(kAnchorHorizontal, value("AnchPosPtHor", "Left"), 2)),
        double(CodeOf(kVertical, value("AnchPosPtVer", "Top"), 0)),
        double(CodeOf(kHorizontalReferences, value("XRelativeTo", "TextFrame"), 1)),
        double(CodeOf(kVerticalReferences, value("YRelativeTo", "Baseline"), 4)),
        yes("BottomTopBoundries"),
    };
    // The object style named, else the list's default; the paragraph style
    // named (none when the document lacks it), else the default one.
    spec.objectStyle = FindStyle(*db, Kind::kObjectStyle, PMString(value("ObjectStyle", "")));
    // An object style that is missing or unnamed falls back to the basic graphics frame style.
    if (spec.objectStyle == kInvalidUID)
        spec.objectStyle = FindStyle(*db, Kind::kObjectStyle, "[Basic Graphics Frame]");
    spec.paragraphStyle = paragraphStyle.empty()
                              ? FindStyle(*db, Kind::kParagraphStyle, "[Basic Paragraph]")
                              : FindStyle(*db, Kind::kParagraphStyle, PMString(paragraphStyle));

    // On the anchor character the caller put in just before position.
    UID inlineObject = cmd::CreateInlineOnAnchor(*db, story.GetUID(), position - 1, spec);
    // A failed create, or an inline object with no child frame, returns position with nothing
    // styled.
    const Object* in = db->Find(inlineObject);
    if (!in || in->children.empty())
        return position;
    // The first child of the inline object is the frame that every step below works on.
    UIDRef frame(db, in->children.front());

    TFunctions functions;
    TPagesBuilder builder(mmFlag, useHighRes, baseFolder);
    // The frame is rotated in pasteboard coordinates; PlaceImage rotates the image content in its
    // inner coordinates.
    builder.SetRotation(frame, inlineElement, Transform::CoordinateSpace::PasteboardCoordinates());
    builder.SetScale(frame, inlineElement);
    builder.SetSkew(frame, inlineElement);
    builder.SetObjectStyle(document, frame, inlineElement);

    if (type == W("Graphic")) {
        PlaceImage(frame, inlineElement);
    } else if (type == W("Text")) {
        int32 columns = TGeneric::ToInt32(value("NrOfColumns", "1"));
        // Any count below 1 becomes 1 column.
        columns = columns >= 1 ? columns : 1;
        PMReal gutter = Finite(TGeneric::ConvertMMToPoint(mmFlag, value("ColumnGutter", "0.5")));
        functions.SetTextInset(frame, inlineElement, mmFlag);
        builder.SetVerticalAlignment(frame, inlineElement);
        builder.SetText(frame, inlineElement);
        // The columns are set after the text is in.
        builder.SetAmountOfCoumns(frame, columns, gutter);
        builder.SetBalanceColumns(document, frame, inlineElement);
        // Fitting the frame is tried only for single-column frames.
        if (columns == 1)
            builder.SetFitFrame(frame, inlineElement);
    } else if (type == W("Ellipse")) {
        ConvertShape(frame, ShapeKind::kEllipse);
    } else if (type == W("Rectangle")) {
        ConvertShape(frame, ShapeKind::kRectangle);
    } else if (type == W("Path")) {
        ConvertShape(frame, ShapeKind::kPath);
    }

    // Corners and the later appearance settings change only when their attribute is present;
    // otherwise the frame keeps what its object style gave it.
    if (std::optional<WideString> v = Attr(e, "CornerType"))
        functions.SetCornerType(frame, PMString(*v));
    if (std::optional<WideString> v = Attr(e, "CornerRadius"))
        functions.SetCornerRadius(frame, PMString(*v), mmFlag);
    builder.SetStrokeWeight(frame, inlineElement);
    builder.SetStrokeColor(document, frame, inlineElement);
    builder.SetTextWrap(document, frame, inlineElement);
    builder.SetTextWrapIgnore(document, frame, inlineElement);
    builder.SetLineCap(document, frame, inlineElement);
    builder.SetBackgroundColor(document, frame, inlineElement);
    // Out-of-range or non-finite values are dropped inside SetOpacity.
    if (std::optional<WideString> v = Attr(e, "Opacity"))
        functions.SetOpacity(frame, TGeneric::ToPMReal(*v));
    if (std::optional<WideString> v = Attr(e, "Transparency"))
        functions.SetTransparency(frame, PMString(*v));
    if (std::optional<WideString> v = Attr(e, "Name"))
        functions.SetFrameLabel(frame, PMString(*v), PMString("Name"));
    // The position lock comes last, after every other setting has been applied.
    if (lock)
        LockItem(frame);
    return position;
}

void TInlineBuilder::PlaceImage(const UIDRef& frame, const XMLReference& inlineElement) {
    Database* db = ModelDB(frame);
    Element e = Instantiate(inlineElement);
    // The frame must be in a document and the element must have at least one child.
    if (!db || db->Root().kind != Kind::kDocument || !e || e->GetChildCount() < 1)
        return;
    // Only the first child is read, and it must be an "Image".
    XMLReference imageRef = e->GetNthChild(0);
    Element image = Instantiate(imageRef);
    if (!TagIs(image, "Image"))
        return;
    // Only the source of the resolution asked for; no fall-back to the other.
    std::optional<WideString> source = Attr(image, useHighRes ? "HighResSrc" : "LowResSrc");
    // A missing or empty source places no image and leaves the frame empty.
    if (!source || source->empty())
        return;
    TPagesBuilder builder(mmFlag, useHighRes, baseFolder);
    IDFile file = builder.ResolveImageFile(*source);
    TFunctions functions;
    // An unresolved file or a failed import leaves the frame empty and skips everything below.
    if (file.IsEmpty() || !functions.ImportResourceToFrame(frame, file))
        return;
    UIDRef document(db, db->RootUID());
    PMRect r = builder.GetFrameRect(imageRef);
    // The media-ID label is set only after the import has succeeded.
    if (std::optional<WideString> media = Attr(image, "CorvantisMediaID"))
        functions.SetFrameLabel(frame, PMString(*media), PMString("CorvantisMediaID"));
    // A missing Scaling attribute gives kNone.
    Scaling mode = ScalingOf(AttrOr(e, "Scaling"));
    UID contentUID = ContentOf(*db, frame.GetUID());
    if (contentUID == kInvalidUID)
        return;
    UIDRef content(db, contentUID);
    builder.SetRotation(content, imageRef, Transform::CoordinateSpace::InnerCoordinates());
    builder.SetSkew(content, imageRef);
    builder.SetObjectStyle(document, content, imageRef);
    switch (mode) {
    case Scaling::kAsIs:
        break;
    case Scaling::kNamedFitting:
        builder.ApplyAutoScaling(frame, inlineElement);
        break;
    case Scaling::kNone:
    case Scaling::kCenter:
    case Scaling::kFitFrame:
        // When both scale attributes are given they decide the size; otherwise the image takes the
        // element's frame rectangle.
        if (!AttrOr(image, "HorizontalScale").empty() && !AttrOr(image, "VerticalScale").empty())
            builder.SetScale(content, imageRef);
        else
            builder.SetImageDimensions(content, r.Width(), r.Height());
        // Center runs auto scaling without a move; None moves the image to the rectangle's centre
        // only; Fit Frame moves it and then runs auto scaling.
        if (mode == Scaling::kCenter) {
            builder.ApplyAutoScaling(frame, inlineElement);
        } else {
            builder.MoveImage(content, r.GetCenter());
            if (mode == Scaling::kFitFrame)
                builder.ApplyAutoScaling(frame, inlineElement);
        }
        break;
    }
    // The fitting options apply in every mode, kAsIs included.
    builder.SetFittingOptions(frame, inlineElement);
    builder.SetTextWrap(document, content, imageRef);
    builder.SetImageContourWrap(document, content, imageRef);
}

void TInlineBuilder::ConvertShape(const UIDRef& frame, ShapeKind shape) {
    // Anything that is not a page item is left as it is.
    if (!PageItem(frame))
        return;
    cmd::ConvertShape(One(frame), shape);
}

void TInlineBuilder::LockItem(const UIDRef& item) {
    if (!PageItem(item))
        return;
    // The lock is the item's own position lock.
    cmd::SetPositionLock(One(item), true);
}

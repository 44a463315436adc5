/*
 * Builds the "Inline" element for an inline object that carries an anchored-settings record,
 * together with the "Image" element inside it. The per-setting getters read one entry of that
 * record by position and turn it into attribute text. CollectInlineData works on the object's
 * first child, the frame: it writes the settings, then the frame's own attributes through the
 * WPPagesPrinter getters. It then closes the start tag and appends the image element or the
 * frame's text content. Every getter answers empty text when the object has no settings record.
 */
#include "WPInlinePrinter.h"

#include "WPGeneralFunctions.h"
#include "WPLinks.h"
#include "WPModel.h"
#include "WPPagesPrinter.h"
#include "WPWords.h"

#include "host/model/Document.h"

using namespace host::model;

namespace {

// Positions in an inline object's anchored-settings record.
enum Setting : size_t {
    // Positions start at 0 and each name is one more than the last, so kPinPosition is entry 12,
    // the thirteenth; reordering these names changes which entry every getter reads.
    kPositionKind,
    kOffsetX,
    kOffsetY,
    kSpaceAbove,
    kLockPosition,
    kSpineRelative,
    kObjectHorizontal,
    kObjectVertical,
    kAnchorHorizontal,
    kAnchorVertical,
    kReferenceHorizontal,
    kReferenceVertical,
    kPinPosition,
};

// The inline object, when it carries its anchored settings.
const Object* Settings(const UIDRef& inlineObject) {
    // Answers null for a missing object, for any other kind, or for an inline object without the
    // settings record, so each getter below has a single check.
    const Object* o = WPModel::Obj(inlineObject);
    return o && o->kind == Kind::kInlineObject && o->attrs.Has(prop::kAnchorSettings) ? o : nullptr;
}

WideString Word(const UIDRef& inlineObject, Setting s, const WPWordFamily& words) {
    // The code stored at the position is looked up in the given word family; the same position can
    // read different families, as the horizontal and vertical point getters show.
    const Object* o = Settings(inlineObject);
    return o ? WideString(words.Find(WPModel::CodeAt(o, prop::kAnchorSettings, s))) : WideString();
}

WideString Millimetres(const UIDRef& inlineObject, Setting s) {
    // The stored real goes through WPModel::MM before it becomes number text, so every offset here
    // is written in the same unit as the sizes RMM writes.
    const Object* o = Settings(inlineObject);
    return o ? WPGeneralFunctions::PMRealToWideString(
                   WPModel::MM(WPModel::RealAt(o, prop::kAnchorSettings, s)))
             : WideString();
}

WideString YesNo(const UIDRef& inlineObject, Setting s) {
    const Object* o = Settings(inlineObject);
    // Any nonzero value counts as set: 1 and 0.5 both give "Yes", and only exactly 0 gives "No".
    return o ? WideString(WPModel::RealAt(o, prop::kAnchorSettings, s) != 0 ? "Yes" : "No")
             : WideString();
}

// Attributes of a start tag: the first follows the tag's own blank, every
// later one a blank of its own; values escaped.
class Attributes {
public:
    // The caller must already have written the tag name and its trailing blank, as "<Inline "
    // does, because the first Add writes no separator.
    explicit Attributes(WideString* out) : fOut(out) {}
    void Add(const char* name, const WideString& value) {
        // fCount is tested before it is incremented, so the first call sees 0 and adds no blank,
        // and every later call writes one blank before its name.
        if (fCount++ > 0)
            fOut->Raw().push_back(u' ');
        fOut->Append(WideString(name));
        fOut->Raw() += u"=\"";
        // Only the value is escaped; the name is written as given, so names must be plain
        // attribute names.
        fOut->Append(WPGeneralFunctions::EscapeAttributeValue(value));
        fOut->Raw().push_back(u'"');
    }
    void Add(const char* name, const PMString& value) { Add(name, WideString(value)); }

private:
    WideString* fOut;
    int fCount = 0;
};

WideString R(PMReal v) {
    return WPGeneralFunctions::PMRealToWideString(v);
}
WideString RMM(PMReal v) {
    return WPGeneralFunctions::PMRealToWideString(WPModel::MM(v));
}

} // namespace

WideString WPInlinePrinter::GetPosition(const UIDRef& o) {
    return Word(o, kPositionKind, wpwords::kAnchorPosition);
}
WideString WPInlinePrinter::GetYOffset(const UIDRef& o) {
    return Millimetres(o, kOffsetY);
}
WideString WPInlinePrinter::GetXOffset(const UIDRef& o) {
    return Millimetres(o, kOffsetX);
}
WideString WPInlinePrinter::GetYOffsetAbove(const UIDRef& o) {
    return Millimetres(o, kSpaceAbove);
}
WideString WPInlinePrinter::GetLockPosition(const UIDRef& o) {
    return YesNo(o, kLockPosition);
}
WideString WPInlinePrinter::GetSpineRelative(const UIDRef& o) {
    return YesNo(o, kSpineRelative);
}
WideString WPInlinePrinter::GetObjectHorizontal(const UIDRef& o) {
    return Word(o, kObjectHorizontal, wpwords::kAnchorHorizontalPoint);
}
WideString WPInlinePrinter::GetObjectVertical(const UIDRef& o) {
    return Word(o, kObjectVertical, wpwords::kAnchorVerticalPoint);
}
WideString WPInlinePrinter::GetAnchorPtHorizontal(const UIDRef& o) {
    return Word(o, kAnchorHorizontal, wpwords::kAnchorHorizontalPoint);
}
WideString WPInlinePrinter::GetAnchorPtVertical(const UIDRef& o) {
    return Word(o, kAnchorVertical, wpwords::kAnchorVerticalPoint);
}
WideString WPInlinePrinter::GetAnchorTypeHorizontal(const UIDRef& o) {
    return Word(o, kReferenceHorizontal, wpwords::kAnchorHorizontalReference);
}
WideString WPInlinePrinter::GetAnchorTypeVertical(const UIDRef& o) {
    return Word(o, kReferenceVertical, wpwords::kAnchorVerticalReference);
}
WideString WPInlinePrinter::GetPinPosition(const UIDRef& o) {
    return YesNo(o, kPinPosition);
}

WideString WPInlinePrinter::CollectInlineData(const UIDRef& inlineObject) {
    WideString out;
    Database* db = WPModel::DB(inlineObject);
    const Object* in = Settings(inlineObject);
    // Returns an empty text, not an empty element, unless the database, its document, the settings
    // and an existing first child are all present.
    if (!db || !db->GetDocument() || !in || in->children.empty() || !db->Find(in->children.front()))
        return out;
    // The first child of the inline object is taken as its frame, and every frame attribute below
    // is read from it.
    UIDRef frame(db, in->children.front());
    UIDRef document(db, db->RootUID());
    PMString kind = WPPagesPrinter::GetFrameType(frame);
    // EmptyImageFrame is also typed "Graphic", but only "ImageFrame" gets an Image element further
    // down. Any kind not listed gives an empty Type value and gets neither extra attribute set.
    const char* type = kind == PMString("ImageFrame") || kind == PMString("EmptyImageFrame")
                           ? "Graphic"
                       : kind == PMString("TextFrame") ? "Text"
                       : kind == PMString("Ellipse")   ? "Ellipse"
                       : kind == PMString("Rectangle") ? "Rectangle"
                       : kind == PMString("Path")      ? "Path"
                                                       : "";

    out.Append(WideString("<Inline "));
    Attributes a(&out);
    a.Add("Position", GetPosition(inlineObject));
    a.Add("YOffset", GetYOffset(inlineObject));
    a.Add("XOffset", GetXOffset(inlineObject));
    a.Add("SpaceBefore", GetYOffsetAbove(inlineObject));
    a.Add("PreventManualPositioning", GetLockPosition(inlineObject));
    a.Add("RelativeToSpine", GetSpineRelative(inlineObject));
    // The object's horizontal point is read once and written twice, as Alignment and as
    // AnchObjPtHor, so the two attributes always agree.
    WideString alignment = GetObjectHorizontal(inlineObject);
    a.Add("Alignment", alignment);
    a.Add("AnchObjPtHor", alignment);
    a.Add("AnchObjPtVer", GetObjectVertical(inlineObject));
    a.Add("AnchPosPtHor", GetAnchorPtHorizontal(inlineObject));
    a.Add("AnchPosPtVer", GetAnchorPtVertical(inlineObject));
    a.Add("XRelativeTo", GetAnchorTypeHorizontal(inlineObject));
    a.Add("YRelativeTo", GetAnchorTypeVertical(inlineObject));
    a.Add("BottomTopBoundries", GetPinPosition(inlineObject));
    a.Add("Type", WideString(type));
    if (std::string_view(type) == "Graphic") {
        // Graphic frames get a Scaling attribute whose value is always empty.
        a.Add("Scaling", WideString());
    } else if (std::string_view(type) == "Text") {
        // The text inset and column figures are written only for text frames; they go through RMM,
        // as do the sizes below.
        PMRect inset = WPPagesPrinter::GetTextInset(frame);
        a.Add("margin-left", RMM(inset.Left()));
        a.Add("margin-top", RMM(inset.Top()));
        a.Add("margin-right", RMM(inset.Right()));
        a.Add("margin-bottom", RMM(inset.Bottom()));
        a.Add("NrOfColumns",
              WPGeneralFunctions::IntToWideString(WPPagesPrinter::GetNrOfColumns(frame)));
        a.Add("ColumnGutter", RMM(WPPagesPrinter::GetColumnGutter(frame)));
        a.Add("VerticalAlignment", WPPagesPrinter::GetVerticalJustification(frame));
    }
    PMPoint size = WPPagesPrinter::GetItemsDimensions(frame);
    PMPoint scale = WPPagesPrinter::GetItemsScale(frame);
    a.Add("Width", RMM(size.X()));
    a.Add("Height", RMM(size.Y()));
    a.Add("Opacity", R(WPPagesPrinter::GetOpacity(frame)));
    a.Add("Transparency", WPPagesPrinter::GetTransparency(frame));
    a.Add("Name", WPPagesPrinter::GetFrameLabel(frame));
    a.Add("CornerRadius", WPPagesPrinter::GetCornerRadius(frame));
    a.Add("CornerType", WPPagesPrinter::GetCornerTypes(frame));
    a.Add("StrokeType", WPPagesPrinter::GetStrokeType(frame));
    a.Add("Stroke", WPPagesPrinter::GetStrokeColor(frame));
    a.Add("StrokeThickness", R(WPPagesPrinter::GetStrokeThickness(frame)));
    a.Add("Rotation", R(WPPagesPrinter::GetRotation(frame)));
    a.Add("Background", WPPagesPrinter::GetItemsBGColor(frame));
    a.Add("Skew", R(WPPagesPrinter::GetItemsSkew(frame)));
    a.Add("HorizontalScale", R(scale.X()));
    a.Add("VerticalScale", R(scale.Y()));
    a.Add("ObjectStyle", WPPagesPrinter::GetObjectStyle(frame));
    // The start tag ends with a blank before ">", and the content follows without a line break.
    out.Append(WideString(" >"));

    if (kind == PMString("ImageFrame")) {
        out.Append(GetImageElement(frame));
    } else if (kind == PMString("TextFrame")) {
        WideString story;
        // A fresh page writer is built for each text frame, from the document root and this
        // printer's fFlag and fOpen, and it appends the frame's content into story.
        WPPagesPrinter writer(document, fFlag, fOpen);
        writer.CollectContent(frame, &story);
        out.Append(story);
    }
    out.Append(WideString("</Inline>"));
    return out;
}

WideString WPInlinePrinter::GetImageElement(const UIDRef& frame) {
    WideString out;
    // Answers empty text unless the frame has a first child that WPModel::PageItem accepts; that
    // child is the image whose attributes are written.
    Database* db = WPModel::DB(frame);
    const Object* f = WPModel::Obj(frame);
    if (!db || !db->GetDocument() || !f || f->children.empty())
        return out;
    UIDRef image(db, f->children.front());
    if (!WPModel::PageItem(image))
        return out;
    PMPoint size = WPPagesPrinter::GetItemsDimensions(image);
    // The X and Y attributes come from GetItemsDifference between frame and image, so they place
    // the image relative to its frame.
    PMPoint offset = WPPagesPrinter::GetItemsDifference(frame, image);
    PMPoint scale = WPPagesPrinter::GetItemsScale(image);
    PMString link = WPPagesPrinter::GetImageItemLink(image);
    // Two blanks between the tag and its first attribute.
    out.Append(WideString("<Image  "));
    Attributes a(&out);
    a.Add("Width", RMM(size.X()));
    a.Add("Height", RMM(size.Y()));
    a.Add("X", RMM(offset.X()));
    a.Add("Y", RMM(offset.Y()));
    a.Add("Name", WPPagesPrinter::GetFrameLabel(image));
    // The same link text is written for both LowResSrc and HighResSrc.
    a.Add("LowResSrc", link);
    a.Add("HighResSrc", link);
    a.Add("Rotation", R(WPPagesPrinter::GetRotation(image)));
    a.Add("Skew", R(WPPagesPrinter::GetItemsSkew(image)));
    a.Add("HorizontalScale", R(scale.X()));
    a.Add("VerticalScale", R(scale.Y()));
    a.Add("ObjectStyle", WPPagesPrinter::GetObjectStyle(image));
    a.Add("CorvantisMediaID", WPLinks::GetScriptTagValue(frame, "CorvantisMediaID"));
    // Unlike Inline, Image is self-closing and carries no content.
    out.Append(WideString(" />"));
    return out;
}

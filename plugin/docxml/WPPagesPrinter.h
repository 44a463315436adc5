// The writer of pages: story markup (paragraphs, character runs, variables,
// special characters, anchored objects and tables), the attribute lists of
// page items and the single values they are made of.
//
// Attribute lists hold plain values; whoever writes them as markup escapes
// them (WPGeneralFunctions::WriteAttributeListXml). Everything this class
// writes as markup itself is escaped where it is written.
#pragma once
#include "host/PMMatrix.h"
#include "host/PMString.h"
#include "host/UID.h"
#include "host/XMLOutStream.h"
#include "host/model/TextRange.h"

#include <set>

namespace host::model {
class Database;
class AttributeList;
} // namespace host::model

class WPPagesPrinter {
public:
    using AttributeList = K2Vector<IXMLOutStream::Attribute>;

    // The object model makes one with the front document and the flag 1; the
    // flag travels on to the inline printer and back, and changes no output.
    WPPagesPrinter(const UIDRef& document, int16 flag) : fDocument(document), fFlag(flag) {}

    // One attribute of a start tag: a blank, the name, "=" and the value
    // between double quotes, escaped as an attribute value.
    static WideString WriteAttribute(PMString name, PMString value);

    // Story markup -----------------------------------------------------------
    // Appends the markup of the frame's story to out; a threaded story only
    // from its first frame.
    void CollectContent(const UIDRef& item, WideString* out);
    // The "ParagraphStyle" elements of the paragraphs from start to end.
    void CollectParagraphText(const UIDRef& story, WideString* out, int start, int end);
    // The character runs from start to end (end excluded).
    void CollectCharacterText(const UIDRef& story, WideString* out, int start, int end);
    // The range's text in CDATA with the elements between characters.
    WideString GetWideStringFromTextRange(const InDesign::TextRange& range);
    // An "InsertVar" element for the variable instance at index; true when
    // its value was found.
    bool16 AppendVariable(WideString* out, const InDesign::TextRange& range, int index);
    // A "SpecialCharacter" element for one of the 18 characters; false for
    // any other character.
    bool16 AppendSpecialCharacter(WideString* out, UTF32TextChar character);
    // The start tag of "Format" for the overrides.
    WideString GetOverrideAttributes(const host::model::AttributeList& overrides,
                                     const InDesign::TextRange& range);
    // The one paragraph style of the frame's story; with the flag set, empty
    // when the frame's text uses more than one.
    static PMString GetParagraphStyle(const UIDRef& frame, int16 flag);
    // The "Table" element of a table anchored in the story.
    PMString CollectTableContent(const UIDRef& story, const UIDRef& table);

    // Page-item kinds and attribute lists ----------------------------------
    static PMString GetFrameType(const UIDRef& item);
    static AttributeList attList_TextFrame(const UID& page, const UIDRef& item);
    static AttributeList attList_ImageFrame(const UID& page, const UIDRef& item);
    static AttributeList attList_Image(const UID& page, const UIDRef& frame);
    static AttributeList attList_EmptyImage(const UID& page, const UIDRef& frame);
    static AttributeList attList_Elipse(const UID& page, const UIDRef& item);
    static AttributeList attList_Rectangle(const UID& page, const UIDRef& item);
    static AttributeList attList_Line(const UID& page, const UIDRef& item);
    static AttributeList attList_CommonAttributes(const UID& page, const UIDRef& item);
    // One path point of the item's first path, relative to the page box.
    static AttributeList GetPointsDataAtts(const UIDRef& item, int32 pointIndex,
                                           const PMRect& pageBox);
    // The same with the point placed by innerToPasteboard in place of the
    // item's own matrix (the parent's, for the item's untransformed points).
    static AttributeList GetPointsDataAtts(const UIDRef& item, int32 pointIndex,
                                           const PMRect& pageBox,
                                           const PMMatrix& innerToPasteboard);

    // Geometry, frame and link values (lengths in points) -------------------
    static PMReal GetRotation(const UIDRef& item);
    static PMReal GetItemsSkew(const UIDRef& item);
    static PMPoint GetItemsScale(const UIDRef& item);
    static int32 GetItemsZIndex(const UIDRef& item);
    static PMString GetLayerName(const UIDRef& item);
    static PMString GetFrameLabel(const UIDRef& item);
    static WideString GetScriptTag(const UIDRef& item, const PMString& key);
    static WideString GetObjectStyle(const UIDRef& item);
    static PMRect GetTextInset(const UIDRef& frame);
    static int32 GetNrOfColumns(const UIDRef& frame);
    static PMReal GetColumnGutter(const UIDRef& frame);
    static bool GetColumnBalance(const UIDRef& frame);
    static PMString GetVerticalJustification(const UIDRef& frame);
    static WideString GetReferencePoint(const UIDRef& frame);
    static WideString GetCropAmount(const UIDRef& frame);
    static WideString GetPersistentFitting(const UIDRef& frame);
    static PMPoint GetItemsCenter(const UID& page, const UIDRef& item);
    static PMPoint GetItemsDimensions(const UIDRef& item);
    static PMPoint GetItemsDifference(const UIDRef& frame, const UIDRef& image);
    static PMString GetImageItemLink(const UIDRef& image);

    // Stroke, fill, corner, transparency and wrap values --------------------
    static WideString GetStrokeType(const UIDRef& item);
    static PMString GetStrokeColor(const UIDRef& item);
    static PMReal GetStrokeThickness(const UIDRef& item);
    static PMString GetItemsBGColor(const UIDRef& item);
    static PMString GetItemsFillTint(const UIDRef& item);
    static PMString GetItemsStrokeTint(const UIDRef& item);
    static PMReal GetOpacity(const UIDRef& item);
    static PMString GetTransparency(const UIDRef& item);
    static PMString GetCornerRadius(const UIDRef& item);
    static PMString GetCornerTypes(const UIDRef& item);
    static PMString GetCornerType(ClassID cornerEffect);
    static AttributeList GetTextWrapAtts(const UIDRef& item);
    static AttributeList GetTextWrapContourAtts(const UIDRef& item);
    static AttributeList GetStrokeCapAtts(const UIDRef& item);

    // Animation and hyperlink attributes ------------------------------------
    static AttributeList GetAnimationAtts(const UIDRef& item);
    static AttributeList GetHyperlinkAtts(const UIDRef& item);
    static PMString GetAnimationOpacityValues(const UIDRef& item);
    static PMString GetAnimationRotationValues(const UIDRef& item);
    static PMString GetAnimationScaleXValues(const UIDRef& item);
    static PMString GetAnimationScaleYValues(const UIDRef& item);
    static PMString CheckDynamicEvents(const UIDRef& item);
    // Whether the spread holding the item times it on the trigger (1 page
    // load, 2 page click).
    static bool CheckPageEvent(const UIDRef& item, int32 trigger);
    static PMString GetAnimationPathPointsData(const UIDRef& item, K2Vector<PMPathPoint> points);
    // One point of a motion path: innerToPasteboard moves it to pasteboard
    // coordinates, pageRect's top left is the origin.
    static PMString GetAnimationPointData(const PMPathPoint& point,
                                          const PMMatrix& innerToPasteboard,
                                          const PMRect& pageRect);

    // The list getters above as appends to a list the caller holds, so that
    // one list is built without a list per part.
    static void AppendCommonAttributes(AttributeList& list, const UID& page, const UIDRef& item);
    static void AppendTextWrapAtts(AttributeList& list, const UIDRef& item);
    static void AppendTextWrapContourAtts(AttributeList& list, const UIDRef& item);
    static void AppendStrokeCapAtts(AttributeList& list, const UIDRef& item);
    static void AppendAnimationAtts(AttributeList& list, const UIDRef& item);
    static void AppendHyperlinkAtts(AttributeList& list, const UIDRef& item);

    // Anchored text frames nest no deeper than this.
    static constexpr int kMaxNesting = 16;

private:
    friend class WPInlinePrinter;
    // The nested writer of an anchored text frame's story shares the set of
    // stories being written, so that a frame anchored in its own story (or
    // deeper than kMaxNesting) gets no content instead of endless markup.
    WPPagesPrinter(const UIDRef& document, int16 flag, std::set<std::pair<void*, uint32>>* open)
        : fDocument(document), fFlag(flag), fOpen(open) {}
    std::set<std::pair<void*, uint32>>& OpenStories() { return fOpen ? *fOpen : fOwnOpen; }

    UIDRef fDocument; // read by no operation; kept as the object model gave it
    int16 fFlag;
    std::set<std::pair<void*, uint32>>* fOpen = nullptr;
    std::set<std::pair<void*, uint32>> fOwnOpen;
};

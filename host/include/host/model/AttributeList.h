// One attribute list type for every kind of formatting: text and paragraph
// attributes, styles, local overrides, tables, rows, cells and the graphic
// attributes of page items. Keys are attribute class IDs (the host's numbers
// where it has one); the model's own properties use keys from kPropertyBase up.
#pragma once
#include "host/PMMatrix.h"
#include "host/PMString.h"
#include "host/UID.h"

#include <map>
#include <variant>
#include <vector>

namespace host::model {

// A class-ID valued attribute (numbering format, corner effect, arrowhead).
struct ClassValue {
    ClassID id = kInvalidClass;
    friend bool operator==(const ClassValue&, const ClassValue&) = default;
};
// Two 32-bit halves (stroke types).
struct IntPair {
    int32 first = 0, second = 0;
    friend bool operator==(const IntPair&, const IntPair&) = default;
};
// One tab stop of a paragraph's tab table.
struct TabStop {
    PMReal position;
    int32 alignment = 0;
    PMString leader;
    PMString alignToChar;
    friend bool operator==(const TabStop& a, const TabStop& b) {
        return a.position == b.position && a.alignment == b.alignment && a.leader == b.leader &&
               a.alignToChar == b.alignToChar;
    }
};
using TabTable = std::vector<TabStop>;
using RealList = std::vector<double>;
using UIDVector = std::vector<UID>;

using AttrValue = std::variant<bool, int32, double, UID, PMString, ClassValue, IntPair, RealList,
                               UIDVector, TabTable, PMMatrix>;

// Index of each alternative, as the file format writes it.
enum class AttrType : int32 {
    kBool,
    kInt,
    kReal,
    kUID,
    kString,
    kClass,
    kIntPair,
    kReals,
    kUIDs,
    kTabs,
    kMatrix
};

class AttributeList {
public:
    using Map = std::map<ClassID, AttrValue>;

    bool Has(ClassID cls) const { return fMap.count(cls) != 0; }
    // The value when present and of type T, else null.
    template <class T> const T* Get(ClassID cls) const {
        auto it = fMap.find(cls);
        return it == fMap.end() ? nullptr : std::get_if<T>(&it->second);
    }
    template <class T> T GetOr(ClassID cls, T fallback) const {
        const T* v = Get<T>(cls);
        return v ? *v : fallback;
    }
    const AttrValue* Find(ClassID cls) const {
        auto it = fMap.find(cls);
        return it == fMap.end() ? nullptr : &it->second;
    }
    // A later value of the same class replaces the earlier one.
    void Set(ClassID cls, AttrValue v) { fMap[cls] = std::move(v); }
    void Remove(ClassID cls) { fMap.erase(cls); }
    // Applies every entry of other over this list.
    void Merge(const AttributeList& other) {
        for (const auto& [k, v] : other.fMap)
            fMap[k] = v;
    }
    void Clear() { fMap.clear(); }
    bool IsEmpty() const { return fMap.empty(); }
    int32 Count() const { return static_cast<int32>(fMap.size()); }
    const Map& Entries() const { return fMap; }
    friend bool operator==(const AttributeList&, const AttributeList&) = default;

private:
    Map fMap;
};

// Attribute class IDs of text, paragraphs, tables and cells (the host's numbers).
namespace attr {
// Character
constexpr ClassID kTextAttrFont = 0x1B2B;      // UID of a font family
constexpr ClassID kTextAttrPointSize = 0x1B03; // real
constexpr ClassID kTextAttrFontStyle = 0x1B02; // string
constexpr ClassID kTextAttrUnderline = 0x1B2A;
constexpr ClassID kTextAttrPosition = 0x1B3C;
constexpr ClassID kTextAttrTracking = 0x1B0B;
constexpr ClassID kTextAttrLetterSpacing = 0x1B30;
constexpr ClassID kTextAttrSkew = 0x1B4B;
constexpr ClassID kTextAttrBaselineShift = 0x1B10;
constexpr ClassID kTextAttrLeading = 0x1B1B;
constexpr ClassID kTextAttrXScale = 0x1B06;
constexpr ClassID kTextAttrYScale = 0x1B15;
constexpr ClassID kTextAttrStrikethru = 0x1B3D;
constexpr ClassID kTextAttrCapitalization = 0x1B11;
constexpr ClassID kTextAttrFillColor = 0x1B01; // UID of a swatch
constexpr ClassID kTextAttrFillTint = 0x1B42;
constexpr ClassID kTextAttrStrokeColor = 0x1B12;
constexpr ClassID kTextAttrStrokeWeight = 0x1B0A;
constexpr ClassID kTextAttrLanguage = 0x1B1D; // UID of a language
// Paragraph
constexpr ClassID kTextAttrIndentLeft = 0x1B16;
constexpr ClassID kTextAttrIndentRight = 0x1B17;
constexpr ClassID kTextAttrIndentFirst = 0x1B18;
constexpr ClassID kTextAttrAlignment = 0x1B7E;
constexpr ClassID kTextAttrTabs = 0x1B29;
constexpr ClassID kTextAttrSpaceBefore = 0x1B26;
constexpr ClassID kTextAttrSpaceAfter = 0x1B27;
// Table and row
constexpr ClassID kTableAttrHeaderRepeat = 0x10408;
constexpr ClassID kTableAttrFooterRepeat = 0x10409;
constexpr ClassID kRowAttrMinHeight = 0xB66E;
constexpr ClassID kRowAttrMaxHeight = 0xB66F;
// Cell
constexpr ClassID kCellAttrInsetTop = 0xB62B;
constexpr ClassID kCellAttrFillColor = 0xB63D;
} // namespace attr

// The model's own properties. Graphic attributes of page items and the settings
// of structural objects live here.
namespace prop {
constexpr ClassID kPropertyBase = 0x7F000000;
// Graphic attributes of page items
constexpr ClassID kFillColor = kPropertyBase + 0x01;   // UID of a swatch
constexpr ClassID kStrokeColor = kPropertyBase + 0x02; // UID of a swatch
constexpr ClassID kStrokeWeight = kPropertyBase + 0x03;
constexpr ClassID kFillTint = kPropertyBase + 0x04;   // -1 none
constexpr ClassID kStrokeTint = kPropertyBase + 0x05; // -1 none
constexpr ClassID kStrokeType = kPropertyBase + 0x06; // IntPair
constexpr ClassID kCornerRadius = kPropertyBase + 0x07;
constexpr ClassID kCornerEffect = kPropertyBase + 0x08; // ClassValue
// Per corner (1 to 4, in the host's corner order); these win over the two
// above, which stand for all four corners.
constexpr ClassID CornerRadius(int32 corner) {
    return kPropertyBase + 0xD0 + static_cast<ClassID>(corner - 1);
}
constexpr ClassID CornerEffect(int32 corner) { // ClassValue
    return kPropertyBase + 0xD4 + static_cast<ClassID>(corner - 1);
}
constexpr ClassID kLineCap = kPropertyBase + 0x09;
constexpr ClassID kLineJoin = kPropertyBase + 0x0A;
constexpr ClassID kStrokeAlignment = kPropertyBase + 0x0B;
constexpr ClassID kMiterLimit = kPropertyBase + 0x0C;
constexpr ClassID kArrowStart = kPropertyBase + 0x0D; // ClassValue
constexpr ClassID kArrowEnd = kPropertyBase + 0x0E;   // ClassValue
constexpr ClassID kOpacity = kPropertyBase + 0x10;    // percent
constexpr ClassID kBlendMode = kPropertyBase + 0x11;
// RealList: mode, invert, 4 offsets (top, left, bottom, right), side,
// contour type, accompanying flag; missing entries read as 0.
constexpr ClassID kTextWrap = kPropertyBase + 0x12;
constexpr ClassID kObjectStyle = kPropertyBase + 0x13; // UID
constexpr ClassID kLocked = kPropertyBase + 0x14;      // position lock
constexpr ClassID kInsertLock = kPropertyBase + 0x15;  // insert lock
// RealList: reference point, crop left, top, right, bottom (points), fitting
// type; missing entries read as 0.
constexpr ClassID kFrameFitting = kPropertyBase + 0x16;
// RealList: preset, duration, hide after, hide initially, plays, loop,
// easing, animate (kept as placed; nothing plays it)
constexpr ClassID kAnimation = kPropertyBase + 0x17;
constexpr ClassID kItemName = kPropertyBase + 0x18;  // string
constexpr ClassID kShapeKind = kPropertyBase + 0x19; // ShapeKind
constexpr ClassID kFrameType = kPropertyBase + 0x1A; // FrameType
constexpr ClassID kVisible = kPropertyBase + 0x1B;
constexpr ClassID kTextWrapIgnore = kPropertyBase + 0x1C; // the item ignores other items' wrap
constexpr ClassID kMotionPath =
    kPropertyBase + 0x1D; // RealList: type, left, anchor, right per point
constexpr ClassID kPolygonSides = kPropertyBase + 0x1E; // int32
constexpr ClassID kStarInset = kPropertyBase + 0x1F;    // percent
// Text frames (the column item)
constexpr ClassID kStory = kPropertyBase + 0x20; // UID
constexpr ClassID kColumnCount = kPropertyBase + 0x21;
constexpr ClassID kGutter = kPropertyBase + 0x22;
constexpr ClassID kInsets = kPropertyBase + 0x23; // RealList: top, left, bottom, right
constexpr ClassID kVerticalJustification = kPropertyBase + 0x24;
constexpr ClassID kBalanceColumns = kPropertyBase + 0x25;
// Layers
constexpr ClassID kLayerVisible = kPropertyBase + 0x30;
constexpr ClassID kLayerLocked = kPropertyBase + 0x31;
constexpr ClassID kLayerPrintable = kPropertyBase + 0x32;
constexpr ClassID kLayerIncluded = kPropertyBase + 0x33; // admits the layer's items to collections
constexpr ClassID kInternal = kPropertyBase + 0x34;
constexpr ClassID kDocumentLayer = kPropertyBase + 0x35; // spread layer: UID
constexpr ClassID kGuideLayer = kPropertyBase + 0x36;    // spread layer: holds guides
// Pages, spreads, masters
constexpr ClassID kMargins = kPropertyBase + 0x40;      // RealList: top, left, bottom, right
constexpr ClassID kMasterSpread = kPropertyBase + 0x41; // UID applied to a page
constexpr ClassID kMasterPrefix = kPropertyBase + 0x42;
constexpr ClassID kPageTransition = kPropertyBase + 0x43; // RealList: class, direction, speed
constexpr ClassID kOverridden = kPropertyBase + 0x44;     // UID of the master item overridden
// Document
constexpr ClassID kPageSize = kPropertyBase + 0x50; // RealList: width, height
constexpr ClassID kBleed = kPropertyBase + 0x51;    // RealList: top, inside, bottom, outside
constexpr ClassID kFacingPages = kPropertyBase + 0x52;
constexpr ClassID kTextPrefs = kPropertyBase + 0x53; // RealList: super pos/size, sub pos/size
// The document's first section: its start page number.
constexpr ClassID kStartPageNumber = kPropertyBase + 0x54;
// The watermark drawn on every page (cmd::SetWatermark): its text; RealList
// shown, printed, behind, font size, opacity, angle, horizontal code and
// offset, vertical code and offset; font family and style; colour (UID).
constexpr ClassID kWatermark = kPropertyBase + 0x55;
constexpr ClassID kWatermarkSettings = kPropertyBase + 0x5B;
constexpr ClassID kWatermarkFont = kPropertyBase + 0x5C;
constexpr ClassID kWatermarkFontStyle = kPropertyBase + 0x5D;
constexpr ClassID kWatermarkColor = kPropertyBase + 0x5E;
// A story marked as a table of contents: the paragraph styles it lists
// (UIDVector), the styles its entries take, in the same order (UIDVector),
// and whether it lists the paragraphs of every document of its book.
constexpr ClassID kTOCStyles = kPropertyBase + 0x57;
constexpr ClassID kTOCEntryStyles = kPropertyBase + 0x58;
constexpr ClassID kTOCIncludeBook = kPropertyBase + 0x59;
constexpr ClassID kDatabaseMode = kPropertyBase + 0x5A; // int32, as last set (recorded)
// The flag the mode was last set with (bool, recorded); false when never set.
constexpr ClassID kDatabaseModeFlag = kPropertyBase + 0xEA;
// Whether the first section continues the numbering of the document before
// it in a book (true in a new document); a book's numbering sets the start
// page number only of members whose first section continues.
constexpr ClassID kSectionContinues = kPropertyBase + 0x45;
constexpr ClassID kAllowPageShuffle = kPropertyBase + 0x46; // bool, true in a new document
constexpr ClassID kPageOrientation = kPropertyBase + 0x47;  // int32: 0 tall, 1 wide
// A page that starts a section of its own: the section's first page number
// (int32). Set through direct::StartSection, which renumbers.
constexpr ClassID kSectionStart = kPropertyBase + 0x4E;
// Text-frame defaults new frames copy: RealList column count, gutter.
constexpr ClassID kTextFrameDefaults = kPropertyBase + 0x56;
// Styles
constexpr ClassID kBasedOn = kPropertyBase + 0x60; // UID
constexpr ClassID kStyleRoot = kPropertyBase + 0x61;
constexpr ClassID kExportTag = kPropertyBase + 0x62; // string
constexpr ClassID kNextStyle = kPropertyBase + 0x63;
// Swatches
constexpr ClassID kColorSpace = kPropertyBase + 0x70;      // ColorSpace
constexpr ClassID kColorComponents = kPropertyBase + 0x71; // RealList, 0..1
constexpr ClassID kSwatchLocked = kPropertyBase + 0x72;    // refuses edits
// A colour outside the swatch list (unnamed, or named but not added yet):
// reached only by its UID, never listed, found or written as a swatch.
constexpr ClassID kUnlisted = kPropertyBase + 0x73;
constexpr ClassID kSwatchNameFlags = kPropertyBase + 0x74; // 16-bit value an edit carries over
// Images and links
constexpr ClassID kLinkURI = kPropertyBase + 0x80;
constexpr ClassID kLinkState = kPropertyBase + 0x81;      // LinkState
constexpr ClassID kImagePixelSize = kPropertyBase + 0x82; // RealList: width, height
// Text variables, hyperlinks, interactive objects
constexpr ClassID kVariableType = kPropertyBase + 0x90; // ClassValue
constexpr ClassID kVariableText = kPropertyBase + 0x91;
constexpr ClassID kVariable = kPropertyBase + 0x92;        // instance: UID of the variable
constexpr ClassID kHyperlinkSource = kPropertyBase + 0x93; // UID
constexpr ClassID kHyperlinkURL = kPropertyBase + 0x94;
constexpr ClassID kHyperlinkDestination = kPropertyBase + 0x95; // UID
constexpr ClassID kActiveState = kPropertyBase + 0x96;
// RealList of an inline object: position kind, offset x, offset y, space
// above, lock position, relative to spine, object horizontal and vertical
// point, anchor horizontal and vertical point, horizontal and vertical
// reference, pin position (points and codes; missing entries read as 0).
constexpr ClassID kAnchorSettings = kPropertyBase + 0x97;
// A hyperlink's destination in another open document: that document's name
// (the destination UID is then in its database).
constexpr ClassID kHyperlinkDestinationDocument = kPropertyBase + 0x98;
// A destination's two texts: what it links to, and its information text.
constexpr ClassID kDestinationLinkTo = kPropertyBase + 0x99;
constexpr ClassID kDestinationInfo = kPropertyBase + 0x9A;
// Guides
constexpr ClassID kGuideOrientation = kPropertyBase + 0xA0; // 0 horizontal, 1 vertical
constexpr ClassID kGuidePosition = kPropertyBase + 0xA1;
constexpr ClassID kGuidePage = kPropertyBase + 0xA2; // UID
// Animation timing and key frames of page items
// RealList: the key-frame values of one kind (0 opacity, 1 rotation, 2
// horizontal scale, 3 vertical scale), in key-frame order.
constexpr ClassID AnimationKeyFrames(int32 kind) {
    return kPropertyBase + 0xE0 + static_cast<ClassID>(kind);
}
constexpr ClassID kTriggerEvents = kPropertyBase + 0xE4; // RealList: an item's trigger types
// UIDVector of a spread: the items its timing plays on page load or page click.
constexpr ClassID kPageLoadItems = kPropertyBase + 0xE5;
constexpr ClassID kPageClickItems = kPropertyBase + 0xE6;
// Fonts
constexpr ClassID kFontStyles = kPropertyBase + 0xB0; // string: style names separated by "|"
constexpr ClassID kFontFile = kPropertyBase + 0xB1;
// Books
constexpr ClassID kBookFile = kPropertyBase + 0xC0;
constexpr ClassID kBookNumbering =
    kPropertyBase + 0xC1; // RealList: page order, blank page, auto update
constexpr ClassID kPrintPreset = kPropertyBase + 0xC2; // string: the print preset applied
} // namespace prop

} // namespace host::model

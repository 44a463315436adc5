// The word families of the document XML vocabulary: each maps the host's
// codes to the words the readers know, with the word (often empty) that
// stands for every code outside the family. The words, their spelling and
// their capitals are the wire format.
#pragma once
#include "host/Types.h"

#include <span>

// One entry of a family: a host code and the static word written for it, handed out as the same
// pointer.
struct WPWord {
    // Matched by exact equality, so any host code width fits without loss.
    int64 code;
    const char* word;
};

// A family pairs a view over its words with the word for codes it does not list. The macro below
// defines each one as a static array plus this view, so lookups never allocate.
struct WPWordFamily {
    // A view, not a copy: the array must outlive the family. The arrays the macro makes have
    // static storage, so they do.
    std::span<const WPWord> words;
    // Returned for every code outside the family, and may itself be a listed word. For example,
    // kStartRow lists codes 2 to 6 only, so codes 0 and 1 both give "AnyWhere".
    const char* fallback;
    // A linear scan in array order. If a code were listed twice, the first entry would win. An
    // empty family always yields the fallback.
    const char* Find(int64 code) const {
        // For example, kYesNo.Find(0) gives "No", while Find(1) or Find(-5) falls through to the
        // fallback "Yes".
        for (const WPWord& w : words)
            if (w.code == code)
                return w.word;
        // For kCase, code 0 and any unlisted code such as 7 both give "Normal". For families whose
        // fallback is empty, the reader gets an empty word, not null.
        return fallback;
    }
};

namespace wpwords {

// Defines the array NameWords and the family Name over it. Both are inline constexpr, so the
// header can be included in many translation units with one definition each. The span takes its
// length from the array. The undef after the last family keeps the macro local to this header.
#define WP_WORD_FAMILY(Name, Fallback, ...)                                                        \
    inline constexpr WPWord Name##Words[] = {__VA_ARGS__};                                         \
    inline constexpr WPWordFamily Name{Name##Words, Fallback};

// Page items
WP_WORD_FAMILY(kBlendMode, "", {0, "Normal"}, {1, "Multiply"}, {2, "Screen"}, {3, "Overlay"},
               {4, "Soft Light"}, {5, "Hard Light"}, {6, "Color Dodge"}, {7, "Color Burn"},
               {8, "Darken"}, {9, "Lighten"}, {10, "Difference"}, {11, "Exclusion"}, {12, "Hue"},
               {13, "Saturation"}, {14, "Color"}, {15, "Luminosity"}, {16, "Non Zero Overprint"},
               {17, "Num Blending Modes"})
WP_WORD_FAMILY(kCornerEffect, "None", {0x5A15, "Rounded"}, {0x5A16, "Inverse Rounded"},
               {0x5A17, "Inset"}, {0x5A18, "Bevel"}, {0x5A19, "Fancy"})
WP_WORD_FAMILY(kArrowhead, "None", {0x5A03, "Simple"}, {0x5A04, "SimpleWide"}, {0x5A05, "Triangle"},
               {0x5A06, "TriangleWide"}, {0x5A07, "Barbed"}, {0x5A08, "Curved"}, {0x5A09, "Circle"},
               {0x5A0A, "CircleSolid"}, {0x5A0B, "Square"}, {0x5A0C, "SquareSolid"},
               {0x5A0D, "Bar"})
WP_WORD_FAMILY(kReferencePoint, "Center", {0, "Top left"}, {1, "Top center"}, {2, "Top right"},
               {3, "Left center"}, {4, "Center"}, {5, "Right center"}, {6, "Bottom left"},
               {7, "Bottom center"}, {8, "Bottom right"})
WP_WORD_FAMILY(kFitting, "None", {0, "None"}, {1, "Fit Content to Frame"},
               {2, "Fit Content Proportionally"}, {3, "Fill Frame Proportionally"})
WP_WORD_FAMILY(kFrameVerticalJustification, "", {0, "Top"}, {1, "Middle"}, {2, "Bottom"},
               {3, "Justify"}, {15, "Invalid"}, {16, "NumValues"})
WP_WORD_FAMILY(kWrapContour, "", {0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"})
WP_WORD_FAMILY(kWrapIgnore, "", {0, "0"}, {1, "1"})

// Anchored objects
WP_WORD_FAMILY(kAnchorPosition, "", {0, "Inline"}, {1, "Custom"}, {2, "AboveLine"})
WP_WORD_FAMILY(kAnchorHorizontalPoint, "", {0, "Right"}, {1, "Center"}, {2, "Left"},
               {3, "TextAlignment"})
WP_WORD_FAMILY(kAnchorVerticalPoint, "", {0, "Top"}, {1, "Center"}, {2, "Bottom"})
WP_WORD_FAMILY(kAnchorHorizontalReference, "", {0, "ColumnEdge"}, {1, "TextFrame"},
               {2, "PageMargin"}, {3, "PageEdge"}, {4, "AnchorMarker"})
WP_WORD_FAMILY(kAnchorVerticalReference, "", {0, "ColumnEdge"}, {1, "TextFrame"}, {2, "PageMargin"},
               {3, "PageEdge"}, {4, "Baseline"}, {6, "LineCapHeight"}, {8, "LineTopLeading"})
WP_WORD_FAMILY(kYesNo, "Yes", {0, "No"})

// Animation
WP_WORD_FAMILY(kEasing, "None", {0, "None"}, {1, "EaseIn"}, {2, "EaseOut"}, {3, "EaseInOut"})
WP_WORD_FAMILY(kAnimateMode, "AnimateFrom", {1, "AnimateTo"}, {2, "kAnimateOffset"})
WP_WORD_FAMILY(kTriggerEvent, "None|", {3, "OnSelfClick|"}, {4, "OnSelfRollover|"}, {5, "OnClick|"},
               {6, "OnRelease|"}, {7, "OnRollover|"}, {8, "OnRolloff|"})

// Tables
WP_WORD_FAMILY(kRepeat, "OncePerFrame", {0, "EveryTextColumn"}, {1, "OncePerFrame"},
               {2, "OncePerPage"})
WP_WORD_FAMILY(kRowHeight, "AtLeast", {0, "Exactly"}, {1, "AtLeast"})
WP_WORD_FAMILY(kStartRow, "AnyWhere", {2, "NextColumn"}, {3, "NextFrame"}, {4, "NextPage"},
               {5, "NextOddPage"}, {6, "NextEvenPage"})

// Text styles
WP_WORD_FAMILY(kAlignment, "", {0, "left"}, {1, "center"}, {2, "right"}, {3, "justify full"},
               {4, "justify left"}, {5, "justify center"}, {6, "justify right"})
WP_WORD_FAMILY(kPositionMode, "", {0, "Normal"}, {1, "Superscript"}, {2, "Subscript"},
               {3, "Superior"}, {4, "Inferior"}, {5, "Numerator"}, {6, "Denominator"})
WP_WORD_FAMILY(kCase, "Normal", {0, "Normal"}, {1, "SmallLowerCase"}, {2, "All"},
               {3, "SmallEverything"})
WP_WORD_FAMILY(kHyphenMode, "", {0, "Off"}, {1, "Manual"}, {2, "Dictionary"}, {3, "Algorithm"})
WP_WORD_FAMILY(kRuleWidth, "", {1, "Column"}, {2, "Text"})
WP_WORD_FAMILY(kKeepStart, "", {0, "Anywhere"}, {1, "In Next Column"}, {2, "On Next Page"},
               {3, "In Next Frame"}, {4, "On Next Odd Page"}, {5, "On Next Even Page"})
WP_WORD_FAMILY(kNumberingFormat, "1", {0x1A477, "1"}, {0x1A497, "01"}, {0x1A478, "I"},
               {0x1A479, "i"}, {0x1A47A, "A"}, {0x1A47B, "a"})

// Cell styles
WP_WORD_FAMILY(kCellVerticalJustification, "", {0, "Top"}, {1, "Center"}, {2, "Bottom"},
               {3, "Justify"})
WP_WORD_FAMILY(kFirstBaseline, "", {0, "Leading"}, {1, "Ascent"}, {2, "CapHeight"}, {4, "XHeight"},
               {5, "Fixed"})

#undef WP_WORD_FAMILY

} // namespace wpwords

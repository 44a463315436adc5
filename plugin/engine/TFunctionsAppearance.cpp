// TFunctions: page-item appearance.
#include "EngineSupport.h"
#include "TFunctions.h"
#include "TGeneric.h"

#include "host/model/Commands.h"

#include <cmath>

using namespace host::model;

namespace {

// Blend-mode words, compared case-sensitively; the code is the position.
constexpr const char* kBlendModes[] = {
    "Normal",      "Multiply",   "Screen", "Overlay",    "Soft Light",         "Hard Light",
    "Color Dodge", "Color Burn", "Darken", "Lighten",    "Difference",         "Exclusion",
    "Hue",         "Saturation", "Color",  "Luminosity", "Non Zero Overprint", "Num Blending Modes",
};

// Pairs a corner word with its corner-effect class; GetCornerClass scans these five pairs in order
// and takes the first exact, case-sensitive match, so "rounded" or "None" finds no class.
struct CornerWord {
    const char* word;
    ClassID cls;
};
constexpr CornerWord kCornerWords[] = {
    {"Rounded", 0x5A15}, {"Inverse Rounded", 0x5A16}, {"Inset", 0x5A17},
    {"Bevel", 0x5A18},   {"Fancy", 0x5A19},
};

using Fitting = ErrorCode (*)(const UIDList&);
// A fitting word with up to two operations run in order: "Fill Frame Proportionally and Center"
// runs the proportional fill first and then centres the content.
struct FittingWord {
    const char* word;
    Fitting first;
    Fitting then; // null when one operation is all
};
const FittingWord kFittings[] = {
    {"Fit Content to Frame", cmd::FitContentToFrame, nullptr},
    {"Fit Frame to Content", cmd::FitFrameToContent, nullptr},
    {"Center Content", cmd::CenterContent, nullptr},
    {"Fit Content Proportionally", cmd::FitContentProportionally, nullptr},
    {"Fill Frame Proportionally", cmd::FillFrameProportionally, nullptr},
    {"Fit Content Proportionally and Center", cmd::FitContentProportionally, cmd::CenterContent},
    {"Fill Frame Proportionally and Center", cmd::FillFrameProportionally, cmd::CenterContent},
};

// Wraps one item into a one-entry list in the item's own database, the form every command here
// takes.
UIDList One(const UIDRef& item) {
    UIDList list(item.GetDataBase());
    list.Append(item.GetUID());
    return list;
}

// A corner list: one entry for all four corners, or four joined by "|";
// anything else gives no entries.
K2Vector<PMString> Corners(const PMString& list) {
    // An empty list gives no entries, so ApplyCorners then changes nothing.
    if (list.IsEmpty())
        return {};
    // Without "|" the single word serves all four corners: "Bevel" becomes four "Bevel" entries.
    if (!list.Contains(PMString("|")))
        return K2Vector<PMString>(4, list);
    K2Vector<PMString> entries = TGeneric::SplitStringToVector(list, PMString("|"));
    // Any split that does not give exactly four entries yields none, so a partial list changes no
    // corner at all.
    return entries.size() == 4 ? entries : K2Vector<PMString>();
}

// Applies one attribute per corner in a single command, or nothing.
template <class MakeValue>
void ApplyCorners(const UIDRef& item, const PMString& list, ClassID (*key)(int32), MakeValue make) {
    if (!engine::ObjectOf(item))
        return;
    K2Vector<PMString> entries = Corners(list);
    if (entries.size() != 4)
        return;
    AttributeList attrs;
    // Corners are numbered 1 to 4 for the key function but read from entries 0 to 3; key(corner)
    // picks that corner's attribute.
    for (int32 corner = 1; corner <= 4; ++corner)
        attrs.Set(key(corner), make(entries[static_cast<size_t>(corner - 1)]));
    // All four attributes go in one command, so the corners change together or not at all.
    cmd::ApplyGraphicAttributes(One(item), attrs);
}

} // namespace

void TFunctions::SetOpacity(const UIDRef& item, const PMReal& opacity) {
    // The check runs on the plain double, so a NaN or infinite opacity is turned away before any
    // command.
    double v = opacity.Value();
    // The writer reports an unknown opacity as -1; that is no opacity to set.
    if (!engine::ObjectOf(item) || !std::isfinite(v) || v < 0.0 || v > 100.0)
        return;
    cmd::SetOpacity(One(item), v);
}

void TFunctions::SetTransparency(const UIDRef& item, const PMString& blendMode) {
    if (!engine::ObjectOf(item))
        return;
    // The code sent is the word's position in kBlendModes: "Multiply" gives 1, "Screen" 2.
    for (int32 code = 0; code < static_cast<int32>(std::size(kBlendModes)); ++code)
        if (blendMode == PMString(kBlendModes[code])) {
            cmd::SetBlendMode(One(item), code);
            return;
        }
}

ClassID TFunctions::GetCornerClass(PMString cornerWord) {
    for (const CornerWord& c : kCornerWords)
        if (cornerWord == PMString(c.word))
            return c.cls;
    return kInvalidClass;
}

void TFunctions::SetCornerType(const UIDRef& item, const PMString& cornerList) {
    // Each word maps through GetCornerClass; a corner whose word matches nothing still gets an
    // attribute, holding GetCornerClass's no-match result.
    ApplyCorners(item, cornerList, prop::CornerEffect, [this](const PMString& word) {
        return AttrValue(ClassValue{GetCornerClass(word)});
    });
}

void TFunctions::SetCornerRadius(const UIDRef& item, const PMString& radiusList,
                                 short isMillimetres) {
    ApplyCorners(item, radiusList, prop::CornerRadius, [&](const PMString& entry) {
        // Each of the four entries is converted on its own, with the same unit flag for all of
        // them.
        PMReal points = TGeneric::ConvertMMToPoint(isMillimetres, WideString(entry));
        return AttrValue(points.Value());
    });
}

void TFunctions::ApplyFittingAction(const UIDRef& item, const PMString& fitting) {
    if (!engine::ObjectOf(item))
        return;
    for (const FittingWord& f : kFittings)
        if (fitting.Compare(false, PMString(f.word)) == 0) {
            // Each operation gets its own one-item list; the second runs whatever ErrorCode the
            // first returns.
            f.first(One(item));
            if (f.then)
                f.then(One(item));
            return;
        }
}

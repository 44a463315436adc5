// Attributes every kind of page item may carry: rotation, scale and skew
// about the item's centre, text wrap, line caps, joins and arrowheads, the
// position lock, and a script run while the item is built.
#include "PathGuard.h"
#include "TGeneric.h"
#include "TPagesBuilder.h"
#include "TPagesBuilderSupport.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

using namespace host::model;
using namespace pagesbuilder;

namespace {

// The centre of the item's bounds on the pasteboard; nothing for an item
// without geometry.
std::optional<PMPoint> ItemCentre(const UIDRef& item) {
    Database* db = ModelDB(item);
    if (!db || !PageItem(item))
        return std::nullopt;
    return BoundsInPasteboard(*db, item.GetUID()).GetCenter();
}

// The code of a value among "0" to last; 0 for anything else.
int32 DigitCode(const WideString& value, int32 last) {
    for (int32 code = 0; code <= last; ++code) {
        WideString digit;
        digit.Append(char32_t(U'0' + code));
        if (TGeneric::CompareWStr(value, digit, kFalse))
            return code;
    }
    return 0;
}

const struct {
    const char* name;
    ClassID cls;
} kArrowheads[] = {
    {"Simple", 0x5A03}, {"SimpleWide", 0x5A04},  {"Triangle", 0x5A05}, {"TriangleWide", 0x5A06},
    {"Barbed", 0x5A07}, {"Curved", 0x5A08},      {"Circle", 0x5A09},   {"CircleSolid", 0x5A0A},
    {"Square", 0x5A0B}, {"SquareSolid", 0x5A0C}, {"Bar", 0x5A0D},
};

// Whether the text is the ASCII name, folding A to Z as CompareWStr does.
bool SameNameFolded(std::u16string_view text, std::string_view name) {
    auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    return text.size() == name.size() &&
           std::equal(text.begin(), text.end(), name.begin(), [&](char16_t t, char n) {
               return lower(t) == lower(static_cast<unsigned char>(n));
           });
}

ClassID Arrowhead(std::u16string_view value) {
    for (const auto& a : kArrowheads)
        if (SameNameFolded(value, a.name))
            return a.cls;
    return kInvalidClass;
}

} // namespace

void TPagesBuilder::SetRotation(const UIDRef& item, const XMLReference& element) {
    SetRotation(item, element, Transform::CoordinateSpace::PasteboardCoordinates());
}

void TPagesBuilder::SetRotation(const UIDRef& item, const XMLReference& element,
                                const Transform::CoordinateSpace& space) {
    const PMString* value = AttrRef(Instantiate(element), "Rotation");
    if (!value)
        return;
    std::optional<PMPoint> centre = ItemCentre(item);
    if (!centre)
        return;
    // Rotate negates its angle in turn: the item turns by the value itself.
    // Whole turns are taken off first, so that no angle overflows on its way
    // to radians.
    double angle = std::fmod(TGeneric::ToPMReal(std::u16string_view(value->Raw())).Value(), 360.0);
    TGeneric::Rotate(item, *centre, -angle, space);
}

bool16 TPagesBuilder::SetScale(const UIDRef& item, const XMLReference& element) {
    Element e = Instantiate(element);
    std::u16string_view h = AttrView(e, "HorizontalScale"), v = AttrView(e, "VerticalScale");
    if (h.empty() || v.empty())
        return kFalse;
    std::optional<PMPoint> centre = ItemCentre(item);
    if (!centre)
        return kFalse;
    PMReal sx = TGeneric::ToPMReal(h), sy = TGeneric::ToPMReal(v);
    // A factor of 0 would flatten the item for good (a matrix without
    // inverse); one beyond the largest length would leave the finite numbers.
    auto usable = [](double f) { return f != 0 && std::fabs(f) <= kLargestLength; };
    if (!usable(sx.Value()) || !usable(sy.Value()))
        return kFalse;
    TGeneric::Scale(item, *centre, sx, sy);
    return kTrue;
}

void TPagesBuilder::SetSkew(const UIDRef& item, const XMLReference& element) {
    WideString value = AttrOr(Instantiate(element), "Skew");
    if (value.empty())
        return;
    std::optional<PMPoint> centre = ItemCentre(item);
    if (!centre)
        return;
    // The same skew, its half turns taken off (the tangent repeats every 180
    // degrees). A skew at or next to a right angle shears without end, as a
    // scale of 0 flattens: it is not applied.
    double angle = std::fmod(TGeneric::ToPMReal(value).Value(), 180.0);
    if (std::fabs(std::tan(angle * std::numbers::pi / 180)) > 1000)
        return;
    TGeneric::Skew(item, *centre, angle);
}

void TPagesBuilder::SetTextWrap(const UIDRef&, const UIDRef& item, const XMLReference& element) {
    Element e = Instantiate(element);
    std::optional<WideString> mode = Attr(e, "WMode");
    const Object* o = PageItem(item);
    if (!mode || !o)
        return;
    // mode, invert, four offsets, side, then what the wrap's other setters keep
    RealList wrap = o->attrs.GetOr<RealList>(prop::kTextWrap, {});
    if (wrap.size() < 7)
        wrap.resize(7, 0.0);
    AttributeList attrs;
    // Each setting is reached only when the attribute before it is there.
    wrap[0] = DigitCode(*mode, 8);
    if (std::optional<WideString> invert = Attr(e, "WInvert")) {
        wrap[1] = *invert == W("1");
        if (std::optional<WideString> offsets = Attr(e, "WOffset")) {
            K2Vector<PMString> parts;
            if (!offsets->empty())
                parts = TGeneric::SplitStringToVector(PMString(*offsets), PMString(";"));
            // Always millimetres; a missing offset is 0.
            for (size_t i = 0; i < 4; ++i)
                wrap[2 + i] = i < parts.size() ? Finite(TGeneric::ConvertMMToPoint(
                                                     TGeneric::ToPMReal(WideString(parts[i]))))
                                               : 0.0;
            if (std::optional<WideString> ignore = Attr(e, "WIgnore")) {
                attrs.Set(prop::kTextWrapIgnore, *ignore == W("1"));
                if (std::optional<WideString> side = Attr(e, "WSide"))
                    wrap[6] = DigitCode(*side, 5);
            }
        }
    }
    attrs.Set(prop::kTextWrap, wrap);
    cmd::ApplyGraphicAttributes(One(item), attrs);
}

void TPagesBuilder::SetLineCap(const UIDRef&, const UIDRef& item, const XMLReference& element) {
    Element e = Instantiate(element);
    if (!e || !PageItem(item))
        return;
    auto value = [&](const char* name, std::u16string_view fallback) {
        std::u16string_view v = AttrView(e, name);
        return v.empty() ? fallback : v;
    };
    // Every item gets all six, the defaults where the element is silent
    // (a miter limit of 0 included: the renderer draws it as 1).
    const std::pair<ClassID, AttrValue> settings[] = {
        {prop::kLineCap, TGeneric::ToInt32(value("LCap", u"0"))},
        {prop::kLineJoin, TGeneric::ToInt32(value("JType", u"0"))},
        {prop::kMiterLimit, double(TGeneric::ToPMReal(value("MLim", u"0")))},
        {prop::kStrokeAlignment, TGeneric::ToInt32(value("SAlign", u"0"))},
        {prop::kArrowEnd, ClassValue{Arrowhead(value("LEnd", u"None"))}},
        {prop::kArrowStart, ClassValue{Arrowhead(value("LStart", u"None"))}},
    };
    // One command for each, in this order; the list and the item's list are
    // made once and refilled.
    UIDList items = One(item);
    AttributeList attrs;
    for (const auto& [key, v] : settings) {
        attrs.Clear();
        attrs.Set(key, v);
        cmd::ApplyGraphicAttributes(items, attrs);
    }
}

void TPagesBuilder::SetLock(const UIDRef& item, const XMLReference& element) {
    const PMString* lock = AttrRef(Instantiate(element), "Lock");
    if (!lock || !PageItem(item))
        return;
    // Only ever locks: an item is never unlocked here.
    if (lock->Raw().find(u"True") != std::u16string::npos)
        cmd::SetPositionLock(One(item), true);
}

void TPagesBuilder::RunScript(const UIDRef& document, UID, const UIDRef& item,
                              XMLReference element) {
    WideString value = AttrOr(Instantiate(element), "RunScript");
    if (value.empty())
        return;
    std::error_code ec;
    PMString path(value);
    IDFile file;
    // An absolute path is tried as it stands; TGeneric::RunScript runs it only
    // inside the cache or the job's folder. Nothing is tried against the
    // working directory.
    std::filesystem::path given(path.GetUTF8String());
    if (given.is_absolute() && std::filesystem::exists(given, ec)) {
        file = IDFile(given);
    } else {
        // Else the path below baseFolder, each component checked: ".." and
        // the like are refused, not resolved.
        TGeneric::ReplaceString(path, PMString("\\"), PMString("/"));
        K2Vector<PMString> parts = TGeneric::SplitStringToVector(path, PMString("/"));
        PMString joined = baseFolder;
        bool safe = !baseFolder.IsEmpty();
        for (size_t i = 0; safe && i < parts.size(); ++i) {
            if (parts[i].IsEmpty() && (i == 0 || i + 1 < parts.size()))
                continue; // the root's or a doubled separator
            PMString next;
            safe = PathGuard::Join(joined, {parts[i]}, next);
            joined = next;
        }
        if (!safe || joined == baseFolder || !std::filesystem::exists(joined.GetUTF8String(), ec))
            return;
        file = IDFile(std::filesystem::path(joined.GetUTF8String()));
    }
    CallScript(document, element, item, file);
}

bool16 TPagesBuilder::CallScript(const UIDRef& document, const XMLReference& element,
                                 const UIDRef& item, const IDFile& file) {
    Database* db = DocumentDB(document);
    IDocument* doc = db ? db->GetDocument() : nullptr;
    if (!doc)
        return kFalse;
    ScriptRunner& scripts = Application::Get().Scripts();
    PMString sequence, uid;
    sequence.AppendNumber(element.GetSequence());
    uid.AppendNumber(static_cast<int32>(item.GetUID().Get()));
    scripts.ClearArguments();
    scripts.SetArgument(PMString("arg1"), doc->GetName());
    scripts.SetArgument(PMString("arg2"), sequence);
    scripts.SetArgument(PMString("arg3"), uid);
    PMString message;
    if (!TGeneric::RunScript(file, &message))
        return kFalse;
    scripts.ArgumentsUsed();
    return kTrue;
}

// How a page item is drawn: stroke, fill, tints, corners, transparency, text
// wrap, line ends. Each getter answers its default for an item that lacks
// what it reads; the three list getters give all their attributes or none.
#include "WPPagesPrinter.h"

#include "TGeneric.h"
#include "WPGeneralFunctions.h"
#include "WPModel.h"
#include "WPWords.h"

#include "host/model/Document.h"

using namespace host::model;

namespace {

// The value is taken by value and its text is moved into the new entry.
void Push(WPPagesPrinter::AttributeList& list, std::u16string_view name, PMString value) {
    WPModel::NewEntry(list, name) = std::move(value.Raw());
}
// A word of the vocabulary: ASCII.
void Push(WPPagesPrinter::AttributeList& list, std::u16string_view name, const char* word) {
    // Copies the word character by character into the new entry's text, without building a
    // PMString first.
    WPModel::AppendAscii(WPModel::NewEntry(list, name), word);
}

// The graphic attributes of a page item; null for anything else.
const Object* GraphicAttributes(const UIDRef& item) {
    return WPModel::PageItem(item);
}

// A swatch's name, or the colour text of an unnamed colour; empty when the
// UID names no swatch.
PMString SwatchText(const UIDRef& item, ClassID cls) {
    const Object* o = GraphicAttributes(item);
    if (!o)
        return {};
    Database& db = *WPModel::DB(item);
    UID swatch = o->attrs.GetOr<UID>(cls, kInvalidUID);
    const Object* s = db.Find(swatch);
    // A UID that names an object of another kind counts as no swatch.
    if (!s || s->kind != Kind::kSwatch)
        return {};
    // A named swatch answers its name. Only an unnamed one goes through the colour conversion,
    // with the document root as the first reference.
    if (!s->name.IsEmpty())
        return s->name;
    return TGeneric::ConvertColor(UIDRef(&db, db.RootUID()), UIDRef(&db, swatch));
}

PMString Tint(const UIDRef& item, ClassID cls) {
    const Object* o = GraphicAttributes(item);
    if (!o)
        return {};
    // A missing tint reads as -1. The 1e-8 window also catches a stored -1 and writes it as the
    // whole number "-1"; any other value, such as 50, goes through Num.
    double t = o->attrs.GetOr<double>(cls, -1.0);
    if (std::fabs(t + 1.0) < 1e-8)
        return WPModel::Int(-1);
    return WPModel::Num(t);
}

// The corner of the host's numbering (1 to 4): its own record when it has
// one, else the record for all four.
template <class T> const T* CornerValue(const Object* o, ClassID own, ClassID all) {
    // The corner's own record wins over the record for all four; with neither, the caller gets
    // null.
    const T* v = o->attrs.Get<T>(own);
    return v ? v : o->attrs.Get<T>(all);
}

} // namespace

WideString WPPagesPrinter::GetStrokeType(const UIDRef& item) {
    const Object* o = GraphicAttributes(item);
    if (!o)
        return {};
    const IntPair* type = o->attrs.Get<IntPair>(prop::kStrokeType);
    if (!type)
        return {};
    // No stroke-type pair gives empty, and so does a pair matching none of the document's stroke
    // styles.
    return WideString(WPModel::StrokeStyleName(*WPModel::DB(item), *type));
}

PMString WPPagesPrinter::GetStrokeColor(const UIDRef& item) {
    return SwatchText(item, prop::kStrokeColor);
}

PMReal WPPagesPrinter::GetStrokeThickness(const UIDRef& item) {
    const Object* o = GraphicAttributes(item);
    // The result is 0 both for a reference that is no page item and for an item without a stroke
    // weight.
    return o ? o->attrs.GetOr<double>(prop::kStrokeWeight, 0.0) : 0.0;
}

PMString WPPagesPrinter::GetItemsBGColor(const UIDRef& item) {
    return SwatchText(item, prop::kFillColor);
}

PMString WPPagesPrinter::GetItemsFillTint(const UIDRef& item) {
    return Tint(item, prop::kFillTint);
}

PMString WPPagesPrinter::GetItemsStrokeTint(const UIDRef& item) {
    return Tint(item, prop::kStrokeTint);
}

PMReal WPPagesPrinter::GetOpacity(const UIDRef& item) {
    // The transparency utility reports only on page items.
    const Object* o = WPModel::PageItem(item);
    // The result is 100 for a page item with no opacity and -1 when the reference is no page item,
    // so a caller can tell the two apart.
    return o ? o->attrs.GetOr<double>(prop::kOpacity, 100.0) : -1.0;
}

PMString WPPagesPrinter::GetTransparency(const UIDRef& item) {
    const Object* o = WPModel::PageItem(item);
    if (!o)
        return {};
    // Blend mode 0 is looked up when none is stored.
    return wpwords::kBlendMode.Find(o->attrs.GetOr<int32>(prop::kBlendMode, 0));
}

PMString WPPagesPrinter::GetCornerRadius(const UIDRef& item) {
    const Object* o = GraphicAttributes(item);
    // A reference that is no page item gets four zero fields, the same shape as a real answer.
    if (!o)
        return "0|0|0|0";
    PMString text;
    // Corners 1 to 4 are joined by "|", with each radius converted from points to millimetres. A
    // corner without a radius writes 0, so the text always has four fields.
    for (int32 corner = 1; corner <= 4; ++corner) {
        const double* r = CornerValue<double>(o, prop::CornerRadius(corner), prop::kCornerRadius);
        if (corner > 1)
            text.Append(u'|');
        WPModel::AppendNum(text, WPModel::MM(r ? *r : 0.0));
    }
    return text;
}

PMString WPPagesPrinter::GetCornerTypes(const UIDRef& item) {
    const Object* o = GraphicAttributes(item);
    if (!o)
        return {};
    PMString text;
    for (int32 corner = 1; corner <= 4; ++corner) {
        const ClassValue* c =
            CornerValue<ClassValue>(o, prop::CornerEffect(corner), prop::kCornerEffect);
        if (corner > 1)
            text.Append(u'|');
        // A corner with no effect record looks up kInvalidClass, so the text still has four
        // fields.
        WPModel::AppendAscii(text, wpwords::kCornerEffect.Find(c ? c->id : kInvalidClass));
    }
    return text;
}

PMString WPPagesPrinter::GetCornerType(ClassID cornerEffect) {
    // Single-corner form of the lookup GetCornerTypes makes per corner.
    return wpwords::kCornerEffect.Find(cornerEffect);
}

WPPagesPrinter::AttributeList WPPagesPrinter::GetTextWrapAtts(const UIDRef& item) {
    AttributeList list;
    AppendTextWrapAtts(list, item);
    return list;
}

void WPPagesPrinter::AppendTextWrapAtts(AttributeList& list, const UIDRef& item) {
    const Object* o = WPModel::PageItem(item);
    if (!o)
        return;
    auto at = [&](size_t i) { return WPModel::RealAt(o, prop::kTextWrap, i); };
    // The wrap record's entries are used as follows: 0 is the mode, 1 the invert flag, 2 to 5 the
    // offsets, 6 the side, 7 the contour (read by AppendTextWrapContourAtts) and 8 a flag. Missing
    // entries read 0.
    Push(list, u"WMode", WPModel::Int(WPModel::Code(at(0))));
    Push(list, u"WInvert", at(1) != 0 ? "1" : "0");
    PMString offsets;
    // Writes four offsets in millimetres, each followed by ";", then 1 or 0 from entry 8 and a
    // final ";". For example, entry 8 set gives five fields, the last one "1".
    for (size_t i = 2; i < 6; ++i) {
        WPModel::AppendNum(offsets, WPModel::MM(at(i)));
        offsets.Append(u';');
    }
    offsets.AppendNumber(at(8) != 0 ? 1 : 0);
    offsets.Append(u';');
    Push(list, u"WOffset", std::move(offsets));
    // WrapIgnore's 0 or 1 is looked up in the vocabulary.
    Push(list, u"WIgnore", wpwords::kWrapIgnore.Find(WPModel::WrapIgnore(*o)));
    // WSide is read from entry 6 but pushed last.
    Push(list, u"WSide", WPModel::Int(WPModel::Code(at(6))));
}

WPPagesPrinter::AttributeList WPPagesPrinter::GetTextWrapContourAtts(const UIDRef& item) {
    AttributeList list;
    AppendTextWrapContourAtts(list, item);
    return list;
}

void WPPagesPrinter::AppendTextWrapContourAtts(AttributeList& list, const UIDRef& item) {
    const Object* o = WPModel::PageItem(item);
    if (!o)
        return;
    // Entry 7 is looked up as a whole code; a non-finite or out-of-range entry becomes -1.
    Push(list, u"WCont", wpwords::kWrapContour.Find(WPModel::CodeAt(o, prop::kTextWrap, 7)));
}

WPPagesPrinter::AttributeList WPPagesPrinter::GetStrokeCapAtts(const UIDRef& item) {
    AttributeList list;
    AppendStrokeCapAtts(list, item);
    return list;
}

void WPPagesPrinter::AppendStrokeCapAtts(AttributeList& list, const UIDRef& item) {
    const Object* o = GraphicAttributes(item);
    if (!o)
        return;
    auto arrow = [&](ClassID cls) {
        const ClassValue* c = o->attrs.Get<ClassValue>(cls);
        // A missing arrowhead record looks up kInvalidClass.
        return wpwords::kArrowhead.Find(c ? c->id : kInvalidClass);
    };
    // Unset values fall back to cap 0, join 0, miter limit 4 and alignment 0.
    Push(list, u"LCap", WPModel::Int(o->attrs.GetOr<int32>(prop::kLineCap, 0)));
    Push(list, u"JType", WPModel::Int(o->attrs.GetOr<int32>(prop::kLineJoin, 0)));
    Push(list, u"MLim", WPModel::Num(o->attrs.GetOr<double>(prop::kMiterLimit, 4.0)));
    Push(list, u"SAlign", WPModel::Int(o->attrs.GetOr<int32>(prop::kStrokeAlignment, 0)));
    Push(list, u"LEnd", arrow(prop::kArrowEnd));
    Push(list, u"LStart", arrow(prop::kArrowStart));
}

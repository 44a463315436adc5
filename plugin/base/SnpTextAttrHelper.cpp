/*
 * Makes one text attribute object of a given class, sets its value through a typed data interface,
 * and hands it back through its report interface. Each public creator passes a small setter to the
 * shared Make. The generic creator is compiled only for the four forms instantiated at the end of
 * the file.
 */
#include "SnpTextAttrHelper.h"

namespace {

// A new attribute of the class through Face, set by set; its report with one
// reference, or null.
template <class Face, class Set> IPMUnknown* Make(ClassID attributeClass, Set&& set) {
    // The object is asked for by Face's own default interface ID, so the static cast matches the
    // interface actually returned.
    InterfacePtr<Face> attr(static_cast<Face*>(
        host::model::CreateTextAttribute(attributeClass, static_cast<PMIID>(Face::kDefaultIID))));
    // When creation fails, every creator answers null and nothing is set.
    if (!attr)
        return nullptr;
    set(*attr);
    // The caller's reference comes from this query; the one held by attr is let go when attr
    // leaves scope.
    return attr->QueryInterface(IID_IATTRREPORT);
}

} // namespace

IPMUnknown* SnpTextAttrHelper::CreateTextBool16Attribute(ClassID attributeClass, bool16 value) {
    return Make<ITextAttrBoolean>(attributeClass, [&](ITextAttrBoolean& a) { a.Set(value); });
}

IPMUnknown* SnpTextAttrHelper::CreateTextFontStyleAttribute(ClassID attributeClass,
                                                            const PMString& fontStyle) {
    return Make<ITextAttrFontStyle>(
        attributeClass, [&](ITextAttrFontStyle& a) { a.SetFontStyleName(fontStyle, kTrue); });
}

template <class Face, class Value>
IPMUnknown* SnpTextAttrHelper::CreateTextAttribute(ClassID attributeClass, const Value& value) {
    return Make<Face>(attributeClass, [&](Face& a) { a.Set(value); });
}

// The template body lives only in this file, so these explicit forms are the only ones other files
// can link against.
template IPMUnknown*
SnpTextAttrHelper::CreateTextAttribute<ITextAttrRealNumber, PMReal>(ClassID, const PMReal&);
template IPMUnknown*
SnpTextAttrHelper::CreateTextAttribute<ITextAttrUnderlineMode, IDrawingStyle::UnderlineMode>(
    ClassID, const IDrawingStyle::UnderlineMode&);
template IPMUnknown*
SnpTextAttrHelper::CreateTextAttribute<ITextAttrPositionMode, IDrawingStyle::PositionMode>(
    ClassID, const IDrawingStyle::PositionMode&);
template IPMUnknown*
SnpTextAttrHelper::CreateTextAttribute<ITextAttrCapitalMode, IDrawingStyle::CapitalizeMode>(
    ClassID, const IDrawingStyle::CapitalizeMode&);

// Makes single text attributes the page builders apply to text they create.
#pragma once
#include "host/IPMUnknown.h"
#include "host/PMString.h"
#include "host/model/TextAttribute.h"

class SnpTextAttrHelper {
public:
    // The new attribute object through its IAttrReport (0x232) with one
    // reference for the caller, or null when it cannot be made.
    IPMUnknown* CreateTextBool16Attribute(ClassID attributeClass, bool16 value);
    IPMUnknown* CreateTextFontStyleAttribute(ClassID attributeClass, const PMString& fontStyle);
    // The same through the data interface Face, set to value. Made for the
    // four forms the builders use: ITextAttrRealNumber with a PMReal,
    // ITextAttrUnderlineMode with an IDrawingStyle::UnderlineMode,
    // ITextAttrPositionMode with an IDrawingStyle::PositionMode and
    // ITextAttrCapitalMode with an IDrawingStyle::CapitalizeMode.
    template <class Face, class Value>
    IPMUnknown* CreateTextAttribute(ClassID attributeClass, const Value& value);
};

extern template IPMUnknown*
SnpTextAttrHelper::CreateTextAttribute<ITextAttrRealNumber, PMReal>(ClassID, const PMReal&);
extern template IPMUnknown*
SnpTextAttrHelper::CreateTextAttribute<ITextAttrUnderlineMode, IDrawingStyle::UnderlineMode>(
    ClassID, const IDrawingStyle::UnderlineMode&);
extern template IPMUnknown*
SnpTextAttrHelper::CreateTextAttribute<ITextAttrPositionMode, IDrawingStyle::PositionMode>(
    ClassID, const IDrawingStyle::PositionMode&);
extern template IPMUnknown*
SnpTextAttrHelper::CreateTextAttribute<ITextAttrCapitalMode, IDrawingStyle::CapitalizeMode>(
    ClassID, const IDrawingStyle::CapitalizeMode&);

// Makes single text attributes the page builders apply to text they create.
#pragma once
#include "host/IPMUnknown.h"
#include "host/PMString.h"

class SnpTextAttrHelper {
public:
    // The new attribute object through its IAttrReport (0x232) with one
    // reference for the caller, or null when it cannot be made.
    IPMUnknown* CreateTextBool16Attribute(ClassID attributeClass, bool16 value);
    IPMUnknown* CreateTextFontStyleAttribute(ClassID attributeClass, const PMString& fontStyle);
};

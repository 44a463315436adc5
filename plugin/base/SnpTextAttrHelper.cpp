#include "SnpTextAttrHelper.h"

#include "host/model/TextAttribute.h"

IPMUnknown* SnpTextAttrHelper::CreateTextBool16Attribute(ClassID attributeClass, bool16 value) {
    InterfacePtr<ITextAttrBoolean> attr(static_cast<ITextAttrBoolean*>(
        host::model::CreateTextAttribute(attributeClass, IID_ITEXTATTRBOOLEAN)));
    if (!attr)
        return nullptr;
    attr->Set(value);
    return attr->QueryInterface(IID_IATTRREPORT);
}

IPMUnknown* SnpTextAttrHelper::CreateTextFontStyleAttribute(ClassID attributeClass,
                                                            const PMString& fontStyle) {
    InterfacePtr<ITextAttrFontStyle> attr(static_cast<ITextAttrFontStyle*>(
        host::model::CreateTextAttribute(attributeClass, IID_ITEXTATTRFONTSTYLE)));
    if (!attr)
        return nullptr;
    attr->SetFontStyleName(fontStyle, kTrue);
    return attr->QueryInterface(IID_IATTRREPORT);
}

/*
 * Appends escaped item wrappers to the open batch text; GetXml closes a copy of it, so more items
 * can still be added after a call.
 */
#include "MTItemsXml.h"

#include "WPGeneralFunctions.h"

bool16 MTItemsXml::Add(const PMString& itemID, const PMString& body) {
    if (itemID.IsEmpty())
        return kFalse;
    fText += u"<Item itemId=\"";
    fText += WPGeneralFunctions::EscapeAttributeValue(itemID).Raw();
    fText += u"\">";
    fText += body.Raw();
    fText += u"</Item>";
    ++fCount;
    return kTrue;
}

PMString MTItemsXml::GetXml() const {
    PMString xml(fText + u"</Items>");
    xml.SetTranslatable(kFalse);
    return xml;
}

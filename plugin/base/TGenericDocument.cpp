// The operations of TGeneric that read a document: the colour text of a
// swatch and the text and attributes of an element of the XML structure.
#include "TGenericText.h"
#include "host/model/AttributeList.h"
#include "host/model/Database.h"
#include "host/model/XMLStructure.h"

using namespace host::model;

// Gives empty text unless the colour belongs to the same database as a document object, and unless
// the swatch carries both a colour space and its components.
PMString TGenericText::ConvertColor(const UIDRef& document, const UIDRef& color) {
    const Database* db = ModelDB(document);
    if (!db || color.GetDataBase() != document.GetDataBase())
        return PMString();
    const Object* root = db->Find(document.GetUID());
    const Object* swatch = db->Find(color.GetUID());
    if (!root || root->kind != Kind::kDocument || !swatch)
        return PMString();
    const int32* space = swatch->attrs.Get<int32>(prop::kColorSpace);
    const RealList* components = swatch->attrs.Get<RealList>(prop::kColorComponents);
    if (!space || !components)
        return PMString();
    // Copied into PMReals for the overload that formats CMYK as "c=..;m=..;y=..;k=..;" and RGB as
    // "#RRGGBB".
    std::vector<PMReal> values(components->begin(), components->end());
    return ConvertColor(*space, values);
}

PMString TGenericText::GetStringFromElement(const XMLReference& element) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    // A reference that cannot be instantiated is treated as empty text, so the result is then
    // empty.
    return CleanElementText(e ? e->GetTextContent() : WideString());
}

WideString TGenericText::GetAttrVal(const XMLReference& element, const WideString& name,
                                const WideString& defaultValue) {
    if (element == kInvalidXMLReference)
        return defaultValue;
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    // The attribute is checked for first, so an attribute that is present but empty answers empty
    // text rather than the default.
    if (!e || !e->HasAttribute(name))
        return defaultValue;
    return e->GetAttributeValue(name);
}

/*
 * Manages one temporary XML element for the length of a scope. The constructor creates it under
 * the document's root XML element and stores the database and UID only on success. Every other
 * member first calls IsValid, which looks the UID up again. An element removed elsewhere therefore
 * reads as invalid, and the destructor leaves it alone.
 */
#include "MTTempXMLElement.h"

using namespace host::model;

MTTempXMLElement::MTTempXMLElement(const UIDRef& document, const PMString& tag) {
    Database* db = ModelDB(document);
    // A reference without a database, or a model whose root is not a document, leaves fDB null, so
    // IsValid is false.
    if (!document.GetDataBase() || !db || db->Root().kind != Kind::kDocument)
        return;
    // An invalid parent makes the structure's root first.
    const UID made = NewXMLElement(*db, tag, XMLRootElement(*db), 0);
    if (made != kInvalidUID) {
        fDB = db;
        fUID = made;
    }
}

MTTempXMLElement::~MTTempXMLElement() {
    if (IsValid())
        DeleteXMLElement(*fDB, fUID);
}

bool MTTempXMLElement::IsValid() const {
    const Object* o = fDB ? fDB->Find(fUID) : nullptr;
    return o && o->kind == Kind::kXMLElement;
}

XMLReference MTTempXMLElement::GetReference() const {
    return IsValid() ? XMLReference(fDB, fUID) : kInvalidXMLReference;
}

bool16 MTTempXMLElement::Import(const IDFile& file) const {
    return IsValid() && ImportXMLFile(*fDB, file, fUID) == kSuccess;
}

XMLReference MTTempXMLElement::GetFirstChild() const {
    if (!IsValid())
        return kInvalidXMLReference;
    InterfacePtr<IIDXMLElement> element(GetReference().Instantiate());
    if (!element || element->GetChildCount() < 1)
        return kInvalidXMLReference;
    const XMLReference child = element->GetNthChild(0);
    InterfacePtr<IIDXMLElement> first(child.Instantiate());
    return first ? child : kInvalidXMLReference;
}

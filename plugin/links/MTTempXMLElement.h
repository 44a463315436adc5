// The temporary element of one load ("tmp" unless named otherwise): the
// first child of a document's root XML element, bound to no content item. Server XML is imported
// under it for the builders to read; it goes again, with everything under it, on every way out of
// the scope that made it.
#pragma once
#include "host/IDFile.h"
#include "host/PMString.h"
#include "host/UID.h"
#include "host/model/XMLStructure.h"

class MTTempXMLElement {
public:
    // Makes the element in the document's structure (its root element too,
    // when the document has none yet); IsValid tells whether that worked.
    explicit MTTempXMLElement(const UIDRef& document, const PMString& tag = PMString("tmp"));
    ~MTTempXMLElement();
    MTTempXMLElement(const MTTempXMLElement&) = delete;
    MTTempXMLElement& operator=(const MTTempXMLElement&) = delete;

    bool IsValid() const;
    XMLReference GetReference() const;
    // Imports the file under the element; true when the import succeeded.
    bool16 Import(const IDFile& file) const;
    // The element's first child (the imported file's root), or an invalid
    // reference when the import brought nothing.
    XMLReference GetFirstChild() const;

private:
    host::model::Database* fDB = nullptr;
    UID fUID;
};

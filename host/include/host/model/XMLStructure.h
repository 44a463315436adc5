// The XML structure of a document: elements in the document's database under
// one root element ("Root"), reached by XMLReference. Import reads a file with
// pugixml, which never loads a DTD or an external entity: a DOCTYPE is skipped
// and entity references other than XML's own and character references stay
// as literal text.
#pragma once
#include "host/IDFile.h"
#include "host/PMString.h"
#include "host/model/Database.h"

#include <memory>
#include <string>
#include <string_view>

class IIDXMLElement;
class XMLElement;

// Names one element; less-than is document order within a database.
class XMLReference {
public:
    XMLReference() = default;
    XMLReference(IDataBase* db, UID uid) : fDB(db), fUID(uid) {}
    IDataBase* GetDataBase() const { return fDB; }
    UID GetUID() const { return fUID; }
    // The element's order number in its document (its import order).
    int32 GetSequence() const;
    // The element with a reference for the caller, or null.
    IIDXMLElement* Instantiate() const;
    bool IsValid() const;
    friend bool operator==(const XMLReference& a, const XMLReference& b) {
        return a.fDB == b.fDB && a.fUID == b.fUID;
    }
    friend bool operator<(const XMLReference& a, const XMLReference& b);

private:
    IDataBase* fDB = nullptr;
    UID fUID;
};
inline const XMLReference kInvalidXMLReference{};

// An element, as the plug-in reads it. Instantiate hands out one object per
// element while anybody holds it, so instantiating an element again and
// again while it is held costs no allocation.
class IIDXMLElement : public IPMUnknown {
public:
    enum { kDefaultIID = 0xBF1D };
    IPMUnknown* QueryInterface(PMIID iid) const override;
    void AddRef() const override { ++fRefs; }
    void Release() const override;

    XMLReference GetXMLReference() const { return {fDB, fUID}; }
    WideString GetTagString() const;
    int32 GetChildCount() const;
    XMLReference GetNthChild(int32 i) const;
    int32 GetChildIndex(const XMLReference& child) const; // -1 when not a child
    XMLReference GetParent() const;
    int32 GetAttributeCount() const;
    WideString GetAttributeNameAt(int32 i) const;
    bool HasAttribute(const WideString& name) const;
    WideString GetAttributeValue(const WideString& name) const; // empty when absent
    // Text pieces between the children: piece k stands before child k, the
    // last one after the last child.
    int32 GetTextPieceCount() const;
    WideString GetTextPiece(int32 k) const;
    // All text of the element and its descendants, in document order.
    WideString GetTextContent() const;
    // The story or page item the element marks up.
    UID GetContentItem() const;

    // For readers that only look: the tag and an attribute's value as the
    // element holds them, without a copy. They stay valid while the element
    // is unchanged. A name given in UTF-8 is compared as it stands when it is
    // ASCII (the usual case), else converted once.
    std::u16string_view GetTagView() const;
    const PMString* FindAttribute(std::u16string_view name) const; // null when absent
    const PMString* FindAttribute(std::string_view utf8Name) const;
    // Text piece k as the element holds it, one code point a unit; null when
    // there is no such piece.
    const std::u32string* FindTextPiece(int32 k) const;

private:
    friend class XMLReference;
    friend struct host::model::XMLData;
    IIDXMLElement(host::model::Database* db, UID uid, host::model::Object* object)
        : fDB(db), fUID(uid), fObject(object), fHolder(object ? object->xml.get() : nullptr) {}
    // The element's object: the one it was made for while that lives (its
    // data still hands this element out), else looked up again by UID.
    const host::model::Object* Obj() const { return fHolder ? fObject : LookUp(); }
    const host::model::Object* LookUp() const;
    host::model::Database* fDB;
    UID fUID;
    host::model::Object* fObject;
    // The element's data that hands this object out; null once it is gone.
    host::model::XMLData* fHolder;
    mutable int fRefs = 1;
};

namespace host::model {

// The structure's root element, made when missing only by the commands.
UID XMLRootElement(const Database& db);
// The document's root XML object as the host's XML utilities give it: the
// element imported last under the structure's root (an imported file's own
// root element, such as a job's "Document"); the structure's root itself
// when nothing was imported; kInvalidUID when there is no structure.
UID DocumentRootElement(const Database& db);
// Imports the file's root element (with everything under it) as the last
// child of parent (the structure's root when kInvalidUID). kFailure when the
// file cannot be read or is not well-formed; nothing changes then.
ErrorCode ImportXMLFile(Database& db, const IDFile& file, UID parent = kInvalidUID);
ErrorCode ImportXMLText(Database& db, const std::string& text, UID parent = kInvalidUID);
// A new element with a tag under parent at index (-1: the end).
UID NewXMLElement(Database& db, const PMString& tag, UID parent, int32 index = -1);
// Deletes the element with its children (never the root).
ErrorCode DeleteXMLElement(Database& db, UID element);
// A copy of the element and everything under it as a free-standing XMLElement
// tree (text runs and children in document order), for helpers that read
// XMLElement; null when uid is not an element.
std::unique_ptr<XMLElement> CopyToXMLElement(const Database& db, UID element);

} // namespace host::model

// One element of a document's XML structure: a tag, attributes in the order
// they were first set, and content in document order, where each piece is
// either a run of text or a child element. The element's text is all of its
// content's text, its children's included, as the story holding the element
// would show it.
#pragma once
#include "host/PMString.h"
#include "host/Types.h"

#include <memory>
#include <utility>
#include <vector>

class XMLElement {
public:
    explicit XMLElement(WideString tag);
    ~XMLElement();
    // Children point at their parent, so an element stays where it was made.
    XMLElement(const XMLElement&) = delete;
    XMLElement& operator=(const XMLElement&) = delete;

    const WideString& GetTagString() const { return fTag; }
    void SetTag(WideString tag) { fTag = std::move(tag); }
    // Null for the root of a structure.
    XMLElement* GetParent() const { return fParent; }

    // Attributes
    int32 GetAttributeCount() const { return static_cast<int32>(fAttributes.size()); }
    // Empty text for an index out of range.
    WideString GetAttributeNameAt(int32 index) const;
    WideString GetAttributeValueAt(int32 index) const;
    bool16 HasAttribute(const WideString& name) const { return FindAttribute(name) != nullptr; }
    // Empty text when the element has no such attribute.
    WideString GetAttributeValue(const WideString& name) const;
    // Null when the element has no such attribute.
    const WideString* FindAttribute(const WideString& name) const;
    // Replaces the value of an existing attribute in place; appends a new one.
    void SetAttribute(const WideString& name, const WideString& value);
    bool16 RemoveAttribute(const WideString& name);

    // Child elements, in content order.
    int32 GetChildCount() const { return static_cast<int32>(fChildren.size()); }
    // Null for an index out of range.
    XMLElement* GetNthChild(int32 index) const;
    // Appends a new child element at the end of the content and answers it.
    XMLElement* AppendChild(WideString tag);
    // Removes (and destroys) the child; false when it is not a child of this element.
    bool16 RemoveChild(const XMLElement* child);

    // Content
    void AppendText(const WideString& text);
    // Removes every text run and child element.
    void ClearContent();
    // The whole text of the content in document order, children included.
    WideString GetText() const;
    // The text runs directly inside this element, children left out.
    WideString GetOwnText() const;

private:
    struct Content {
        WideString text; // used when element is null
        std::unique_ptr<XMLElement> element;
    };
    void CollectText(std::u16string& out) const;

    WideString fTag;
    XMLElement* fParent = nullptr;
    std::vector<std::pair<WideString, WideString>> fAttributes;
    std::vector<Content> fContent;
    std::vector<XMLElement*> fChildren; // the elements of fContent, in order
};

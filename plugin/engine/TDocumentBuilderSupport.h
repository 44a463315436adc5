// Readers the document builder's files share: elements, their children and
// attributes, and the search for elements of one tag below an element.
#pragma once
#include "host/PMString.h"
#include "host/model/XMLStructure.h"

#include <optional>
#include <vector>

namespace docbuilder {

using Element = InterfacePtr<IIDXMLElement>;

inline Element Instantiate(const XMLReference& ref) {
    return Element(ref.Instantiate());
}

inline bool TagIs(const Element& e, std::u16string_view tag) {
    return e && e->GetTagString().Raw() == tag;
}

inline std::vector<XMLReference> Children(const IIDXMLElement& e) {
    std::vector<XMLReference> out;
    int32 n = e.GetChildCount();
    out.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int32 i = 0; i < n; ++i)
        out.push_back(e.GetNthChild(i));
    return out;
}

// The attribute's value when the element has it (an empty value included).
inline std::optional<WideString> Attr(const Element& e, const char* name) {
    WideString n(name);
    if (!e || !e->HasAttribute(n))
        return std::nullopt;
    return e->GetAttributeValue(n);
}

inline PMString Text(const WideString& w) {
    PMString s(w);
    s.SetTranslatable(kFalse);
    return s;
}

// "True" in any letter case.
inline bool IsTrue(const WideString& w) {
    return Text(w).Compare(false, PMString("True")) == 0;
}

// The elements of the tag at or below element, in document order; the search
// does not go below an element it found. Walked with a stack of its own.
std::vector<XMLReference> FindElements(const XMLReference& element, std::u16string_view tag);

} // namespace docbuilder

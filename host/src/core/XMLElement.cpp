/*
 * Models an XML element as an ordered run of content, where each item is either a text run or an
 * owned child element. A parallel list of raw child pointers gives index access to the children
 * alone. Both lists must change together, as AppendChild, RemoveChild and ClearContent do.
 * Destruction and text collection use explicit stacks, so the depth of nesting does not touch the
 * call stack.
 */
#include "host/XMLElement.h"

#include <algorithm>

XMLElement::XMLElement(WideString tag) : fTag(std::move(tag)) {}

// Deep structures are taken apart without recursion, so no depth of nesting
// can exhaust the stack.
XMLElement::~XMLElement() {
    // Each child's children are moved out before it is destroyed, so every element dies with empty
    // content and no destructor recurses.
    std::vector<std::unique_ptr<XMLElement>> pending;
    auto takeChildren = [&pending](XMLElement& e) {
        for (Content& c : e.fContent)
            if (c.element)
                pending.push_back(std::move(c.element));
    };
    takeChildren(*this);
    while (!pending.empty()) {
        std::unique_ptr<XMLElement> next = std::move(pending.back());
        pending.pop_back();
        takeChildren(*next);
    }
}

WideString XMLElement::GetAttributeNameAt(int32 index) const {
    if (index < 0 || index >= GetAttributeCount())
        return WideString();
    return fAttributes[static_cast<size_t>(index)].first;
}

WideString XMLElement::GetAttributeValueAt(int32 index) const {
    if (index < 0 || index >= GetAttributeCount())
        return WideString();
    return fAttributes[static_cast<size_t>(index)].second;
}

const WideString* XMLElement::FindAttribute(const WideString& name) const {
    for (const auto& [key, value] : fAttributes)
        if (key == name)
            return &value;
    return nullptr;
}

WideString XMLElement::GetAttributeValue(const WideString& name) const {
    const WideString* value = FindAttribute(name);
    return value ? *value : WideString();
}

// An existing name keeps its position and gets the new value; a new name is added at the end.
void XMLElement::SetAttribute(const WideString& name, const WideString& value) {
    for (auto& [key, old] : fAttributes) {
        if (key == name) {
            old = value;
            return;
        }
    }
    fAttributes.emplace_back(name, value);
}

bool16 XMLElement::RemoveAttribute(const WideString& name) {
    auto it = std::find_if(fAttributes.begin(), fAttributes.end(),
                           [&](const auto& a) { return a.first == name; });
    if (it == fAttributes.end())
        return kFalse;
    fAttributes.erase(it);
    return kTrue;
}

XMLElement* XMLElement::GetNthChild(int32 index) const {
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return fChildren[static_cast<size_t>(index)];
}

// The child is owned by its content item. fChildren keeps a non-owning pointer in the same order,
// which GetNthChild indexes.
XMLElement* XMLElement::AppendChild(WideString tag) {
    auto child = std::make_unique<XMLElement>(std::move(tag));
    child->fParent = this;
    XMLElement* raw = child.get();
    fContent.push_back(Content{WideString(), std::move(child)});
    fChildren.push_back(raw);
    return raw;
}

// Only a direct child is found. Removing its content item destroys it, so the pointer passed in
// becomes invalid afterwards.
bool16 XMLElement::RemoveChild(const XMLElement* child) {
    auto it = std::find_if(fContent.begin(), fContent.end(),
                           [&](const Content& c) { return c.element.get() == child; });
    if (!child || it == fContent.end())
        return kFalse;
    fChildren.erase(std::find(fChildren.begin(), fChildren.end(), child));
    fContent.erase(it);
    return kTrue;
}

void XMLElement::AppendText(const WideString& text) {
    if (text.empty())
        return;
    // Neighbouring runs merge, so the content stays as short as the text allows.
    if (!fContent.empty() && !fContent.back().element)
        fContent.back().text.Raw() += text.Raw();
    else
        fContent.push_back(Content{text, nullptr});
}

// Destroys every child along with its subtree; attributes stay.
void XMLElement::ClearContent() {
    fChildren.clear();
    fContent.clear();
}

void XMLElement::CollectText(std::u16string& out) const {
    // Depth first in document order, with an explicit stack.
    std::vector<std::pair<const XMLElement*, size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        auto& [element, next] = stack.back();
        if (next == element->fContent.size()) {
            stack.pop_back();
            continue;
        }
        // next is advanced before the push, because emplace_back may reallocate the stack and
        // leave the element and next references dangling.
        const Content& c = element->fContent[next++];
        if (c.element)
            stack.emplace_back(c.element.get(), 0);
        else
            out += c.text.Raw();
    }
}

WideString XMLElement::GetText() const {
    std::u16string out;
    CollectText(out);
    return WideString(std::move(out));
}

// Only this element's own text runs count, joined in order; text inside children is left out.
WideString XMLElement::GetOwnText() const {
    std::u16string out;
    for (const Content& c : fContent)
        if (!c.element)
            out += c.text.Raw();
    return WideString(std::move(out));
}

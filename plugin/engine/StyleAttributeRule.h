// What the style readers share: the document behind an element, the attribute
// objects they make, and the rule tables that map XML attributes of a group
// element ("Underline", "Keep", "RowStrokes", ...) to host attribute classes.
#pragma once
#include "TStyleBuilder.h"

#include "host/model/Database.h"

#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace styleread {

// The document of the element's database: its document object's reference,
// or an empty one when the database holds no document.
UIDRef DocumentOf(const XMLReference& element);
// The model of the document the reference names; null unless it names a
// document (its database held by a document, its UID the root).
host::model::Database* DocumentDB(const UIDRef& document);

// What the readers of one "Style" element share: the builder, the document
// (found once for the whole element) and the list they fill.
struct StyleContext {
    TStyleBuilder& builder;
    UIDRef document;
    host::model::Database* db; // null without a document
    AttributeBossList* list;
};
StyleContext ContextOf(TStyleBuilder& builder, const UIDRef& document, AttributeBossList* list);

// The element's text as TGeneric::GetStringFromElement gives it, for an
// element at hand.
PMString TextOf(const IIDXMLElement& element);
// The colour's UID added under the class (text or table kind); nothing
// without a document, for an empty text or when the text names no colour.
void AddColor(const StyleContext& c, const WideString& colour, ClassID cls, bool table);
// The document's stroke type of that name added under the class; nothing
// without a document or for a name it does not know.
void AddStroke(const StyleContext& c, const PMString& name, ClassID cls, bool table);

// An attribute of the class through the data interface Face, set to value
// and applied to the list. Nothing when the host cannot make it. The value
// such an object would report is applied straight: a style brings dozens.
template <class Face, class T> void Add(ClassID cls, const T& value, AttributeBossList* list) {
    using Value = decltype(std::declval<Face>().Get());
    constexpr PMIID kIID = static_cast<PMIID>(Face::kDefaultIID);
    if (!list || !host::model::CanMakeTextAttribute(cls, kIID))
        return;
    list->ApplyValue(cls, host::model::TextAttributeValue<Value, kIID>(Value(value)));
}

// The texts are equal when letter case is ignored (as the host's string
// comparison without case ignores it: ASCII letters only).
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b);
// "True" in any letter case.
bool IsTrue(const WideString& value);
// The element's text read as a decimal number (the host string's reading).
PMReal Decimal(const PMString& text);

// The hyphenation mode of a word (any letter case): "Off" 0, "Manual" 1,
// "Dictionary" 2, anything else 3.
int32 HyphenationMode(const WideString& word);
// Where a paragraph starts (any letter case); 0 for an unknown word.
int32 ParagraphStart(const WideString& word);

// How the value of one XML attribute is turned into an attribute.
enum class ValueKind : uint8 {
    kReal,       // a real number
    kBool,       // "True" in any letter case
    kInt16,      // a 16-bit integer
    kInt32,      // a 32-bit integer
    kColor,      // colour text resolved in the document
    kStroke,     // a stroke type of the document
    kAlign,      // a word of the alignment table
    kHyphenMode, // a word of the hyphenation mode table
    kParaStart,  // a word of the paragraph start table
};

// One XML attribute of a group element and its class in each of the group's
// variants (underline or strikethrough, rule above or below, rows or
// columns); 0 where a variant does not read it.
// A group reads at most this many XML attributes.
constexpr size_t kMaxAttrRules = 32;
struct AttrRule {
    std::u16string_view name;
    ValueKind kind;
    ClassID cls[2];
};

// Reads every rule's attribute of the element (names: the rules' names, in
// their order) and, in the rules' order, adds those present and not empty
// under the variant's class. Text attributes (table false) or table
// attributes (true).
void AddRules(const StyleContext& c, const IIDXMLElement& element, std::span<const AttrRule> rules,
              std::span<const WideString> names, int variant, bool table);

// The names of a table of rules as the element's look-up takes them, made
// once for the table.
template <const auto& Rules> std::span<const WideString> NamesOf() {
    static const std::vector<WideString> names = [] {
        std::vector<WideString> n;
        for (const AttrRule& r : Rules)
            n.emplace_back(std::u16string(r.name));
        return n;
    }();
    return names;
}
template <const auto& Rules>
void AddRules(const StyleContext& c, const IIDXMLElement& element, int variant, bool table) {
    AddRules(c, element, Rules, NamesOf<Rules>(), variant, table);
}
template <const auto& Rules>
void AddRules(TStyleBuilder& builder, const UIDRef& document, const XMLReference& element,
              int variant, bool table, AttributeBossList* attributes) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (e)
        AddRules<Rules>(ContextOf(builder, document, attributes), *e, variant, table);
}

// The group readers on an element at hand, for the style readers that hold
// it already (the members of the same names instantiate it first).
void ReadHyphenate(const StyleContext& c, const IIDXMLElement& element);
void ReadHyphenation(const StyleContext& c, const IIDXMLElement& element);
void ReadJustification(const StyleContext& c, const IIDXMLElement& element);
void ReadKeep(const StyleContext& c, const IIDXMLElement& element);
void ReadBullets(const StyleContext& c, const IIDXMLElement& element);
// Rule above (variant 0) or below (1).
void ReadRule(const StyleContext& c, const IIDXMLElement& element, int variant);

// The XML attribute's value (also when empty), else the fallback.
WideString AttrOr(const IIDXMLElement& element, const WideString& name, const WideString& fallback);

} // namespace styleread

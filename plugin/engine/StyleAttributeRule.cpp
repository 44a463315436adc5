#include "StyleAttributeRule.h"

#include "EngineSupport.h"

#include "TGeneric.h"

#include "host/model/Document.h"

#include <algorithm>

namespace styleread {

UIDRef DocumentOf(const XMLReference& element) {
    host::model::Database* db = host::model::ModelDB(element.GetDataBase());
    if (!db || !db->GetDocument())
        return UIDRef();
    return db->GetDocument()->GetRef();
}

host::model::Database* DocumentDB(const UIDRef& document) {
    // Only a database the host holds as a document has the document interface.
    host::model::Database* db = engine::DocumentDB(document);
    return db && db->GetDocument() ? db : nullptr;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool IsTrue(const WideString& value) {
    return SameIgnoringCase(value.Raw(), u"True");
}

PMReal Decimal(const PMString& text) {
    return text.GetAsDouble();
}

int32 HyphenationMode(const WideString& word) {
    static constexpr std::u16string_view kWords[] = {u"Off", u"Manual", u"Dictionary",
                                                     u"Algorithm"};
    for (int32 i = 0; i < 4; ++i)
        if (SameIgnoringCase(word.Raw(), kWords[i]))
            return i;
    return 3;
}

int32 ParagraphStart(const WideString& word) {
    // The codes do not follow the order of the words.
    static constexpr std::pair<std::u16string_view, int32> kWords[] = {
        {u"Anywhere", 0},      {u"In Next Column", 1},   {u"On Next Page", 2},
        {u"In Next Frame", 3}, {u"On Next Odd Page", 4}, {u"On Next Even Page", 5},
    };
    for (const auto& [w, code] : kWords)
        if (SameIgnoringCase(word.Raw(), w))
            return code;
    return 0;
}

namespace {

void AddText(TStyleBuilder& b, const UIDRef& document, ValueKind kind, const WideString& value,
             ClassID cls, AttributeBossList* list) {
    switch (kind) {
    case ValueKind::kReal:
        b.AddTextRealNumber(TGeneric::ToPMReal(value), cls, list);
        break;
    case ValueKind::kBool:
        b.AddTextBool16(IsTrue(value) ? kTrue : kFalse, cls, list);
        break;
    case ValueKind::kInt16:
        b.AddTextInt16(TGeneric::ToInt16(value), cls, list);
        break;
    case ValueKind::kInt32:
        b.AddTextInt32(TGeneric::ToInt32(value), cls, list);
        break;
    case ValueKind::kColor:
        b.AddTextColor(value, document, cls, list);
        break;
    case ValueKind::kStroke:
        b.AddTextStroker(document, PMString(value), cls, list);
        break;
    case ValueKind::kAlign:
        b.AddTextAlginment(value, cls, list);
        break;
    case ValueKind::kHyphenMode:
        Add<ITextAttrHyphenMode>(cls, HyphenationMode(value), list);
        break;
    case ValueKind::kParaStart:
        Add<ITextAttrParaStart>(cls, ParagraphStart(value), list);
        break;
    }
}

void AddTable(TStyleBuilder& b, const UIDRef& document, ValueKind kind, const WideString& value,
              ClassID cls, AttributeBossList* list) {
    switch (kind) {
    case ValueKind::kReal:
        b.AddTableRealNumber(TGeneric::ToPMReal(value), cls, list);
        break;
    case ValueKind::kBool:
        b.AddTableBool16(IsTrue(value) ? kTrue : kFalse, cls, list);
        break;
    case ValueKind::kInt16:
    case ValueKind::kInt32:
        b.AddTableInt32(TGeneric::ToInt32(value), cls, list);
        break;
    case ValueKind::kColor:
        b.AddTableColor(document, value, cls, list);
        break;
    case ValueKind::kStroke:
        b.AddTableStroker(document, value, cls, list);
        break;
    default:
        break; // no table attribute takes a word
    }
}

} // namespace

void AddRules(TStyleBuilder& builder, const UIDRef& document, const XMLReference& element,
              std::span<const AttrRule> rules, int variant, bool table,
              AttributeBossList* attributes) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (!e)
        return;
    // The element's attributes by rule, then added in the rules' order.
    WideString values[kMaxAttrRules];
    size_t n = std::min(rules.size(), kMaxAttrRules);
    for (int32 i = 0; i < e->GetAttributeCount(); ++i) {
        WideString name = e->GetAttributeNameAt(i);
        for (size_t r = 0; r < n; ++r)
            if (name.Raw() == rules[r].name) {
                values[r] = e->GetAttributeValue(name);
                break;
            }
    }
    for (size_t r = 0; r < n; ++r) {
        ClassID cls = rules[r].cls[variant];
        if (cls == 0 || values[r].empty())
            continue;
        if (table)
            AddTable(builder, document, rules[r].kind, values[r], cls, attributes);
        else
            AddText(builder, document, rules[r].kind, values[r], cls, attributes);
    }
}

} // namespace styleread

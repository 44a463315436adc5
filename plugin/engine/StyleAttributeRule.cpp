#include "StyleAttributeRule.h"

#include "TGeneric.h"

#include "host/model/Document.h"

namespace styleread {

UIDRef DocumentOf(const XMLReference& element) {
    host::model::Database* db = host::model::ModelDB(element.GetDataBase());
    if (!db || !db->GetDocument())
        return UIDRef();
    return db->GetDocument()->GetRef();
}

host::model::Database* DocumentDB(const UIDRef& document) {
    host::model::Database* db = host::model::ModelDB(document);
    if (!db || !db->GetDocument() || document.GetUID() != db->RootUID())
        return nullptr;
    return db;
}

bool IsTrue(const WideString& value) {
    return TGeneric::CompareWStr(value, WideString("True"), 0);
}

PMReal Decimal(const PMString& text) {
    return text.GetAsDouble();
}

int32 HyphenationMode(const WideString& word) {
    static const char* const kWords[] = {"Off", "Manual", "Dictionary", "Algorithm"};
    for (int32 i = 0; i < 4; ++i)
        if (TGeneric::CompareWStr(word, WideString(kWords[i]), 0))
            return i;
    return 3;
}

int32 ParagraphStart(const WideString& word) {
    // The codes do not follow the order of the words.
    static const std::pair<const char*, int32> kWords[] = {
        {"Anywhere", 0},         {"In Next Column", 1},   {"On Next Page", 2},
        {"In Next Frame", 3},    {"On Next Odd Page", 4}, {"On Next Even Page", 5},
    };
    for (const auto& [w, code] : kWords)
        if (TGeneric::CompareWStr(word, WideString(w), 0))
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
    for (const AttrRule& r : rules) {
        ClassID cls = r.cls[variant];
        if (cls == 0)
            continue;
        WideString value = TGeneric::GetAttrVal(element, WideString(r.name), WideString());
        if (value.empty())
            continue;
        if (table)
            AddTable(builder, document, r.kind, value, cls, attributes);
        else
            AddText(builder, document, r.kind, value, cls, attributes);
    }
}

} // namespace styleread

/*
 * Turns the XML attribute values of a style's group elements into host attributes applied to one
 * AttributeBossList. A reader builds a StyleContext once with ContextOf, which resolves the
 * document's database. AddRules then reads the attributes named by a rule table and passes each
 * non-empty value, by its ValueKind, to AddText or AddTable. Colours and strokes are looked up in
 * the document and dropped when unknown or when there is no document. Words such as hyphenation
 * mode and paragraph start are matched ignoring ASCII case.
 */
#include "StyleAttributeRule.h"

#include "EngineSupport.h"

#include "TFunctions.h"
#include "TGeneric.h"

#include "host/model/Document.h"

#include <algorithm>

namespace styleread {

// Gives the document object's own reference, not the element's, or an empty reference when the
// element's database has no model or no document.
UIDRef DocumentOf(const XMLReference& element) {
    host::model::Database* db = host::model::ModelDB(element.GetDataBase());
    if (!db || !db->GetDocument())
        return UIDRef();
    return db->GetDocument()->GetRef();
}

// Stricter than engine::DocumentDB: a root of document kind still yields null here if its database
// holds no document object.
host::model::Database* DocumentDB(const UIDRef& document) {
    // Only a database the host holds as a document has the document interface.
    host::model::Database* db = engine::DocumentDB(document);
    return db && db->GetDocument() ? db : nullptr;
}

// The db field may be null. AddColor and AddStroke check it themselves, so the number and boolean
// attributes are still added without a document.
StyleContext ContextOf(TStyleBuilder& builder, const UIDRef& document, AttributeBossList* list) {
    return {builder, document, DocumentDB(document), list};
}

PMString TextOf(const IIDXMLElement& element) {
    return TGeneric::CleanElementText(element.GetTextContent());
}

void AddColor(const StyleContext& c, const WideString& colour, ClassID cls, bool table) {
    if (!c.db || colour.empty())
        return;
    // A colour that names nothing is dropped rather than applied as no colour.
    UID color = TFunctions().GetColorUID(c.document, colour);
    if (color == kInvalidUID)
        return;
    // The same class is added through ITableAttrUID or ITextAttrUID depending on which list family
    // the caller fills.
    if (table)
        Add<ITableAttrUID>(cls, color, c.list);
    else
        Add<ITextAttrUID>(cls, color, c.list);
}

void AddStroke(const StyleContext& c, const PMString& name, ClassID cls, bool table) {
    if (!c.db || name.IsEmpty())
        return;
    // A negative index means the name is unknown. The index is valid only for StrokeStyles of this
    // same database, which is why both calls use c.db.
    int32 index = host::model::FindStrokeStyle(*c.db, name);
    if (index < 0)
        return;
    // The stroke's id pair, not its name, is what the attribute stores.
    const host::model::IntPair& id =
        host::model::StrokeStyles(*c.db)[static_cast<size_t>(index)].id;
    if (table)
        Add<ITableAttrStrokeType>(cls, id, c.list);
    else
        Add<ITextAttrStrokeType>(cls, id, c.list);
}

WideString AttrOr(const IIDXMLElement& element, const WideString& name,
                  const WideString& fallback) {
    // A present but empty attribute gives the empty value, not the fallback.
    return element.HasAttribute(name) ? element.GetAttributeValue(name) : fallback;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    // Only A to Z fold to lower case; any other character must match exactly.
    auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    // Different lengths never match, so "True " with a trailing space reads false.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool IsTrue(const WideString& value) {
    // "TRUE" and "true" pass; "1" or "yes" read as false.
    return SameIgnoringCase(value.Raw(), u"True");
}

PMReal Decimal(const PMString& text) {
    return text.GetAsDouble();
}

int32 HyphenationMode(const WideString& word) {
    static constexpr std::u16string_view kWords[] = {u"Off", u"Manual", u"Dictionary",
                                                     u"Algorithm"};
    // A word's index is its mode code, so "dictionary" gives 2.
    for (int32 i = 0; i < 4; ++i)
        if (SameIgnoringCase(word.Raw(), kWords[i]))
            return i;
    // An unknown or empty word gives 3, the same code as "Algorithm". For example, "Auto" gives 3.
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
    // An unknown word gives the same code as "Anywhere".
    return 0;
}

namespace {

void AddText(const StyleContext& c, ValueKind kind, const WideString& value, ClassID cls) {
    switch (kind) {
    case ValueKind::kReal:
        Add<ITextAttrRealNumber>(cls, TGeneric::ToPMReal(value), c.list);
        break;
    case ValueKind::kBool:
        // Any value other than "True" adds kFalse; a non-empty value is never skipped.
        Add<ITextAttrBoolean>(cls, IsTrue(value) ? kTrue : kFalse, c.list);
        break;
    case ValueKind::kInt16:
        Add<ITextAttrInt16>(cls, TGeneric::ToInt16(value), c.list);
        break;
    case ValueKind::kInt32:
        Add<ITextAttrInt32>(cls, TGeneric::ToInt32(value), c.list);
        break;
    case ValueKind::kColor:
        AddColor(c, value, cls, false);
        break;
    case ValueKind::kStroke:
        AddStroke(c, PMString(value), cls, false);
        break;
    case ValueKind::kAlign:
        c.builder.AddTextAlginment(value, cls, c.list);
        break;
    case ValueKind::kHyphenMode:
        Add<ITextAttrHyphenMode>(cls, HyphenationMode(value), c.list);
        break;
    case ValueKind::kParaStart:
        Add<ITextAttrParaStart>(cls, ParagraphStart(value), c.list);
        break;
    }
}

void AddTable(const StyleContext& c, ValueKind kind, const WideString& value, ClassID cls) {
    switch (kind) {
    case ValueKind::kReal:
        Add<ITableAttrRealNumber>(cls, TGeneric::ToPMReal(value), c.list);
        break;
    case ValueKind::kBool:
        Add<ITableAttrBoolean>(cls, IsTrue(value) ? kTrue : kFalse, c.list);
        break;
    // Table attributes have no 16-bit face, so both integer kinds add through ITableAttrInt32. For
    // example, "12" adds 12 either way.
    case ValueKind::kInt16:
    case ValueKind::kInt32:
        Add<ITableAttrInt32>(cls, TGeneric::ToInt32(value), c.list);
        break;
    case ValueKind::kColor:
        AddColor(c, value, cls, true);
        break;
    case ValueKind::kStroke:
        AddStroke(c, PMString(value), cls, true);
        break;
    default:
        break; // no table attribute takes a word
    }
}

} // namespace

// The variant must be 0 or 1, since it indexes the rule's two-entry class array.
void AddRules(const StyleContext& c, const IIDXMLElement& e, std::span<const AttrRule> rules,
              std::span<const WideString> names, int variant, bool table) {
    // Every value first, then the attributes in the rules' order. An absent
    // attribute reads as empty, as an empty one does: neither adds anything.
    WideString values[kMaxAttrRules];
    // Only the first n rules are read, where n is the smallest of the rule count, the name count
    // and 32. A shorter names span drops the rules at the end.
    size_t n = std::min({rules.size(), names.size(), kMaxAttrRules});
    // A rule whose class for this variant is 0 is not read; its value stays empty and is skipped
    // below. For example, a rule with classes {A, 0} read as variant 1 adds nothing.
    for (size_t r = 0; r < n; ++r)
        if (rules[r].cls[variant] != 0)
            values[r] = e.GetAttributeValue(names[r]);
    for (size_t r = 0; r < n; ++r) {
        ClassID cls = rules[r].cls[variant];
        if (cls == 0 || values[r].empty())
            continue;
        if (table)
            AddTable(c, rules[r].kind, values[r], cls);
        else
            AddText(c, rules[r].kind, values[r], cls);
    }
}

} // namespace styleread

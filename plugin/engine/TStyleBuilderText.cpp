// Paragraph and character style attributes: the children of a "Style"
// element, the character groups and the typed adders of text attributes.
#include "StyleAttributeRule.h"
#include "TFunctions.h"
#include "TGeneric.h"

#include "host/model/Commands.h"
#include "host/model/Document.h"

using namespace styleread;
namespace hm = host::model;

namespace {

// How the text of one child of a "Style" element is read.
enum class Child : uint8 {
    kFontFamily,
    kFontStyle,
    kDecimal,         // added whatever the text
    kDecimalNonEmpty, // added for a non-empty text only
    kColor,
    kAlignment,
    kCase,
    kPosition,
    kUnderline,
    kStrikethrough,
    kLanguage,
    kBalanceLines,
    kTabs,
    kHyphenate,
    kHyphenation,
    kJustification,
    kCharacterColor,
    kBullets,
    kRuleAbove,
    kRuleBelow,
    kKeep,
};

struct ChildRule {
    std::u16string_view tag;
    Child how;
    ClassID cls;
};

constexpr ChildRule kStyleChildren[] = {
    {u"FontFamily", Child::kFontFamily, 0x1B2B},
    {u"FontStyle", Child::kFontStyle, 0x1B02},
    {u"FontSize", Child::kDecimal, 0x1B03},
    {u"FontColor", Child::kColor, 0x1B01},
    {u"LetterSpacing", Child::kDecimal, 0x1B30},
    {u"LineHeight", Child::kDecimal, 0x1B1B},
    {u"LeftIndent", Child::kDecimal, 0x1B16},
    {u"RightIndent", Child::kDecimal, 0x1B17},
    {u"FirstLineIndent", Child::kDecimal, 0x1B18},
    {u"LastLineIndent", Child::kDecimal, 0x1B65},
    {u"HorizontalAlignment", Child::kAlignment, 0x1B7E},
    {u"Case", Child::kCase, 0x1B11},
    {u"Position", Child::kPosition, 0x1B3C},
    {u"Underline", Child::kUnderline, 0},
    {u"Strikethrough", Child::kStrikethrough, 0},
    {u"BulletAlignment", Child::kAlignment, 0x1A421},
    {u"NumberAlignment", Child::kAlignment, 0x1A422},
    {u"HorizontalScale", Child::kDecimalNonEmpty, 0x1B06},
    {u"VerticalScale", Child::kDecimalNonEmpty, 0x1B15},
    {u"BaselineShift", Child::kDecimalNonEmpty, 0x1B10},
    {u"SkewAngle", Child::kDecimalNonEmpty, 0x1B4B},
    {u"Language", Child::kLanguage, 0x1B1D},
    {u"BalanceLines", Child::kBalanceLines, 0x1B73},
    {u"Tabs", Child::kTabs, 0x1B29},
    {u"Hyphenate", Child::kHyphenate, 0},
    {u"Hyphenation", Child::kHyphenation, 0},
    {u"Justification", Child::kJustification, 0},
    {u"CharacterColor", Child::kCharacterColor, 0},
    {u"Bullets", Child::kBullets, 0},
    {u"RuleAbove", Child::kRuleAbove, 0},
    {u"RuleBelow", Child::kRuleBelow, 0},
    {u"Keep", Child::kKeep, 0},
};

// Words compared exactly; code 7 comes from no word.
constexpr std::pair<std::u16string_view, int32> kAlignments[] = {
    {u"left", 0},          {u"center", 1},        {u"right", 2},
    {u"justify full", 3},  {u"justify left", 4},  {u"justify center", 5},
    {u"justify right", 6}, {u"towards spine", 8}, {u"away from spine", 9},
};
constexpr std::u16string_view kCaseWords[] = {u"Normal", u"SmallLowerCase", u"All",
                                              u"SmallEverything"};
constexpr std::u16string_view kPositionWords[] = {u"Normal",     u"Superscript", u"Subscript",
                                                  u"Superior",   u"Inferior",    u"Numerator",
                                                  u"Denominator"};

// The index of the text among the words compared exactly; 0 when none.
template <size_t N> int32 ExactWord(const PMString& text, const std::u16string_view (&words)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (text.Raw() == words[i])
            return static_cast<int32>(i);
    return 0;
}

// Underline (variant 0) and strikethrough (variant 1), after their switch.
constexpr AttrRule kLineRules[] = {
    {u"Weight", ValueKind::kReal, {0x1B94, 0x1B9E}},
    {u"Type", ValueKind::kStroke, {0x1B95, 0x1B9D}},
    {u"Offset", ValueKind::kReal, {0x1B91, 0x1B9A}},
    {u"Color", ValueKind::kColor, {0x1B8D, 0x1B96}},
    {u"Tint", ValueKind::kReal, {0x1B93, 0x1B9C}},
    {u"StrokeOverprint", ValueKind::kBool, {0x1B92, 0x1B9B}},
    {u"GapColor", ValueKind::kColor, {0x1B8E, 0x1B97}},
    {u"GapTint", ValueKind::kReal, {0x1B90, 0x1B99}},
    {u"GapOverprint", ValueKind::kBool, {0x1B8F, 0x1B98}},
};

constexpr AttrRule kCharacterColorRules[] = {
    {u"FillTint", ValueKind::kReal, {0x1B42, 0}},
    {u"FillOverprint", ValueKind::kBool, {0x1B44, 0}},
    {u"StrokeColor", ValueKind::kColor, {0x1B12, 0}},
    {u"StrokeTint", ValueKind::kReal, {0x1B41, 0}},
    {u"StrokeOverprint", ValueKind::kBool, {0x1B43, 0}},
    {u"StrokeWeight", ValueKind::kReal, {0x1B0A, 0}},
};

// A character code as XML carries it: its low 16 bits, unless those are no
// character on their own (0 or half of a surrogate pair).
bool CharacterOf(int32 code, textchar& out) {
    auto c = static_cast<textchar>(static_cast<uint32>(code) & 0xFFFF);
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    out = c;
    return true;
}

constexpr textchar kDefaultAlignToChar = u'.';

// Adds the document's language of that name; a name only the application
// knows is first added to the document. False when the language command
// failed: the caller then stops reading the style.
bool AddLanguage(TStyleBuilder& b, const UIDRef& document, const PMString& name,
                 AttributeBossList* list) {
    hm::Database* db = DocumentDB(document);
    if (name.IsEmpty() || !db)
        return true;
    UID lang = hm::FindLanguage(*db, name);
    if (lang == kInvalidUID) {
        bool known = false;
        for (const PMString& l : hm::ApplicationLanguages())
            known = known || l == name;
        if (!known)
            return true;
        hm::cmd::NewLanguage(*db, name);
        lang = hm::FindLanguage(*db, name);
        if (lang == kInvalidUID)
            return false;
    }
    b.AddTextUID(lang, 0x1B1D, list);
    return true;
}

} // namespace

void TStyleBuilder::GetAttributes(const XMLReference& styleElement, AttributeBossList* attributes) {
    UIDRef document = DocumentOf(styleElement);
    InterfacePtr<IIDXMLElement> style(styleElement.Instantiate());
    if (!style)
        return;
    for (int32 i = 0; i < style->GetChildCount(); ++i) {
        XMLReference child = style->GetNthChild(i);
        InterfacePtr<IIDXMLElement> c(child.Instantiate());
        if (!c)
            continue;
        WideString tag = c->GetTagString();
        const ChildRule* rule = nullptr;
        for (const ChildRule& r : kStyleChildren)
            if (tag.Raw() == r.tag) {
                rule = &r;
                break;
            }
        if (!rule)
            continue;
        switch (rule->how) {
        case Child::kFontFamily:
            if (hm::Database* db = DocumentDB(document)) {
                PMString name = TGeneric::GetStringFromElement(child);
                // The font table answers a family for every name, making one
                // for a name it does not know yet.
                UID family = name.IsEmpty() ? kInvalidUID : hm::cmd::NewFontFamily(*db, name);
                if (family != kInvalidUID)
                    AddTextUID(family, rule->cls, attributes);
            }
            break;
        case Child::kFontStyle: {
            if (!attributes)
                break;
            InterfacePtr<ITextAttrFontStyle> a(static_cast<ITextAttrFontStyle*>(
                hm::CreateTextAttribute(rule->cls, IID_ITEXTATTRFONTSTYLE)));
            if (a) {
                a->SetFontStyleName(TGeneric::GetStringFromElement(child), kTrue);
                attributes->ApplyAttribute(a);
            }
            break;
        }
        case Child::kDecimal:
            AddTextRealNumber(Decimal(TGeneric::GetStringFromElement(child)), rule->cls,
                              attributes);
            break;
        case Child::kDecimalNonEmpty: {
            PMString text = TGeneric::GetStringFromElement(child);
            if (!text.IsEmpty())
                AddTextRealNumber(Decimal(text), rule->cls, attributes);
            break;
        }
        case Child::kColor:
            AddTextColor(WideString(TGeneric::GetStringFromElement(child)), document, rule->cls,
                         attributes);
            break;
        case Child::kAlignment:
            AddTextAlginment(WideString(TGeneric::GetStringFromElement(child)), rule->cls,
                             attributes);
            break;
        case Child::kCase:
            Add<ITextAttrCapitalMode>(rule->cls,
                                      ExactWord(TGeneric::GetStringFromElement(child), kCaseWords),
                                      attributes);
            break;
        case Child::kPosition:
            Add<ITextAttrPositionMode>(
                rule->cls, ExactWord(TGeneric::GetStringFromElement(child), kPositionWords),
                attributes);
            break;
        case Child::kUnderline:
            AddUnderline(document, child, attributes);
            break;
        case Child::kStrikethrough:
            AddStrikethrough(document, child, attributes);
            break;
        case Child::kLanguage:
            if (!AddLanguage(*this, document, TGeneric::GetStringFromElement(child), attributes))
                return;
            break;
        case Child::kBalanceLines: {
            PMString text = TGeneric::GetStringFromElement(child);
            if (!text.IsEmpty())
                AddTextBool16(IsTrue(WideString(text)) ? kTrue : kFalse, rule->cls, attributes);
            break;
        }
        case Child::kTabs:
            AddTabs(child, attributes);
            break;
        case Child::kHyphenate:
            X_AddHyphenation(child, attributes);
            break;
        case Child::kHyphenation:
            AddHyphenation(child, attributes);
            break;
        case Child::kJustification:
            AddJustification(child, attributes);
            break;
        case Child::kCharacterColor:
            AddCharacterColor(document, child, attributes);
            break;
        case Child::kBullets:
            AddBullets(document, child, attributes);
            break;
        case Child::kRuleAbove:
            AddTextRuleAbove(document, child, attributes);
            break;
        case Child::kRuleBelow:
            AddTextRuleBelow(document, child, attributes);
            break;
        case Child::kKeep:
            AddTextKeepOptions(child, attributes);
            break;
        }
    }
}

void TStyleBuilder::AddTextRealNumber(PMReal value, ClassID cls, AttributeBossList* list) {
    Add<ITextAttrRealNumber>(cls, value, list);
}

void TStyleBuilder::AddTextUID(UID uid, ClassID cls, AttributeBossList* list) {
    Add<ITextAttrUID>(cls, uid, list);
}

void TStyleBuilder::AddTextBool16(bool16 value, ClassID cls, AttributeBossList* list) {
    Add<ITextAttrBoolean>(cls, value, list);
}

void TStyleBuilder::AddTextInt16(int16 value, ClassID cls, AttributeBossList* list) {
    Add<ITextAttrInt16>(cls, value, list);
}

void TStyleBuilder::AddTextInt32(int32 value, ClassID cls, AttributeBossList* list) {
    Add<ITextAttrInt32>(cls, value, list);
}

void TStyleBuilder::AddTextString(PMString value, ClassID cls, AttributeBossList* list) {
    if (!value.IsEmpty())
        Add<ITextAttrString>(cls, value, list);
}

void TStyleBuilder::AddTextAlginment(WideString word, ClassID cls, AttributeBossList* list) {
    for (const auto& [w, code] : kAlignments)
        if (word.Raw() == w) {
            Add<ITextAttrAlign>(cls, code, list);
            return;
        }
}

void TStyleBuilder::AddTextColor(WideString colour, const UIDRef& document, ClassID cls,
                                 AttributeBossList* list) {
    if (!DocumentDB(document))
        return;
    // A colour that names nothing is dropped rather than applied as no colour.
    UID color = TFunctions().GetColorUID(document, colour);
    if (color != kInvalidUID)
        AddTextUID(color, cls, list);
}

void TStyleBuilder::AddTextStroker(const UIDRef& document, PMString name, ClassID cls,
                                   AttributeBossList* list) {
    hm::Database* db = DocumentDB(document);
    if (!db || name.IsEmpty())
        return;
    int32 index = hm::FindStrokeStyle(*db, name);
    if (index < 0)
        return;
    Add<ITextAttrStrokeType>(cls, hm::StrokeStyles(*db)[static_cast<size_t>(index)].id, list);
}

void TStyleBuilder::AddTextCharStyle(PMString name, const UIDRef& document, ClassID cls,
                                     AttributeBossList* list) {
    hm::Database* db = DocumentDB(document);
    if (!db || name.IsEmpty())
        return;
    UID style = hm::FindStyle(*db, hm::Kind::kCharacterStyle, name);
    if (style == kInvalidUID)
        style = hm::RootStyle(*db, hm::Kind::kCharacterStyle);
    AddTextUID(style, cls, list);
}

void TStyleBuilder::AddUnderline(const UIDRef& document, const XMLReference& element,
                                 AttributeBossList* list) {
    if (TGeneric::GetStringFromElement(element).Raw() != u"On")
        return;
    Add<ITextAttrUnderlineMode>(0x1B2A, int32(1), list);
    AddRules(*this, document, element, kLineRules, 0, false, list);
}

void TStyleBuilder::AddStrikethrough(const UIDRef& document, const XMLReference& element,
                                     AttributeBossList* list) {
    if (TGeneric::GetStringFromElement(element).Raw() != u"On")
        return;
    AddTextBool16(kTrue, 0x1B3D, list);
    AddRules(*this, document, element, kLineRules, 1, false, list);
}

void TStyleBuilder::AddCharacterColor(const UIDRef& document, const XMLReference& element,
                                      AttributeBossList* list) {
    AddRules(*this, document, element, kCharacterColorRules, 0, false, list);
}

void TStyleBuilder::AddTabs(const XMLReference& element, AttributeBossList* list) {
    InterfacePtr<IIDXMLElement> tabs(element.Instantiate());
    if (!tabs || tabs->GetTagString().Raw() != u"Tabs" || tabs->GetChildCount() < 1 || !list)
        return;
    InterfacePtr<ITextAttrTabs> attr(
        static_cast<ITextAttrTabs*>(hm::CreateTextAttribute(0x1B29, IID_ITEXTATTRTABS)));
    if (!attr)
        return;
    hm::TabTable table;
    static const char* const kNeeded[] = {"LeaderCount", "Position", "Alignment", "AlignToChar"};
    for (int32 i = 0; i < tabs->GetChildCount(); ++i) {
        XMLReference stopRef = tabs->GetNthChild(i);
        InterfacePtr<IIDXMLElement> stop(stopRef.Instantiate());
        if (!stop)
            continue;
        bool complete = true;
        for (const char* n : kNeeded)
            complete = complete && stop->HasAttribute(WideString(n));
        if (!complete)
            continue;
        hm::TabStop t;
        t.position = TGeneric::ToPMReal(stop->GetAttributeValue(WideString("Position")));
        t.alignment = TGeneric::ToInt32(stop->GetAttributeValue(WideString("Alignment")));
        textchar c = kDefaultAlignToChar;
        CharacterOf(TGeneric::ToInt32(stop->GetAttributeValue(WideString("AlignToChar"))), c);
        t.alignToChar.Append(c);
        for (int32 k = 0; k < stop->GetChildCount(); ++k) {
            InterfacePtr<IIDXMLElement> leader(stop->GetNthChild(k).Instantiate());
            if (!leader || leader->GetTagString().Raw() != u"Leader")
                continue;
            textchar lc;
            if (CharacterOf(TGeneric::ToInt32(leader->GetAttributeValue(WideString("CharValue"))),
                            lc))
                t.leader.Append(lc);
        }
        table.push_back(std::move(t));
    }
    attr->Set(table);
    list->ApplyAttribute(attr);
}

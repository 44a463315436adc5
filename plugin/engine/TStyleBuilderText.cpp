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

// One vocabulary entry: the child's tag, how its text is read, and the attribute class the reader
// adds. Entries with class 0 go to cases of GetAttributes that never read rule->cls.
struct ChildRule {
    std::u16string_view tag;
    Child how;
    ClassID cls;
};

// RuleOf searches this list by exact, case-sensitive tag, and the first match wins. A child whose
// tag is not listed adds nothing. The readers for "Language" and "Tabs" use their own class
// constants, which equal the ones listed here.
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
// ExactWord returns the position in this list as the capital-mode code, so the order of the words
// fixes the codes: "All" gives 2.
constexpr std::u16string_view kCaseWords[] = {u"Normal", u"SmallLowerCase", u"All",
                                              u"SmallEverything"};
// Positions here are the position-mode codes: "Superscript" gives 1 and "Denominator" gives 6.
constexpr std::u16string_view kPositionWords[] = {u"Normal",     u"Superscript", u"Subscript",
                                                  u"Superior",   u"Inferior",    u"Numerator",
                                                  u"Denominator"};

// The index of the text among the words compared exactly; 0 when none.
template <size_t N> int32 ExactWord(const PMString& text, const std::u16string_view (&words)[N]) {
    // This is a linear search. "Normal" sits at index 0 in both word lists, so "Normal", any
    // unknown word and any word in another case (such as "all") all give the same code.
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

// Only the first class of each pair is set, so these rules work with variant 0 only, which both
// callers pass.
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
    // The code is masked to 16 bits first. For example, 0x10041 keeps 0x0041, and -1 becomes
    // 0xFFFF, which passes the test below.
    auto c = static_cast<textchar>(static_cast<uint32>(code) & 0xFFFF);
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    out = c;
    return true;
}

// A tab stop keeps this align-to character when its AlignToChar code gives no character, such as 0
// or 0xD800.
constexpr textchar kDefaultAlignToChar = u'.';

// Adds the document's language of that name; a name only the application
// knows is first added to the document. False when the language command
// failed: the caller then stops reading the style.
bool AddLanguage(const StyleContext& c, const PMString& name) {
    hm::Database* db = c.db;
    // An empty name, or a context without a database, adds nothing but still counts as success.
    if (name.IsEmpty() || !db)
        return true;
    UID lang = hm::FindLanguage(*db, name);
    if (lang == kInvalidUID) {
        bool known = false;
        // Only a name in the application's language list may be created. An unknown name adds
        // nothing and still returns true.
        for (const PMString& l : hm::ApplicationLanguages())
            known = known || l == name;
        if (!known)
            return true;
        hm::cmd::NewLanguage(*db, name);
        // The language is looked up again after the command, because the command's own result is
        // not used. Not finding it then is the only failure.
        lang = hm::FindLanguage(*db, name);
        if (lang == kInvalidUID)
            return false;
    }
    Add<ITextAttrUID>(0x1B1D, lang, c.list);
    return true;
}

// The entry of the vocabulary whose name is the tag, or null.
const ChildRule* RuleOf(const WideString& tag) {
    for (const ChildRule& r : kStyleChildren)
        if (tag.Raw() == r.tag)
            return &r;
    return nullptr;
}

// Only the exact text "On" switches the line on. Any other text, "on" included, adds nothing, not
// even the child rules. The variant picks the switch attribute and the column of each class pair
// in kLineRules.
void ReadLine(const StyleContext& c, const IIDXMLElement& e, int variant) {
    if (TextOf(e).Raw() != u"On")
        return;
    if (variant == 0)
        Add<ITextAttrUnderlineMode>(0x1B2A, int32(1), c.list);
    else
        Add<ITextAttrBoolean>(0x1B3D, kTrue, c.list);
    AddRules<kLineRules>(c, e, variant, false);
}

void ReadTabs(const IIDXMLElement& tabs, AttributeBossList* list) {
    // Nothing is applied unless the element is tagged "Tabs", has at least one child and a list is
    // given.
    if (tabs.GetTagString().Raw() != u"Tabs" || tabs.GetChildCount() < 1 || !list)
        return;
    InterfacePtr<ITextAttrTabs> attr(
        static_cast<ITextAttrTabs*>(hm::CreateTextAttribute(0x1B29, IID_ITEXTATTRTABS)));
    if (!attr)
        return;
    // These names are built once and reused on every later call.
    static const WideString kLeaderCount("LeaderCount"), kPosition("Position"),
        kAlignment("Alignment"), kAlignToChar("AlignToChar"), kCharValue("CharValue");
    hm::TabTable table;
    for (int32 i = 0; i < tabs.GetChildCount(); ++i) {
        InterfacePtr<IIDXMLElement> stop(tabs.GetNthChild(i).Instantiate());
        if (!stop)
            continue;
        // A stop missing any of the four attributes is dropped. The rest keep their element order,
        // since no sorting happens here.
        if (!stop->HasAttribute(kLeaderCount) || !stop->HasAttribute(kPosition) ||
            !stop->HasAttribute(kAlignment) || !stop->HasAttribute(kAlignToChar))
            continue;
        hm::TabStop t;
        t.position = TGeneric::ToPMReal(stop->GetAttributeValue(kPosition));
        t.alignment = TGeneric::ToInt32(stop->GetAttributeValue(kAlignment));
        textchar ch = kDefaultAlignToChar;
        // If the code fails CharacterOf, ch keeps the default, so every kept stop gets exactly one
        // align-to character.
        CharacterOf(TGeneric::ToInt32(stop->GetAttributeValue(kAlignToChar)), ch);
        t.alignToChar.Append(ch);
        // Each "Leader" child adds one character. Other children, and codes that CharacterOf
        // rejects, are skipped, so a leader may stay empty.
        for (int32 k = 0; k < stop->GetChildCount(); ++k) {
            InterfacePtr<IIDXMLElement> leader(stop->GetNthChild(k).Instantiate());
            if (!leader || leader->GetTagString().Raw() != u"Leader")
                continue;
            textchar lc;
            if (CharacterOf(TGeneric::ToInt32(leader->GetAttributeValue(kCharValue)), lc))
                t.leader.Append(lc);
        }
        table.push_back(std::move(t));
    }
    // The table is applied even when every stop was dropped, giving an empty tab table.
    attr->Set(table);
    list->ApplyAttribute(attr);
}

} // namespace

void TStyleBuilder::GetAttributes(const XMLReference& styleElement, AttributeBossList* attributes) {
    InterfacePtr<IIDXMLElement> style(styleElement.Instantiate());
    if (!style)
        return;
    // Each child is instantiated once and handed on as it is.
    StyleContext ctx = ContextOf(*this, DocumentOf(styleElement), attributes);
    const int32 count = style->GetChildCount();
    // Children are read in document order. A repeated tag adds its attribute again, after the
    // earlier one.
    for (int32 i = 0; i < count; ++i) {
        InterfacePtr<IIDXMLElement> c(style->GetNthChild(i).Instantiate());
        if (!c)
            continue;
        const ChildRule* rule = RuleOf(c->GetTagString());
        if (!rule)
            continue;
        switch (rule->how) {
        case Child::kFontFamily:
            // A context without a database skips the family. An empty name is never sent to the
            // font table.
            if (ctx.db) {
                PMString name = TextOf(*c);
                // The font table answers a family for every name, making one
                // for a name it does not know yet.
                UID family = name.IsEmpty() ? kInvalidUID : hm::cmd::NewFontFamily(*ctx.db, name);
                if (family != kInvalidUID)
                    Add<ITextAttrUID>(rule->cls, family, attributes);
            }
            break;
        case Child::kFontStyle: {
            // This case creates and applies the attribute itself, so it needs the list directly.
            // The Add calls receive the list as an argument instead.
            if (!attributes)
                break;
            InterfacePtr<ITextAttrFontStyle> a(static_cast<ITextAttrFontStyle*>(
                hm::CreateTextAttribute(rule->cls, IID_ITEXTATTRFONTSTYLE)));
            if (a) {
                a->SetFontStyleName(TextOf(*c), kTrue);
                attributes->ApplyAttribute(a);
            }
            break;
        }
        case Child::kDecimal:
            Add<ITextAttrRealNumber>(rule->cls, Decimal(TextOf(*c)), attributes);
            break;
        case Child::kDecimalNonEmpty: {
            // For horizontal scale, vertical scale, baseline shift and skew angle, empty text adds
            // nothing.
            PMString text = TextOf(*c);
            if (!text.IsEmpty())
                Add<ITextAttrRealNumber>(rule->cls, Decimal(text), attributes);
            break;
        }
        case Child::kColor:
            // Colors are added through the context, which carries the same attribute list.
            AddColor(ctx, WideString(TextOf(*c)), rule->cls, false);
            break;
        case Child::kAlignment:
            // Bullet and number alignment use the same words as horizontal alignment.
            AddTextAlginment(WideString(TextOf(*c)), rule->cls, attributes);
            break;
        case Child::kCase:
            // Matching is exact, so "All" gives code 2 while "all" gives 0.
            Add<ITextAttrCapitalMode>(rule->cls, ExactWord(TextOf(*c), kCaseWords), attributes);
            break;
        case Child::kPosition:
            Add<ITextAttrPositionMode>(rule->cls, ExactWord(TextOf(*c), kPositionWords),
                                       attributes);
            break;
        case Child::kUnderline:
            ReadLine(ctx, *c, 0);
            break;
        case Child::kStrikethrough:
            ReadLine(ctx, *c, 1);
            break;
        case Child::kLanguage:
            // A failed language command ends the whole read. Children after this one add nothing,
            // while attributes already applied stay in the list.
            if (!AddLanguage(ctx, TextOf(*c)))
                return;
            break;
        case Child::kBalanceLines: {
            PMString text = TextOf(*c);
            // Empty text adds nothing. Any other text gives true or false through IsTrue.
            if (!text.IsEmpty())
                Add<ITextAttrBoolean>(rule->cls, IsTrue(WideString(text)) ? kTrue : kFalse,
                                      attributes);
            break;
        }
        case Child::kTabs:
            ReadTabs(*c, attributes);
            break;
        case Child::kHyphenate:
            ReadHyphenate(ctx, *c);
            break;
        case Child::kHyphenation:
            ReadHyphenation(ctx, *c);
            break;
        case Child::kJustification:
            ReadJustification(ctx, *c);
            break;
        case Child::kCharacterColor:
            AddRules<kCharacterColorRules>(ctx, *c, 0, false);
            break;
        case Child::kBullets:
            ReadBullets(ctx, *c);
            break;
        case Child::kRuleAbove:
            ReadRule(ctx, *c, 0);
            break;
        case Child::kRuleBelow:
            ReadRule(ctx, *c, 1);
            break;
        case Child::kKeep:
            ReadKeep(ctx, *c);
            break;
        }
    }
}

// Each typed adder below hands its value to Add through the text-attribute interface of that type.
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
    // An empty string adds nothing, unlike the numeric adders.
    if (!value.IsEmpty())
        Add<ITextAttrString>(cls, value, list);
}

void TStyleBuilder::AddTextAlginment(WideString word, ClassID cls, AttributeBossList* list) {
    // Matching against kAlignments is exact and case-sensitive. For example, "towards spine" adds
    // code 8, while "Left" or an unknown word adds nothing.
    for (const auto& [w, code] : kAlignments)
        if (word.Raw() == w) {
            Add<ITextAttrAlign>(cls, code, list);
            return;
        }
}

void TStyleBuilder::AddTextColor(WideString colour, const UIDRef& document, ClassID cls,
                                 AttributeBossList* list) {
    // A fresh context is built from the document and list on every call.
    AddColor(ContextOf(*this, document, list), colour, cls, false);
}

void TStyleBuilder::AddTextStroker(const UIDRef& document, PMString name, ClassID cls,
                                   AttributeBossList* list) {
    AddStroke(ContextOf(*this, document, list), name, cls, false);
}

void TStyleBuilder::AddTextCharStyle(PMString name, const UIDRef& document, ClassID cls,
                                     AttributeBossList* list) {
    hm::Database* db = DocumentDB(document);
    // Nothing is added without a document database or with an empty name.
    if (!db || name.IsEmpty())
        return;
    UID style = hm::FindStyle(*db, hm::Kind::kCharacterStyle, name);
    // A name with no matching style falls back to the document's root character style instead of
    // adding nothing.
    if (style == kInvalidUID)
        style = hm::RootStyle(*db, hm::Kind::kCharacterStyle);
    AddTextUID(style, cls, list);
}

void TStyleBuilder::AddUnderline(const UIDRef& document, const XMLReference& element,
                                 AttributeBossList* list) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    // An element that fails to instantiate adds nothing.
    if (e)
        ReadLine(ContextOf(*this, document, list), *e, 0);
}

void TStyleBuilder::AddStrikethrough(const UIDRef& document, const XMLReference& element,
                                     AttributeBossList* list) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (e)
        ReadLine(ContextOf(*this, document, list), *e, 1);
}

void TStyleBuilder::AddCharacterColor(const UIDRef& document, const XMLReference& element,
                                      AttributeBossList* list) {
    // Reads the same rules as the "CharacterColor" child of a style, but from an element given by
    // reference.
    AddRules<kCharacterColorRules>(*this, document, element, 0, false, list);
}

void TStyleBuilder::AddTabs(const XMLReference& element, AttributeBossList* list) {
    InterfacePtr<IIDXMLElement> tabs(element.Instantiate());
    if (tabs)
        ReadTabs(*tabs, list);
}

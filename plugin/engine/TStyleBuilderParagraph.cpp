// Paragraph composition (hyphenation, justification, keep options), bullets
// and numbering, and paragraph rules of a paragraph or character style.
#include "StyleAttributeRule.h"
#include "TGeneric.h"

using namespace styleread;

namespace {

constexpr AttrRule kHyphenationRules[] = {
    {"Capitalized", ValueKind::kBool, {0x1B22, 0}},
    {"Ladder", ValueKind::kInt16, {0x1B14, 0}},
    {"LastWord", ValueKind::kBool, {0x1B68, 0}},
    {"Limit", ValueKind::kInt16, {0x1B83, 0}},
    {"Zone", ValueKind::kReal, {0x1B25, 0}},
    {"CrossColumn", ValueKind::kBool, {0x1B85, 0}},
    {"AfterFirst", ValueKind::kInt16, {0x1B21, 0}},
    {"BeforeLast", ValueKind::kInt16, {0x1B20, 0}},
    {"ShortestWord", ValueKind::kInt16, {0x1B23, 0}},
    {"Mode", ValueKind::kHyphenMode, {0x1B1F, 0}},
};

constexpr AttrRule kJustificationRules[] = {
    {"WordspaceMin", ValueKind::kReal, {0x1B2F, 0}},
    {"WordspaceMax", ValueKind::kReal, {0x1B2E, 0}},
    {"WordspaceDes", ValueKind::kReal, {0x1B2D, 0}},
    {"GlyphscaleMin", ValueKind::kReal, {0x1B35, 0}},
    {"GlyphscaleMax", ValueKind::kReal, {0x1B34, 0}},
    {"GlyphscaleDes", ValueKind::kReal, {0x1B33, 0}},
    {"LetterspaceMin", ValueKind::kReal, {0x1B32, 0}},
    {"LetterspaceMax", ValueKind::kReal, {0x1B31, 0}},
    {"LetterspaceDes", ValueKind::kReal, {0x1B30, 0}},
    {"AutoLeading", ValueKind::kReal, {0x1B1A, 0}},
    {"SingleWordJustification", ValueKind::kAlign, {0x1B6B, 0}},
};

constexpr AttrRule kKeepRules[] = {
    {"FirstLines", ValueKind::kInt16, {0x1B3A, 0}},
    {"LastLines", ValueKind::kInt16, {0x1B3B, 0}},
    {"KeepAllLines", ValueKind::kBool, {0x1B40, 0}},
    {"Together", ValueKind::kBool, {0x1B38, 0}},
    {"WithNext", ValueKind::kInt16, {0x1B39, 0}},
    {"StartParagraph", ValueKind::kParaStart, {0x1B37, 0}},
};

// Rule above (variant 0) and below (1), after their width.
constexpr ClassID kRuleWidth[] = {0x1B52, 0x1B59};
constexpr AttrRule kRuleRules[] = {
    {"RuleOn", ValueKind::kBool, {0x1B5C, 0x1B5D}},
    {"StrokeWeight", ValueKind::kReal, {0x1B4D, 0x1B54}},
    {"StrokeType", ValueKind::kStroke, {0x1B71, 0x1B72}},
    {"StrokeColor", ValueKind::kColor, {0x1B4C, 0x1B53}},
    {"StrokeTint", ValueKind::kReal, {0x1B4E, 0x1B55}},
    {"StrokeOverprint", ValueKind::kBool, {0x1B5A, 0x1B5B}},
    {"GapColor", ValueKind::kColor, {0x1B77, 0x1B7B}},
    {"GapTint", ValueKind::kReal, {0x1B78, 0x1B7C}},
    {"GapOverprint", ValueKind::kBool, {0x1B79, 0x1B7D}},
    {"Offset", ValueKind::kReal, {0x1B4F, 0x1B56}},
    {"LeftIndent", ValueKind::kReal, {0x1B50, 0x1B57}},
    {"RightIndent", ValueKind::kReal, {0x1B51, 0x1B58}},
    {"KeepInFrame", ValueKind::kBool, {0x1B86, 0}},
};

// Numbering formats, compared exactly; any other word is "1".
constexpr std::pair<const char*, ClassID> kNumberFormats[] = {
    {"1", 0x1A477}, {"01", 0x1A497}, {"I", 0x1A478}, {"i", 0x1A479}, {"A", 0x1A47A}, {"a", 0x1A47B},
};

constexpr ClassID kListType = 0x1A401;

void AddRule(TStyleBuilder& b, const UIDRef& document, const XMLReference& element, int variant,
             AttributeBossList* list) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (!e)
        return;
    // The width is always added; any other word keeps a new attribute's value.
    WideString width = TGeneric::GetAttrVal(element, WideString("Width"), WideString());
    int32 code = 0;
    if (TGeneric::CompareWStr(width, WideString("Column"), 0))
        code = 1;
    else if (TGeneric::CompareWStr(width, WideString("Text"), 0))
        code = 2;
    InterfacePtr<ITextAttrRuleWidth> w(static_cast<ITextAttrRuleWidth*>(
        host::model::CreateTextAttribute(kRuleWidth[variant], IID_ITEXTATTRRULEWIDTH)));
    if (w && list) {
        if (code != 0)
            w->Set(code);
        list->ApplyAttribute(w);
    }
    AddRules(b, document, element, kRuleRules, variant, false, list);
}

} // namespace

void TStyleBuilder::X_AddHyphenation(const XMLReference& element, AttributeBossList* list) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (!e)
        return;
    PMString text = TGeneric::GetStringFromElement(element);
    Add<ITextAttrHyphenMode>(0x1B1F, text.IsEmpty() ? 3 : HyphenationMode(WideString(text)),
                             list);
}

void TStyleBuilder::AddHyphenation(const XMLReference& element, AttributeBossList* list) {
    AddRules(*this, UIDRef(), element, kHyphenationRules, 0, false, list);
}

void TStyleBuilder::AddJustification(const XMLReference& element, AttributeBossList* list) {
    AddRules(*this, UIDRef(), element, kJustificationRules, 0, false, list);
}

void TStyleBuilder::AddTextKeepOptions(const XMLReference& element, AttributeBossList* list) {
    AddRules(*this, UIDRef(), element, kKeepRules, 0, false, list);
}

void TStyleBuilder::AddBullets(const UIDRef& document, const XMLReference& element,
                               AttributeBossList* list) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (!e)
        return;
    PMString kind = TGeneric::GetStringFromElement(element);
    auto attr = [&](const char* name, const char* fallback) {
        return TGeneric::GetAttrVal(element, WideString(name), WideString(fallback));
    };
    if (kind == PMString("Bulleted")) {
        InterfacePtr<ITextAttrListType> type(static_cast<ITextAttrListType*>(
            host::model::CreateTextAttribute(kListType, IID_ITEXTATTRLISTTYPE)));
        if (!type || !list)
            return;
        type->Set(1);
        list->ApplyAttribute(type);
        Add<ITextAttrBulletChar>(0x1A406, TGeneric::ToInt32(attr("BulletChar", "1")), list);
        AddTextString(PMString(attr("TextAfter", "")), 0x1A424, list);
        AddTextCharStyle(PMString(attr("CharStyle", "")), document, 0x1A41F, list);
    } else if (kind == PMString("Numbered")) {
        Add<ITextAttrListType>(kListType, int32(2), list);
        WideString format = attr("BulletChar", "1");
        ClassID id = kNumberFormats[0].second;
        for (const auto& [word, fid] : kNumberFormats)
            if (format == WideString(word)) {
                id = fid;
                break;
            }
        Add<ITextAttrNumberingFormat>(0x1A40B, id, list);
        AddTextString(PMString(attr("Number", "")), 0x1A423, list);
        AddTextCharStyle(PMString(attr("CharStyle", "")), document, 0x1A420, list);
        WideString cont = attr("ContinueFromPrevious", "");
        if (!cont.empty())
            AddTextBool16(IsTrue(cont) ? kTrue : kFalse, 0x1A419, list);
        WideString start = attr("StartAt", "");
        if (!start.empty())
            AddTextInt32(TGeneric::ToInt32(start), 0x1A407, list);
    }
}

void TStyleBuilder::AddTextRuleAbove(const UIDRef& document, const XMLReference& element,
                                     AttributeBossList* list) {
    AddRule(*this, document, element, 0, list);
}

void TStyleBuilder::AddTextRuleBelow(const UIDRef& document, const XMLReference& element,
                                     AttributeBossList* list) {
    AddRule(*this, document, element, 1, list);
}

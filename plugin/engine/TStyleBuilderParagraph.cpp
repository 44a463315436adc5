// Paragraph composition (hyphenation, justification, keep options), bullets
// and numbering, and paragraph rules of a paragraph or character style.
#include "StyleAttributeRule.h"
#include "TGeneric.h"

using namespace styleread;

namespace {

constexpr AttrRule kHyphenationRules[] = {
    {u"Capitalized", ValueKind::kBool, {0x1B22, 0}},
    {u"Ladder", ValueKind::kInt16, {0x1B14, 0}},
    {u"LastWord", ValueKind::kBool, {0x1B68, 0}},
    {u"Limit", ValueKind::kInt16, {0x1B83, 0}},
    {u"Zone", ValueKind::kReal, {0x1B25, 0}},
    {u"CrossColumn", ValueKind::kBool, {0x1B85, 0}},
    {u"AfterFirst", ValueKind::kInt16, {0x1B21, 0}},
    {u"BeforeLast", ValueKind::kInt16, {0x1B20, 0}},
    {u"ShortestWord", ValueKind::kInt16, {0x1B23, 0}},
    {u"Mode", ValueKind::kHyphenMode, {0x1B1F, 0}},
};

constexpr AttrRule kJustificationRules[] = {
    {u"WordspaceMin", ValueKind::kReal, {0x1B2F, 0}},
    {u"WordspaceMax", ValueKind::kReal, {0x1B2E, 0}},
    {u"WordspaceDes", ValueKind::kReal, {0x1B2D, 0}},
    {u"GlyphscaleMin", ValueKind::kReal, {0x1B35, 0}},
    {u"GlyphscaleMax", ValueKind::kReal, {0x1B34, 0}},
    {u"GlyphscaleDes", ValueKind::kReal, {0x1B33, 0}},
    {u"LetterspaceMin", ValueKind::kReal, {0x1B32, 0}},
    {u"LetterspaceMax", ValueKind::kReal, {0x1B31, 0}},
    {u"LetterspaceDes", ValueKind::kReal, {0x1B30, 0}},
    {u"AutoLeading", ValueKind::kReal, {0x1B1A, 0}},
    {u"SingleWordJustification", ValueKind::kAlign, {0x1B6B, 0}},
};

constexpr AttrRule kKeepRules[] = {
    {u"FirstLines", ValueKind::kInt16, {0x1B3A, 0}},
    {u"LastLines", ValueKind::kInt16, {0x1B3B, 0}},
    {u"KeepAllLines", ValueKind::kBool, {0x1B40, 0}},
    {u"Together", ValueKind::kBool, {0x1B38, 0}},
    {u"WithNext", ValueKind::kInt16, {0x1B39, 0}},
    {u"StartParagraph", ValueKind::kParaStart, {0x1B37, 0}},
};

// Rule above (variant 0) and below (1), after their width.
constexpr ClassID kRuleWidth[] = {0x1B52, 0x1B59};
constexpr AttrRule kRuleRules[] = {
    {u"RuleOn", ValueKind::kBool, {0x1B5C, 0x1B5D}},
    {u"StrokeWeight", ValueKind::kReal, {0x1B4D, 0x1B54}},
    {u"StrokeType", ValueKind::kStroke, {0x1B71, 0x1B72}},
    {u"StrokeColor", ValueKind::kColor, {0x1B4C, 0x1B53}},
    {u"StrokeTint", ValueKind::kReal, {0x1B4E, 0x1B55}},
    {u"StrokeOverprint", ValueKind::kBool, {0x1B5A, 0x1B5B}},
    {u"GapColor", ValueKind::kColor, {0x1B77, 0x1B7B}},
    {u"GapTint", ValueKind::kReal, {0x1B78, 0x1B7C}},
    {u"GapOverprint", ValueKind::kBool, {0x1B79, 0x1B7D}},
    {u"Offset", ValueKind::kReal, {0x1B4F, 0x1B56}},
    {u"LeftIndent", ValueKind::kReal, {0x1B50, 0x1B57}},
    {u"RightIndent", ValueKind::kReal, {0x1B51, 0x1B58}},
    {u"KeepInFrame", ValueKind::kBool, {0x1B86, 0}},
};

// Numbering formats, compared exactly; any other word is "1".
constexpr std::pair<std::u16string_view, ClassID> kNumberFormats[] = {
    {u"1", 0x1A477}, {u"01", 0x1A497}, {u"I", 0x1A478},
    {u"i", 0x1A479}, {u"A", 0x1A47A},  {u"a", 0x1A47B},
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
    if (SameIgnoringCase(width.Raw(), u"Column"))
        code = 1;
    else if (SameIgnoringCase(width.Raw(), u"Text"))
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
    Add<ITextAttrHyphenMode>(0x1B1F, text.IsEmpty() ? 3 : HyphenationMode(WideString(text)), list);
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
    if (kind.Raw() == u"Bulleted") {
        InterfacePtr<ITextAttrListType> type(static_cast<ITextAttrListType*>(
            host::model::CreateTextAttribute(kListType, IID_ITEXTATTRLISTTYPE)));
        if (!type || !list)
            return;
        type->Set(1);
        list->ApplyAttribute(type);
        Add<ITextAttrBulletChar>(0x1A406, TGeneric::ToInt32(attr("BulletChar", "1")), list);
        AddTextString(PMString(attr("TextAfter", "")), 0x1A424, list);
        AddTextCharStyle(PMString(attr("CharStyle", "")), document, 0x1A41F, list);
    } else if (kind.Raw() == u"Numbered") {
        Add<ITextAttrListType>(kListType, int32(2), list);
        WideString format = attr("BulletChar", "1");
        ClassID id = kNumberFormats[0].second;
        for (const auto& [word, fid] : kNumberFormats)
            if (format.Raw() == word) {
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

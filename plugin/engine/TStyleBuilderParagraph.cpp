// Paragraph composition (hyphenation, justification, keep options), bullets
// and numbering, and paragraph rules of a paragraph or character style.
#include "StyleAttributeRule.h"
#include "TGeneric.h"

using namespace styleread;

namespace {

// Each entry pairs a name with the kind its value is read as and with two classes, one per
// variant. The hyphenation, justification and keep tables are only ever used with variant 0, so
// only their first class is read.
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

// Read with variant 0 by ReadJustification and AddJustification. SingleWordJustification is read
// as an alignment word, not as a number.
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

// Read with variant 0 by ReadKeep and AddTextKeepOptions. StartParagraph has a value kind of its
// own.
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
// In each entry the first class is for the rule above and the second for the rule below; the
// variant that ReadRule passes on chooses between them.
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

// One class serves both list kinds: ReadBullets sets it to 1 for "Bulleted" and to 2 for
// "Numbered".
constexpr ClassID kListType = 0x1A401;

} // namespace

namespace styleread {

// Variant 0 reads a rule above and 1 a rule below; the variant indexes both kRuleWidth and the
// columns of kRuleRules.
void ReadRule(const StyleContext& c, const IIDXMLElement& e, int variant) {
    // The width is always added; any other word keeps a new attribute's value.
    static const WideString kWidth("Width");
    WideString width = AttrOr(e, kWidth, WideString());
    // Width words are compared ignoring case, so "column" gives 1 and "TEXT" gives 2. Any other
    // word, or the empty fallback, leaves the code at 0.
    int32 code = 0;
    if (SameIgnoringCase(width.Raw(), u"Column"))
        code = 1;
    else if (SameIgnoringCase(width.Raw(), u"Text"))
        code = 2;
    InterfacePtr<ITextAttrRuleWidth> w(static_cast<ITextAttrRuleWidth*>(
        host::model::CreateTextAttribute(kRuleWidth[variant], IID_ITEXTATTRRULEWIDTH)));
    // With no list or no created attribute, the width is skipped, but the other rule attributes
    // below are still handed to AddRules.
    if (w && c.list) {
        // Set is called only for a recognised word, so a code of 0 never reaches the attribute.
        if (code != 0)
            w->Set(code);
        c.list->ApplyAttribute(w);
    }
    AddRules<kRuleRules>(c, e, variant, false);
}

void ReadHyphenation(const StyleContext& c, const IIDXMLElement& e) {
    AddRules<kHyphenationRules>(c, e, 0, false);
}

void ReadJustification(const StyleContext& c, const IIDXMLElement& e) {
    AddRules<kJustificationRules>(c, e, 0, false);
}

void ReadKeep(const StyleContext& c, const IIDXMLElement& e) {
    AddRules<kKeepRules>(c, e, 0, false);
}

// Exactly one hyphen mode attribute is added. An empty text bypasses HyphenationMode and gives the
// value 3.
void ReadHyphenate(const StyleContext& c, const IIDXMLElement& e) {
    PMString text = TextOf(e);
    Add<ITextAttrHyphenMode>(0x1B1F, text.IsEmpty() ? 3 : HyphenationMode(WideString(text)),
                             c.list);
}

// The element's own text picks the list kind, compared exactly. A text other than "Bulleted" or
// "Numbered" adds nothing.
void ReadBullets(const StyleContext& c, const IIDXMLElement& e) {
    static const WideString kBulletChar("BulletChar"), kTextAfter("TextAfter"),
        kCharStyle("CharStyle"), kNumber("Number"), kContinue("ContinueFromPrevious"),
        kStartAt("StartAt"), kOne("1"), kNone;
    PMString kind = TextOf(e);
    AttributeBossList* list = c.list;
    if (kind.Raw() == u"Bulleted") {
        InterfacePtr<ITextAttrListType> type(static_cast<ITextAttrListType*>(
            host::model::CreateTextAttribute(kListType, IID_ITEXTATTRLISTTYPE)));
        // The bulleted branch stops here with nothing added, not even the bullet character or the
        // text after it.
        if (!type || !list)
            return;
        type->Set(1);
        list->ApplyAttribute(type);
        // A missing BulletChar falls back to "1", which TGeneric::ToInt32 converts like any other
        // value.
        Add<ITextAttrBulletChar>(0x1A406, TGeneric::ToInt32(AttrOr(e, kBulletChar, kOne)), list);
        c.builder.AddTextString(PMString(AttrOr(e, kTextAfter, kNone)), 0x1A424, list);
        // DoStyles runs its character pass before its paragraph pass. So a character style named
        // here and defined in the same Styles element already exists when this paragraph style is
        // built.
        c.builder.AddTextCharStyle(PMString(AttrOr(e, kCharStyle, kNone)), c.document, 0x1A41F,
                                   list);
    } else if (kind.Raw() == u"Numbered") {
        Add<ITextAttrListType>(kListType, int32(2), list);
        WideString format = AttrOr(e, kBulletChar, kOne);
        // The format word must equal an entry exactly. "I" and "i" give different classes, while
        // "ii" or "1." fall back to the first entry's class.
        ClassID id = kNumberFormats[0].second;
        for (const auto& [word, fid] : kNumberFormats)
            if (format.Raw() == word) {
                id = fid;
                break;
            }
        Add<ITextAttrNumberingFormat>(0x1A40B, id, list);
        c.builder.AddTextString(PMString(AttrOr(e, kNumber, kNone)), 0x1A423, list);
        c.builder.AddTextCharStyle(PMString(AttrOr(e, kCharStyle, kNone)), c.document, 0x1A420,
                                   list);
        // ContinueFromPrevious and StartAt add an attribute only when their value is non-empty;
        // otherwise nothing is added for them.
        WideString cont = AttrOr(e, kContinue, kNone);
        if (!cont.empty())
            Add<ITextAttrBoolean>(0x1A419, IsTrue(cont) ? kTrue : kFalse, list);
        WideString start = AttrOr(e, kStartAt, kNone);
        if (!start.empty())
            Add<ITextAttrInt32>(0x1A407, TGeneric::ToInt32(start), list);
    }
}

} // namespace styleread

// Reads the element's own text as a hyphenation mode and passes no document. AddHyphenation
// instead reads the element through kHyphenationRules.
void TStyleBuilder::X_AddHyphenation(const XMLReference& element, AttributeBossList* list) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (e)
        ReadHyphenate(ContextOf(*this, UIDRef(), list), *e);
}

// No document is passed. None of the hyphenation, justification or keep tables holds a colour or
// stroke entry that would need one.
void TStyleBuilder::AddHyphenation(const XMLReference& element, AttributeBossList* list) {
    AddRules<kHyphenationRules>(*this, UIDRef(), element, 0, false, list);
}

void TStyleBuilder::AddJustification(const XMLReference& element, AttributeBossList* list) {
    AddRules<kJustificationRules>(*this, UIDRef(), element, 0, false, list);
}

void TStyleBuilder::AddTextKeepOptions(const XMLReference& element, AttributeBossList* list) {
    AddRules<kKeepRules>(*this, UIDRef(), element, 0, false, list);
}

void TStyleBuilder::AddBullets(const UIDRef& document, const XMLReference& element,
                               AttributeBossList* list) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (e)
        ReadBullets(ContextOf(*this, document, list), *e);
}

// Variant 0 selects the rule-above classes; AddTextRuleBelow differs only in passing 1.
void TStyleBuilder::AddTextRuleAbove(const UIDRef& document, const XMLReference& element,
                                     AttributeBossList* list) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (e)
        ReadRule(ContextOf(*this, document, list), *e, 0);
}

void TStyleBuilder::AddTextRuleBelow(const UIDRef& document, const XMLReference& element,
                                     AttributeBossList* list) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (e)
        ReadRule(ContextOf(*this, document, list), *e, 1);
}

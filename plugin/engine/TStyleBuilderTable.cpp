// Table and cell style attributes: the children of a table or cell "Style"
// element and the typed adders of table attributes.
#include "StyleAttributeRule.h"
#include "TFunctions.h"
#include "TGeneric.h"

#include "host/model/Document.h"

using namespace styleread;
namespace hm = host::model;

namespace {

// How the text of a child of a table or cell "Style" element is read.
enum class Form : uint8 {
    kDecimal,  // the host string's decimal reading
    kWhole,    // the host string's whole-number reading, given as a real
    kReal,     // the number reading of XML attribute values
    kTrue,     // "True" in any letter case
    kColor,    // colour text resolved in the document
    kStroke,   // a stroke type of the document
    kVertical, // vertical justification words
    kBaseline, // first baseline offset words
    kDiagonal, // which diagonal lines
    // The last three forms read the child's XML attributes, through AddRules or AddFills, instead
    // of its text, so they use no classes of their own.
    kRowStrokes,
    kColumnStrokes,
    kFills,
};

// One child: its form and its classes (four for the sides of a border or a
// cell, left, top, right, bottom for a cell). sides: an empty text gives each
// side its own value from the XML attributes "Left", "Top", "Right", "Bottom".
struct ChildRule {
    std::u16string_view tag;
    Form form;
    // count is how many entries of cls are used. The three forms handled by AddRules or AddFills
    // have 0.
    int count;
    ClassID cls[4];
    bool sides;
};

// No table entry sets sides, so each border child gives its one text value to all four of its
// classes at once.
constexpr ChildRule kTableChildren[] = {
    {u"BorderWeight", Form::kDecimal, 4, {0xB653, 0xB659, 0xB656, 0xB65C}, false},
    {u"BorderColor", Form::kColor, 4, {0xB654, 0xB65A, 0xB657, 0xB65D}, false},
    {u"BorderType", Form::kStroke, 4, {0xB655, 0xB65B, 0xB658, 0xB65E}, false},
    {u"BorderTint", Form::kDecimal, 4, {0xB6AC, 0xB6AE, 0xB6AD, 0xB6AF}, false},
    {u"BorderOverprint", Form::kTrue, 4, {0xB6BE, 0xB6C0, 0xB6BF, 0xB6C1}, false},
    {u"BorderGapColor", Form::kColor, 4, {0x10429, 0x1042B, 0x1042A, 0x1042C}, false},
    {u"BorderGapTint", Form::kDecimal, 4, {0x10418, 0x1041A, 0x10419, 0x1041B}, false},
    {u"BorderGapOverprint", Form::kTrue, 4, {0x1043A, 0x1043C, 0x1043B, 0x1043D}, false},
    {u"SpaceBefore", Form::kWhole, 1, {0xB662}, false},
    {u"SpaceAfter", Form::kWhole, 1, {0xB663}, false},
    {u"RowStrokes", Form::kRowStrokes, 0, {}, false},
    {u"ColumnStrokes", Form::kColumnStrokes, 0, {}, false},
    {u"Fills", Form::kFills, 0, {}, false},
};

// Only the stroke entries set sides. DiagnolLine has three classes, one for each switch of
// kDiagonals, and the other entries have one.
constexpr ChildRule kCellChildren[] = {
    {u"InsetLeft", Form::kDecimal, 1, {0xB62B}, false},
    {u"InsetTop", Form::kDecimal, 1, {0xB62C}, false},
    {u"InsetRight", Form::kDecimal, 1, {0xB62D}, false},
    {u"InsetBottom", Form::kDecimal, 1, {0xB62E}, false},
    {u"VerticalJustification", Form::kVertical, 1, {0xB677}, false},
    {u"VJSpacingLimit", Form::kDecimal, 1, {0xB678}, false},
    {u"FirstBaselineOffset", Form::kBaseline, 1, {0xB676}, false},
    {u"FirstBaselineMin", Form::kDecimal, 1, {0xB6D2}, false},
    {u"Clipping", Form::kTrue, 1, {0xB6DE}, false},
    {u"TextRotation", Form::kDecimal, 1, {0xB675}, false},
    {u"StrokeWeight", Form::kDecimal, 4, {0xB645, 0xB647, 0xB646, 0xB648}, true},
    {u"StrokeType", Form::kStroke, 4, {0xB64D, 0xB64F, 0xB64E, 0xB650}, true},
    {u"StrokeColor", Form::kColor, 4, {0xB649, 0xB64A, 0xB64B, 0xB64C}, true},
    {u"StrokeTint", Form::kReal, 4, {0xB6A8, 0xB6AA, 0xB6A9, 0xB6AB}, true},
    {u"StrokeOverprint", Form::kTrue, 4, {0xB6BA, 0xB6BC, 0xB6BB, 0xB6BD}, true},
    {u"StrokeGapColor", Form::kColor, 4, {0x10420, 0x10422, 0x10421, 0x10423}, true},
    {u"StrokeGapTint", Form::kDecimal, 4, {0x1040F, 0x10411, 0x10410, 0x10412}, true},
    {u"StrokeGapOverprint", Form::kTrue, 4, {0x10431, 0x10433, 0x10432, 0x10434}, true},
    {u"FillColor", Form::kColor, 1, {0xB63D}, false},
    {u"FillTint", Form::kDecimal, 1, {0xB63E}, false},
    {u"FillOverprint", Form::kTrue, 1, {0xB639}, false},
    {u"DiagnolLine", Form::kDiagonal, 3, {0xB6D3, 0xB6D5, 0xB6D6}, false},
    {u"DiagnolWeight", Form::kDecimal, 1, {0xB6D8}, false},
    {u"DiagnolStrokeType", Form::kStroke, 1, {0xB6D9}, false},
    {u"DiagnolColor", Form::kColor, 1, {0xB6DA}, false},
    {u"DiagnolTint", Form::kDecimal, 1, {0xB6DB}, false},
    {u"DiagnolOverprint", Form::kTrue, 1, {0xB6DC}, false},
    {u"DiagnolGapColor", Form::kColor, 1, {0x10424}, false},
    {u"DiagnolGapTint", Form::kDecimal, 1, {0x10413}, false},
    {u"DiagnolGapOverprint", Form::kTrue, 1, {0x10435}, false},
    {u"DiagnolsOnTop", Form::kTrue, 1, {0xB6D7}, false},
};

// Rows (variant 0) and columns (1).
constexpr AttrRule kStrokeRules[] = {
    {u"FirstCount", ValueKind::kInt32, {0xB686, 0xB68C}},
    {u"FirstWeight", ValueKind::kReal, {0xB690, 0xB692}},
    {u"FirstType", ValueKind::kStroke, {0xB688, 0xB68E}},
    {u"FirstColor", ValueKind::kColor, {0xB684, 0xB68A}},
    {u"FirstTint", ValueKind::kReal, {0xB6B4, 0xB6B6}},
    {u"FirstOverprint", ValueKind::kBool, {0xB6C6, 0xB6C8}},
    {u"FirstGapColor", ValueKind::kColor, {0x1042D, 0x1042F}},
    {u"FirstGapTint", ValueKind::kReal, {0x1041C, 0x1041E}},
    {u"FirstGapOverprint", ValueKind::kBool, {0x1043E, 0x10440}},
    {u"NextCount", ValueKind::kInt32, {0xB687, 0xB68D}},
    {u"NextWeight", ValueKind::kReal, {0xB691, 0xB693}},
    {u"NextType", ValueKind::kStroke, {0xB689, 0xB68F}},
    {u"NextColor", ValueKind::kColor, {0xB685, 0xB68B}},
    {u"NextTint", ValueKind::kReal, {0xB6B5, 0xB6B7}},
    {u"NextOverprint", ValueKind::kBool, {0xB6C7, 0xB6C9}},
    {u"NextGapColor", ValueKind::kColor, {0x1042E, 0x10430}},
    {u"NextGapTint", ValueKind::kReal, {0x1041D, 0x1041F}},
    {u"NextGapOverprint", ValueKind::kBool, {0x1043F, 0x10441}},
    {u"SkipFirst", ValueKind::kInt32, {0xB6E2, 0xB6E4}},
    {u"SkipLast", ValueKind::kInt32, {0xB6E3, 0xB6E5}},
};

// AddRules is instantiated with this table of 20 entries; the assert stops the build if that count
// exceeds kMaxAttrRules.
static_assert(std::size(kStrokeRules) <= kMaxAttrRules);

// AddFills writes this before the fill rules: 0 for a row pattern, 1 for a column pattern.
constexpr ClassID kFillPattern = 0xB683;
// As in kStrokeRules, the first class of each entry is for rows and the second for columns. The
// variant that AddFills derives from Pattern picks the class.
constexpr AttrRule kFillRules[] = {
    {u"FirstCount", ValueKind::kInt32, {0xB67D, 0xB681}},
    {u"FirstColor", ValueKind::kColor, {0xB67B, 0xB67F}},
    {u"FirstTint", ValueKind::kReal, {0xB6B0, 0xB6B2}},
    {u"FirstOverprint", ValueKind::kBool, {0xB6C2, 0xB6C4}},
    {u"NextCount", ValueKind::kInt32, {0xB67E, 0xB682}},
    {u"NextColor", ValueKind::kColor, {0xB67C, 0xB680}},
    {u"NextTint", ValueKind::kReal, {0xB6B1, 0xB6B3}},
    {u"NextOverprint", ValueKind::kBool, {0xB6C3, 0xB6C5}},
    {u"SkipFirst", ValueKind::kInt32, {0xB695, 0xB697}},
    {u"SkipLast", ValueKind::kInt32, {0xB696, 0xB698}},
};

// Words compared ignoring case, in order; the first equal one gives its code.
struct Word {
    std::u16string_view word;
    int32 code;
};
// Words that are not listed add nothing. "top" as a vertical justification adds no attribute,
// while "BOTTOM" gives 2, and "xheight" as a baseline offset gives 4.
constexpr Word kVerticalWords[] = {{u"Center", 1}, {u"Bottom", 2}, {u"Justify", 3}};
constexpr Word kBaselineWords[] = {
    {u"Ascent", 1}, {u"CapHeight", 2}, {u"XHeight", 4}, {u"Fixed", 5}};
// The diagonal lines: which of the three switches each word turns on.
struct Diagonal {
    std::u16string_view word;
    bool on[3];
};
constexpr Diagonal kDiagonals[] = {
    {u"LeftTop", {true, true, false}},
    {u"RightTop", {true, false, true}},
    {u"Both", {true, true, true}},
};

// Returns false and leaves code untouched when no word matches, so the callers add nothing in that
// case.
template <size_t N> bool FindWord(const PMString& text, const Word (&words)[N], int32& code) {
    for (const Word& w : words)
        if (SameIgnoringCase(text.Raw(), w.word)) {
            code = w.code;
            return true;
        }
    return false;
}

// The alternating fills: the pattern chooses the set of classes; any other
// pattern adds nothing at all.
void AddFills(const StyleContext& c, const IIDXMLElement& e) {
    // Example: Pattern="column" makes variant 1, writes 1 to kFillPattern and reads every fill
    // rule with its second class, such as FirstCount into 0xB681. A missing Pattern, or one like
    // "Rows", returns before anything is added.
    static const WideString kPattern("Pattern");
    WideString pattern = AttrOr(e, kPattern, WideString());
    int variant = -1;
    if (SameIgnoringCase(pattern.Raw(), u"Row"))
        variant = 0;
    else if (SameIgnoringCase(pattern.Raw(), u"Column"))
        variant = 1;
    if (variant < 0)
        return;
    Add<ITableAttrInt32>(kFillPattern, variant, c.list);
    AddRules<kFillRules>(c, e, variant, true);
}

// Adds the text's value to each of the classes. A colour or a stroke type
// is resolved once.
void AddAll(const StyleContext& c, Form form, const PMString& text, const ClassID* cls, int count) {
    // Forms that this switch does not list fall to default and add nothing. These are the word
    // forms and the three attribute-reading forms, which AddChild handles before it calls here.
    switch (form) {
    case Form::kColor: {
        // Colours and stroke types need the document's database. Without it, or with empty text,
        // no class gets a value.
        if (!c.db || text.IsEmpty())
            return;
        UID color = TFunctions().GetColorUID(c.document, WideString(text));
        // A colour that can't be resolved gives kInvalidUID, which ends the loop before the first
        // Add.
        for (int i = 0; i < count && color != kInvalidUID; ++i)
            Add<ITableAttrUID>(cls[i], color, c.list);
        return;
    }
    case Form::kStroke: {
        if (!c.db || text.IsEmpty())
            return;
        // A negative index means the document has no such stroke type. Otherwise the same stroke
        // id goes to every class.
        int32 index = hm::FindStrokeStyle(*c.db, text);
        if (index < 0)
            return;
        const hm::IntPair& id = hm::StrokeStyles(*c.db)[static_cast<size_t>(index)].id;
        for (int i = 0; i < count; ++i)
            Add<ITableAttrStrokeType>(cls[i], id, c.list);
        return;
    }
    case Form::kTrue: {
        // Boolean forms need no document and always add count values: any text that IsTrue does
        // not accept gives kFalse to every class.
        bool16 on = IsTrue(WideString(text)) ? kTrue : kFalse;
        for (int i = 0; i < count; ++i)
            Add<ITableAttrBoolean>(cls[i], on, c.list);
        return;
    }
    case Form::kDecimal:
    case Form::kWhole:
    case Form::kReal: {
        // The text is parsed once and the same value goes to every class. Per-side values reach
        // here one class at a time, with a count of 1.
        PMReal value = form == Form::kDecimal ? Decimal(text)
                       : form == Form::kWhole ? PMReal(text.GetAsNumber())
                                              : TGeneric::ToPMReal(WideString(text));
        for (int i = 0; i < count; ++i)
            Add<ITableAttrRealNumber>(cls[i], value, c.list);
        return;
    }
    default:
        return;
    }
}

// One child of a table or cell "Style" element.
void AddChild(const StyleContext& c, const ChildRule& rule, const IIDXMLElement& child) {
    // The stroke and fill forms read the child's XML attributes, not its text, so they return
    // before TextOf is called.
    switch (rule.form) {
    case Form::kRowStrokes:
        AddRules<kStrokeRules>(c, child, 0, true);
        return;
    case Form::kColumnStrokes:
        AddRules<kStrokeRules>(c, child, 1, true);
        return;
    case Form::kFills:
        AddFills(c, child);
        return;
    default:
        break;
    }
    // Vertical, baseline and diagonal texts are handled in the switch below and return there;
    // every other form goes on to AddAll.
    PMString text = TextOf(child);
    int32 code = 0;
    switch (rule.form) {
    case Form::kVertical:
        if (FindWord(text, kVerticalWords, code))
            Add<ITableAttrInt32>(rule.cls[0], code, c.list);
        return;
    case Form::kBaseline:
        if (FindWord(text, kBaselineWords, code))
            Add<ITableAttrInt32>(rule.cls[0], code, c.list);
        return;
    case Form::kDiagonal: {
        // An unknown diagonal word, or an empty text, still adds all three switches, each set to
        // false.
        static constexpr bool kOff[3] = {false, false, false};
        const bool* on = kOff;
        for (const Diagonal& d : kDiagonals)
            if (SameIgnoringCase(text.Raw(), d.word)) {
                on = d.on;
                break;
            }
        // Example: "RightTop", in any letter case, adds true, false and true to the three classes
        // of DiagnolLine, in that order.
        for (int i = 0; i < 3; ++i)
            Add<ITableAttrBoolean>(rule.cls[i], on[i] ? kTrue : kFalse, c.list);
        return;
    }
    default:
        break;
    }
    // Text on a sides child wins over its per-side attributes: all four classes get that one
    // value.
    if (!rule.sides || !text.IsEmpty()) {
        AddAll(c, rule.form, text, rule.cls, rule.count);
        return;
    }
    // One value per side from the side's own attribute, read as XML
    // attribute values are.
    static const WideString kSides[] = {WideString("Left"), WideString("Top"), WideString("Right"),
                                        WideString("Bottom")};
    // A kDecimal stroke child reads its sides with TGeneric::ToPMReal instead of Decimal; other
    // forms stay as they are. Example: an empty StrokeWeight with Left="1" and Top="2" adds 1 to
    // cls[0] and 2 to cls[1], and adds nothing for Right and Bottom.
    Form sideForm = rule.form == Form::kDecimal ? Form::kReal : rule.form;
    for (int i = 0; i < 4; ++i) {
        WideString v = AttrOr(child, kSides[i], WideString());
        if (!v.empty())
            AddAll(c, sideForm, PMString(v), &rule.cls[i], 1);
    }
}

// Matches each child of the style element against the rules by exact tag, and only the first
// matching rule is used. Children with unmatched tags, and children that fail to instantiate, are
// skipped.
template <size_t N>
void ReadChildren(TStyleBuilder& b, const XMLReference& styleElement, const ChildRule (&rules)[N],
                  AttributeBossList* list) {
    // The document comes from the style element itself through DocumentOf, which is why the
    // readers called by CreateNamed and Adjust take no document.
    InterfacePtr<IIDXMLElement> style(styleElement.Instantiate());
    if (!style)
        return;
    // Each child is instantiated once and handed on as it is.
    StyleContext ctx = ContextOf(b, DocumentOf(styleElement), list);
    const int32 count = style->GetChildCount();
    for (int32 i = 0; i < count; ++i) {
        InterfacePtr<IIDXMLElement> c(style->GetNthChild(i).Instantiate());
        if (!c)
            continue;
        WideString tag = c->GetTagString();
        for (const ChildRule& r : rules)
            if (tag.Raw() == r.tag) {
                AddChild(ctx, r, *c);
                break;
            }
    }
}

} // namespace

// Serves as the table-style reader in the style builder, both when a style is created and when an
// existing one is adjusted.
void TStyleBuilder::GetTableAttributes(const XMLReference& styleElement,
                                       AttributeBossList* attributes) {
    ReadChildren(*this, styleElement, kTableChildren, attributes);
}

// The cell counterpart, which reads kCellChildren. DoStyles builds cell styles before table
// styles.
void TStyleBuilder::GetCellAttributes(const XMLReference& styleElement,
                                      AttributeBossList* attributes) {
    ReadChildren(*this, styleElement, kCellChildren, attributes);
}

// Variant 0 selects the row classes of kStrokeRules, as AddChild does for a RowStrokes child;
// AddTableColumnStrokes passes 1.
void TStyleBuilder::AddTableRowStrokes(const UIDRef& document, const XMLReference& element,
                                       AttributeBossList* attributes) {
    AddRules<kStrokeRules>(*this, document, element, 0, true, attributes);
}

void TStyleBuilder::AddTableColumnStrokes(const UIDRef& document, const XMLReference& element,
                                          AttributeBossList* attributes) {
    AddRules<kStrokeRules>(*this, document, element, 1, true, attributes);
}

// Does what a Fills child of a table style does, but with the document the caller gives instead of
// one found from the element.
void TStyleBuilder::AddTableFills(const UIDRef& document, const XMLReference& element,
                                  AttributeBossList* attributes) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (e)
        AddFills(ContextOf(*this, document, attributes), *e);
}

// Each typed adder wraps Add with the table attribute type that matches its value.
void TStyleBuilder::AddTableRealNumber(PMReal value, ClassID cls, AttributeBossList* list) {
    Add<ITableAttrRealNumber>(cls, value, list);
}

void TStyleBuilder::AddTableUID(UID uid, ClassID cls, AttributeBossList* list) {
    Add<ITableAttrUID>(cls, uid, list);
}

void TStyleBuilder::AddTableBool16(bool16 value, ClassID cls, AttributeBossList* list) {
    Add<ITableAttrBoolean>(cls, value, list);
}

void TStyleBuilder::AddTableInt32(int32 value, ClassID cls, AttributeBossList* list) {
    Add<ITableAttrInt32>(cls, value, list);
}

// Stroke and colour names are resolved through AddStroke and AddColor, using the document the
// caller passes rather than one derived from an element.
void TStyleBuilder::AddTableStroker(const UIDRef& document, WideString name, ClassID cls,
                                    AttributeBossList* list) {
    AddStroke(ContextOf(*this, document, list), PMString(name), cls, true);
}

void TStyleBuilder::AddTableColor(const UIDRef& document, WideString colour, ClassID cls,
                                  AttributeBossList* list) {
    AddColor(ContextOf(*this, document, list), colour, cls, true);
}

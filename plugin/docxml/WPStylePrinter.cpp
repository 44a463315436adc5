// The style lists: which styles, the gathering along their based-on chains,
// the value getters and the elements of text, table and cell styles. Each
// composite element is a table of its attributes.
#include "WPStylePrinter.h"

#include "WPGeneralFunctions.h"
#include "WPModel.h"
#include "WPWords.h"

#include "host/model/Document.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

using namespace host::model;

namespace {

// How one value is read and written.
enum class Rule {
    kReal,      // the writer's number text of a real
    kInt16,     // a 16-bit whole number, sign-extended
    kInt32,     // a 32-bit whole number
    kBool,      // "True" or "False"
    kString,    // the attribute's text
    kColour,    // a swatch's name
    kCharStyle, // a character style's name
    kLineType,  // a stroke style's name
    kWord,      // a word of a family
};

// Describes one written value: the output name, how it is read and formatted, and the attribute
// class it is read from.
struct Field {
    const char* name;
    Rule rule;
    ClassID cls;
    // Only kWord fields use this, and Value dereferences it without a check, so every kWord entry
    // must set it.
    const WPWordFamily* words = nullptr;
};

// A null list gives a null attribute list, so every getter below treats a missing list as "no
// value".
const host::model::AttributeList* Attrs(AttributeBossList* list) {
    return list ? &list->GetList() : nullptr;
}

// Returns a pointer to the value stored under cls as type T. It is null when the list is null, or
// when the attribute list's Get yields nothing.
template <class T> const T* Get(AttributeBossList* list, ClassID cls) {
    const host::model::AttributeList* a = Attrs(list);
    return a ? a->Get<T>(cls) : nullptr;
}

// Dispatches on the field's rule to the matching getter. Each getter returns an empty string when
// the value is absent. The trailing return covers a rule outside the enum.
PMString Value(const UIDRef& document, AttributeBossList* list, const Field& f) {
    switch (f.rule) {
    case Rule::kReal:
        return WPStylePrinter::GetTextAttrRealNumber(list, f.cls);
    case Rule::kInt16:
        return WPStylePrinter::GetTextAttrInt16(list, f.cls);
    case Rule::kInt32:
        return WPStylePrinter::GetTextAttrInt32(list, f.cls);
    case Rule::kBool:
        return WPStylePrinter::GetTextAttrBool16(list, f.cls);
    case Rule::kString:
        return WPStylePrinter::GetTextAttrString(list, f.cls);
    case Rule::kColour:
        return WPStylePrinter::GetTextAttrColor(document, list, f.cls);
    case Rule::kCharStyle:
        return WPStylePrinter::GetTextAttrCharStyle(document, list, f.cls);
    case Rule::kLineType:
        return WPStylePrinter::GetTextAttrLineType(document, list, f.cls);
    // Reads the stored int32 code and turns it into text through the field's word family.
    case Rule::kWord: {
        const int32* code = Get<int32>(list, f.cls);
        return code ? PMString(f.words->Find(*code)) : PMString();
    }
    }
    return {};
}

// Esc is for attribute values and EscText is for element text. The two are kept apart because each
// output context needs its own escaping.
PMString Esc(const PMString& s) {
    return WPGeneralFunctions::EscapeAttributeValue(s);
}
PMString EscText(const PMString& s) {
    return PMString(WPGeneralFunctions::EscapeText(WideString(s)));
}

void AppendAttribute(PMString& out, const char* name, const PMString& value) {
    out += " ";
    out += name;
    out += "=\"";
    out += Esc(value);
    out += "\"";
}

// "<tag" and every field as an attribute, each always written.
PMString StartWithFields(const char* tag, std::span<const Field> fields, const UIDRef& document,
                         AttributeBossList* list) {
    // Leaves the start tag open so the caller can close it either as empty or with content. Every
    // field is written, and absent values appear as `name=""` in table order.
    PMString out("<");
    out += tag;
    for (const Field& f : fields)
        AppendAttribute(out, f.name, Value(document, list, f));
    return out;
}
PMString EmptyElement(const char* tag, std::span<const Field> fields, const UIDRef& document,
                      AttributeBossList* list) {
    // Closes the start tag as a self-closing element, so the fields are the element's whole
    // content.
    return StartWithFields(tag, fields, document, list) + PMString(" />");
}

// "<tag>value</tag>", only for a value that is not empty.
void SimpleElement(PMString& out, const char* tag, const PMString& value) {
    // An empty value writes nothing at all. Optional style properties therefore appear only when
    // the gathered list holds them.
    if (value.IsEmpty())
        return;
    out += "<";
    out += tag;
    out += ">";
    out += EscText(value);
    out += "</";
    out += tag;
    out += ">";
}

// The caller passes the name already escaped for an attribute, as StyleList does.
PMString StyleStart(const PMString& escapedName) {
    // The name arrives escaped; a second escaping would double its entities.
    return PMString("<Style Stylename=\"") + escapedName + PMString("\">");
}

// The style's chain, from the style up to the top, without repeating a style.
std::vector<const Object*> Chain(const Database& db, UID style) {
    // Walks the based-on links upward. It stops at a UID that is not found, at an object that is
    // not one of the four style kinds, or at a style already in the chain. For example, if A is
    // based on B and B on A, the result is [A, B] and the walk ends there.
    std::vector<const Object*> chain;
    for (UID u = style; u != kInvalidUID;) {
        const Object* s = db.Find(u);
        if (!s || !(s->kind == Kind::kParagraphStyle || s->kind == Kind::kCharacterStyle ||
                    s->kind == Kind::kTableStyle || s->kind == Kind::kCellStyle))
            break;
        if (std::find(chain.begin(), chain.end(), s) != chain.end())
            break;
        chain.push_back(s);
        // A style without a based-on attribute yields kInvalidUID, which ends the loop.
        u = s->attrs.GetOr<UID>(prop::kBasedOn, kInvalidUID);
    }
    return chain;
}

// Does nothing without a database or a list. Values are applied from the top of the chain down to
// the style itself, so the style's own values are applied last. If the base sets class X to 12 and
// the style sets it to 10, X receives 12 and then 10. Only classes below kPropertyBase are
// applied.
void Gather(const UIDRef& document, UID style, AttributeBossList* list) {
    Database* db = WPModel::DB(document);
    if (!db || !list)
        return;
    std::vector<const Object*> chain = Chain(*db, style);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& [cls, value] : (*it)->attrs.Entries())
            if (cls < prop::kPropertyBase)
                list->ApplyValue(cls, value);
}

using Gatherer = void (WPStylePrinter::*)(UID, AttributeBossList*);
using Printer = PMString (WPStylePrinter::*)(PMString, AttributeBossList*);

// Always writes the opening and closing tag, so a missing database or document gives an empty list
// element. The root style of the kind is skipped, as is any UID with no object.
PMString StyleList(WPStylePrinter& printer, const UIDRef& document, const char* tag, Kind kind,
                   Gatherer gather, Printer print) {
    PMString out("<");
    out += tag;
    out += ">";
    Database* db = WPModel::DB(document);
    if (db && db->Find(document.GetUID()) && db->GetDocument()) {
        UID root = RootStyle(*db, kind);
        for (UID style : Styles(*db, kind)) {
            const Object* s = db->Find(style);
            if (style == root || !s)
                continue;
            // A fresh list for each style keeps one style's gathered values out of the next.
            AttributeBossList list;
            (printer.*gather)(style, &list);
            // The name is escaped here, once, before it reaches the printer's StyleStart.
            out += (printer.*print)(WPGeneralFunctions::EscapeAttributeValue(s->name), &list);
        }
    }
    out += "</";
    out += tag;
    out += ">";
    return out;
}

// Composite elements of text styles.
constexpr Field kHyphenation[] = {
    {"Capitalized", Rule::kBool, 0x1B22},   {"Ladder", Rule::kInt16, 0x1B14},
    {"LastWord", Rule::kBool, 0x1B68},      {"Limit", Rule::kInt16, 0x1B83},
    {"Zone", Rule::kReal, 0x1B25},          {"CrossColumn", Rule::kBool, 0x1B85},
    {"AfterFirst", Rule::kInt16, 0x1B21},   {"BeforeLast", Rule::kInt16, 0x1B20},
    {"ShortestWord", Rule::kInt16, 0x1B23}, {"Mode", Rule::kWord, 0x1B1F, &wpwords::kHyphenMode},
};
// Like kHyphenation, every entry becomes an attribute, written even when empty. None of these
// rules needs the document, which is why the getter passes an empty UIDRef.
constexpr Field kJustification[] = {
    {"WordspaceMin", Rule::kReal, 0x1B2F},
    {"WordspaceMax", Rule::kReal, 0x1B2E},
    {"WordspaceDes", Rule::kReal, 0x1B2D},
    {"GlyphscaleMin", Rule::kReal, 0x1B35},
    {"GlyphscaleMax", Rule::kReal, 0x1B34},
    {"GlyphscaleDes", Rule::kReal, 0x1B33},
    {"LetterspaceMin", Rule::kReal, 0x1B32},
    {"LetterspaceMax", Rule::kReal, 0x1B31},
    {"LetterspaceDes", Rule::kReal, 0x1B30},
    {"AutoLeading", Rule::kReal, 0x1B1A},
    {"SingleWordJustification", Rule::kWord, 0x1B6B, &wpwords::kAlignment},
};
// FontColor is not in this table. GetCharacterColor writes it separately, after the element.
constexpr Field kCharacterColor[] = {
    {"FillTint", Rule::kReal, 0x1B42},        {"FillOverprint", Rule::kBool, 0x1B44},
    {"StrokeColor", Rule::kColour, 0x1B12},   {"StrokeTint", Rule::kReal, 0x1B41},
    {"StrokeOverprint", Rule::kBool, 0x1B43}, {"StrokeWeight", Rule::kReal, 0x1B0A},
};
// Underline and strikethrough share one layout over different classes. Each is written only when
// switched on.
constexpr Field kUnderline[] = {
    {"Weight", Rule::kReal, 0x1B94},       {"Type", Rule::kLineType, 0x1B95},
    {"Offset", Rule::kReal, 0x1B91},       {"Color", Rule::kColour, 0x1B8D},
    {"Tint", Rule::kReal, 0x1B93},         {"StrokeOverprint", Rule::kBool, 0x1B92},
    {"GapColor", Rule::kColour, 0x1B8E},   {"GapTint", Rule::kReal, 0x1B90},
    {"GapOverprint", Rule::kBool, 0x1B8F},
};
constexpr Field kStrikethrough[] = {
    {"Weight", Rule::kReal, 0x1B9E},       {"Type", Rule::kLineType, 0x1B9D},
    {"Offset", Rule::kReal, 0x1B9A},       {"Color", Rule::kColour, 0x1B96},
    {"Tint", Rule::kReal, 0x1B9C},         {"StrokeOverprint", Rule::kBool, 0x1B9B},
    {"GapColor", Rule::kColour, 0x1B97},   {"GapTint", Rule::kReal, 0x1B99},
    {"GapOverprint", Rule::kBool, 0x1B98},
};
// RuleAbove has 14 fields. kRuleBelow has no KeepInFrame entry, so RuleBelow carries 13.
constexpr Field kRuleAbove[] = {
    {"RuleOn", Rule::kBool, 0x1B5C},         {"StrokeWeight", Rule::kReal, 0x1B4D},
    {"StrokeType", Rule::kLineType, 0x1B71}, {"StrokeColor", Rule::kColour, 0x1B4C},
    {"StrokeTint", Rule::kReal, 0x1B4E},     {"StrokeOverprint", Rule::kBool, 0x1B5A},
    {"GapColor", Rule::kColour, 0x1B77},     {"GapTint", Rule::kReal, 0x1B78},
    {"GapOverprint", Rule::kBool, 0x1B79},   {"Width", Rule::kWord, 0x1B52, &wpwords::kRuleWidth},
    {"Offset", Rule::kReal, 0x1B4F},         {"LeftIndent", Rule::kReal, 0x1B50},
    {"RightIndent", Rule::kReal, 0x1B51},    {"KeepInFrame", Rule::kBool, 0x1B86},
};
constexpr Field kRuleBelow[] = {
    {"RuleOn", Rule::kBool, 0x1B5D},         {"StrokeWeight", Rule::kReal, 0x1B54},
    {"StrokeType", Rule::kLineType, 0x1B72}, {"StrokeColor", Rule::kColour, 0x1B53},
    {"StrokeTint", Rule::kReal, 0x1B55},     {"StrokeOverprint", Rule::kBool, 0x1B5B},
    {"GapColor", Rule::kColour, 0x1B7B},     {"GapTint", Rule::kReal, 0x1B7C},
    {"GapOverprint", Rule::kBool, 0x1B7D},   {"Width", Rule::kWord, 0x1B59, &wpwords::kRuleWidth},
    {"Offset", Rule::kReal, 0x1B56},         {"LeftIndent", Rule::kReal, 0x1B57},
    {"RightIndent", Rule::kReal, 0x1B58},
};
// Another table read without the document: its rules are only int16, bool and word.
constexpr Field kKeep[] = {
    {"FirstLines", Rule::kInt16, 0x1B3A},
    {"LastLines", Rule::kInt16, 0x1B3B},
    {"KeepAllLines", Rule::kBool, 0x1B40},
    {"Together", Rule::kBool, 0x1B38},
    {"WithNext", Rule::kInt16, 0x1B39},
    {"StartParagraph", Rule::kWord, 0x1B37, &wpwords::kKeepStart},
};

} // namespace

// The lists -------------------------------------------------------------------

WideString WPStylePrinter::PrintStyles() {
    // The four lists are written in this order inside one Styles element, then converted to a wide
    // string.
    PMString out("<Styles>");
    out += PrintParagraphStyles();
    out += PrintCharacterStyles();
    out += PrintTableStyles();
    out += PrintCellStyles();
    out += "</Styles>";
    return WideString(out);
}

PMString WPStylePrinter::PrintParagraphStyles() {
    // Paragraph and character styles share the same gatherer and the same text printer.
    return StyleList(*this, fDocument, "ParagraphStyles", Kind::kParagraphStyle,
                     &WPStylePrinter::ReportTextAttributes, &WPStylePrinter::PrintTextAttributes);
}
PMString WPStylePrinter::PrintCharacterStyles() {
    return StyleList(*this, fDocument, "CharacterStyles", Kind::kCharacterStyle,
                     &WPStylePrinter::ReportTextAttributes, &WPStylePrinter::PrintTextAttributes);
}
PMString WPStylePrinter::PrintTableStyles() {
    return StyleList(*this, fDocument, "TableStyles", Kind::kTableStyle,
                     &WPStylePrinter::ReportTableAttributes, &WPStylePrinter::PrintTableAttributes);
}
PMString WPStylePrinter::PrintCellStyles() {
    // Cell styles gather like table styles but are written by the cell printer.
    return StyleList(*this, fDocument, "CellStyles", Kind::kCellStyle,
                     &WPStylePrinter::ReportTableAttributes, &WPStylePrinter::PrintCellAttributes);
}

// Both report methods gather the same way, merging the based-on chain into the list.
void WPStylePrinter::ReportTextAttributes(UID style, AttributeBossList* list) {
    Gather(fDocument, style, list);
}
void WPStylePrinter::ReportTableAttributes(UID style, AttributeBossList* list) {
    Gather(fDocument, style, list);
}

// Text styles -------------------------------------------------------------------

PMString WPStylePrinter::PrintTextAttributes(PMString escapedName, AttributeBossList* list) {
    // Single properties are written only when present. Hyphenation, Justification, CharacterColor,
    // RuleAbove, RuleBelow and Keep are always written. Tabs, Bullets, Underline and Strikethrough
    // depend on their values.
    PMString out = StyleStart(escapedName);
    Database* db = WPModel::DB(fDocument);
    // Resolves a UID attribute to an object of the expected kind. A missing UID, an unknown object
    // or a different kind gives null, and the element is skipped.
    auto named = [&](ClassID cls, Kind kind) -> const Object* {
        const UID* u = Get<UID>(list, cls);
        const Object* o = u && db ? db->Find(*u) : nullptr;
        return o && o->kind == kind ? o : nullptr;
    };
    // Returns text only for values above 1e-8. A left indent of 0 or below is omitted, while 12 is
    // written.
    auto above = [&](ClassID cls) {
        const double* v = Get<double>(list, cls);
        return v && *v > 1e-8 ? GetTextAttrRealNumber(list, cls) : PMString();
    };

    if (const Object* family = named(0x1B2B, Kind::kFontFamily)) {
        out += "<FontFamily>";
        out += EscText(family->name);
        out += "</FontFamily>";
    }
    // The font size is written whenever it is present, whatever its value.
    if (Get<double>(list, 0x1B03)) {
        out += "<FontSize>";
        out += GetTextAttrRealNumber(list, 0x1B03);
        out += "</FontSize>";
    }
    SimpleElement(out, "FontStyle", GetTextAttrString(list, 0x1B02));
    // The Position element appears only when the int32 is present and its word is not empty.
    if (const int32* position = Get<int32>(list, 0x1B3C))
        SimpleElement(out, "Position", wpwords::kPositionMode.Find(*position));
    SimpleElement(out, "LetterSpacing", above(0x1B30));
    SimpleElement(out, "LineHeight", above(0x1B1B));
    SimpleElement(out, "LeftIndent", above(0x1B16));
    SimpleElement(out, "RightIndent", above(0x1B17));
    // Unlike the indents above, the first and last line indents are written even when zero or
    // negative.
    SimpleElement(out, "FirstLineIndent", GetTextAttrRealNumber(list, 0x1B18));
    SimpleElement(out, "LastLineIndent", GetTextAttrRealNumber(list, 0x1B65));
    // The second argument of GetTextAttrAlignment is ignored, so only the first class is read.
    SimpleElement(out, "HorizontalAlignment", GetTextAttrAlignment(list, 0x1B7E, 0x1B09));
    if (const int32* mode = Get<int32>(list, 0x1B11))
        SimpleElement(out, "Case", wpwords::kCase.Find(*mode));
    SimpleElement(out, "BulletAlignment", GetTextAttrAlignment(list, 0x1A421, 0x1A404));
    SimpleElement(out, "NumberAlignment", GetTextAttrAlignment(list, 0x1A422, 0x1A404));
    out += GetTabs(list, 0x1B29);
    // Kerning carries the tracking, as it always has; no reader takes it.
    SimpleElement(out, "Kerning", GetTextAttrRealNumber(list, 0x1B0B));
    SimpleElement(out, "Tracking", GetTextAttrRealNumber(list, 0x1B0B));
    SimpleElement(out, "Ligatures", GetTextAttrBool16(list, 0x1B08));
    SimpleElement(out, "NoBreak", GetTextAttrBool16(list, 0x1B24));
    SimpleElement(out, "HorizontalScale", GetTextAttrRealNumber(list, 0x1B06));
    SimpleElement(out, "VerticalScale", GetTextAttrRealNumber(list, 0x1B15));
    SimpleElement(out, "BaselineShift", GetTextAttrRealNumber(list, 0x1B10));
    SimpleElement(out, "SkewAngle", GetTextAttrRealNumber(list, 0x1B4B));
    if (const Object* language = named(0x1B1D, Kind::kLanguage)) {
        out += "<Language>";
        // The language name goes into a CDATA section instead of through EscText.
        out += PMString(WPGeneralFunctions::CDataSection(WideString(language->name)));
        out += "</Language>";
    }
    const host::model::AttributeList* attrs = Attrs(list);
    // BalanceLines accepts either a bool or an int32, where a nonzero int32 counts as True. A
    // value of any other type writes nothing.
    if (const AttrValue* balance = attrs ? attrs->Find(0x1B73) : nullptr) {
        bool on = std::holds_alternative<bool>(*balance)    ? std::get<bool>(*balance)
                  : std::holds_alternative<int32>(*balance) ? std::get<int32>(*balance) != 0
                                                            : false;
        if (std::holds_alternative<bool>(*balance) || std::holds_alternative<int32>(*balance))
            SimpleElement(out, "BalanceLines", on ? "True" : "False");
    }
    out += GetHyphenation(list);
    out += GetJustification(list);
    out += GetCharacterColor(fDocument, list);
    out += GetBulletNumbering(fDocument, list);
    out += GetUnderline(fDocument, list);
    out += GetStrikethrough(fDocument, list);
    out += GetRuleAbove(fDocument, list);
    out += GetRuleBelow(fDocument, list);
    out += GetKeepOptions(list);
    out += "</Style>";
    return out;
}

// Value getters -------------------------------------------------------------------

PMString WPStylePrinter::GetTextAttrRealNumber(AttributeBossList* list, ClassID cls) {
    // Formats through WPModel::Num, and gives an empty string when the value is absent.
    const double* v = Get<double>(list, cls);
    return v ? WPModel::Num(*v) : PMString();
}

PMString WPStylePrinter::GetTextAttrInt16(AttributeBossList* list, ClassID cls) {
    const int32* v = Get<int32>(list, cls);
    // The stored int32 is narrowed to 16 bits before formatting, so 65535 is written as -1.
    return v ? WPModel::Int(static_cast<int16>(*v)) : PMString();
}

PMString WPStylePrinter::GetTextAttrInt32(AttributeBossList* list, ClassID cls) {
    const int32* v = Get<int32>(list, cls);
    return v ? WPModel::Int(*v) : PMString();
}

PMString WPStylePrinter::GetTextAttrBool16(AttributeBossList* list, ClassID cls) {
    // Gives "True" or "False" for a stored bool, and empty text when there is none.
    const bool* v = Get<bool>(list, cls);
    return v ? PMString(*v ? "True" : "False") : PMString();
}

PMString WPStylePrinter::GetTextAttrString(AttributeBossList* list, ClassID cls) {
    const PMString* v = Get<PMString>(list, cls);
    return v ? *v : PMString();
}

// The PMIID argument is unused. The value is looked up in the kAlignment family.
PMString WPStylePrinter::GetTextAttrAlignment(AttributeBossList* list, ClassID cls, PMIID) {
    const int32* v = Get<int32>(list, cls);
    return v ? PMString(wpwords::kAlignment.Find(*v)) : PMString();
}

PMString WPStylePrinter::GetTextAttrColor(const UIDRef& document, AttributeBossList* list,
                                          ClassID cls) {
    // Gives a name only when the UID is valid and points to a swatch. Any other object kind gives
    // empty text.
    const UID* v = Get<UID>(list, cls);
    Database* db = WPModel::DB(document);
    if (!v || *v == kInvalidUID || !db)
        return {};
    const Object* swatch = db->Find(*v);
    return swatch && swatch->kind == Kind::kSwatch ? swatch->name : PMString();
}

PMString WPStylePrinter::GetTextAttrCharStyle(const UIDRef& document, AttributeBossList* list,
                                              ClassID cls) {
    const UID* v = Get<UID>(list, cls);
    Database* db = WPModel::DB(document);
    // Gives a name only when the UID points to a character style.
    const Object* style = v && db ? db->Find(*v) : nullptr;
    return style && style->kind == Kind::kCharacterStyle ? style->name : PMString();
}

PMString WPStylePrinter::GetTextAttrLineType(const UIDRef& document, AttributeBossList* list,
                                             ClassID cls) {
    Database* db = WPModel::DB(document);
    // Needs an open document. The stored pair is turned into a name by WPModel::StrokeStyleName.
    if (!db || !db->GetDocument())
        return {};
    const IntPair* v = Get<IntPair>(list, cls);
    return v ? WPModel::StrokeStyleName(*db, *v) : PMString();
}

// Composite elements ---------------------------------------------------------------

PMString WPStylePrinter::GetTabs(AttributeBossList* list, ClassID cls) {
    // An absent or empty tab table writes no Tabs element.
    const TabTable* tabs = Get<TabTable>(list, cls);
    if (!tabs || tabs->empty())
        return {};
    PMString out("<Tabs>");
    for (const TabStop& tab : *tabs) {
        // At most eight leader characters, however long the leader claims to be.
        int32 leaderCount = std::min<int32>(8, tab.leader.CharCount());
        out += "<Tab";
        AppendAttribute(out, "LeaderCount", WPModel::Int(leaderCount));
        AppendAttribute(out, "Position", WPModel::Num(tab.position));
        AppendAttribute(out, "Alignment", WPModel::Int(tab.alignment));
        AppendAttribute(out, "AlignToChar",
                        WPModel::Int(tab.alignToChar.IsEmpty() ? 0 : tab.alignToChar[0]));
        out += ">";
        // One Leader element is written per kept leader character, holding its character code.
        for (int32 i = 0; i < leaderCount; ++i) {
            out += "<Leader";
            AppendAttribute(out, "CharValue", WPModel::Int(tab.leader[i]));
            out += " />";
        }
        out += "</Tab>";
    }
    out += "</Tabs>";
    return out;
}

PMString WPStylePrinter::GetHyphenation(AttributeBossList* list) {
    // An empty UIDRef is enough here because no hyphenation field reads a colour, a character
    // style or a stroke type.
    return EmptyElement("Hyphenation", kHyphenation, UIDRef(), list);
}

PMString WPStylePrinter::GetJustification(AttributeBossList* list) {
    return EmptyElement("Justification", kJustification, UIDRef(), list);
}

PMString WPStylePrinter::GetCharacterColor(const UIDRef& document, AttributeBossList* list) {
    PMString out = EmptyElement("CharacterColor", kCharacterColor, document, list);
    // CharacterColor is already closed with " />", so FontColor follows it as a sibling element,
    // not a child. FontColor is omitted when there is no swatch.
    SimpleElement(out, "FontColor", GetTextAttrColor(document, list, 0x1B01));
    return out;
}

PMString WPStylePrinter::GetBulletNumbering(const UIDRef& document, AttributeBossList* list) {
    // Type 1 writes a bulleted element and type 2 a numbered one. Any other type, or none, writes
    // nothing. A bulleted type with no bullet character also writes nothing.
    const int32* type = Get<int32>(list, 0x1A401);
    if (!type || (*type != 1 && *type != 2))
        return {};
    PMString out("<Bullets");
    if (*type == 1) {
        const int32* bullet = Get<int32>(list, 0x1A406);
        if (!bullet)
            return {};
        AppendAttribute(out, "BulletChar", WPModel::Int(*bullet));
        AppendAttribute(out, "TextAfter", GetTextAttrString(list, 0x1A424));
        AppendAttribute(out, "CharStyle", GetTextAttrCharStyle(document, list, 0x1A41F));
        out += ">Bulleted</Bullets>";
        return out;
    }
    const ClassValue* format = Get<ClassValue>(list, 0x1A40B);
    // A missing numbering format is looked up as id 0.
    AppendAttribute(out, "BulletChar", wpwords::kNumberingFormat.Find(format ? format->id : 0));
    AppendAttribute(out, "Number", GetTextAttrString(list, 0x1A423));
    AppendAttribute(out, "CharStyle", GetTextAttrCharStyle(document, list, 0x1A420));
    // Unlike the other attributes, ContinueFromPrevious and StartAt are written only when present.
    if (PMString cont = GetTextAttrBool16(list, 0x1A419); !cont.IsEmpty())
        AppendAttribute(out, "ContinueFromPrevious", cont);
    if (PMString start = GetTextAttrInt32(list, 0x1A407); !start.IsEmpty())
        AppendAttribute(out, "StartAt", start);
    out += " >Numbered</Bullets>";
    return out;
}

PMString WPStylePrinter::GetUnderline(const UIDRef& document, AttributeBossList* list) {
    // Underline is written only when the mode is exactly 1.
    const int32* mode = Get<int32>(list, 0x1B2A);
    if (!mode || *mode != 1)
        return {};
    return StartWithFields("Underline", kUnderline, document, list) + PMString(">On</Underline>");
}

PMString WPStylePrinter::GetStrikethrough(const UIDRef& document, AttributeBossList* list) {
    // Strikethrough is written only when the bool is present and true.
    const bool* on = Get<bool>(list, 0x1B3D);
    if (!on || !*on)
        return {};
    return StartWithFields("Strikethrough", kStrikethrough, document, list) +
           PMString(">On</Strikethrough>");
}

PMString WPStylePrinter::GetRuleAbove(const UIDRef& document, AttributeBossList* list) {
    return EmptyElement("RuleAbove", kRuleAbove, document, list);
}

PMString WPStylePrinter::GetRuleBelow(const UIDRef& document, AttributeBossList* list) {
    return EmptyElement("RuleBelow", kRuleBelow, document, list);
}

PMString WPStylePrinter::GetKeepOptions(AttributeBossList* list) {
    return EmptyElement("Keep", kKeep, UIDRef(), list);
}

// Table and cell styles ---------------------------------------------------------

PMString WPStylePrinter::GetTableAttrRealNumber(AttributeBossList* list, ClassID cls) {
    // The table getters delegate unchanged to the text getters, so the same formatting and
    // empty-value rules apply.
    return GetTextAttrRealNumber(list, cls);
}
PMString WPStylePrinter::GetTableAttrInt32(AttributeBossList* list, ClassID cls) {
    return GetTextAttrInt32(list, cls);
}
PMString WPStylePrinter::GetTableAttrBool16(AttributeBossList* list, ClassID cls) {
    return GetTextAttrBool16(list, cls);
}
PMString WPStylePrinter::GetTableAttrColor(const UIDRef& document, AttributeBossList* list,
                                           ClassID cls) {
    return GetTextAttrColor(document, list, cls);
}
PMString WPStylePrinter::GetTableAttrLineType(const UIDRef& document, AttributeBossList* list,
                                              ClassID cls) {
    return GetTextAttrLineType(document, list, cls);
}

namespace {

// Table border values are written as child elements through SimpleElements, so absent values are
// omitted rather than written empty.
constexpr Field kTableBorder[] = {
    {"BorderWeight", Rule::kReal, 0xB653},    {"BorderColor", Rule::kColour, 0xB654},
    {"BorderType", Rule::kLineType, 0xB655},  {"BorderTint", Rule::kReal, 0xB6AC},
    {"BorderOverprint", Rule::kBool, 0xB6BE}, {"BorderGapColor", Rule::kColour, 0x10429},
    {"BorderGapTint", Rule::kReal, 0x10418},  {"BorderGapOverprint", Rule::kBool, 0x1043A},
    {"SpaceBefore", Rule::kReal, 0xB662},     {"SpaceAfter", Rule::kReal, 0xB663},
};

// The alternating strokes: one name and rule, a class for columns and one for rows.
struct PatternField {
    // One written name and rule with two classes. ColumnStrokes reads columns and RowStrokes reads
    // rows.
    const char* name;
    Rule rule;
    ClassID columns, rows;
};
// No entry uses kWord, which Pattern relies on because the Field it builds has no word family.
constexpr PatternField kStrokes[] = {
    {"FirstCount", Rule::kInt32, 0xB68C, 0xB686},
    {"FirstWeight", Rule::kReal, 0xB692, 0xB690},
    {"FirstType", Rule::kLineType, 0xB68E, 0xB688},
    {"FirstColor", Rule::kColour, 0xB68A, 0xB684},
    {"FirstTint", Rule::kReal, 0xB6B6, 0xB6B4},
    {"FirstOverprint", Rule::kBool, 0xB6C8, 0xB6C6},
    {"FirstGapColor", Rule::kColour, 0x1042F, 0x1042D},
    {"FirstGapTint", Rule::kReal, 0x1041E, 0x1041C},
    {"FirstGapOverprint", Rule::kBool, 0x10440, 0x1043E},
    {"NextCount", Rule::kInt32, 0xB68D, 0xB687},
    {"NextWeight", Rule::kReal, 0xB693, 0xB691},
    {"NextType", Rule::kLineType, 0xB68F, 0xB689},
    {"NextColor", Rule::kColour, 0xB68B, 0xB685},
    {"NextTint", Rule::kReal, 0xB6B7, 0xB6B5},
    {"NextOverprint", Rule::kBool, 0xB6C9, 0xB6C7},
    {"NextGapColor", Rule::kColour, 0x10430, 0x1042E},
    {"NextGapTint", Rule::kReal, 0x1041F, 0x1041D},
    {"NextGapOverprint", Rule::kBool, 0x10441, 0x1043F},
    {"SkipFirst", Rule::kInt32, 0xB6E4, 0xB6E2},
    {"SkipLast", Rule::kInt32, 0xB6E5, 0xB6E3},
};
constexpr PatternField kFills[] = {
    {"FirstCount", Rule::kInt32, 0xB681, 0xB67D}, {"FirstColor", Rule::kColour, 0xB67F, 0xB67B},
    {"FirstTint", Rule::kReal, 0xB6B2, 0xB6B0},   {"FirstOverprint", Rule::kBool, 0xB6C4, 0xB6C2},
    {"NextCount", Rule::kInt32, 0xB682, 0xB67E},  {"NextColor", Rule::kColour, 0xB680, 0xB67C},
    {"NextTint", Rule::kReal, 0xB6B3, 0xB6B1},    {"NextOverprint", Rule::kBool, 0xB6C5, 0xB6C3},
    {"SkipFirst", Rule::kInt32, 0xB697, 0xB695},  {"SkipLast", Rule::kInt32, 0xB698, 0xB696},
};

// The Pattern attribute comes first and only when given. Each field then becomes an attribute read
// from the column or row class, and the element is closed as empty.
PMString Pattern(const char* tag, std::span<const PatternField> fields, bool columns,
                 const UIDRef& document, AttributeBossList* list, PMString first = {}) {
    PMString out("<");
    out += tag;
    if (!first.IsEmpty())
        AppendAttribute(out, "Pattern", first);
    for (const PatternField& f : fields)
        AppendAttribute(out, f.name,
                        Value(document, list, {f.name, f.rule, columns ? f.columns : f.rows}));
    out += " />";
    return out;
}

// Cell styles
constexpr Field kCellA[] = {
    {"InsetLeft", Rule::kReal, 0xB62B},
    {"InsetTop", Rule::kReal, 0xB62C},
    {"InsetRight", Rule::kReal, 0xB62D},
    {"InsetBottom", Rule::kReal, 0xB62E},
    {"VerticalJustification", Rule::kWord, 0xB677, &wpwords::kCellVerticalJustification},
    {"VJSpacingLimit", Rule::kReal, 0xB678},
    {"FirstBaselineOffset", Rule::kWord, 0xB676, &wpwords::kFirstBaseline},
    {"FirstBaselineMin", Rule::kReal, 0xB6D2},
    {"Clipping", Rule::kBool, 0xB6DE},
    {"TextRotation", Rule::kReal, 0xB675},
};
// Holds one property's four classes in the order left, top, right, bottom.
struct EdgeField {
    const char* name;
    Rule rule;
    ClassID left, top, right, bottom;
};
// Each entry becomes one element with Left, Top, Right and Bottom attributes, written even when
// empty.
constexpr EdgeField kCellEdges[] = {
    {"StrokeWeight", Rule::kReal, 0xB645, 0xB647, 0xB646, 0xB648},
    {"StrokeType", Rule::kLineType, 0xB64D, 0xB64F, 0xB64E, 0xB650},
    {"StrokeColor", Rule::kColour, 0xB649, 0xB64A, 0xB64B, 0xB64C},
    {"StrokeTint", Rule::kReal, 0xB6A8, 0xB6AA, 0xB6A9, 0xB6AB},
    {"StrokeOverprint", Rule::kBool, 0xB6BA, 0xB6BC, 0xB6BB, 0xB6BD},
    {"StrokeGapColor", Rule::kColour, 0x10420, 0x10422, 0x10421, 0x10423},
    {"StrokeGapTint", Rule::kReal, 0x1040F, 0x10411, 0x10410, 0x10412},
    {"StrokeGapOverprint", Rule::kBool, 0x10431, 0x10433, 0x10432, 0x10434},
};
constexpr Field kCellFill[] = {
    {"FillColor", Rule::kColour, 0xB63D},
    {"FillTint", Rule::kReal, 0xB63E},
    {"FillOverprint", Rule::kBool, 0xB639},
};
constexpr Field kCellDiagonal[] = {
    {"DiagnolWeight", Rule::kReal, 0xB6D8},    {"DiagnolStrokeType", Rule::kLineType, 0xB6D9},
    {"DiagnolColor", Rule::kColour, 0xB6DA},   {"DiagnolTint", Rule::kReal, 0xB6DB},
    {"DiagnolOverprint", Rule::kBool, 0xB6DC}, {"DiagnolGapColor", Rule::kColour, 0x10424},
    {"DiagnolGapTint", Rule::kReal, 0x10413},  {"DiagnolGapOverprint", Rule::kBool, 0x10435},
    {"DiagnolsOnTop", Rule::kBool, 0xB6D7},
};

// Writes each field as its own child element, skipping empty values.
void SimpleElements(PMString& out, std::span<const Field> fields, const UIDRef& document,
                    AttributeBossList* list) {
    for (const Field& f : fields)
        SimpleElement(out, f.name, Value(document, list, f));
}

} // namespace

PMString WPStylePrinter::GetTableColumnStrokes(const UIDRef& document, AttributeBossList* list) {
    return Pattern("ColumnStrokes", kStrokes, true, document, list);
}

PMString WPStylePrinter::GetTableRowStrokes(const UIDRef& document, AttributeBossList* list) {
    return Pattern("RowStrokes", kStrokes, false, document, list);
}

PMString WPStylePrinter::GetTableFills(const UIDRef& document, AttributeBossList* list) {
    // A pattern of 0 writes row fills and 1 writes column fills. With any other value, or none, no
    // Fills element is written. For example, 1 gives Pattern="Column" and reads each entry's
    // columns class.
    const int32* pattern = Get<int32>(list, 0xB683);
    if (!pattern || (*pattern != 0 && *pattern != 1))
        return {};
    bool columns = *pattern == 1;
    return Pattern("Fills", kFills, columns, document, list, columns ? "Column" : "Row");
}

// Table styles are written as border elements, then column strokes, row strokes and, when set,
// fills.
PMString WPStylePrinter::PrintTableAttributes(PMString escapedName, AttributeBossList* list) {
    PMString out = StyleStart(escapedName);
    SimpleElements(out, kTableBorder, fDocument, list);
    out += GetTableColumnStrokes(fDocument, list);
    out += GetTableRowStrokes(fDocument, list);
    out += GetTableFills(fDocument, list);
    out += "</Style>";
    return out;
}

PMString WPStylePrinter::PrintCellAttributes(PMString escapedName, AttributeBossList* list) {
    PMString out = StyleStart(escapedName);
    SimpleElements(out, kCellA, fDocument, list);
    for (const EdgeField& e : kCellEdges) {
        out += "<";
        out += e.name;
        // The sides are written in the order Left, Top, Right, Bottom, each read with the edge's
        // rule.
        const std::pair<const char*, ClassID> sides[] = {
            {"Left", e.left}, {"Top", e.top}, {"Right", e.right}, {"Bottom", e.bottom}};
        for (const auto& [side, cls] : sides)
            AppendAttribute(out, side, Value(fDocument, list, {side, e.rule, cls}));
        out += " />";
    }
    SimpleElements(out, kCellFill, fDocument, list);
    // DiagnolLine appears only when the diagonal is on. With neither direction flag set, the empty
    // result is dropped by SimpleElement.
    const bool* diagonal = Get<bool>(list, 0xB6D3);
    if (diagonal && *diagonal) {
        const bool* leftTop = Get<bool>(list, 0xB6D5);
        const bool* rightTop = Get<bool>(list, 0xB6D6);
        bool lt = leftTop && *leftTop, rt = rightTop && *rightTop;
        SimpleElement(out, "DiagnolLine",
                      lt && rt ? "Both"
                      : lt     ? "LeftTop"
                      : rt     ? "RightTop"
                               : "");
    }
    // The diagonal properties are written whether or not the diagonal is on.
    SimpleElements(out, kCellDiagonal, fDocument, list);
    out += "</Style>";
    return out;
}

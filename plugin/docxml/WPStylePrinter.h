// The document's styles as the "Styles" element: paragraph, character,
// table and cell styles, each with the attributes its based-on chain gives
// it. Every name and value written is escaped where it is written.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"
#include "host/model/TextAttribute.h"

class WPStylePrinter {
public:
    explicit WPStylePrinter(const UIDRef& document) : fDocument(document) {}

    WideString PrintStyles();
    PMString PrintParagraphStyles();
    PMString PrintCharacterStyles();
    PMString PrintTableStyles();
    PMString PrintCellStyles();

    // The style's effective attributes: its chain's, top first, each style
    // over the one it is based on. A chain that comes back to a style
    // already on it stops there.
    void ReportTextAttributes(UID style, AttributeBossList* list);
    void ReportTableAttributes(UID style, AttributeBossList* list);
    // One "Style" element; the name arrives escaped.
    PMString PrintTextAttributes(PMString escapedName, AttributeBossList* list);
    PMString PrintTableAttributes(PMString escapedName, AttributeBossList* list);
    PMString PrintCellAttributes(PMString escapedName, AttributeBossList* list);

    // Text attribute values: the text of one attribute, or empty when the
    // list holds no attribute of the class with a value of the getter's kind.
    static PMString GetTextAttrRealNumber(AttributeBossList* list, ClassID cls);
    static PMString GetTextAttrInt16(AttributeBossList* list, ClassID cls);
    static PMString GetTextAttrInt32(AttributeBossList* list, ClassID cls);
    static PMString GetTextAttrBool16(AttributeBossList* list, ClassID cls);
    static PMString GetTextAttrString(AttributeBossList* list, ClassID cls);
    static PMString GetTextAttrAlignment(AttributeBossList* list, ClassID cls, PMIID iid);
    static PMString GetTextAttrColor(const UIDRef& document, AttributeBossList* list, ClassID cls);
    static PMString GetTextAttrCharStyle(const UIDRef& document, AttributeBossList* list,
                                         ClassID cls);
    static PMString GetTextAttrLineType(const UIDRef& document, AttributeBossList* list,
                                        ClassID cls);
    // The composite children of a text style.
    static PMString GetTabs(AttributeBossList* list, ClassID cls);
    static PMString GetHyphenation(AttributeBossList* list);
    static PMString GetJustification(AttributeBossList* list);
    static PMString GetCharacterColor(const UIDRef& document, AttributeBossList* list);
    static PMString GetBulletNumbering(const UIDRef& document, AttributeBossList* list);
    static PMString GetUnderline(const UIDRef& document, AttributeBossList* list);
    static PMString GetStrikethrough(const UIDRef& document, AttributeBossList* list);
    static PMString GetRuleAbove(const UIDRef& document, AttributeBossList* list);
    static PMString GetRuleBelow(const UIDRef& document, AttributeBossList* list);
    static PMString GetKeepOptions(AttributeBossList* list);

    // Table and cell attribute values, and the pattern elements of a table style.
    static PMString GetTableAttrRealNumber(AttributeBossList* list, ClassID cls);
    static PMString GetTableAttrInt32(AttributeBossList* list, ClassID cls);
    static PMString GetTableAttrBool16(AttributeBossList* list, ClassID cls);
    static PMString GetTableAttrColor(const UIDRef& document, AttributeBossList* list, ClassID cls);
    static PMString GetTableAttrLineType(const UIDRef& document, AttributeBossList* list,
                                         ClassID cls);
    static PMString GetTableColumnStrokes(const UIDRef& document, AttributeBossList* list);
    static PMString GetTableRowStrokes(const UIDRef& document, AttributeBossList* list);
    static PMString GetTableFills(const UIDRef& document, AttributeBossList* list);

private:
    UIDRef fDocument;
};

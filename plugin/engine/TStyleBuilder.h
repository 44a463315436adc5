// Builds a document's named character, paragraph, cell and table styles from
// the "Styles" elements of its imported XML, and reads one "Style" element's
// children into a list of host attributes for each kind of style. Holds no
// data: every call works on the caller's document, elements and lists.
#pragma once
#include "host/PMReal.h"
#include "host/PMString.h"
#include "host/UID.h"
#include "host/model/TextAttribute.h"
#include "host/model/XMLStructure.h"

class TStyleBuilder {
public:
    // Styles ---------------------------------------------------------------

    // Builds the styles of every "Styles" element in the subtree of element:
    // character, then paragraph, then cell, then table styles.
    void DoStyles(const UIDRef& document, const XMLReference& element);
    // Creates or updates the paragraph (isParagraph) or character styles of
    // the "Style" elements in the subtree of element.
    void DoStyle(const UIDRef& document, const XMLReference& element, bool16 isParagraph);
    void DoCellStyle(const UIDRef& document, const XMLReference& element);
    void DoTableStyle(const UIDRef& document, const XMLReference& element);
    // One new style from a "Style" element, based on its kind's root style.
    void BuildNewStyle(const UIDRef& document, const XMLReference& styleElement,
                       bool16 isParagraph);
    void BuildNewTableStyle(const UIDRef& document, const XMLReference& styleElement);
    void BuildNewCellStyle(const UIDRef& document, const XMLReference& styleElement);
    // Updates an existing style: the element's attributes go over its present
    // ones; name, base and kind stay. The flag of AdjustStyle is not read.
    void AdjustStyle(const UIDRef& document, UID style, const XMLReference& styleElement,
                     bool16 isParagraph);
    void AdjustTableStyle(const UIDRef& document, UID style, const XMLReference& styleElement);
    void AdjustCellStyle(const UIDRef& document, UID style, const XMLReference& styleElement);

    // Paragraph and character style attributes ------------------------------

    void GetAttributes(const XMLReference& styleElement, AttributeBossList* attributes);
    void AddTextRealNumber(PMReal value, ClassID attributeClass, AttributeBossList* attributes);
    void AddTextUID(UID uid, ClassID attributeClass, AttributeBossList* attributes);
    void AddTextBool16(bool16 value, ClassID attributeClass, AttributeBossList* attributes);
    void AddTextInt16(int16 value, ClassID attributeClass, AttributeBossList* attributes);
    void AddTextInt32(int32 value, ClassID attributeClass, AttributeBossList* attributes);
    // Nothing for an empty string.
    void AddTextString(PMString value, ClassID attributeClass, AttributeBossList* attributes);
    // Nothing for a word outside the alignment table.
    void AddTextAlginment(WideString word, ClassID attributeClass, AttributeBossList* attributes);
    // Nothing without a document or when the text names no colour.
    void AddTextColor(WideString colour, const UIDRef& document, ClassID attributeClass,
                      AttributeBossList* attributes);
    // Nothing without a document or for a stroke type the document lacks.
    void AddTextStroker(const UIDRef& document, PMString strokeTypeName, ClassID attributeClass,
                        AttributeBossList* attributes);
    // The document's character style of that name, else its root style.
    void AddTextCharStyle(PMString styleName, const UIDRef& document, ClassID attributeClass,
                          AttributeBossList* attributes);
    void AddUnderline(const UIDRef& document, const XMLReference& element,
                      AttributeBossList* attributes);
    void AddStrikethrough(const UIDRef& document, const XMLReference& element,
                          AttributeBossList* attributes);
    void AddCharacterColor(const UIDRef& document, const XMLReference& element,
                           AttributeBossList* attributes);
    void AddTabs(const XMLReference& element, AttributeBossList* attributes);

    // Paragraph composition ---------------------------------------------------

    void X_AddHyphenation(const XMLReference& element, AttributeBossList* attributes);
    void AddHyphenation(const XMLReference& element, AttributeBossList* attributes);
    void AddJustification(const XMLReference& element, AttributeBossList* attributes);
    void AddTextKeepOptions(const XMLReference& element, AttributeBossList* attributes);

    // Bullets, numbering and paragraph rules ----------------------------------

    void AddBullets(const UIDRef& document, const XMLReference& element,
                    AttributeBossList* attributes);
    void AddTextRuleAbove(const UIDRef& document, const XMLReference& element,
                          AttributeBossList* attributes);
    void AddTextRuleBelow(const UIDRef& document, const XMLReference& element,
                          AttributeBossList* attributes);

    // Table style attributes ----------------------------------------------------

    void GetTableAttributes(const XMLReference& styleElement, AttributeBossList* attributes);
    void AddTableRowStrokes(const UIDRef& document, const XMLReference& element,
                            AttributeBossList* attributes);
    void AddTableColumnStrokes(const UIDRef& document, const XMLReference& element,
                               AttributeBossList* attributes);
    void AddTableFills(const UIDRef& document, const XMLReference& element,
                       AttributeBossList* attributes);
    void AddTableRealNumber(PMReal value, ClassID attributeClass, AttributeBossList* attributes);
    void AddTableUID(UID uid, ClassID attributeClass, AttributeBossList* attributes);
    void AddTableBool16(bool16 value, ClassID attributeClass, AttributeBossList* attributes);
    void AddTableInt32(int32 value, ClassID attributeClass, AttributeBossList* attributes);
    void AddTableStroker(const UIDRef& document, WideString strokeTypeName, ClassID attributeClass,
                         AttributeBossList* attributes);
    // Nothing without a document or when the text names no colour.
    void AddTableColor(const UIDRef& document, WideString colour, ClassID attributeClass,
                       AttributeBossList* attributes);

    // Cell style attributes -------------------------------------------------------

    void GetCellAttributes(const XMLReference& styleElement, AttributeBossList* attributes);
};

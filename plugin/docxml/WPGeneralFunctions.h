// What every writer of the document XML vocabulary shares: escaping, CDATA
// and the text of numbers. The writers build markup by appending pieces to a
// string; these operations make each piece safe to stand where it goes.
#pragma once
#include "host/PMReal.h"
#include "host/PMString.h"
#include "host/Types.h"
#include "host/XMLOutStream.h"

// One entry of the escaping table: a character and the text that replaces it.
struct SpecialChar {
    UTF32TextChar fChar;
    const char* fReplacement;
};

class WPGeneralFunctions {
public:
    // The text with "<", ">", "&", "'" and '"' replaced by their entities and
    // every other character copied as it is.
    static PMString ReplaceSpecialChars(const PMString& text);

    // An attribute value between double quotes: the five entities, tab, line
    // feed and carriage return as character references (a parser would turn
    // them into blanks otherwise), and the characters XML 1.0 forbids left
    // out. Use it for every attribute value a writer puts in markup.
    static WideString EscapeAttributeValue(const WideString& text);
    static PMString EscapeAttributeValue(const PMString& text);
    // Element text outside CDATA: the five entities, carriage return as a
    // character reference, the forbidden characters left out.
    static WideString EscapeText(const WideString& text);
    // The text as it may stand inside a CDATA section: each "]]>" split as
    // "]]]]><![CDATA[>" (the section closes and reopens between "]]" and ">"),
    // the forbidden characters left out.
    static WideString CDataContent(const WideString& text);
    // One whole CDATA section holding the text.
    static WideString CDataSection(const WideString& text);
    // Whether XML 1.0 allows the character in a document at all.
    static bool IsXMLChar(UTF32TextChar c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
               (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    }

    // The number text of a real: the host's conversion given 15, the
    // shortest text that reads back to the same value.
    static WideString PMRealToWideString(PMReal value);
    // The number text of a whole number: the same conversion given 0.
    static WideString IntToWideString(int value);
    // The same two texts appended to text the caller holds (an attribute's
    // value, markup being written), without a string of their own.
    static void AppendReal(std::u16string& out, PMReal value);
    static void AppendInt(std::u16string& out, int value);

    // The attribute XML of an attribute list: "<attrs>", one
    // <attr name="..." value="..." /> per pair in order, "</attrs>", every
    // name and value escaped. The one way a list becomes markup.
    static WideString WriteAttributeListXml(const K2Vector<IXMLOutStream::Attribute>& list);
};

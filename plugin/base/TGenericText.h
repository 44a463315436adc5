// The text half of the plug-in's shared helper object: text conversion, "|"
// lists, splitting and replacing, number parsing, millimetre and point
// conversion, colour text, XML element text and attributes, the
// server-address check and GUIDs. TGeneric offers all of it too.
#pragma once
#include "host/IPMUnknown.h"
#include "host/K2Vector.h"
#include "host/PMReal.h"
#include "host/PMString.h"
#include "host/Types.h"

#include <string>
#include <string_view>
#include <vector>

class XMLElement;
class XMLReference;
class UIDRef;

class TGenericText {
public:
    // Text conversion ------------------------------------------------------

    // Converts length bytes of UTF-8 (no terminating zero is needed) to one
    // wide character per code point. A length of 0 gives an empty target and
    // true. Each invalid sequence becomes U+FFFD and the answer is false, so
    // the caller learns of the damage without losing the rest of the text. A
    // negative length or a null text with a positive length leaves the target
    // unchanged and answers false.
    static bool16 UTF8ToString16(const char* utf8, int32 length, std::wstring& target);
    // The text as code points, ending at its first NUL character. An unpaired
    // surrogate becomes U+FFFD; nothing else is lost.
    static std::wstring ConvertPMStringToWCharT(const PMString& text);

    // Tests ----------------------------------------------------------------

    // A server address: an optional "http://" or "https://", then an IPv4
    // address or a host name of up to five labels, an optional port and one
    // optional final "/".
    static bool16 IsValidUrlDomain(const PMString& address);
    // True for empty text and for the text "null".
    static bool16 IsStringNullOrEmpty(const PMString& text);
    static bool16 CompareWStr(const WideString& first, const WideString& second,
                              bool16 caseSensitive);

    // Editing --------------------------------------------------------------

    // The text before the first (or last) occurrence of the separator; the
    // whole text when there is none.
    static PMString RemoveLastPart(const PMString& text, const PMString& separator,
                                   bool16 seekFirst);
    // The text without a trailing one-character separator, unless that is all
    // of it.
    static PMString RemoveLastCharacter(const PMString& text, const PMString& separator);
    // Lower-cases both arguments, then removes the part when the text starts
    // (atStart) or ends with its first occurrence.
    static void Truncate(PMString& text, PMString& part, bool atStart);
    // Replaces every occurrence, again and again from the start. A
    // replacement that contains the searched text would never end: such a
    // call leaves the text unchanged, as does an empty searched text.
    static void ReplaceString(PMString& text, PMString searched, PMString replacement);

    // Lists ----------------------------------------------------------------

    // The pieces between the separators, empty ones included; a trailing
    // one-character separator is cut off first. Every piece is marked not to
    // be translated.
    static K2Vector<PMString> SplitStringToVector(const PMString& text, const PMString& separator);
    // The entries SplitStringToStringList adds: the "|" pieces without empty
    // ones, after one leading and one trailing "|" are cut.
    static K2Vector<PMString> StringListEntries(const PMString& text);
    // Adds the non-empty "|" pieces at the end of a string list (any
    // interface with the string list's AddString).
    template <class StringList>
    static void SplitStringToStringList(const PMString& text, const InterfacePtr<StringList>& list);
    // For text alternating IDs and names ("{1}|First|{2}|Second"): adds the
    // names to the list and answers every piece.
    template <class StringList>
    static K2Vector<PMString> SplitDisplayNamesToStringList(const PMString& text,
                                                            const InterfacePtr<StringList>& list);

    // Numbers and units ----------------------------------------------------

    // The whole text (blanks around it allowed) as a number; 0 for anything
    // else, a number out of the type's range included.
    static PMReal ToPMReal(const WideString& text);
    static int16 ToInt16(const WideString& text);
    static int32 ToInt32(const WideString& text);
    // The same for text the caller holds elsewhere (an attribute as the
    // element keeps it).
    static PMReal ToPMReal(std::u16string_view text);
    static int32 ToInt32(std::u16string_view text);
    // Through the session's millimetre unit; 0 without a session, a
    // measurement system or a millimetre unit.
    static PMReal ConvertPointToMM(PMReal points);
    static PMReal ConvertMMToPoint(PMReal millimetres);
    // The number in the text, converted from millimetres when isMillimetres
    // is set, else taken as points.
    static PMReal ConvertMMToPoint(bool16 isMillimetres, const WideString& text);
    static PMReal ConvertMMToPoint(bool16 isMillimetres, std::u16string_view text);

    // Colour text ----------------------------------------------------------

    // Colour spaces of the host's colour data.
    static constexpr int32 kColorSpaceRGB = 5;
    static constexpr int32 kColorSpaceCMYK = 6;

    // The text of colour data: "#RRGGBB" for RGB (components 0 to 1, each
    // times 255 truncated), "c=C;m=M;y=Y;k=K;" for CMYK (percentages in
    // their shortest decimal form), empty for any other space or too few
    // components.
    static PMString ConvertColor(int32 colorSpace, const std::vector<PMReal>& components);
    // The colour text of a document's swatch (or any object with colour
    // data); empty unless document names a document and the colour is RGB
    // or CMYK.
    static PMString ConvertColor(const UIDRef& document, const UIDRef& color);

    // A colour text as the server writes it, read the way the builders read
    // it: text containing "c=" is CMYK, else text containing "#" is RGB, else
    // it names a swatch.
    struct ColorText {
        enum Form { kEmpty, kSwatchName, kCMYK, kRGB };
        Form form = kEmpty;
        int32 colorSpace = 0;           // kColorSpaceCMYK or kColorSpaceRGB
        std::vector<PMReal> components; // fractions: 1.0 is 100 % or 255
    };
    // Never fails: a piece holding no number reads as 0, a missing marker
    // gives 0 for its component.
    static ColorText ParseColorText(const WideString& text);
    // The same reading into room of its own, for callers that read many
    // colours: the components are values[0..count), count being 4 for CMYK,
    // 3 for RGB and 0 otherwise.
    struct ColorValues {
        ColorText::Form form = ColorText::kEmpty;
        int32 colorSpace = 0;
        size_t count = 0;
        double values[4] = {0, 0, 0, 0};
    };
    static ColorValues ReadColorText(std::u16string_view text);

    // XML ------------------------------------------------------------------

    // The element's text, children included, without CR, LF, tab, U+0016,
    // U+0017 and U+FEFF; empty for a null element.
    static PMString GetStringFromElement(const XMLElement* element);
    // The same for an element of a document's XML structure.
    static PMString GetStringFromElement(const XMLReference& element);
    // The cleaning GetStringFromElement applies to an element's text, for
    // any XML structure that can give the text of an element.
    static PMString CleanElementText(const WideString& text);
    // The attribute's value (also when empty), or the default for a null
    // element or a missing attribute.
    static WideString GetAttrVal(const XMLElement* element, const WideString& name,
                                 const WideString& defaultValue);
    // The same for an element of a document's XML structure; the invalid
    // reference gives the default without touching any document.
    static WideString GetAttrVal(const XMLReference& element, const WideString& name,
                                 const WideString& defaultValue);

    // Identifiers ----------------------------------------------------------

    // A random (version 4) UUID from the system's random source in its
    // 36-character form, upper case, without braces; empty when the system
    // has no random bytes to give.
    static PMString CreateGuid();
};

template <class StringList>
void TGenericText::SplitStringToStringList(const PMString& text,
                                           const InterfacePtr<StringList>& list) {
    if (!list)
        return;
    for (const PMString& entry : StringListEntries(text))
        list->AddString(entry, -2, kFalse, kFalse);
}

template <class StringList>
K2Vector<PMString>
TGenericText::SplitDisplayNamesToStringList(const PMString& text,
                                            const InterfacePtr<StringList>& list) {
    if (text.IsEmpty())
        return {};
    K2Vector<PMString> pieces = SplitStringToVector(text, PMString("|"));
    if (list)
        for (size_t i = 1; i < pieces.size(); i += 2)
            list->AddString(pieces[i], -2, kTrue, kTrue);
    return pieces;
}

/*
 * Builds one start-tag attribute; only the value is escaped, and the name is appended as given.
 */
#include "WPPagesPrinter.h"

#include "WPGeneralFunctions.h"

WideString WPPagesPrinter::WriteAttribute(PMString name, PMString value) {
    std::u16string out = u" ";
    out += name.Raw();
    out += u"=\"";
    out += WPGeneralFunctions::EscapeAttributeValue(WideString(value)).Raw();
    out += u"\"";
    return WideString(std::move(out));
}

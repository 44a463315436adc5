/*
 * Translates the key's text, feeds each argument to a boost::wformat with error exceptions
 * switched off, and answers the translated template if formatting still throws; the result is
 * marked not translatable.
 */
#include "MTFormat.h"

#include <boost/format.hpp>

PMString MTFormat(const char* key, std::initializer_list<PMString> args) {
    PMString format(key);
    format.Translate();
    PMString out;
    try {
        boost::wformat f(format.GetWString());
        f.exceptions(boost::io::no_error_bits);
        for (const PMString& a : args)
            f % a.GetWString();
        out.SetWString(f.str());
    } catch (const std::exception&) {
        out = format;
    }
    out.SetTranslatable(kFalse);
    return out;
}

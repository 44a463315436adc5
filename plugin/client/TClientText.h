// Text conversions the server facade and the downloader share, besides the
// shared helpers of TGeneric.
#pragma once
#include "host/PMString.h"

#include <string>

class TClientText {
public:
    // A reply's wide text as a host string, up to its first NUL.
    static PMString FromWide(const std::wstring& text);
    // Removes white space (blanks, tabs, line breaks) from the end.
    static void StripTrailingWhiteSpace(PMString& text);
    // The form of an item ID in cache paths: lower case, without "{" and "}".
    static PMString CacheForm(const PMString& itemID);
};

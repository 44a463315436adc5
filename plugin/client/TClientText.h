// Text conversions the server facade and the downloader share.
#pragma once
#include "host/PMString.h"

#include <string>

class TClientText {
public:
    // The text as Unicode code points, up to its first NUL.
    static std::wstring ToWide(const PMString& text);
    // A reply's wide text as a host string, up to its first NUL.
    static PMString FromWide(const std::wstring& text);
    // Replaces every occurrence, scanning forward past each replacement.
    static void ReplaceAll(PMString& text, const PMString& search, const PMString& replacement);
    // Removes white space (blanks, tabs, line breaks) from the end.
    static void StripTrailingWhiteSpace(PMString& text);
    // The form of an item ID in cache paths: lower case, without "{" and "}".
    static PMString CacheForm(const PMString& itemID);
    // A new random UUID, 36 characters, without braces.
    static PMString NewGuid();
};

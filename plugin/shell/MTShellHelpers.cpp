/*
 * Provides the address check and the splitting helper. When TGeneric's header is found at build
 * time they forward to TGeneric; otherwise a local version is built.
 */
#include "MTShellHelpers.h"

#if __has_include("TGeneric.h")
#include "TGeneric.h"

namespace MTShell {
bool16 IsValidUrlDomain(const PMString& address) {
    return TGeneric::IsValidUrlDomain(address);
}
std::vector<PMString> SplitStringToVector(const PMString& text, const PMString& separator) {
    auto pieces = TGeneric::SplitStringToVector(text, separator);
    // Copies TGeneric's pieces into a std::vector.
    return std::vector<PMString>(pieces.begin(), pieces.end());
}
} // namespace MTShell

#else
#include <boost/regex.hpp>

// Until the helper object is linked in: the same pattern and splitting rule.
namespace MTShell {

bool16 IsValidUrlDomain(const PMString& address) {
    // Accepts an optional http or https prefix followed by 1 to 254 characters. These form either
    // a dotted IPv4 address, or up to four labels followed by a final label of at least two
    // characters. Either form may end with a port of 2 to 5 digits and one trailing slash.
    static const boost::regex pattern(
        R"(^(https?:\/\/)?(?=.{1,254}$)(?:(?<ipaddress>(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?))"
        R"((?:\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)){3}(?:\:[\d]{2,5})?(?:\/?)$)|(?<hostname>)"
        R"((?:[a-zA-Z0-9\-]{1,63}\.){0,4}(?:[a-zA-Z0-9\-]){2,}(?:\:[\d]{2,5})?(?:\/?)$)))");
    try {
        return boost::regex_match(address.GetUTF8String(), pattern) ? kTrue : kFalse;
    } catch (const std::exception&) {
        return kFalse;
    }
}

std::vector<PMString> SplitStringToVector(const PMString& text, const PMString& separator) {
    std::vector<PMString> out;
    PMString rest = text;
    // With an empty separator the text comes back as one piece, even when the text is empty.
    if (separator.IsEmpty())
        return {text};
    // Example: "a||b|" with "|" becomes "a||b" and yields "a", "", "b"; "|" alone yields no
    // pieces.
    if (rest.EndsWith(separator))
        rest.Truncate(separator.CharCount());
    if (rest.IsEmpty())
        return out;
    int32 start = 0;
    while (true) {
        int32 at = rest.IndexOfString(separator, start);
        PMString piece = rest.Substring(start, at < 0 ? -1 : at - start);
        piece.SetTranslatable(kFalse);
        out.push_back(piece);
        if (at < 0)
            break;
        start = at + separator.CharCount();
    }
    return out;
}

} // namespace MTShell
#endif

// The texts the log-in and the language choice read from the user and the
// server: the server text as a URL and as a cache folder name, and the
// language list. Apart from the menu, so that the fuzzer compiles them alone.
#include "MTMenuEvents.h"
#include "TGenericText.h"

#include <string>
#include <string_view>

// "host:8080/path" gives "http://host:8080/path/"; the scheme test is
// case-sensitive, as the server list stores addresses as typed.
PMString MTMenuEvents::ServerURL(const PMString& server) {
    PMString url(server);
    if (!url.BeginsWith("http://") && !url.BeginsWith("https://"))
        url.Insert("http://", 0);
    if (!url.EndsWith("/"))
        url.Append("/");
    return url;
}

namespace {

// What a cache folder name keeps as it is: lower-case ASCII letters, digits,
// "-", ".", "_" and "~". Every other character is written as "%" and two
// lower-case hexadecimal digits per UTF-8 byte, so a name holds no capital
// letter and two names never differ by case alone.
bool Plain(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'-' || c == U'.' ||
           c == U'_' || c == U'~';
}

void AppendEscaped(std::u16string& out, char32_t c) {
    unsigned char bytes[4];
    int n = 0;
    if (c < 0x80) {
        bytes[n++] = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
        bytes[n++] = static_cast<unsigned char>(0xC0 | (c >> 6));
        bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // A lone surrogate too, so that no two texts meet in one name.
        bytes[n++] = static_cast<unsigned char>(0xE0 | (c >> 12));
        bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
        bytes[n++] = static_cast<unsigned char>(0xF0 | (c >> 18));
        bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    for (int i = 0; i < n; ++i) {
        out += u'%';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0xF];
    }
}

// Calls the function with each code point of the text; a surrogate without
// its partner is passed alone.
template <class Function> void ForEachCodePoint(std::u16string_view text, Function f) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        f(c);
    }
}

} // namespace

// The cache sub-folder of a server: its whole address but the scheme, as
// one file name. The host and port are lower case, with "+" for the ":"
// before the port, so that simple addresses keep the names their caches
// have always had ("host", "10.0.0.1+8080"); a path follows with each "/"
// as "%2f" ("host+8080/prod/" gives "host+8080%2fprod"). Everything else
// that is not plain is escaped, a "+" too, and inside "[...]" (an IPv6
// address) a ":" as well: no two addresses share a folder. The one "/" that
// the server URL ends with anyway makes no difference. A host that is empty,
// "." or ".." gives that name alone, which the path guard refuses.
PMString MTMenuEvents::ServerHost(const PMString& server) {
    std::u16string_view text = server.Raw();
    PMString lowered(server);
    lowered.ToLower();
    for (const char* scheme : {"http://", "https://"})
        if (lowered.BeginsWith(scheme)) {
            text.remove_prefix(std::char_traits<char>::length(scheme));
            break;
        }
    const size_t slash = text.find(u'/');
    std::u16string_view address = text.substr(0, slash);
    std::u16string_view path =
        slash == std::u16string_view::npos ? std::u16string_view() : text.substr(slash);
    if (!path.empty() && path.back() == u'/')
        path.remove_suffix(1);

    std::u16string name;
    bool inBrackets = false;
    ForEachCodePoint(address, [&](char32_t c) {
        if (c >= U'A' && c <= U'Z')
            c += U'a' - U'A';
        if (c == U'[' || c == U']') {
            inBrackets = c == U'[';
            name += static_cast<char16_t>(c);
        } else if (c == U':' && !inBrackets) {
            name += u'+';
        } else if (Plain(c)) {
            name += static_cast<char16_t>(c);
        } else {
            AppendEscaped(name, c);
        }
    });
    if (name.empty() || name == u"." || name == u"..")
        return PMString(name);
    ForEachCodePoint(path, [&](char32_t c) {
        if (Plain(c))
            name += static_cast<char16_t>(c);
        else
            AppendEscaped(name, c);
    });
    // Some file systems drop a final "."; a host's own is the same host.
    if (!path.empty() && name.back() == u'.') {
        name.pop_back();
        AppendEscaped(name, U'.');
    }
    return PMString(name);
}

K2Vector<PMString> MTMenuEvents::LanguageEntries(const PMString& list) {
    return TGenericText::SplitStringToVector(list, PMString("|"));
}

// The texts the log-in and the language choice read from the user and the
// server: the server text as a URL and as a cache folder name, and the
// language list. Apart from the menu, so that the fuzzer compiles them alone.
#include "MTMenuEvents.h"
#include "TGenericText.h"
#include "host/Unicode.h"

#include <openssl/evp.h>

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
// "-", ".", "_" and "~". Every other byte of the UTF-8 text (the form the
// address is sent in) is written as "%" and two lower-case hexadecimal
// digits, so a name holds no capital letter and two names never differ by
// case alone.
bool Plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

constexpr char16_t kHex[] = u"0123456789abcdef";

void AppendEscaped(std::u16string& out, char c) {
    const auto byte = static_cast<unsigned char>(c);
    out += u'%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// The longest name a file system takes, in bytes; every character of a
// name is ASCII, one byte.
constexpr size_t kMaxName = 255;
// Bytes of the address's SHA-256 digest a name too long keeps.
constexpr size_t kDigestBytes = 8;

// A name longer than a file name may be is cut, short of any escape it
// would split, and ends in "=" and the digest of the whole name: "=" is
// escaped everywhere else, so such a name never meets one that fits, and
// two long addresses alike up to the cut keep folders of their own. Empty
// when the digest cannot be made, which the path guard refuses.
std::u16string Shortened(const std::u16string& name) {
    if (name.size() <= kMaxName)
        return name;
    const std::string bytes(name.begin(), name.end());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1 ||
        length < kDigestBytes)
        return {};
    size_t cut = kMaxName - 1 - 2 * kDigestBytes;
    if (name[cut - 1] == u'%')
        cut -= 1;
    else if (name[cut - 2] == u'%')
        cut -= 2;
    std::u16string shortened = name.substr(0, cut);
    shortened += u'=';
    for (size_t i = 0; i < kDigestBytes; ++i) {
        shortened += kHex[digest[i] >> 4];
        shortened += kHex[digest[i] & 0xF];
    }
    return shortened;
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
// "." or ".." gives that name alone, which the path guard refuses. A name
// longer than 255 bytes is cut and ends in a digest of the whole name.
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

    // Lowered as the host lowers text, so that an address in capitals
    // shares its folder, "MÜLLER.de" with "müller.de".
    PMString host{std::u16string(address)};
    host.ToLower();
    std::u16string name;
    bool inBrackets = false;
    for (char c : unicode::Utf16ToUtf8(host.Raw())) {
        if (c == '[' || c == ']') {
            inBrackets = c == '[';
            name += static_cast<char16_t>(c);
        } else if (c == ':' && !inBrackets) {
            name += u'+';
        } else if (Plain(c)) {
            name += static_cast<char16_t>(c);
        } else {
            AppendEscaped(name, c);
        }
    }
    if (name.empty() || name == u"." || name == u"..")
        return PMString(name);
    for (char c : unicode::Utf16ToUtf8(path)) {
        if (Plain(c))
            name += static_cast<char16_t>(c);
        else
            AppendEscaped(name, c);
    }
    // Some file systems drop a final "."; a host's own is the same host.
    if (!path.empty() && name.back() == u'.') {
        name.pop_back();
        AppendEscaped(name, '.');
    }
    return PMString(Shortened(name));
}

K2Vector<PMString> MTMenuEvents::LanguageEntries(const PMString& list) {
    return TGenericText::SplitStringToVector(list, PMString("|"));
}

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

// What a path keeps as it is in a cache folder name: lower-case ASCII
// letters, digits, "-", ".", "_" and "~". Every other byte of its UTF-8 text
// (the form the address is sent in) is written as "%" and two lower-case
// hexadecimal digits: the "/" that no file name may hold, capitals (two paths
// that differ by case stay apart where the file system does not tell case),
// and "%" itself, so that no two paths meet.
bool Plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

constexpr char kHex[] = "0123456789abcdef";

void AppendEscaped(std::string& out, char c) {
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// The longest name a file system takes, in bytes of UTF-8.
constexpr size_t kMaxName = 255;
// Bytes of the name's SHA-256 digest a name too long keeps.
constexpr size_t kDigestBytes = 8;

// A name longer than a file name may be (in bytes) is cut, short of any character or
// escape it would split, and ends in "=" and the digest of the whole name,
// so that two long addresses alike up to the cut keep folders of their own.
// Empty when the digest cannot be made, which the path guard refuses.
std::string Shortened(const std::string& name) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(name.data(), name.size(), digest, &length, EVP_sha256(), nullptr) != 1 ||
        length < kDigestBytes)
        return {};
    size_t cut = kMaxName - 1 - 2 * kDigestBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    if (name[cut - 1] == '%')
        cut -= 1;
    else if (name[cut - 2] == '%')
        cut -= 2;
    std::string shortened = name.substr(0, cut);
    shortened += '=';
    for (size_t i = 0; i < kDigestBytes; ++i) {
        shortened += kHex[digest[i] >> 4];
        shortened += kHex[digest[i] & 0xF];
    }
    return shortened;
}

} // namespace

// The cache sub-folder of a server: the address lower-cased, without a
// leading "http://" and then "https://", without ":" and cut before the
// first "/" ("http://Host:8080/" gives "host8080"). A path after that is
// another server on the same host and port, so it follows, escaped ("/prod/"
// adds "%2fprod"), with a final "." as "%2e" for file systems that drop it;
// the one "/" that the server URL ends with anyway makes no difference. A
// host that is empty, "." or ".." gives that name alone, which the path guard
// refuses, as it refuses any name that could not be a folder's. A name
// longer than 255 bytes is cut and ends in a digest of the whole name.
PMString MTMenuEvents::ServerHost(const PMString& server) {
    // Lowering keeps the length, so the lowered text's places are the
    // server text's: the path keeps its own case.
    PMString lowered(server);
    lowered.ToLower();
    std::u16string_view text = server.Raw();
    std::u16string_view lower = lowered.Raw();
    for (std::u16string_view scheme : {u"http://", u"https://"})
        if (lower.substr(0, scheme.size()) == scheme) {
            text.remove_prefix(scheme.size());
            lower.remove_prefix(scheme.size());
        }
    const size_t slash = lower.find(u'/');
    std::u16string host;
    for (char16_t c : lower.substr(0, slash))
        if (c != u':')
            host += c;
    std::u16string_view path =
        slash == std::u16string_view::npos ? std::u16string_view() : text.substr(slash);
    if (!path.empty() && path.back() == u'/')
        path.remove_suffix(1);
    std::u16string name = host;
    if (!path.empty() && !host.empty() && host != u"." && host != u"..") {
        std::string escaped;
        for (char c : unicode::Utf16ToUtf8(path)) {
            if (Plain(c))
                escaped += c;
            else
                AppendEscaped(escaped, c);
        }
        if (escaped.back() == '.') {
            escaped.pop_back();
            AppendEscaped(escaped, '.');
        }
        name.append(escaped.begin(), escaped.end());
    }
    const std::string bytes = unicode::Utf16ToUtf8(name);
    return bytes.size() <= kMaxName ? PMString(name)
                                    : PMString(unicode::Utf8ToUtf16(Shortened(bytes)));
}

K2Vector<PMString> MTMenuEvents::LanguageEntries(const PMString& list) {
    return TGenericText::SplitStringToVector(list, PMString("|"));
}

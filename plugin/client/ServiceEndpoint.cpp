#include "ServiceEndpoint.h"

#include "stdsoap2.h"

#include <algorithm>
#include <strings.h>

namespace {

// What the runtime holds of an endpoint, each with its terminating NUL; its
// head writer refuses an endpoint that leaves less than 80 bytes and the
// HTTP version of its buffer for the request line.
constexpr size_t kHostRoom = sizeof(soap::host);
constexpr size_t kPathRoom = sizeof(soap::path);
constexpr size_t kEndpointRoom = sizeof(soap::endpoint);
constexpr size_t kHeadRoom = sizeof(soap::tmpbuf) - 80 - (sizeof "1.1" - 1);

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool IsNoCase(std::string_view text, std::string_view word) {
    return text.size() == word.size() && StartsWithNoCase(text, word);
}

bool IsSchemeName(std::string_view host) {
    if (!host.empty() && host.back() == '.')
        host.remove_suffix(1);
    return IsNoCase(host, "http") || IsNoCase(host, "https");
}

bool HoldsControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

} // namespace

ServiceEndpoint::ServiceEndpoint(std::string_view text) : fText(text) {
    fTls = StartsWithNoCase(text, "https:");
    fPort = fTls ? 443 : 80;
    const size_t colon = text.find(':');
    const bool slashes = colon != std::string_view::npos && text.substr(colon + 1, 2) == "//";
    const size_t start = slashes ? colon + 3 : 0;
    const size_t hostEnd = std::min(text.find_first_of(":/", start), text.size());
    fHost = text.substr(start, hostEnd - start);

    size_t at = hostEnd;
    bool portTooLarge = false;
    if (at < text.size() && text[at] == ':') {
        const size_t digits = ++at;
        long number = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
            if (number <= 65535)
                number = number * 10 + (text[at] - '0');
        if (at > digits) {
            portTooLarge = number > 65535;
            if (!portTooLarge)
                fPort = static_cast<int>(number);
        }
    }
    const size_t slash = text.find('/', at);
    if (slash != std::string_view::npos)
        fPath = text.substr(slash);

    fWholeUrl = slashes && (fTls || StartsWithNoCase(text, "http:")) && !fHost.empty();

    // The runtime writes the request line with the path as it stands but for
    // LF, which it drops: another path, or a CR that some servers and proxies
    // read as the end of a line.
    if (HoldsControlCharacter(text))
        fRefusal = "the endpoint holds a control character";
    // The runtime takes '@' anywhere after "//" for the end of a user name,
    // and would send it as a password; before the path, the text names a
    // user where a host is read.
    else if (text.find('@', start) < text.find('/', start))
        fRefusal = "the endpoint names a user before its host";
    else if (fHost.empty())
        fRefusal = "the endpoint names no host";
    else if (fHost.find('[') != std::string::npos)
        fRefusal = "the endpoint's host is in brackets";
    else if (fHost.find('?') != std::string::npos)
        fRefusal = "the endpoint's host holds a '?'";
    // A mistyped scheme ("https:server", "https//server", "https.//server")
    // behind the log-in dialog's "http://" names the scheme where a host is
    // read, and would send the log-in in clear to whatever that name
    // resolves to; a name with one trailing dot is the same name.
    else if (IsSchemeName(fHost))
        fRefusal = "the endpoint's host is a scheme's name";
    else if (portTooLarge)
        fRefusal = "the endpoint's port is above 65535";
    else if (fHost.size() >= kHostRoom || fPath.size() >= kPathRoom ||
             RuntimeText().size() >= kEndpointRoom || HeadText().size() > kHeadRoom)
        fRefusal = "the endpoint is too long";
}

std::vector<ServiceEndpoint> ServiceEndpoint::Alternatives(std::string_view text) {
    std::vector<ServiceEndpoint> endpoints;
    size_t at = 0;
    for (;;) {
        const size_t end = text.find(' ', at);
        ServiceEndpoint endpoint(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (!endpoints.empty() && !endpoint.IsWholeUrl())
            break;
        endpoints.push_back(std::move(endpoint));
        if (end == std::string_view::npos)
            break;
        at = text.find_first_not_of(' ', end);
        if (at == std::string_view::npos)
            break;
    }
    return endpoints;
}

std::string ServiceEndpoint::RuntimeText() const {
    return (fTls ? "https://" : "http://") + fHost + ":" + std::to_string(fPort) + "/";
}

std::string ServiceEndpoint::HeadText() const {
    return (fTls ? "https://" : "http://") + fHost + ":" + std::to_string(fPort) + fPath;
}

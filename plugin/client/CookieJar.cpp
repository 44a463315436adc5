/*
 * Keeps HTTP cookies for a SOAP runtime connection by hooking its post, post-header and
 * parse-header callbacks. Cookie headers that arrive are parsed by Read into the jar, and each
 * outgoing request head gets the jar's matching cookies as "Cookie" lines built by Lines. The jar
 * is a vector keyed by exact name, domain and path, and holds at most kMaxCookies entries. Post
 * must run before each head's PostHeader calls, because it resets the flag that makes the lines go
 * out once per head. Each callback forwards to the one Hook found installed before it.
 */
#include "CookieJar.h"

#include "RuntimePlugin.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <optional>
#include <strings.h>

namespace {

// Equal only when the lengths match and the bytes agree ignoring case, so "Path" equals "path" but
// not "paths".
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Strips spaces and tabs from both ends; an all-blank or empty view gives an empty view, e.g. "  a
// b\t" gives "a b".
std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Paths are stored without their leading slash, so a request path "/svc" and a cookie path "svc"
// compare directly; Lines puts the slash back when it writes "$Path".
std::string_view WithoutLeadingSlash(std::string_view path) {
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return path;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A name or value as the server wrote it, its %-escapes undone: what the
// writer escapes goes back to the server as it came.
std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' counts only with two hex digits after it: "%41" becomes "A", while "%4", "%zz" or
        // a trailing '%' are copied as they stand.
        if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(s[i + 1]) << 4 | HexDigit(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Every byte below 0x21 or from 0x80 on, and the punctuation a cookie line
// gives a meaning, as '%' and two upper-case hexadecimal digits.
std::string Escape(std::string_view s) {
    // For example "a b;" becomes "a%20b%3B": the space is below 0x21 and ';' is in the punctuation
    // list.
    static constexpr std::string_view kPunctuation = "()<>[]{}@,;:\\\"/?=#!$&'*+";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c >= 0x80 || kPunctuation.find(ch) != std::string_view::npos) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

// True only for a dotted IPv4 address, so an address host never matches a parent domain.
bool IsDotted(std::string_view host) {
    in_addr address{};
    return inet_pton(AF_INET, std::string(host).c_str(), &address) == 1;
}

// Whether a cookie of the domain goes to the host: an empty domain goes
// everywhere; otherwise the host is the domain or a name inside it.
bool DomainMatches(std::string_view domain, std::string_view host) {
    if (domain.empty())
        return true;
    if (domain.front() == '.')
        domain.remove_prefix(1);
    if (SameText(domain, host))
        return true;
    // For domain "b.c" and host "a.b.c", the host is longer, a '.' stands before the suffix, the
    // suffix matches ignoring case, and the host is no address, so this is true; "xb.c" fails the
    // dot test. A domain of just "." is empty after the strip and matches nothing.
    return !domain.empty() && host.size() > domain.size() &&
           host[host.size() - domain.size() - 1] == '.' &&
           SameText(host.substr(host.size() - domain.size()), domain) && !IsDotted(host);
}

// The number a text begins with, when it does.
std::optional<long long> Number(std::string_view s) {
    // Reads an optional sign and the leading digits and ignores what follows: " 60s" gives 60 and
    // "-5" gives -5, while "" or "abc" give none.
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front())))
        return std::nullopt;
    long long n = 0;
    for (size_t i = 0; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        n = std::min<long long>(n * 10 + (s[i] - '0'), 1LL << 40);
    return negative ? -n : n;
}

// An HTTP date in any of its usual forms ("Sun, 06 Nov 1994 08:49:37 GMT",
// "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"): its parts
// are found by their shape, whatever their order.
std::optional<std::time_t> HttpDate(std::string_view text) {
    // Tracing "Sunday, 06-Nov-94 08:49:37 GMT": '-' and ',' split tokens, "sun" is no month, "06"
    // sets the day, "Nov" sets month 10, "94" becomes year 1994 because the day is already set,
    // and the token with ':' sets the time. The first token of each kind wins.
    static constexpr std::string_view kMonths = "janfebmaraprmayjunjulaugsepoctnovdec";
    int day = -1, month = -1, year = -1, hour = -1, minute = -1, second = -1;
    size_t at = 0;
    while (at < text.size()) {
        const auto isPart = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == ':';
        };
        while (at < text.size() && !isPart(text[at]))
            ++at;
        size_t end = at;
        while (end < text.size() && isPart(text[end]))
            ++end;
        const std::string_view token = text.substr(at, end - at);
        at = end;
        if (token.empty())
            continue;
        const bool digits = std::all_of(token.begin(), token.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
        if (hour < 0 && token.find(':') != std::string_view::npos) {
            int h = 0, m = 0, s = 0;
            // All three numbers must read; otherwise the time stays unset, a later token with ':'
            // may still supply it, and without one the date fails below.
            if (std::sscanf(std::string(token).c_str(), "%2d:%2d:%2d", &h, &m, &s) == 3) {
                hour = h;
                minute = m;
                second = s;
            }
        } else if (day < 0 && digits && token.size() <= 2) {
            day = std::stoi(std::string(token));
        } else if (month < 0 && token.size() >= 3 && !digits) {
            const std::string lower = {static_cast<char>(std::tolower(token[0])),
                                       static_cast<char>(std::tolower(token[1])),
                                       static_cast<char>(std::tolower(token[2]))};
            const size_t found = kMonths.find(lower);
            // A match must start on a multiple of 3, so "bma" (found at 5, across "feb" and "mar")
            // is no month.
            if (found != std::string_view::npos && found % 3 == 0)
                month = static_cast<int>(found / 3);
        } else if (year < 0 && digits && token.size() >= 2 && token.size() <= 4) {
            year = std::stoi(std::string(token));
            if (token.size() == 2)
                year += year < 70 ? 2000 : 1900;
        }
    }
    // A date needs a day of 1 to 31, a month, a four-digit year from 1601 and a time. Without a
    // time it is rejected, not taken as midnight.
    if (day < 1 || day > 31 || month < 0 || year < 1601 || hour < 0 || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // The fields are read as UTC, which is what HTTP dates are written in.
    return timegm(&t);
}

// One cookie being read, with what its attributes said of its expiry.
struct Reading {
    // hasDomain and hasPath tell finish whether the request's host and path must fill in. maxAge
    // and expires stay apart so that Max-Age wins whatever their order.
    HttpCookie cookie;
    bool hasDomain = false;
    bool hasPath = false;
    std::optional<long long> maxAge;
    std::optional<std::time_t> expires;
};

// One per connection, reached through Plugin::Lookup. It holds the jar and the callbacks that were
// installed before Hook, which every hooked callback forwards to.
struct JarPlugin {
    CookieJar jar;
    // Whether the head being written has had its cookie lines; each head
    // starts without, whatever became of the one before.
    bool written = false;
    int (*nextPost)(struct soap*, const char*, const char*, int, const char*, const char*,
                    ULONG64) = nullptr;
    int (*nextPostHeader)(struct soap*, const char*, const char*) = nullptr;
    int (*nextParseHeader)(struct soap*, const char*, const char*) = nullptr;

    static constexpr char kId[] = "layonix-cookie-jar";
    void Hook(struct soap* soap);
};

using Plugin = RuntimePlugin<JarPlugin>;

// Covers the names of both directions, ignoring case; a null key is none.
bool IsCookieHeader(const char* key) {
    return key && (!strcasecmp(key, "Set-Cookie") || !strcasecmp(key, "Set-Cookie2") ||
                   !strcasecmp(key, "Cookie") || !strcasecmp(key, "Cookie2"));
}

// A head starts: it has had no cookie lines yet, even when the one before
// failed while its own went out.
int Post(struct soap* soap, const char* endpoint, const char* host, int port, const char* path,
         const char* action, ULONG64 count) {
    // Without the plugin or a saved post callback the request fails with SOAP_PLUGIN_ERROR rather
    // than going out without its cookies.
    JarPlugin* p = Plugin::Lookup(soap);
    if (!p || !p->nextPost)
        return soap->error = SOAP_PLUGIN_ERROR;
    p->written = false;
    return p->nextPost(soap, endpoint, host, port, path, action, count);
}

// The jar's lines go where the runtime would write its own, before
// "SOAPAction" (or at the end of a head without one); the runtime's own
// never go out.
int PostHeader(struct soap* soap, const char* key, const char* value) {
    JarPlugin* p = Plugin::Lookup(soap);
    if (!p || !p->nextPostHeader)
        return soap->error = SOAP_PLUGIN_ERROR;
    // Dropping the runtime's own cookie header keeps a request from carrying two sets of cookies.
    if (key && !strcasecmp(key, "Cookie"))
        return SOAP_OK;
    // A null key marks the end of the head. The flag makes the lines go out once, even when both
    // "SOAPAction" and the end are seen.
    if ((!key || !strcasecmp(key, "SOAPAction")) && !p->written) {
        p->written = true;
        // Only an "https:" endpoint counts as TLS, so secure cookies never go over plain HTTP.
        const bool tls = strncasecmp(soap->endpoint, "https:", 6) == 0;
        for (const std::string& line :
             p->jar.Lines(soap->host, soap->path, tls, std::time(nullptr)))
            if (const int rc = p->nextPostHeader(soap, "Cookie", line.c_str()))
                return rc;
    }
    // The header that triggered the lines, or the end marker, still goes on to the saved callback.
    return p->nextPostHeader(soap, key, value);
}

// The request's host and path are the ones the connection went to.
int ParseHeader(struct soap* soap, const char* key, const char* value) {
    JarPlugin* p = Plugin::Lookup(soap);
    if (!p)
        return soap->error = SOAP_PLUGIN_ERROR;
    // Cookie headers are consumed here and never reach the saved parser. Other headers go to it,
    // or are accepted when there is none.
    if (IsCookieHeader(key)) {
        p->jar.Read(key, value ? value : "", soap->host, soap->path, std::time(nullptr));
        return SOAP_OK;
    }
    return p->nextParseHeader ? p->nextParseHeader(soap, key, value) : SOAP_OK;
}

// Saving the current callbacks before replacing them is what lets each hooked callback chain to
// whatever was installed before.
void JarPlugin::Hook(struct soap* soap) {
    nextPost = soap->fpost;
    nextPostHeader = soap->fposthdr;
    nextParseHeader = soap->fparsehdr;
    soap->fpost = Post;
    soap->fposthdr = PostHeader;
    soap->fparsehdr = ParseHeader;
}

} // namespace

int CookieJar::Install(struct soap* soap) {
    return Plugin::Install(soap);
}

// Null when the jar's plugin is not installed on this connection.
CookieJar* CookieJar::Of(struct soap* soap) {
    JarPlugin* p = Plugin::Lookup(soap);
    return p ? &p->jar : nullptr;
}

// All three keys must match exactly, including case. size() means none was found, which is the
// value Find, Set and Clear test for.
size_t CookieJar::IndexOf(std::string_view name, std::string_view domain,
                          std::string_view path) const {
    for (size_t i = 0; i < fCookies.size(); ++i)
        if (fCookies[i].name == name && fCookies[i].domain == domain && fCookies[i].path == path)
            return i;
    return fCookies.size();
}

const HttpCookie* CookieJar::Find(std::string_view name, std::string_view domain,
                                  std::string_view path) const {
    const size_t at = IndexOf(name, domain, path);
    return at < fCookies.size() ? &fCookies[at] : nullptr;
}

// A cookie with the same name, domain and path replaces the stored one in its place. A new one is
// dropped without notice once the jar holds kMaxCookies.
void CookieJar::Set(HttpCookie cookie) {
    const size_t at = IndexOf(cookie.name, cookie.domain, cookie.path);
    if (at < fCookies.size())
        fCookies[at] = std::move(cookie);
    else if (fCookies.size() < kMaxCookies)
        fCookies.push_back(std::move(cookie));
}

void CookieJar::Clear(std::string_view name, std::string_view domain, std::string_view path) {
    const size_t at = IndexOf(name, domain, path);
    if (at < fCookies.size())
        fCookies.erase(fCookies.begin() + static_cast<std::ptrdiff_t>(at));
}

void CookieJar::Read(std::string_view header, std::string_view value, std::string_view host,
                     std::string_view path, std::time_t now) {
    // Decides which separator starts a new cookie; see the end of the loop.
    const bool setCookie = SameText(header, "Set-Cookie") || SameText(header, "Set-Cookie2");
    // "$Version", "$Path" and "$Domain" before the first cookie hold for
    // every cookie of the line.
    HttpCookie common;
    // Holds the cookie being built until the next cookie starts or the line ends; finish stores it
    // through Set.
    std::optional<Reading> reading;
    const auto finish = [&] {
        if (!reading || reading->cookie.name.empty())
            return;
        HttpCookie& c = reading->cookie;
        // For example, "sid=1" received from host "h" for path "/svc/a" is stored with domain "h"
        // and path "svc/a".
        if (!reading->hasDomain)
            c.domain = host;
        if (!reading->hasPath)
            c.path = WithoutLeadingSlash(path);
        // With now = 1000, "Max-Age=60" gives expiry 1060 even when an Expires also came.
        // "Max-Age=-2000" gives -1000, which the clamp below turns into 1.
        if (reading->maxAge)
            c.expiry = now + *reading->maxAge;
        else if (reading->expires)
            c.expiry = *reading->expires;
        // A date at or before the epoch has passed all the same.
        if ((reading->maxAge || reading->expires) && c.expiry <= 0)
            c.expiry = 1;
        Set(std::move(c));
    };

    bool startsCookie = true;
    size_t at = 0;
    while (at < value.size()) {
        // A key runs to the first '=', ';' or ','; a bare flag such as "Secure" has no '=' and so
        // no text.
        const size_t keyEnd = std::min(value.find_first_of("=;,", at), value.size());
        const std::string_view key = Trim(value.substr(at, keyEnd - at));
        at = keyEnd;
        std::string_view text;
        if (at < value.size() && value[at] == '=') {
            ++at;
            while (at < value.size() && (value[at] == ' ' || value[at] == '\t'))
                ++at;
            // A quoted value runs to its closing quote or the end. Anything between that quote and
            // the next separator is skipped, so `a="x y" junk; b=2` gives "x y".
            if (at < value.size() && value[at] == '"') {
                const size_t close = std::min(value.find('"', at + 1), value.size());
                text = value.substr(at + 1, close - at - 1);
                at = std::min(value.find_first_of(";,", close), value.size());
            } else {
                // A date's weekday is followed by a comma.
                const size_t end = std::min(
                    value.find_first_of(SameText(key, "Expires") ? ";" : ";,", at), value.size());
                text = Trim(value.substr(at, end - at));
                at = end;
            }
        }
        // The separator is kept before stepping over it because it decides whether the next key
        // starts a cookie.
        const char separator = at < value.size() ? value[at] : '\0';
        if (at < value.size())
            ++at;

        // An empty key with no text, as in ";;", is skipped. With text at a cookie's start, it
        // opens a nameless reading that finish later discards.
        if (key.empty()) {
            // A cookie without a name is none; its attributes go with it.
            if (startsCookie && !text.empty()) {
                finish();
                reading = Reading{};
            }
        } else if (key.front() == '$') {
            // "$" attributes seen before any cookie go to common and are inherited by every later
            // cookie. After a cookie, they set that cookie and mark its domain or path as given.
            HttpCookie& target = reading ? reading->cookie : common;
            if (SameText(key, "$Version")) {
                // A negative or unreadable version counts as 0.
                target.version =
                    static_cast<unsigned>(std::max<long long>(0, Number(text).value_or(0)));
            } else if (SameText(key, "$Path") && !text.empty()) {
                target.path = WithoutLeadingSlash(text);
                if (reading)
                    reading->hasPath = true;
            } else if (SameText(key, "$Domain") && !text.empty()) {
                target.domain = text;
                if (reading)
                    reading->hasDomain = true;
            }
        } else if (!startsCookie && reading) {
            // An attribute of the cookie; one that is none of these changes
            // nothing.
            if (SameText(key, "Path") && !text.empty()) {
                reading->cookie.path = WithoutLeadingSlash(text);
                reading->hasPath = true;
            } else if (SameText(key, "Domain") && !text.empty()) {
                reading->cookie.domain = text;
                reading->hasDomain = true;
            } else if (SameText(key, "Version")) {
                reading->cookie.version =
                    static_cast<unsigned>(std::max<long long>(0, Number(text).value_or(0)));
            } else if (SameText(key, "Max-Age")) {
                // An unreadable Max-Age is ignored, and a leading number is enough: "60abc" gives
                // 60.
                if (auto n = Number(text))
                    reading->maxAge = n;
            } else if (SameText(key, "Expires")) {
                // An Expires no form of HttpDate reads is ignored, leaving the cookie without one.
                if (auto date = HttpDate(text))
                    reading->expires = date;
            } else if (SameText(key, "Secure")) {
                reading->cookie.secure = true;
            }
        } else {
            // Reached at a cookie's start, or for the first pair when no cookie is open. In a
            // "Cookie" line every ';' starts a cookie, so "Path=/x" there becomes a cookie named
            // "Path".
            finish();
            reading = Reading{};
            reading->cookie.name = Unescape(key);
            reading->cookie.value = Unescape(text);
            // The line's common version, domain and path are inherited. Attributes that follow
            // override them.
            reading->cookie.version = common.version;
            if (!common.domain.empty()) {
                reading->cookie.domain = common.domain;
                reading->hasDomain = true;
            }
            if (!common.path.empty()) {
                reading->cookie.path = common.path;
                reading->hasPath = true;
            }
        }
        // "Set-Cookie" lines give one cookie and its attributes, apart from
        // the next cookie by ','; "Cookie" lines part their cookies by ';'.
        startsCookie = separator == ',' || (!setCookie && separator == ';');
    }
    // The last cookie of the line has no separator after it, so it is stored here.
    finish();
}

// Not const: expired cookies are removed from the jar before matching, so they never go out and
// free their slots.
std::vector<std::string> CookieJar::Lines(std::string_view host, std::string_view path, bool tls,
                                          std::time_t now) {
    std::erase_if(fCookies, [&](const HttpCookie& c) { return c.Expired(now); });
    const std::string_view requestPath = WithoutLeadingSlash(path);
    std::vector<std::string> lines;
    std::string line;
    // "$Version" is written only when a cookie's version differs from the last one written,
    // starting from 0, so version-0 cookies carry none.
    unsigned version = 0;
    for (const HttpCookie& c : fCookies) {
        // The path test is a plain character prefix: cookie path "svc" goes with request path
        // "svc/a", and an empty cookie path goes with every path.
        if (!DomainMatches(c.domain, host) || requestPath.substr(0, c.path.size()) != c.path ||
            (c.secure && !tls))
            continue;
        std::string piece;
        if (c.version != version) {
            piece += "$Version=" + std::to_string(c.version) + ";";
            version = c.version;
        }
        piece += Escape(c.name);
        if (!c.value.empty())
            piece += "=" + Escape(c.value);
        // With name "sid", value "1", path "svc" and domain "h", the piece is
        // `sid=1;$Path="/svc";$Domain="h";`. Only the name and value are escaped.
        piece += ";$Path=\"/" + c.path + "\"";
        piece += ";$Domain=\"" + c.domain + "\";";
        // A new line starts when a space and the piece would push the line past kLineBytes. A
        // piece longer than that still goes out, alone on its own line.
        if (!line.empty() && line.size() + 1 + piece.size() > kLineBytes) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (!line.empty())
            line += ' ';
        line += piece;
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

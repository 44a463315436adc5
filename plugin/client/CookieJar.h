// The cookies of one context: stored from the heads of replies, put in by
// the facade's replay, and written into the "Cookie" lines of every request
// they match. The jar reads and writes them itself, so that what a server
// set is what goes back to it:
//
// - a cookie set without "Domain" belongs to the host the request went to,
//   one without "Path" to the request's path; an empty value stays empty;
// - a cookie of the same name, domain and path replaces the stored one
//   where it stands; a new one goes behind the others; the jar holds at
//   most 32;
// - before a request is written, cookies whose expiry has passed leave;
// - a cookie goes with a request when its domain is empty, or is the host
//   or a domain the host lies in; when its path (kept without its leading
//   '/') begins the request's path; and when it is not secure or the
//   connection runs TLS;
// - the lines: cookies apart by one blank, each as
//   ["$Version=" N ";"] name ["=" value] [";$Path=\"/" path "\""]
//   [";$Domain=\"" domain "\";"], the version written only when it differs
//   from the one written last; a further line only when the next cookie
//   would carry a line past 4096 bytes, so no cookie is ever cut or left
//   out (one longer than that has a line of its own).
#pragma once

#include "stdsoap2.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

struct HttpCookie {
    std::string name;
    std::string value;
    std::string domain;
    std::string path; // without its leading '/'
    unsigned version = 0;
    // When it leaves the jar; 0 for a cookie of the session.
    std::time_t expiry = 0;
    bool secure = false;

    bool Expired(std::time_t now) const { return expiry != 0 && expiry <= now; }
};

class CookieJar {
public:
    static constexpr size_t kMaxCookies = 32;
    static constexpr size_t kLineBytes = 4096;

    // Installs the jar on a context as a runtime plug-in: it reads the
    // cookies of every reply's head and writes the "Cookie" lines of every
    // request, where the runtime would. Answers SOAP_OK or the runtime's
    // error code.
    static int Install(struct soap* soap);
    // The context's jar; null when it is not installed.
    static CookieJar* Of(struct soap* soap);

    const std::vector<HttpCookie>& Cookies() const { return fCookies; }
    // The cookie of exactly that name, domain and path; null when none.
    const HttpCookie* Find(std::string_view name, std::string_view domain,
                           std::string_view path) const;
    // Stores the cookie, replacing the one of the same name, domain and
    // path; a new one is dropped when the jar is full.
    void Set(HttpCookie cookie);
    // Removes the cookie of exactly that name, domain and path.
    void Clear(std::string_view name, std::string_view domain, std::string_view path);
    void ClearAll() { fCookies.clear(); }

    // Stores the cookies of one header line of a reply to a request for
    // host and path: "Set-Cookie" and "Set-Cookie2" give a cookie and its
    // attributes, "Cookie" and "Cookie2" cookies apart by ';'.
    void Read(std::string_view header, std::string_view value, std::string_view host,
              std::string_view path, std::time_t now);
    // Drops the expired cookies, then answers the values of the "Cookie"
    // lines of a request for host and path, empty when no cookie goes.
    std::vector<std::string> Lines(std::string_view host, std::string_view path, bool tls,
                                   std::time_t now);

private:
    // Where the cookie of exactly that name, domain and path stands; the
    // jar's size when none does. Set keeps at most one of each.
    size_t IndexOf(std::string_view name, std::string_view domain, std::string_view path) const;

    std::vector<HttpCookie> fCookies;
};

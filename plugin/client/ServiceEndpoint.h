// One reading of a call's endpoint text, shared by the proxy, which tries
// the endpoints it names in turn, and the connect step, which reaches one.
//
// The text names one endpoint, or several apart by spaces: the first, then
// alternatives, each a whole "http:" or "https:" URL with a host. The first
// piece that is not one ends the list. Only a space parts them: a tab, like
// any other character, is the piece's own.
//
// One endpoint is read as follows:
// - "https:" at its start (any letter case) means TLS, default port 443;
//   anything else plain TCP, default port 80;
// - the host is the text after the scheme's "//" (from the start without
//   one) up to the next ':' or '/';
// - ':' and decimal digits after the host give the port, and the path is
//   the rest from the next '/' on ("/" without one).
//
// Some endpoints are read but not reached, and their call fails as a host
// that cannot be resolved: one whose text holds a control character (0x00
// to 0x1F or DEL) anywhere, which would go into the request line as it
// stands, or with its LF dropped, naming a request the user never named; one
// with a user name before its host ('@' before the path); one whose host is
// empty, holds a bracket or a character the runtime reads otherwise, or is
// a scheme's name ("http" or "https", any letter case), which is what a
// mistyped scheme ("https:server", "https//server") becomes behind the
// log-in dialog's "http://"; one whose port is above 65535; and one too
// long for the runtime to hold whole. Bytes from 0x80 on are the text's, and
// a path in UTF-8 is reached as it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ServiceEndpoint {
public:
    explicit ServiceEndpoint(std::string_view text);

    // The endpoints the text names, in the order they are tried.
    static std::vector<ServiceEndpoint> Alternatives(std::string_view text);

    // The endpoint as its text stands.
    const std::string& Text() const { return fText; }
    bool Tls() const { return fTls; }
    const std::string& Host() const { return fHost; }
    int Port() const { return fPort; }
    const std::string& Path() const { return fPath; }
    // Whether it is a whole URL: "http:" or "https:", "//" and a host.
    bool IsWholeUrl() const { return fWholeUrl; }
    // Why it is not reached; null when it is.
    const char* Refusal() const { return fRefusal; }

    // The endpoint as the runtime is given it: scheme, host and port, which
    // it reads alike, without the path or anything else it would read
    // otherwise.
    std::string RuntimeText() const;
    // The whole endpoint as its head names it: scheme, host, port and path.
    std::string HeadText() const;

private:
    std::string fText;
    bool fTls = false;
    bool fWholeUrl = false;
    std::string fHost;
    int fPort = 80;
    std::string fPath = "/";
    const char* fRefusal = nullptr;
};

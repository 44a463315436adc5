// The texts the log-in and the language choice read from the user and the
// server: the server text as a URL and as a cache folder name, and the
// language list. Apart from the menu, so that the fuzzer compiles them alone.
#include "MTMenuEvents.h"
#include "TGenericText.h"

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

// The cache sub-folder of a server: lower case, no scheme, nothing from the
// first "/" on, and each ":" written as "+". A host name never holds a "+",
// so the port stays apart from the host ("10.0.0.1:2345" and "10.0.0.12:345"
// get folders of their own) and the name is one safe path component.
PMString MTMenuEvents::ServerHost(const PMString& server) {
    PMString host(server);
    host.ToLower();
    for (const char* scheme : {"http://", "https://"})
        if (host.BeginsWith(scheme))
            host.Remove(0, PMString(scheme).CharCount());
    TGenericText::ReplaceString(host, ":", "+");
    int32 slash = host.IndexOfCharacter(u'/');
    return slash < 0 ? host : host.Substring(0, slash);
}

K2Vector<PMString> MTMenuEvents::LanguageEntries(const PMString& list) {
    return TGenericText::SplitStringToVector(list, PMString("|"));
}

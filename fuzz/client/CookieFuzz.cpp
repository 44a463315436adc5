// The cookie jar reads the cookie lines of a server's replies: whatever they
// hold, the jar stays within its size and every "Cookie" line it writes is
// one header line.
#include "CookieJar.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const char* const kHeaders[] = {"Set-Cookie", "Set-Cookie2", "Cookie", "Cookie2"};
    const uint8_t choice = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string host = choice & 0x10 ? "www.example.org" : "127.0.0.1";
    const bool tls = choice & 0x20;
    const std::time_t now = 1'800'000'000;
    CookieJar jar;
    // The runtime hands the jar one header line at a time, without its end.
    for (size_t at = 0; at <= text.size();) {
        const size_t end =
            std::min(text.find_first_of(std::string_view("\r\n\0", 3), at), text.size());
        jar.Read(kHeaders[choice & 3], text.substr(at, end - at), host, "/c/svc", now);
        at = end + 1;
    }
    if (jar.Cookies().size() > CookieJar::kMaxCookies)
        std::abort();
    for (const HttpCookie& c : jar.Cookies())
        if (c.name.empty())
            std::abort();
    for (const std::string& line : jar.Lines(host, "/c/svc/x", tls, now))
        if (line.empty() || line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            std::abort();
    return 0;
}

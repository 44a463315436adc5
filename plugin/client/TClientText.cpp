#include "TClientText.h"

#include <cstdio>
#include <random>

std::wstring TClientText::ToWide(const PMString& text) {
    std::wstring w = text.GetWString();
    size_t nul = w.find(L'\0');
    if (nul != std::wstring::npos)
        w.resize(nul);
    return w;
}

PMString TClientText::FromWide(const std::wstring& text) {
    PMString s;
    std::u16string& out = s.Raw();
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\0')
            break;
        auto cp = static_cast<char32_t>(c);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\xFFFD');
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return s;
}

void TClientText::ReplaceAll(PMString& text, const PMString& search, const PMString& replacement) {
    if (search.IsEmpty() || search == replacement)
        return;
    std::u16string& t = text.Raw();
    const std::u16string& s = search.Raw();
    const std::u16string& r = replacement.Raw();
    for (size_t pos = t.find(s); pos != std::u16string::npos; pos = t.find(s, pos + r.size()))
        t.replace(pos, s.size(), r);
}

void TClientText::StripTrailingWhiteSpace(PMString& text) {
    std::u16string& t = text.Raw();
    while (!t.empty() && (t.back() == u' ' || t.back() == u'\t' || t.back() == u'\n' ||
                          t.back() == u'\r' || t.back() == u'\v' || t.back() == u'\f'))
        t.pop_back();
}

PMString TClientText::CacheForm(const PMString& itemID) {
    PMString id = itemID;
    id.ToLower();
    ReplaceAll(id, "{", "");
    ReplaceAll(id, "}", "");
    return id;
}

PMString TClientText::NewGuid() {
    std::random_device rd;
    unsigned char b[16];
    for (size_t i = 0; i < sizeof b; i += 4) {
        unsigned int v = rd();
        for (size_t j = 0; j < 4; ++j)
            b[i + j] = static_cast<unsigned char>(v >> (8 * j));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return PMString(text);
}

#include "TClientText.h"

#include "TGenericText.h"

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

void TClientText::StripTrailingWhiteSpace(PMString& text) {
    std::u16string& t = text.Raw();
    while (!t.empty() && (t.back() == u' ' || t.back() == u'\t' || t.back() == u'\n' ||
                          t.back() == u'\r' || t.back() == u'\v' || t.back() == u'\f'))
        t.pop_back();
}

PMString TClientText::CacheForm(const PMString& itemID) {
    PMString id = itemID;
    id.ToLower();
    TGenericText::ReplaceString(id, "{", "");
    TGenericText::ReplaceString(id, "}", "");
    return id;
}

// The wide text of replies as host strings: the one-pass conversion against
// the plain rule, character by character, at every place in a long text.
#include "TClientText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// UTF-16 of each character up to the first NUL; U+FFFD for what is no
// character (a surrogate, beyond U+10FFFF, negative).
std::u16string Reference(const std::wstring& text) {
    std::u16string out;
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
    return out;
}

} // namespace

TEST(ClientText, FromWideMatchesTheRuleAtEveryPlace) {
    const wchar_t odd[] = {L'\xE9',
                           L'\x7FFF',
                           L'\x8000',
                           L'\xD7FF',
                           L'\xD800',
                           L'\xDFFF',
                           L'\xE000',
                           L'\xFFFF',
                           L'\x10000',
                           L'\x1D11E',
                           L'\x10FFFF',
                           static_cast<wchar_t>(0x110000),
                           static_cast<wchar_t>(-1)};
    std::wstring plain;
    for (int i = 0; i < 5000; ++i)
        plain.push_back(static_cast<wchar_t>(L'a' + i % 26));
    for (wchar_t c : odd) {
        // The odd character at places around the conversion's blocks of 8
        // and its buffer of 2048 units.
        for (size_t at : {0, 1, 7, 8, 9, 15, 16, 2039, 2040, 2047, 2048, 2049, 4999}) {
            std::wstring text = plain;
            text[at] = c;
            ASSERT_EQ(TClientText::FromWide(text).Raw(), Reference(text))
                << "U+" << std::hex << static_cast<unsigned>(c) << " at " << std::dec << at;
        }
    }
    // A NUL ends the text, wherever it stands.
    for (size_t at : {0, 3, 8, 2048, 4999}) {
        std::wstring text = plain;
        text[at] = L'\0';
        EXPECT_EQ(TClientText::FromWide(text).Raw().size(), at);
    }
    EXPECT_TRUE(TClientText::FromWide(L"").Raw().empty());
    // Astral characters throughout: two units each, past the buffer's end.
    std::wstring astral(3000, L'\x1D11E');
    EXPECT_EQ(TClientText::FromWide(astral).Raw(), Reference(astral));
}

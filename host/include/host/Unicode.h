// UTF-8, UTF-16 and UTF-32 conversions. Invalid input never empties a value:
// each bad sequence or unpaired surrogate becomes U+FFFD, and the given length
// is honoured.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace unicode {

constexpr char32_t kReplacement = 0xFFFD;

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u32string Utf16ToUtf32(std::u16string_view utf16);
std::u16string Utf32ToUtf16(std::u32string_view utf32);
std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view utf32);

// Appends one code point; surrogates and values above U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
void AppendUtf16(std::u16string& out, char32_t c);

// The simple lower- and upper-case mappings of the Unicode tables (the C
// library's, of its "C.UTF-8" locale; ASCII letters alone where that locale
// is missing).
char32_t ToLower(char32_t c);
char32_t ToUpper(char32_t c);
// Maps every code point of the text in place, its length unchanged; a
// surrogate without its partner stays.
void ToLower(std::u16string& text);
void ToUpper(std::u16string& text);
// Compares the two texts as if both were lowered (negative, 0 or positive),
// without copying them while they are ASCII.
int CompareLowered(std::u16string_view a, std::u16string_view b);

} // namespace unicode

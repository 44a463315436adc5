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

} // namespace unicode

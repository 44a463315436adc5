// The host's string: UTF-16 text with a flag telling whether it is a
// string-table key to translate before display.
#pragma once
#include "host/PMReal.h"
#include "host/Types.h"

#include <compare>
#include <string>
#include <string_view>

class IPMStream;
class WideString;

class PMString {
public:
    enum TranslationFlag { kTranslateDuringCall, kDontTranslateDuringCall };

    PMString() = default;
    PMString(const char* utf8); // NOLINT: the SDK converts implicitly
    PMString(const char* utf8, TranslationFlag) : PMString(utf8) {}
    PMString(std::string_view utf8);
    explicit PMString(std::u16string utf16) : fText(std::move(utf16)) {}
    explicit PMString(const WideString& w);

    // Text access
    const std::u16string& Raw() const { return fText; }
    std::u16string& Raw() { return fText; }
    std::string GetUTF8String() const;
    std::string GetPlatformString() const { return GetUTF8String(); }
    std::wstring GetWString() const; // 4-byte characters, as the service messages hold them
    int32 CharCount() const { return static_cast<int32>(fText.size()); }
    int32 ByteCount() const { return static_cast<int32>(fText.size() * 2); }
    bool16 IsEmpty() const { return fText.empty(); }
    textchar operator[](int32 i) const { return fText.at(static_cast<size_t>(i)); }

    // Changes
    void clear() { fText.clear(); }
    void SetString(std::string_view utf8);
    void SetCString(const char* utf8) { SetString(utf8 ? utf8 : ""); }
    void SetWString(std::wstring_view w);
    void Append(const PMString& s) { fText += s.fText; }
    void Append(const char* utf8) { Append(PMString(utf8)); }
    void Append(textchar c) { fText.push_back(c); }
    void AppendW(char32_t c);
    void AppendNumber(int32 n);
    void AppendNumber(PMReal r, int32 decimals = 2);
    // The number text of host/StringNumeric.h: precision -1 (or 15) the
    // shortest text that reads back exactly, 0 a whole number, else at most
    // that many decimals; padZeros keeps the decimals' trailing zeros,
    // plusSign puts "+" before a positive number.
    void AppendNumber(PMReal r, int32 precision, bool16 padZeros, bool16 plusSign);
    void Insert(const PMString& s, int32 pos = 0);
    void Remove(int32 pos, int32 count = 1);
    void Truncate(int32 count); // drops count characters from the end
    void ToLower();
    void ToUpper();
    void StripWhiteSpace(); // both ends

    // Queries
    int32 IndexOfString(const PMString& s, int32 start = 0) const; // -1 when absent
    int32 IndexOfCharacter(textchar c, int32 start = 0) const;
    int32 LastIndexOfCharacter(textchar c) const;
    bool Contains(const PMString& s) const { return IndexOfString(s) >= 0; }
    PMString Substring(int32 pos, int32 count = -1) const;
    bool BeginsWith(const PMString& s) const;
    bool EndsWith(const PMString& s) const;
    int32 Compare(bool caseSensitive, const PMString& other) const;
    // Whole text as a decimal integer; sets *ok (when given) to whether it was one.
    int32 GetAsNumber(bool* ok = nullptr) const;
    PMReal GetAsDouble(bool* ok = nullptr) const;

    // Translation through the host's string tables
    void SetTranslatable(bool16 t) { fTranslatable = t != 0; }
    bool16 GetTranslatable() const { return fTranslatable; }
    void Translate(); // replaces a known key by its text and clears the flag

    // Stream form: a 32-bit count of UTF-16 units, then the units.
    void ReadWrite(IPMStream* stream);

    friend bool operator==(const PMString& a, const PMString& b) { return a.fText == b.fText; }
    friend std::strong_ordering operator<=>(const PMString& a, const PMString& b) {
        return a.fText <=> b.fText;
    }
    friend PMString operator+(PMString a, const PMString& b) {
        a.Append(b);
        return a;
    }
    PMString& operator+=(const PMString& b) {
        Append(b);
        return *this;
    }

private:
    std::u16string fText;
    bool fTranslatable = true;
};

class WideString {
public:
    WideString() = default;
    explicit WideString(const PMString& s) : fText(s.Raw()) {}
    explicit WideString(std::u16string t) : fText(std::move(t)) {}
    explicit WideString(std::string_view utf8);
    explicit WideString(const char* utf8) : WideString(std::string_view(utf8 ? utf8 : "")) {}
    const std::u16string& Raw() const { return fText; }
    std::u16string& Raw() { return fText; }
    int32 CharCount() const { return static_cast<int32>(fText.size()); }
    int32 Length() const { return CharCount(); }
    bool empty() const { return fText.empty(); }
    void clear() { fText.clear(); }
    void Append(const WideString& w) { fText += w.fText; }
    void Append(char32_t c);
    // Replaces the content with the host string's characters.
    void BuildFromSystemString(const PMString& s) { fText = s.Raw(); }
    // Stream form: a 32-bit count of UTF-16 units, then the units. Reading
    // takes no more units than the stream holds; a stream that ends early is
    // left in its bad state.
    void ReadWrite(IPMStream* stream);
    std::string GetUTF8String() const;
    UTF16TextChar operator[](int32 i) const { return fText.at(static_cast<size_t>(i)); }
    friend bool operator==(const WideString& a, const WideString& b) = default;
    friend auto operator<=>(const WideString& a, const WideString& b) = default;

private:
    std::u16string fText;
};

std::ostream& operator<<(std::ostream& os, const PMString& s);

#include "TClientText.h"

#include "ServiceUtf16.h"
#include "TGenericText.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

#ifdef __SSE2__
// Eight wide characters at p, when all are in 1 to U+D7FF (one UTF-16 unit
// each, no NUL), narrowed to w.
inline bool NarrowBlock(const wchar_t* p, char16_t* w) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
    const __m128i zero = _mm_setzero_si128();
    const __m128i limit = _mm_set1_epi32(0xD800);
    const __m128i ok =
        _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(a, zero), _mm_cmplt_epi32(a, limit)),
                      _mm_and_si128(_mm_cmpgt_epi32(b, zero), _mm_cmplt_epi32(b, limit)));
    if (_mm_movemask_epi8(ok) != 0xFFFF)
        return false;
    // Signed saturation keeps values below U+8000 only: shift the range
    // down by 0x8000 before packing and back after.
    const __m128i bias = _mm_set1_epi32(0x8000);
    const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(a, bias), _mm_sub_epi32(b, bias));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w),
                     _mm_xor_si128(packed, _mm_set1_epi16(static_cast<short>(0x8000))));
    return true;
}
#endif

} // namespace

PMString TClientText::FromWide(const std::wstring& text) {
    // One pass through a small buffer on the stack: no intermediate string,
    // no per-character growth check on the result.
    PMString s;
    std::u16string& out = s.Raw();
    out.reserve(text.size());
    constexpr size_t kChunk = 2048;
    char16_t chunk[kChunk];
    size_t k = 0;
    const wchar_t* p = text.data();
    const wchar_t* const e = p + text.size();
    while (p < e) {
        if (kChunk - k < 8) {
            out.append(chunk, k);
            k = 0;
        }
#ifdef __SSE2__
        if (e - p >= 8 && NarrowBlock(p, chunk + k)) {
            p += 8;
            k += 8;
            continue;
        }
#endif
        if (*p == L'\0')
            break;
        k += ServicePutUtf16(static_cast<char32_t>(*p++), chunk + k);
    }
    out.append(chunk, k);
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

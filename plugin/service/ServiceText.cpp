// Element text into a wide string. The runtime's own reader takes one
// character per call through three layers (soap_wstring_in, soap_getutf8,
// soap_get), which made a reply of plain text cost twenty times a parse of
// its bytes. Here a run of plain text is decoded straight from the runtime's
// input buffer; whatever the runtime gives a meaning to (markup, entities and
// character references, CDATA sections, a sequence it would refuse, a
// sequence cut by the end of the buffer) is left to soap_getutf8, and handled
// as soap_wstring_in handles it, so both give the same value.
#include "ServiceText.h"

#include <array>
#include <cstddef>
#include <cwchar>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

static_assert(sizeof(wchar_t) == 4, "text is decoded to UCS-4 wide characters");

namespace {

// The runtime's markup codes, as soap_get hands them back (they are internal
// to stdsoap2.cpp).
constexpr soap_wchar kMarkupOpen = -2;  // "<" of a start tag
constexpr soap_wchar kMarkupClose = -3; // "</"
constexpr soap_wchar kMarkupGt = -4;    // ">"
constexpr soap_wchar kMarkupQuot = -5;  // '"'
constexpr soap_wchar kMarkupApos = -6;  // "'"

// ASCII bytes the runtime returns as they are. Markup characters and "&"
// start something it decodes; "/" matters inside a child element, where it
// may close a tag. NUL is taken one at a time, as it ends the value.
constexpr std::array<bool, 128> PlainAscii() {
    std::array<bool, 128> t{};
    for (int c = 1; c < 128; ++c)
        t[c] = c != '<' && c != '>' && c != '&' && c != '"' && c != '\'';
    return t;
}
constexpr std::array<bool, 128> kPlain = PlainAscii();

// A continuation byte of a UTF-8 sequence.
inline bool Follows(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

#ifdef __SSE2__
// How many of the sixteen bytes at p, from the first, are plain ASCII: no
// high bit set, none of the bytes the runtime gives a meaning to.
inline int PlainPrefix(const unsigned char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i special = _mm_cmpeq_epi8(v, _mm_setzero_si128());
    for (const char c : {'<', '>', '&', '"', '\''})
        special = _mm_or_si128(special, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
    const int mask = _mm_movemask_epi8(_mm_or_si128(special, v));
    return mask ? __builtin_ctz(static_cast<unsigned>(mask)) : 16;
}

inline void WidenBlock(const unsigned char* p, wchar_t* w) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lo = _mm_unpacklo_epi8(v, zero);
    const __m128i hi = _mm_unpackhi_epi8(v, zero);
    auto* out = reinterpret_cast<__m128i*>(w);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(lo, zero));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(lo, zero));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(hi, zero));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(hi, zero));
}
#endif

class TextReader {
public:
    TextReader(struct soap* soap, std::wstring& out) : soap_(soap), out_(out) {
        maxlen_ = soap->maxlength > 0 ? soap->maxlength : -1;
    }

    int Read() {
        out_.clear();
        for (;;) {
            if (!soap_->ahead && !soap_->cdata && !TakePlain())
                return soap_->error;
            const Step s = TakeOne();
            if (s == Step::Error)
                return soap_->error;
            if (s == Step::End)
                break;
        }
        // The runtime's string was a C string: a NUL character ends it.
        if (sawNul_)
            out_.resize(out_.find(L'\0'));
        return SOAP_OK;
    }

private:
    enum class Step { More, End, Error };

    bool TooLong() {
        if (maxlen_ >= 0 && out_.size() > static_cast<size_t>(maxlen_)) {
            soap_->error = SOAP_LENGTH;
            return true;
        }
        return false;
    }

    // Decodes plain text from the front of the input buffer; stops before the
    // first byte the runtime must see. Answers false on a length error.
    bool TakePlain() {
        // After a failed read the runtime's indexes need not describe its
        // buffer; only a sound window is read here, the rest is the runtime's.
        if (soap_->bufidx >= soap_->buflen || soap_->buflen > sizeof(soap_->buf))
            return true;
        const auto* const buf = reinterpret_cast<const unsigned char*>(soap_->buf);
        const unsigned char* p = buf + soap_->bufidx;
        const unsigned char* const e = buf + soap_->buflen;
        constexpr size_t kChunk = 1024;
        wchar_t chunk[kChunk];
        size_t k = 0;
        const bool nested = depth_ > 0;
        while (p < e) {
#ifdef __SSE2__
            if (!nested && e - p >= 16 && kChunk - k >= 16) {
                // All sixteen are widened; only the plain ones are kept.
                const int n = PlainPrefix(p);
                WidenBlock(p, chunk + k);
                p += n;
                k += static_cast<size_t>(n);
                if (k == kChunk) {
                    out_.append(chunk, k);
                    k = 0;
                }
                if (n == 16)
                    continue;
            }
#endif
            const unsigned char c = *p;
            wchar_t w;
            int len;
            if (c < 0x80) {
                w = c;
                len = 1;
                if (!kPlain[c])
                    break;
            } else if (c >= 0xC0 && c < 0xE0) {
                if (e - p < 2 || !Follows(p[1]))
                    break;
                w = static_cast<wchar_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
                len = 2;
            } else if (c >= 0xE0 && c < 0xF0) {
                if (e - p < 3 || !Follows(p[1]) || !Follows(p[2]))
                    break;
                w = static_cast<wchar_t>(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
                len = 3;
            } else if (c >= 0xF0 && c < 0xF8) {
                if (e - p < 4 || !Follows(p[1]) || !Follows(p[2]) || !Follows(p[3]))
                    break;
                w = static_cast<wchar_t>(((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) |
                                         ((p[2] & 0x3F) << 6) | (p[3] & 0x3F));
                len = 4;
            } else {
                break;
            }
            // Inside a child element a "/" (also an overlong one, which the
            // runtime decodes as such) may close its tag.
            if ((nested && w == L'/') || w == 0)
                break;
            chunk[k++] = w;
            p += len;
            if (k == kChunk) {
                out_.append(chunk, k);
                k = 0;
            }
        }
        out_.append(chunk, k);
        soap_->bufidx = static_cast<size_t>(p - buf);
        return !TooLong();
    }

    void Put(wchar_t c) {
        out_.push_back(c);
    }

    // One character through the runtime, handled as soap_wstring_in does.
    Step TakeOne() {
        soap_wchar c = soap_getutf8(soap_);
        switch (c) {
        case kMarkupClose:
            if (depth_ == 0) {
                soap_unget(soap_, c);
                return Step::End;
            }
            --depth_;
            Put(L'<');
            soap_unget(soap_, '/');
            break;
        case kMarkupOpen:
            ++depth_;
            Put(L'<');
            break;
        case kMarkupGt:
            Put(L'>');
            break;
        case kMarkupQuot:
            Put(L'"');
            break;
        case kMarkupApos:
            Put(L'\'');
            break;
        case '/':
            if (depth_ > 0) {
                c = soap_getutf8(soap_);
                if (c == kMarkupGt)
                    --depth_;
                soap_unget(soap_, c);
            }
            Put(L'/');
            break;
        default:
            if (static_cast<int>(c) == EOF) {
                soap_unget(soap_, c);
                return Step::End;
            }
            Put(static_cast<wchar_t>(c & 0x7FFFFFFF));
            if (out_.back() == 0)
                sawNul_ = true;
        }
        return TooLong() ? Step::Error : Step::More;
    }

    struct soap* soap_;
    std::wstring& out_;
    long maxlen_;
    int depth_ = 0; // child elements open inside the text
    bool sawNul_ = false;
};

} // namespace

int ServiceReadText(struct soap* soap, std::wstring& out) {
    if (soap->mode & SOAP_ENC_LATIN) {
        // Latin-1 input is rare; the runtime reads it.
        const wchar_t* t = soap_wstring_in(soap, 1, 0, -1, nullptr);
        if (!t)
            return soap->error;
        out.assign(t);
        return SOAP_OK;
    }
    const int err = TextReader(soap, out).Read();
    if (err)
        out.clear();
    return err;
}

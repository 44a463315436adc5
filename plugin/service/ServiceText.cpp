// Element text into a wide string. The runtime's own reader takes one
// character per call through three layers (soap_wstring_in, soap_getutf8,
// soap_get), which made a reply of plain text cost twenty times a parse of
// its bytes. Here a run of plain text is decoded straight from the runtime's
// input buffer; whatever the runtime gives a meaning to (markup, entities and
// character references, CDATA sections, a sequence it would refuse, a
// sequence cut by the end of the buffer) is left to soap_getutf8, and handled
// as soap_wstring_in handles it, so both give the same value. The same
// reader writes UTF-16 for a caller that wants it, without a wide string
// between.
#include "ServiceText.h"

#include "ServiceReplyGuard.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cwchar>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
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
// A bit for each of the sixteen bytes at p that is not plain ASCII: a high
// bit set, or one of the bytes the runtime gives a meaning to (NUL, "<",
// ">", "&", '"', "'"). Two pairs share a test: "<" and ">" differ only in
// the bit of 2, '"' and "&" only in the bit of 4.
inline unsigned StopMask(const unsigned char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()),
                     _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(2)), _mm_set1_epi8('>'))),
        _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(4)), _mm_set1_epi8('&')),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\''))));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(special, v)));
}

inline void WidenBlock(const unsigned char* p, char16_t* w) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto* out = reinterpret_cast<__m128i*>(w);
    _mm_storeu_si128(out, _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(v, zero));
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

// One character in the output's units; answers the units written (room for
// two is needed).
inline size_t PutChar(char32_t c, wchar_t* w) {
    *w = static_cast<wchar_t>(c);
    return 1;
}
inline size_t PutChar(char32_t c, char16_t* w) {
    return ServicePutUtf16(c, w);
}

template <class Unit> class TextReader {
public:
    using Text = std::basic_string<Unit>;

    TextReader(struct soap* soap, Text& out) : soap_(soap), out_(out) {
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
            out_.resize(out_.find(Unit(0)));
        if (grown_ && out_.capacity() - out_.size() > out_.size() / 2)
            out_.shrink_to_fit();
        return SOAP_OK;
    }

private:
    enum class Step { More, End, Error };

    // The limit counts characters, as the runtime's wide string holds them.
    bool TooLong() {
        if (maxlen_ >= 0 && chars_ > static_cast<size_t>(maxlen_)) {
            soap_->error = SOAP_LENGTH;
            return true;
        }
        return false;
    }

    // Decodes plain text from the front of the input buffer; stops before the
    // first byte the runtime must see. Answers false on a length error.
    //
    // The text is decoded a stretch at a time. A short text goes through a
    // buffer on the stack and is appended, so that it takes no more room than
    // it needs (and grows as appending grows it); a long text is written in
    // place into the room it has already, and cut to what was decoded.
    bool TakePlain() {
        // After a failed read the runtime's indexes need not describe its
        // buffer; only a sound window is read here, the rest is the runtime's.
        if (soap_->bufidx >= soap_->buflen || soap_->buflen > sizeof(soap_->buf))
            return true;
        const auto* const buf = reinterpret_cast<const unsigned char*>(soap_->buf);
        const unsigned char* p = buf + soap_->bufidx;
        const unsigned char* const e = buf + soap_->buflen;
        size_t taken = 0; // characters
        bool stopped = false;
        while (p < e && !stopped) {
            const size_t base = out_.size();
            const size_t left = static_cast<size_t>(e - p);
            MakeRoom(base + left + kOverrun);
            // A byte gives at most one unit (a four-byte sequence two UTF-16
            // units); a sequence that starts in the stretch may end past it.
            const size_t spare = out_.capacity() - base;
            const bool inPlace = base >= kChunk && spare >= kChunk;
            const size_t bytes = std::min(left, (inPlace ? spare : kChunk) - kOverrun);
            Unit* w0 = chunk_;
            if (inPlace) {
                out_.resize(base + bytes + kOverrun);
                w0 = out_.data() + base;
            }
            Unit* w = w0;
            stopped = Decode(p, p + bytes, e, w, taken);
            if (inPlace)
                out_.resize(base + static_cast<size_t>(w - w0));
            else
                out_.append(w0, static_cast<size_t>(w - w0));
        }
        chars_ += taken;
        soap_->bufidx = static_cast<size_t>(p - buf);
        return !TooLong();
    }

    // Decodes from p up to the stretch's end (a sequence that starts before it
    // may run on to the buffer's end e) into w; advances both. Answers true
    // where it stopped at a byte the runtime must see.
    bool Decode(const unsigned char*& p, const unsigned char* const end,
                const unsigned char* const e, Unit*& w, size_t& taken) const {
        const bool nested = depth_ > 0;
        while (p < end) {
#ifdef __SSE2__
            if (!nested) {
                // Sixteen bytes at a time are widened; where one is not plain
                // ASCII only those before it are kept, and it is taken below.
                while (end - p >= 16) {
                    const unsigned stop = StopMask(p);
                    WidenBlock(p, w);
                    const unsigned n = stop ? static_cast<unsigned>(__builtin_ctz(stop)) : 16u;
                    p += n;
                    w += n;
                    taken += n;
                    if (stop)
                        break;
                }
                if (p == end)
                    break;
            }
#endif
            const unsigned char c = *p;
            char32_t cp;
            int len;
            if (c < 0x80) {
                cp = c;
                len = 1;
                if (!kPlain[c])
                    return true;
            } else if (c >= 0xC0 && c < 0xE0) {
                if (e - p < 2 || !Follows(p[1]))
                    return true;
                cp = ((c & 0x1Fu) << 6) | (p[1] & 0x3Fu);
                len = 2;
            } else if (c >= 0xE0 && c < 0xF0) {
                if (e - p < 3 || !Follows(p[1]) || !Follows(p[2]))
                    return true;
                cp = ((c & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
                len = 3;
            } else if (c >= 0xF0 && c < 0xF8) {
                if (e - p < 4 || !Follows(p[1]) || !Follows(p[2]) || !Follows(p[3]))
                    return true;
                cp = ((c & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) |
                     (p[3] & 0x3Fu);
                len = 4;
            } else {
                return true;
            }
            // Inside a child element a "/" (also an overlong one, which the
            // runtime decodes as such) may close its tag.
            if ((nested && cp == U'/') || cp == 0)
                return true;
            w += PutChar(cp, w);
            ++taken;
            p += len;
        }
        return false;
    }

    // A long text gets room for as many characters as the reply has bytes
    // left, at once, rather than growing by copies; any room left over that
    // matters is given back at the end. `units` is the size about to be used.
    void MakeRoom(size_t units) {
        if (reserved_ || out_.size() < kReserveFrom)
            return;
        reserved_ = true;
        const uint64_t left = soap_->length > soap_->count ? soap_->length - soap_->count : 0;
        const size_t want = units + static_cast<size_t>(left) + sizeof soap_->buf;
        if (left > 0 && left <= ServiceReplyGuard::kMaxReplyBytes && want > out_.capacity()) {
            out_.reserve(want);
            grown_ = true;
            AskForLargePages(out_.data() + out_.size(), out_.capacity() - out_.size());
        }
    }

    // Room of many megabytes, fresh from the system, is faulted in page by
    // page as it is first written: with 4 KB pages a 50 MB reply's text took
    // 25,600 faults. Where the kernel offers large pages on request, the
    // whole 2 MB blocks inside the room ask for them (a hint: without them
    // the room is the same).
    static void AskForLargePages([[maybe_unused]] Unit* room, [[maybe_unused]] size_t units) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        constexpr uintptr_t kLarge = uintptr_t{2} << 20;
        const auto from = reinterpret_cast<uintptr_t>(room);
        const uintptr_t first = (from + kLarge - 1) & ~(kLarge - 1);
        const uintptr_t last = (from + units * sizeof(Unit)) & ~(kLarge - 1);
        if (last > first)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
    }

    void Put(char32_t c) {
        Unit units[2];
        out_.append(units, PutChar(c, units));
        ++chars_;
        if (c == 0)
            sawNul_ = true;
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
            Put(U'<');
            soap_unget(soap_, '/');
            break;
        case kMarkupOpen:
            ++depth_;
            Put(U'<');
            break;
        case kMarkupGt:
            Put(U'>');
            break;
        case kMarkupQuot:
            Put(U'"');
            break;
        case kMarkupApos:
            Put(U'\'');
            break;
        case '/':
            if (depth_ > 0) {
                c = soap_getutf8(soap_);
                if (c == kMarkupGt)
                    --depth_;
                soap_unget(soap_, c);
            }
            Put(U'/');
            break;
        default:
            if (static_cast<int>(c) == EOF) {
                soap_unget(soap_, c);
                return Step::End;
            }
            Put(static_cast<char32_t>(c & 0x7FFFFFFF));
        }
        return TooLong() ? Step::Error : Step::More;
    }

    struct soap* soap_;
    Text& out_;
    long maxlen_;
    static constexpr size_t kReserveFrom = size_t{1} << 16;
    // The stack buffer of a short text; past its size a text is written in
    // place. A stretch leaves room for the last sequence to run on.
    static constexpr size_t kChunk = 1024;
    static constexpr size_t kOverrun = 3;
    Unit chunk_[kChunk];
    size_t chars_ = 0;      // characters read, whatever units they took
    bool reserved_ = false; // the room has been considered
    bool grown_ = false;    // and given
    int depth_ = 0;         // child elements open inside the text
    bool sawNul_ = false;
};

} // namespace

namespace {

template <class Unit> int ReadText(struct soap* soap, std::basic_string<Unit>& out) {
    if (soap->mode & SOAP_ENC_LATIN) {
        // Latin-1 input is rare; the runtime reads it.
        const wchar_t* t = soap_wstring_in(soap, 1, 0, -1, nullptr);
        if (!t)
            return soap->error;
        out.clear();
        for (Unit units[2]; *t; ++t)
            out.append(units, PutChar(static_cast<char32_t>(*t), units));
        return SOAP_OK;
    }
    const int err = TextReader<Unit>(soap, out).Read();
    if (err)
        out.clear();
    return err;
}

// The redirection of one field's text, kept on the context as a plug-in.
const char kRedirectPluginId[] = "layonix-text-redirect";

struct Redirect {
    const std::wstring* field = nullptr;
    std::u16string* target = nullptr;
};

Redirect* LookupRedirect(struct soap* soap) {
    return soap ? static_cast<Redirect*>(soap_lookup_plugin(soap, kRedirectPluginId)) : nullptr;
}

void RedirectDelete(struct soap*, struct soap_plugin* p) {
    delete static_cast<Redirect*>(p->data);
}

// A copy of the context reads into its own objects: it redirects nothing.
int RedirectCopy(struct soap*, struct soap_plugin* dst, struct soap_plugin*) {
    dst->data = new (std::nothrow) Redirect();
    return dst->data ? SOAP_OK : SOAP_EOM;
}

int RedirectCreate(struct soap*, struct soap_plugin* p, void*) {
    p->data = new (std::nothrow) Redirect();
    if (!p->data)
        return SOAP_EOM;
    p->id = kRedirectPluginId;
    p->fcopy = RedirectCopy;
    p->fdelete = RedirectDelete;
    return SOAP_OK;
}

} // namespace

int ServiceReadText(struct soap* soap, std::wstring& out) {
    return ReadText(soap, out);
}

int ServiceReadText(struct soap* soap, std::u16string& out) {
    return ReadText(soap, out);
}

ServiceTextRedirect::ServiceTextRedirect(struct soap* soap, const std::wstring* field,
                                         std::u16string& target)
    : soap_(soap) {
    Redirect* r = LookupRedirect(soap);
    if (!r && soap_register_plugin_arg(soap, RedirectCreate, nullptr) == SOAP_OK)
        r = LookupRedirect(soap);
    // Without room for the plug-in the text stays in the field.
    if (r) {
        r->field = field;
        r->target = &target;
    }
}

ServiceTextRedirect::~ServiceTextRedirect() {
    if (Redirect* r = LookupRedirect(soap_))
        *r = Redirect();
}

std::u16string* ServiceTextRedirect::Target(struct soap* soap, const std::wstring* field) {
    const Redirect* r = LookupRedirect(soap);
    return r && r->field == field ? r->target : nullptr;
}

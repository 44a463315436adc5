#include "ServiceReplyGuard.h"

#include "RuntimePlugin.h"

#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool WordIs(const char* word, unsigned length, const char* text) {
    return std::strlen(text) == length && std::memcmp(word, text, length) == 0;
}

bool WordStartsWith(const char* word, unsigned length, const char* text) {
    size_t n = std::strlen(text);
    return length >= n && std::memcmp(word, text, n) == 0;
}

// The value of a character reference's text ("#65", "#x41"), or -1.
long CharacterReference(const char* word, unsigned length) {
    if (length < 2 || word[0] != '#')
        return -1;
    bool hex = word[1] == 'x';
    unsigned i = hex ? 2 : 1;
    if (i == length)
        return -1;
    long value = 0;
    for (; i < length; ++i) {
        char c = word[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        value = value * (hex ? 16 : 10) + digit;
        if (value > 0x10FFFF)
            return -1;
    }
    return value;
}

// Bytes of text that need no look: ASCII but NUL, "<" and "&".
constexpr auto kPlainText = [] {
    std::array<bool, 256> t{};
    for (int c = 1; c < 0x80; ++c)
        t[c] = c != '<' && c != '&';
    return t;
}();

// How many bytes from p on, up to end, are plain text by the table above,
// taken sixteen at a time where the machine can; the rest is left to the
// byte-wise walk.
size_t PlainAsciiRun(const unsigned char* p, const unsigned char* end) {
    const unsigned char* q = p;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i amp = _mm_set1_epi8('&');
    while (end - q >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i special = _mm_or_si128(
            _mm_cmpeq_epi8(v, zero), _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)));
        // The high bit of a byte of 0x80 and above counts as special too.
        const int mask = _mm_movemask_epi8(_mm_or_si128(special, v));
        if (mask)
            return static_cast<size_t>(q - p) + __builtin_ctz(static_cast<unsigned>(mask));
        q += 16;
    }
#endif
    while (q < end && kPlainText[*q])
        ++q;
    return static_cast<size_t>(q - p);
}

// The length of the valid UTF-8 sequence of two to four bytes at p, or 0.
size_t WholeSequence(const unsigned char* p, size_t available) {
    const unsigned char b = p[0];
    size_t n;
    uint32_t cp, minimum;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2, cp = b & 0x1F, minimum = 0x80;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, cp = b & 0x0F, minimum = 0x800;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, cp = b & 0x07, minimum = 0x10000;
    else
        return 0;
    if (available < n)
        return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

int ServiceReplyGuard::Feed(const char* data, size_t size) {
    if (fError)
        return fError;
    fBytes += size;
    if (fBytes > kMaxReplyBytes)
        return Fail(SOAP_LENGTH);
    if (fText)
        return SOAP_OK;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        if (fState == State::kText && fPending == 0) {
            // Most of a reply is plain text: skip it a run at a time.
            size_t run = i;
            while (run < size) {
                const unsigned char b = bytes[run];
                if (b < 0x80) {
                    const size_t plain = PlainAsciiRun(bytes + run, bytes + size);
                    if (plain == 0)
                        break;
                    run += plain;
                    continue;
                }
                // A whole, valid sequence in this buffer; anything else is
                // for the byte-wise check below to judge.
                const size_t n = WholeSequence(bytes + run, size - run);
                if (n == 0)
                    break;
                run += n;
            }
            if (run > i) {
                fLast2 = run - i > 1 ? bytes[run - 2] : fLast1;
                fLast1 = bytes[run - 1];
                i = run;
                if (i == size)
                    break;
            }
        }
        const unsigned char c = bytes[i];
        if (Utf8(c) || Markup(c))
            return fError;
        fLast2 = fLast1;
        fLast1 = c;
    }
    return SOAP_OK;
}

int ServiceReplyGuard::Utf8(unsigned char c) {
    if (fPending) {
        if ((c & 0xC0) != 0x80)
            return Fail(SOAP_UTF_ERROR);
        fCodePoint = (fCodePoint << 6) | (c & 0x3F);
        if (--fPending == 0 && (fCodePoint < fMinimum || fCodePoint > 0x10FFFF ||
                                (fCodePoint >= 0xD800 && fCodePoint <= 0xDFFF)))
            return Fail(SOAP_UTF_ERROR);
        return SOAP_OK;
    }
    if (c == 0)
        return Fail(SOAP_SYNTAX_ERROR); // a NUL would cut the text short
    if (c < 0x80)
        return SOAP_OK;
    if (c >= 0xC2 && c <= 0xDF) {
        fPending = 1, fCodePoint = c & 0x1F, fMinimum = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        fPending = 2, fCodePoint = c & 0x0F, fMinimum = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        fPending = 3, fCodePoint = c & 0x07, fMinimum = 0x10000;
    } else {
        return Fail(SOAP_UTF_ERROR); // a lone continuation, C0, C1 or F5 and above
    }
    return SOAP_OK;
}

int ServiceReplyGuard::Markup(unsigned char c) {
    switch (fState) {
    case State::kText:
        if (c == '<')
            fState = State::kOpen;
        else if (c == '&')
            fReturn = State::kText, fState = State::kReference, fWordLength = 0;
        return SOAP_OK;
    case State::kOpen:
        fWordLength = 0;
        if (c == '!') {
            fState = State::kMarkup;
        } else if (c == '?') {
            fState = State::kInstruction;
        } else if (c == '/') {
            fState = State::kEndTag;
        } else {
            fState = State::kTag;
            fAttributes = fDeclarations = 0;
            fInName = true;
            fWord[fWordLength++] = static_cast<char>(c);
        }
        return SOAP_OK;
    case State::kMarkup:
        fWord[fWordLength++] = static_cast<char>(c);
        if (WordIs(fWord, fWordLength, "--")) {
            fState = State::kComment;
            fLast1 = fLast2 = 0;
        } else if (WordIs(fWord, fWordLength, "[CDATA[")) {
            fState = State::kCData;
            fLast1 = fLast2 = 0;
        } else if (!(fWordLength < 2 && fWord[0] == '-') &&
                   std::memcmp("[CDATA[", fWord, fWordLength) != 0) {
            // A document type or other declaration: SOAP forbids them.
            return Fail(SOAP_SYNTAX_ERROR);
        }
        return SOAP_OK;
    case State::kComment:
        if (c == '>' && fLast1 == '-' && fLast2 == '-')
            fState = State::kText;
        return SOAP_OK;
    case State::kCData:
        if (c == '>' && fLast1 == ']' && fLast2 == ']')
            fState = State::kText;
        return SOAP_OK;
    case State::kInstruction:
        if (c == '>' && fLast1 == '?')
            fState = State::kText;
        return SOAP_OK;
    case State::kEndTag:
        if (c == '>')
            fState = State::kText;
        return SOAP_OK;
    case State::kTag:
        return Tag(c);
    case State::kValue:
        if (c == static_cast<unsigned char>(fQuote))
            fState = State::kTag, fWordLength = 0;
        else if (c == '&')
            fReturn = State::kValue, fState = State::kReference, fWordLength = 0;
        return SOAP_OK;
    case State::kReference:
        return Reference(c);
    }
    return SOAP_OK;
}

int ServiceReplyGuard::Tag(unsigned char c) {
    if (c == '>') {
        fState = State::kText;
        return SOAP_OK;
    }
    if (c == '"' || c == '\'') {
        fQuote = static_cast<char>(c);
        fState = State::kValue;
        fInName = false;
        return SOAP_OK;
    }
    if (IsSpace(c)) {
        fInName = false; // the word stays for a "=" after spaces
        return SOAP_OK;
    }
    if (c == '=') {
        // Counted here, before the parser has seen the element.
        if (++fAttributes > kMaxAttributes)
            return Fail(SOAP_OCCURS);
        if ((WordIs(fWord, fWordLength, "xmlns") || WordStartsWith(fWord, fWordLength, "xmlns:")) &&
            ++fDeclarations > kMaxNamespaceDeclarations)
            return Fail(SOAP_OCCURS);
        fInName = false;
        fWordLength = 0;
        return SOAP_OK;
    }
    if (!fInName) {
        fInName = true;
        fWordLength = 0;
    }
    if (fWordLength < sizeof fWord)
        fWord[fWordLength++] = static_cast<char>(c);
    return SOAP_OK;
}

int ServiceReplyGuard::Reference(unsigned char c) {
    if (c != ';') {
        if (fWordLength == sizeof fWord)
            return Fail(SOAP_SYNTAX_ERROR);
        fWord[fWordLength++] = static_cast<char>(c);
        return SOAP_OK;
    }
    static const char* const kPredefined[] = {"lt", "gt", "amp", "quot", "apos"};
    bool known = false;
    for (const char* name : kPredefined)
        known = known || WordIs(fWord, fWordLength, name);
    if (!known) {
        // A character, never NUL, a surrogate or a non-character U+FFFE/U+FFFF.
        long v = CharacterReference(fWord, fWordLength);
        if (v <= 0 || (v >= 0xD800 && v <= 0xDFFF) || v == 0xFFFE || v == 0xFFFF)
            return Fail(SOAP_SYNTAX_ERROR);
    }
    fState = fReturn;
    fWordLength = 0;
    return SOAP_OK;
}

// ----- the runtime plug-in -----------------------------------------------------------------------

namespace {

struct GuardPlugin {
    ServiceReplyGuard guard;
    // The runtime hands over an HTTP reply's header lines too, and then the
    // body bytes that came with them once more: the check starts with the
    // body, once the header is parsed.
    bool inHeader = false;
    bool started = false;
    // When the header came alone, the runtime reads the body's first bytes
    // to see that there is a body, hands them over, and then hands the same
    // buffer over once more as the bytes that came with the header. The
    // first buffer after the header is kept here so that its repeat (the
    // same bytes, with no socket read between) is not checked twice.
    bool afterParse = false;
    bool mayRepeat = false;
    const char* lastData = nullptr;
    size_t lastSize = 0;
    unsigned long long reads = 0;
    unsigned long long lastReads = 0;
    int (*nextInit)(struct soap*) = nullptr;
    int (*nextData)(struct soap*, const char*, size_t) = nullptr;
    int (*nextParse)(struct soap*) = nullptr;
    size_t (*nextRecv)(struct soap*, char*, size_t) = nullptr;

    static constexpr char kId[] = "layonix-reply-guard";
    void Hook(struct soap* soap);
};

using Plugin = RuntimePlugin<GuardPlugin>;

int GuardInit(struct soap* soap) {
    GuardPlugin* p = Plugin::Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    p->guard.Reset();
    p->started = p->inHeader = p->afterParse = p->mayRepeat = false;
    return p->nextInit ? p->nextInit(soap) : SOAP_OK;
}

int GuardParse(struct soap* soap) {
    GuardPlugin* p = Plugin::Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    int rc = p->nextParse ? p->nextParse(soap) : SOAP_OK;
    p->guard.Reset();
    p->inHeader = p->mayRepeat = false;
    p->afterParse = true;
    return rc;
}

size_t GuardRecv(struct soap* soap, char* buffer, size_t size) {
    GuardPlugin* p = Plugin::Lookup(soap);
    if (!p || !p->nextRecv)
        return 0;
    ++p->reads;
    return p->nextRecv(soap, buffer, size);
}

int GuardData(struct soap* soap, const char* data, size_t size) {
    GuardPlugin* p = Plugin::Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    if (!p->started && size > 0) {
        p->started = true;
        p->inHeader = data[0] == 'H'; // "HTTP/1.1 ..."; XML starts otherwise
    }
    if (p->inHeader)
        return p->nextData ? p->nextData(soap, data, size) : SOAP_OK;
    const bool repeat =
        p->mayRepeat && data == p->lastData && size == p->lastSize && p->reads == p->lastReads;
    p->mayRepeat = false;
    if (p->afterParse) {
        p->afterParse = false;
        p->mayRepeat = true;
        p->lastData = data;
        p->lastSize = size;
        p->lastReads = p->reads;
    }
    if (repeat)
        return p->nextData ? p->nextData(soap, data, size) : SOAP_OK;
    if (int rc = p->guard.Feed(data, size))
        return rc;
    return p->nextData ? p->nextData(soap, data, size) : SOAP_OK;
}

void GuardPlugin::Hook(struct soap* soap) {
    nextInit = soap->fprepareinitrecv;
    nextData = soap->fpreparerecv;
    nextParse = soap->fparse;
    nextRecv = soap->frecv;
    soap->fparse = GuardParse;
    soap->frecv = GuardRecv;
    soap->fprepareinitrecv = GuardInit;
    soap->fpreparerecv = GuardData;
}

} // namespace

int ServiceReplyGuard::Install(struct soap* soap) {
    return Plugin::Install(soap);
}

int ServiceReplyGuard::Refusal(struct soap* soap) {
    const GuardPlugin* p = Plugin::Lookup(soap);
    return p ? p->guard.fError : SOAP_OK;
}

void ServiceReplyGuard::TakeBodyAsText(struct soap* soap) {
    if (GuardPlugin* p = Plugin::Lookup(soap))
        p->guard.TakeAsText();
}

uint64_t ServiceReplyGuard::BodyBytes(struct soap* soap) {
    const GuardPlugin* p = Plugin::Lookup(soap);
    return p ? p->guard.BytesSeen() : 0;
}

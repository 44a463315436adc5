// Differential target of the codec's text reader: the same bytes, as the
// content of one element, are read by ServiceReadText and by the runtime's
// own soap_wstring_in, and both must agree on the value or the failure, and
// leave the rest of the input the same. The reader's UTF-16 form must give
// the runtime's value converted character by character. The first byte picks how the input
// arrives (one byte per receive, a few bytes, or large chunks, so that text
// is split at every place across the runtime's buffer) and a string length
// limit.
#include "ServiceEnvelope.h"
#include "ServiceText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Source {
    const char* data;
    size_t size;
    size_t pos;
    size_t chunk;
};

size_t Receive(struct soap* soap, char* buf, size_t len) {
    auto* src = static_cast<Source*>(soap->user);
    const size_t n = std::min({len, src->chunk, src->size - src->pos});
    std::memcpy(buf, src->data + src->pos, n);
    src->pos += n;
    return n;
}

template <class Text> struct Outcome {
    int readError = 0;
    Text value;
    int endError = 0;
    std::vector<soap_wchar> rest; // what the runtime reads after the element
};

template <class Text> bool operator==(const Outcome<Text>& a, const Outcome<Text>& b) {
    return a.readError == b.readError && a.value == b.value && a.endError == b.endError &&
           a.rest == b.rest;
}

// The runtime's wide value as UTF-16: a character beyond U+10FFFF or in the
// surrogate range has no form there and is U+FFFD.
std::u16string Utf16(const std::wstring& w) {
    std::u16string u;
    for (const wchar_t wc : w) {
        const auto c = static_cast<uint32_t>(wc);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            u += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            u += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            u +=
                c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? u'\xFFFD' : static_cast<char16_t>(c);
        }
    }
    return u;
}

template <class Text, class Read>
Outcome<Text> ReadWith(const std::string& doc, size_t chunk, long maxlength, Read read) {
    Source src{doc.data(), doc.size(), 0, chunk};
    struct soap soap;
    soap_init(&soap);
    soap_set_namespaces(&soap, namespaces);
    soap.user = &src;
    soap.frecv = Receive;
    soap.maxlength = maxlength;
    Outcome<Text> o;
    if (soap_begin_recv(&soap) || soap_element_begin_in(&soap, "r", 1, nullptr)) {
        std::fprintf(stderr, "the element was not opened\n");
        std::abort();
    }
    o.readError = read(&soap, o.value);
    if (!o.readError) {
        o.endError = soap_element_end_in(&soap, "r");
        if (!o.endError) {
            for (int i = 0; i < 4096; ++i) {
                const soap_wchar c = soap_get(&soap);
                o.rest.push_back(c);
                if (static_cast<int>(c) == EOF)
                    break;
            }
        }
    }
    soap_destroy(&soap);
    soap_end(&soap);
    soap_done(&soap);
    return o;
}

int RuntimeRead(struct soap* soap, std::wstring& out) {
    const wchar_t* t = soap_wstring_in(soap, 1, 0, -1, nullptr);
    if (!t)
        return soap->error ? soap->error : SOAP_EOF;
    out.assign(t);
    return SOAP_OK;
}

template <class Text> void Dump(const char* who, const Outcome<Text>& o) {
    std::fprintf(stderr, "%s: read %d, end %d, %zu units:", who, o.readError, o.endError,
                 o.value.size());
    for (const auto c : o.value)
        std::fprintf(stderr, " %x", static_cast<unsigned>(c));
    std::fprintf(stderr, "\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const size_t kChunks[] = {1, 2, 3, 7, 64, 65536};
    const size_t chunk = kChunks[(data[0] & 0x7) % std::size(kChunks)];
    const long maxlength = (data[0] & 0x8) ? (data[0] >> 4) : 0;
    const std::string doc = "<r>" + std::string(reinterpret_cast<const char*>(data) + 1, size - 1) +
                            "</r><after>&amp;x</after>";
    using Wide = int (*)(struct soap*, std::wstring&);
    using Narrow = int (*)(struct soap*, std::u16string&);
    const auto ours = ReadWith<std::wstring>(doc, chunk, maxlength, Wide(ServiceReadText));
    const auto theirs = ReadWith<std::wstring>(doc, chunk, maxlength, RuntimeRead);
    if (!(ours == theirs)) {
        Dump("ServiceReadText", ours);
        Dump("soap_wstring_in", theirs);
        std::fprintf(stderr, "rest: %zu vs %zu\n", ours.rest.size(), theirs.rest.size());
        std::abort();
    }
    const auto ours16 = ReadWith<std::u16string>(doc, chunk, maxlength, Narrow(ServiceReadText));
    Outcome<std::u16string> theirs16{theirs.readError, Utf16(theirs.value), theirs.endError,
                                     theirs.rest};
    if (!(ours16 == theirs16)) {
        Dump("ServiceReadText as UTF-16", ours16);
        Dump("soap_wstring_in as UTF-16", theirs16);
        std::fprintf(stderr, "rest: %zu vs %zu\n", ours16.rest.size(), theirs16.rest.size());
        std::abort();
    }
    return 0;
}

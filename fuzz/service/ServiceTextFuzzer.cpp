// Differential target of the codec's text reader: the same bytes, as the
// content of one element, are read by ServiceReadText and by the runtime's
// own soap_wstring_in, and both must agree on the value or the failure, and
// leave the rest of the input the same. The first byte picks how the input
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

struct Outcome {
    int readError = 0;
    std::wstring value;
    int endError = 0;
    std::vector<soap_wchar> rest; // what the runtime reads after the element
};

bool operator==(const Outcome& a, const Outcome& b) {
    return a.readError == b.readError && a.value == b.value && a.endError == b.endError &&
           a.rest == b.rest;
}

template <class Read>
Outcome ReadWith(const std::string& doc, size_t chunk, long maxlength, Read read) {
    Source src{doc.data(), doc.size(), 0, chunk};
    struct soap soap;
    soap_init(&soap);
    soap_set_namespaces(&soap, namespaces);
    soap.user = &src;
    soap.frecv = Receive;
    soap.maxlength = maxlength;
    Outcome o;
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

void Dump(const char* who, const Outcome& o) {
    std::fprintf(stderr, "%s: read %d, end %d, %zu characters:", who, o.readError, o.endError,
                 o.value.size());
    for (wchar_t c : o.value)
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
    const Outcome ours = ReadWith(doc, chunk, maxlength, ServiceReadText);
    const Outcome theirs = ReadWith(doc, chunk, maxlength, RuntimeRead);
    if (!(ours == theirs)) {
        Dump("ServiceReadText", ours);
        Dump("soap_wstring_in", theirs);
        std::fprintf(stderr, "rest: %zu vs %zu\n", ours.rest.size(), theirs.rest.size());
        std::abort();
    }
    return 0;
}

// Arbitrary bytes as the reply of a service call: the first byte picks the
// operation whose response is read, the rest is the reply. Also offers the
// same bytes, as the proxy never does, to the element dispatcher.
#include "ServiceCodec.h"
#include "ServiceEnvelope.h"
#include "ServiceReplyGuard.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

template <class Resp> void ReadReply(struct soap* soap) {
    Resp response;
    response.soap_default(soap);
    if (soap_begin_recv(soap) || soap_envelope_begin_in(soap))
        return;
    ServiceKeepEnvelopeNamespace(soap);
    if (soap_recv_header(soap) || soap_body_begin_in(soap))
        return;
    response.soap_get(soap, ServiceMessageTraits<Resp>::kTag, nullptr);
    if (soap->error) {
        soap_recv_fault(soap, 0);
        (void)soap_fault_string(soap);
        (void)soap_fault_detail(soap);
        (void)soap_fault_subcode(soap);
        return;
    }
    if (!soap_body_end_in(soap) && !soap_envelope_end_in(soap))
        soap_end_recv(soap);
}

void ReadAnyElement(struct soap* soap) {
    if (soap_begin_recv(soap))
        return;
    int type = 0;
    while (soap_getelement(soap, nullptr, &type) || !soap_ignore_element(soap)) {
    }
}

using Reader = void (*)(struct soap*);
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    ReadReply<_ns1__##Name##Response>,
const Reader kReaders[] = {
#include "ServiceOperations.def"
    ReadAnyElement};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    constexpr size_t kCount = sizeof(kReaders) / sizeof(kReaders[0]);
    const Reader read = kReaders[data[0] % kCount];
    // Every other band of the first byte reads through the reply guard, as
    // the proxy does; the others reach the codec with whatever the guard
    // would refuse.
    const bool guarded = (data[0] / kCount) % 2 == 1;
    std::istringstream is(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    struct soap soap;
    soap_init(&soap);
    soap_set_namespaces(&soap, namespaces);
    soap.is = &is;
    if (guarded)
        ServiceReplyGuard::Install(&soap);
    read(&soap);
    soap_destroy(&soap);
    soap_end(&soap);
    soap_done(&soap);
    return 0;
}

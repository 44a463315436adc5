#include "ReplyLengthGuard.h"

#include "RuntimePlugin.h"

#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace {

struct LengthPlugin {
    // Seen in the header being parsed.
    bool declared = false;
    bool chunked = false;
    unsigned long long length = 0;
    // Whether the body is bounded, and how many of its bytes the socket
    // still owes.
    bool bounded = false;
    unsigned long long left = 0;
    int (*nextInit)(struct soap*) = nullptr;
    int (*nextParse)(struct soap*) = nullptr;
    int (*nextHeader)(struct soap*, const char*, const char*) = nullptr;
    size_t (*nextRecv)(struct soap*, char*, size_t) = nullptr;

    static constexpr char kId[] = "layonix-reply-length";
    void Hook(struct soap* soap);
};

using Plugin = RuntimePlugin<LengthPlugin>;

int Init(struct soap* soap) {
    LengthPlugin* p = Plugin::Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    p->bounded = false;
    return p->nextInit ? p->nextInit(soap) : SOAP_OK;
}

int Header(struct soap* soap, const char* key, const char* value) {
    LengthPlugin* p = Plugin::Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    if (key && value && !strcasecmp(key, "Content-Length")) {
        char* end = nullptr;
        errno = 0;
        unsigned long long n = std::strtoull(value, &end, 10);
        // A length that is no number leaves the reply unbounded, as the
        // runtime reads it.
        if (errno == 0 && end != value && *value != '-') {
            p->declared = true;
            p->length = n;
        }
    } else if (key && !strcasecmp(key, "Transfer-Encoding")) {
        // A coded transfer carries its own end; a length beside it is void.
        p->chunked = true;
    }
    return p->nextHeader ? p->nextHeader(soap, key, value) : SOAP_OK;
}

int Parse(struct soap* soap) {
    LengthPlugin* p = Plugin::Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    p->declared = p->chunked = p->bounded = false;
    p->length = 0;
    int rc = p->nextParse ? p->nextParse(soap) : SOAP_OK;
    // A head read whole bounds its body, also when its status fails the
    // call: such a body is still read, as text for the call's fault record.
    const bool headRead = rc == SOAP_OK || (soap->status != 0 && rc == soap->status);
    if (headRead && p->declared && !p->chunked) {
        // The header's reading may have brought the body's first bytes, and
        // bytes past the declared end with them: those are cut off here, so
        // the parser sees the same body however the packets fell.
        const unsigned long long buffered = soap->buflen - soap->bufidx;
        if (buffered > p->length)
            soap->buflen = soap->bufidx + static_cast<size_t>(p->length);
        p->bounded = true;
        p->left = p->length > buffered ? p->length - buffered : 0;
    }
    return rc;
}

size_t Recv(struct soap* soap, char* buffer, size_t size) {
    LengthPlugin* p = Plugin::Lookup(soap);
    if (!p || !p->nextRecv)
        return 0;
    if (!p->bounded)
        return p->nextRecv(soap, buffer, size);
    // The declared end is the message's end: nothing more is read for it.
    if (p->left == 0)
        return 0;
    if (size > p->left)
        size = static_cast<size_t>(p->left);
    const size_t got = p->nextRecv(soap, buffer, size);
    p->left -= got;
    return got;
}

void LengthPlugin::Hook(struct soap* soap) {
    nextInit = soap->fprepareinitrecv;
    nextParse = soap->fparse;
    nextHeader = soap->fparsehdr;
    nextRecv = soap->frecv;
    soap->fprepareinitrecv = Init;
    soap->fparse = Parse;
    soap->fparsehdr = Header;
    soap->frecv = Recv;
}

} // namespace

int ReplyLengthGuard::Install(struct soap* soap) {
    return Plugin::Install(soap);
}

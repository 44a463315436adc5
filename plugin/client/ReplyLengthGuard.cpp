#include "ReplyLengthGuard.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <strings.h>

namespace {

const char kPluginId[] = "layonix-reply-length";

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
};

LengthPlugin* Lookup(struct soap* soap) {
    return static_cast<LengthPlugin*>(soap_lookup_plugin(soap, kPluginId));
}

int Init(struct soap* soap) {
    LengthPlugin* p = Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    p->bounded = false;
    return p->nextInit ? p->nextInit(soap) : SOAP_OK;
}

int Header(struct soap* soap, const char* key, const char* value) {
    LengthPlugin* p = Lookup(soap);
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
    LengthPlugin* p = Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    p->declared = p->chunked = p->bounded = false;
    p->length = 0;
    int rc = p->nextParse ? p->nextParse(soap) : SOAP_OK;
    if (rc == SOAP_OK && p->declared && !p->chunked) {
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
    LengthPlugin* p = Lookup(soap);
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

void Delete(struct soap*, struct soap_plugin* p) {
    delete static_cast<LengthPlugin*>(p->data);
}

int Copy(struct soap*, struct soap_plugin* dst, struct soap_plugin* src) {
    dst->data = new (std::nothrow) LengthPlugin(*static_cast<LengthPlugin*>(src->data));
    return dst->data ? SOAP_OK : SOAP_EOM;
}

int Create(struct soap* soap, struct soap_plugin* p, void*) {
    auto* data = new (std::nothrow) LengthPlugin();
    if (!data)
        return SOAP_EOM;
    data->nextInit = soap->fprepareinitrecv;
    data->nextParse = soap->fparse;
    data->nextHeader = soap->fparsehdr;
    data->nextRecv = soap->frecv;
    soap->fprepareinitrecv = Init;
    soap->fparse = Parse;
    soap->fparsehdr = Header;
    soap->frecv = Recv;
    p->id = kPluginId;
    p->data = data;
    p->fcopy = Copy;
    p->fdelete = Delete;
    return SOAP_OK;
}

} // namespace

int ReplyLengthGuard::Install(struct soap* soap) {
    if (Lookup(soap))
        return SOAP_OK;
    return soap_register_plugin_arg(soap, Create, nullptr);
}

#include "LayonetServiceSoapProxy.h"

#include "ReplyLengthGuard.h"
#include "ServiceReplyGuard.h"
#include "TransferPaceGuard.h"

#include <array>
#include <string>
#include <string_view>

const char kLayonetServiceDefaultEndpoint[] =
    "http://www.layonet.com/pressvane/services/layonetservice.asmx";

const char* LayonetServiceSoapAction(int number) {
    static const std::array<std::string, kServiceOperationCount> actions = {
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    std::string(kLayonetServiceNamespace) + #Name,
#include "ServiceOperations.def"
    };
    if (number < 1 || number > kServiceOperationCount)
        return nullptr;
    return actions[static_cast<size_t>(number - 1)].c_str();
}

namespace {

// The result of a call whose reply held a Fault, chosen by the namespace and
// local name of its code. The reader writes a code in the reply's envelope
// namespace with the table's envelope prefix, whatever prefix the server
// bound (a default namespace too); one in any other namespace, the other
// SOAP version's envelope namespace among them, keeps its own. The runtime
// would match that text by looking the table's prefix up among the reply's
// own declarations, so only a server that itself writes "SOAP-ENV" would get
// its code read.
int FaultResult(const char* code) {
    const std::string_view envelope = namespaces[0].id;
    std::string_view text = code ? code : "";
    if (text.size() <= envelope.size() || text.compare(0, envelope.size(), envelope) != 0 ||
        text[envelope.size()] != ':')
        return SOAP_FAULT;
    const std::string_view local = text.substr(envelope.size() + 1);
    if (local == "Server" || local == "Receiver")
        return SOAP_SVR_FAULT;
    if (local == "Client" || local == "Sender")
        return SOAP_CLI_FAULT;
    if (local == "MustUnderstand")
        return SOAP_MUSTUNDERSTAND;
    if (local == "VersionMismatch")
        return SOAP_VERSIONMISMATCH;
    return SOAP_FAULT;
}

// The result of a call whose reply holds neither the reply element nor a
// Fault the server sent: its HTTP status.
int StatusResult(const struct soap* soap) {
    return soap->status ? soap->status : SOAP_NO_DATA;
}

} // namespace

LayonetServiceSoapProxy::LayonetServiceSoapProxy() : soap(SOAP_IO_DEFAULT) {
    LayonetServiceSoapProxy::LayonetServiceSoapProxy_init(SOAP_IO_DEFAULT, SOAP_IO_DEFAULT);
}

LayonetServiceSoapProxy::~LayonetServiceSoapProxy() {
    LayonetServiceSoapProxy::destroy();
}

void LayonetServiceSoapProxy::LayonetServiceSoapProxy_init(soap_mode imode, soap_mode omode) {
    // The connection is kept from one call to the next while the server
    // keeps it; the runtime checks that it is still open before reusing it.
    soap_imode(this, imode | SOAP_IO_KEEPALIVE);
    soap_omode(this, omode | SOAP_IO_KEEPALIVE);
    // The system sizes the socket's buffers as the connection needs them;
    // the runtime's fixed 64 KB would hold a large reply to a small window
    // and make the server wait on each read.
    sndbuf = 0;
    rcvbuf = 0;
    active_endpoint = nullptr;
    soap_set_namespaces(this, namespaces);
    // A reply is read at a pace (below every other reading hook, as it does
    // the socket's reads); it is checked as it arrives, before the parser
    // reads it, and ends where its declared length ends.
    TransferPaceGuard::Install(this);
    ServiceReplyGuard::Install(this);
    ReplyLengthGuard::Install(this);
    // A reply fails when it brings less than a kilobyte in the idle limit;
    // a slow one that keeps moving is read to its end. The request is given
    // up when it cannot move a byte for as long. A connection not set up in
    // as long fails too: left to the system, a server that never takes it
    // (its queue full, so the greeting is dropped and retried) would hold
    // the call for two minutes and more whatever the limit.
    SetIdleLimit(fIdleSeconds);
}

void LayonetServiceSoapProxy::SetIdleLimit(int seconds) {
    fIdleSeconds = seconds;
    connect_timeout = seconds;
    recv_timeout = seconds;
    send_timeout = seconds;
}

void LayonetServiceSoapProxy::destroy() {
    soap_delete(this, nullptr);
    soap_end(this);
}

void LayonetServiceSoapProxy::reset() {
    this->destroy();
    soap_done(this);
    soap_initialize(this);
    this->LayonetServiceSoapProxy_init(SOAP_IO_DEFAULT, SOAP_IO_DEFAULT);
}

void LayonetServiceSoapProxy::soap_noheader() {
    this->header = nullptr;
}

const SOAP_ENV__Header* LayonetServiceSoapProxy::soap_header() {
    return this->header;
}

const SOAP_ENV__Fault* LayonetServiceSoapProxy::soap_fault() {
    return this->fault;
}

const char* LayonetServiceSoapProxy::soap_fault_string() {
    const char** s = ::soap_faultstring(this);
    return s ? *s : nullptr;
}

const char* LayonetServiceSoapProxy::soap_fault_detail() {
    const char** s = ::soap_faultdetail(this);
    return s ? *s : nullptr;
}

int LayonetServiceSoapProxy::soap_close_socket() {
    return soap_closesock(this);
}

int LayonetServiceSoapProxy::soap_force_close_socket() {
    return soap_force_closesock(this);
}

void LayonetServiceSoapProxy::soap_print_fault(FILE* fd) {
    ::soap_print_fault(this, fd);
}

void LayonetServiceSoapProxy::soap_stream_fault(std::ostream& os) {
    ::soap_stream_fault(this, os);
}

char* LayonetServiceSoapProxy::soap_sprint_fault(char* buf, size_t len) {
    return ::soap_sprint_fault(this, buf, len);
}

template <class Wrapper, class Request, class Response>
int LayonetServiceSoapProxy::Exchange(const char* endpoint, const char* soapAction, int number,
                                      const char* requestTag, const char* replyTag,
                                      Request* request, Response& response,
                                      void (*serialize)(struct soap*, const Wrapper*),
                                      int (*put)(struct soap*, const Wrapper*, const char*,
                                                 const char*)) {
    if (endpoint)
        active_endpoint = endpoint;
    else if (!active_endpoint)
        active_endpoint = kLayonetServiceDefaultEndpoint;
    if (!soapAction)
        soapAction = LayonetServiceSoapAction(number);

    const int rc = [&]() -> int {
        Wrapper body;
        body.request = request;
        soap_begin(this);
        soap_set_version(this, 2);
        this->encodingStyle = nullptr; // literal messages
        soap_serializeheader(this);
        serialize(this, &body);

        // The body is written twice, counted first, so that its length can lead
        // the request without buffering or chunking.
        auto writeEnvelope = [&] {
            return soap_envelope_begin_out(this) || soap_putheader(this) ||
                   soap_body_begin_out(this) || put(this, &body, requestTag, "") ||
                   soap_body_end_out(this) || soap_envelope_end_out(this);
        };
        if (soap_begin_count(this))
            return this->error;
        if ((this->mode & SOAP_IO_LENGTH) && writeEnvelope())
            return this->error;
        if (soap_end_count(this))
            return this->error;
        if (soap_connect(this, soap_extend_url(this, active_endpoint, nullptr), soapAction) ||
            writeEnvelope() || soap_end_send(this))
            return soap_closesock(this);

        // The response takes its defaults only once the request has gone out.
        response.soap_default(this);
        if (soap_begin_recv(this) || soap_envelope_begin_in(this)) {
            // The guard may stop the reply while the runtime looks for its
            // first bytes (a header that came alone): its code is the answer,
            // not the status the runtime falls back on.
            if (int refusal = ServiceReplyGuard::Refusal(this))
                this->error = refusal;
            return soap_closesock(this);
        }
        // XML without an envelope is read only as the reply element itself,
        // and only in a reply of status 2xx; any other fails by its status.
        if (this->version == 0 && (this->status < 200 || this->status > 299)) {
            this->error = StatusResult(this);
            return soap_closesock(this);
        }
        ServiceKeepEnvelopeNamespace(this);
        if (soap_recv_header(this) || soap_body_begin_in(this))
            return soap_closesock(this);
        // The reply element, then what a SOAP 1.1 body holds after it. A
        // failure after the element was read whole keeps its result, as one
        // in the body's or envelope's end does.
        const bool read = response.soap_in(this, replyTag, nullptr) != nullptr;
        if (read)
            ServiceGetIndependent(this);
        if (int refusal = ServiceReplyGuard::Refusal(this)) {
            // Nothing of a reply refused before its element was read whole
            // is kept, not even a field read before the guard stopped it.
            if (!read)
                response.soap_default(this);
            this->error = refusal;
            return soap_closesock(this);
        }
        if (read && this->error)
            return soap_closesock(this);
        if (this->error) {
            // The reply element is not there. The result code comes from the
            // Fault the body holds in its place, when the server sent one;
            // a body with neither (an empty one, XML without an envelope
            // whose root is something else) fails by its HTTP status.
            const bool other =
                this->version == 0 && this->error == SOAP_TAG_MISMATCH && this->level == 0;
            const SOAP_ENV__Fault* earlier = this->fault;
            int result = soap_recv_fault(this, 0);
            if (this->fault != earlier && ServiceFaultFromReply(this))
                result = FaultResult(*soap_faultcode(this));
            else if (result == SOAP_OK || other)
                result = StatusResult(this);
            return this->error = result;
        }
        if (soap_body_end_in(this) || soap_envelope_end_in(this))
            return soap_closesock(this);
        // The reply ends where its envelope ends. What its framing still
        // owes (the rest of a declared length, the last chunk, a compressed
        // stream's trailer) is taken as far as it has come, without waiting
        // (the pace guard's rule once the message has ended, a fault's too):
        // a server that declares more than it sends gets the same answer at
        // once whatever its framing. A connection that still owes bytes is
        // not used again; one the server keeps after a whole reply stays open
        // for the next call.
        soap_end_recv(this);
        // Bytes not waited for are no fault of the reply (a compressed
        // stream's trailer still to come is not checked).
        if (TransferPaceGuard::Starved(this))
            this->error = SOAP_OK;
        const bool whole = ReplyLengthGuard::FinishBody(this) && !TransferPaceGuard::Starved(this);
        return whole ? soap_closesock(this) : soap_force_closesock(this);
    }();
    // A failed exchange may leave part of a reply, or a request, on the
    // connection: it is never used again.
    if (rc != SOAP_OK)
        soap_force_closesock(this);
    return rc;
}

#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    int LayonetServiceSoapProxy::Name(const char* endpoint, const char* soapAction,                \
                                      _ns1__##Name* request, _ns1__##Name##Response& response) {   \
        return Exchange<__ns1__##Name>(endpoint, soapAction, Number, "-ns1:" #Name,                \
                                       "ns1:" #Name "Response", request, response,                 \
                                       soap_serialize___ns1__##Name, soap_put___ns1__##Name);      \
    }                                                                                              \
    int LayonetServiceSoapProxy::Name##_(const char* endpoint, const char* soapAction,             \
                                         _ns1__##Name* request,                                    \
                                         _ns1__##Name##Response& response) {                       \
        return Exchange<__ns1__##Name##_>(                                                         \
            endpoint, soapAction, Number, "-ns1:" #Name, "ns1:" #Name "Response", request,         \
            response, soap_serialize___ns1__##Name##_, soap_put___ns1__##Name##_);                 \
    }
#include "ServiceOperations.def"

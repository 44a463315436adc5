#include "LayonetServiceSoapProxy.h"

#include "CookieJar.h"
#include "HttpHeaderRules.h"
#include "Ipv4Connection.h"
#include "PipeSignalGuard.h"
#include "ReplyLengthGuard.h"
#include "ServiceEndpoint.h"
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

// The fault record of a call that fails by the reply's status: the status
// line and the body's text when the reply has a body, else "HTTP Error" and
// the status line. The body is read as the reply's framing says, under the
// guards' limits. The call's result is the status.
void KeepStatusFault(struct soap* soap, int status, bool readBody) {
    const char* line = soap_strdup(soap, HttpHeaderRules::StatusLine(soap));
    // The context's reads end where the framing ends the body: at the last
    // chunk, at the declared length, else where the server closes.
    std::string body;
    for (soap_wchar c; readBody && (c = soap_getchar(soap)) != EOF;)
        body.push_back(static_cast<char>(c));
    if (!body.empty() && !ServiceReplyGuard::Refusal(soap))
        soap_set_receiver_error(soap, line, soap_strdup(soap, body.c_str()), status);
    else
        soap_set_receiver_error(soap, "HTTP Error", line, status);
    soap->error = status;
}

// Connects for the request and sends its head: to the endpoints the text
// names, in turn, until one is reached or fails otherwise than by its
// connection. One that is not reached by its reading fails as a host that
// cannot be resolved, and the next is tried.
int Connect(struct soap* soap, const char* endpoints, const char* soapAction) {
    soap->error = SOAP_TCP_ERROR;
    for (const ServiceEndpoint& endpoint : ServiceEndpoint::Alternatives(endpoints)) {
        soap->error = SOAP_OK;
        if (const char* refusal = endpoint.Refusal()) {
            soap_set_receiver_error(soap, "Host not found", refusal, SOAP_TCP_ERROR);
            continue;
        }
        Ipv4Connection::Aim(soap, endpoint);
        if (soap_connect(soap, endpoint.RuntimeText().c_str(), soapAction) != SOAP_TCP_ERROR)
            break;
    }
    return soap->error;
}

} // namespace

LayonetServiceSoapProxy::LayonetServiceSoapProxy() : soap(SOAP_IO_DEFAULT) {
    LayonetServiceSoapProxy::LayonetServiceSoapProxy_init(SOAP_IO_DEFAULT, SOAP_IO_DEFAULT);
}

LayonetServiceSoapProxy::~LayonetServiceSoapProxy() {
    LayonetServiceSoapProxy::destroy();
}

void LayonetServiceSoapProxy::LayonetServiceSoapProxy_init(soap_mode imode, soap_mode omode) {
    // Each call has a connection of its own, closed when its reply is read.
    soap_imode(this, imode);
    soap_omode(this, omode);
    // The system sizes the socket's buffers as the connection needs them;
    // the runtime's fixed 64 KB would hold a large reply to a small window
    // and make the server wait on each read.
    sndbuf = 0;
    rcvbuf = 0;
    active_endpoint = nullptr;
    soap_set_namespaces(this, namespaces);
    // Connections go to the host's IPv4 addresses only.
    Ipv4Connection::Install(this);
    // A reply is read at a pace (below every other reading hook, as it does
    // the socket's reads); it is checked as it arrives, before the parser
    // reads it, and ends where its declared length ends.
    TransferPaceGuard::Install(this);
    ServiceReplyGuard::Install(this);
    ReplyLengthGuard::Install(this);
    HttpHeaderRules::Install(this);
    // The cookies of replies are stored, and the requests' cookie lines
    // written, by the context's own jar.
    CookieJar::Install(this);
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

void LayonetServiceSoapProxy::HoldHeaderRecord(bool held) {
    if (!held)
        this->header = nullptr;
    else if (!this->header)
        this->header = static_cast<SOAP_ENV__Header*>(
            soap_instantiate(this, SOAP_TYPE_SOAP_ENV__Header, nullptr, nullptr, nullptr));
}

template <class Wrapper, class Request, class Response>
int LayonetServiceSoapProxy::Exchange(const char* endpoint, const char* soapAction, int number,
                                      const char* requestTag, const char* replyTag,
                                      Request* request, Response& response,
                                      void (*serialize)(struct soap*, const Wrapper*),
                                      int (*put)(struct soap*, const Wrapper*, const char*,
                                                 const char*)) {
    const PipeSignalGuard pipeGuard; // a reset peer fails the call, never the process
    if (endpoint)
        active_endpoint = endpoint;
    else if (!active_endpoint)
        active_endpoint = kLayonetServiceDefaultEndpoint;
    if (!soapAction)
        soapAction = LayonetServiceSoapAction(number);

    // Whether the last reply read carried a SOAP Header is whether the
    // context holds a header record, which the next request answers with an
    // empty one. The runtime drops the record during a call that reads no
    // reply; such a call leaves the state as it was.
    bool headerHeld = this->header != nullptr;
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
        if (Connect(this, active_endpoint, soapAction) || writeEnvelope() || soap_end_send(this))
            return this->error;

        // The response takes its defaults only once the request has gone out.
        response.soap_default(this);
        const int head = soap_begin_recv(this);
        if (const int status = HttpHeaderRules::FailedStatus(this)) {
            KeepStatusFault(this, status, head == SOAP_OK);
            return this->error;
        }
        if (head || soap_envelope_begin_in(this)) {
            // A compressed body is not read. The guard may stop the reply
            // while the runtime looks for its first bytes (a header that came
            // alone): its code is the answer, not the status the runtime
            // falls back on.
            if (HttpHeaderRules::Compressed(this))
                this->error = SOAP_ZLIB_ERROR;
            else if (int refusal = ServiceReplyGuard::Refusal(this))
                this->error = refusal;
            else if (this->error == this->status && ServiceReplyGuard::BodyBytes(this) == 0 &&
                     (this->status < 200 || this->status > 299))
                // A 400 or 500 without a body, by its head ("Content-Length"
                // 0) or closed right after it, fails by its status.
                KeepStatusFault(this, this->status, false);
            return this->error;
        }
        // XML without an envelope is read only as the reply element itself,
        // and only in a reply of status 2xx; any other fails by its status.
        if (this->version == 0 && (this->status < 200 || this->status > 299))
            return this->error = StatusResult(this);
        ServiceKeepEnvelopeNamespace(this);
        // A reply is read, and replaces the state, where the runtime reads
        // its header: an envelope's, a fault's too, and the reply element's
        // without an envelope, which has none. What counts is whether that
        // gave a record, so a header that fails (by an entry that must be
        // understood) ends the state. A call that ends before (closed at
        // once, failed by its status or its framing) read no reply.
        const int headerFailed = soap_recv_header(this);
        headerHeld = this->header != nullptr;
        if (headerFailed || soap_body_begin_in(this))
            return this->error;
        // The reply element, then what a SOAP 1.1 body holds after it: the
        // elements the codec can place; the first one it cannot place fails
        // the reply, which keeps the fields read.
        const bool read = response.soap_in(this, replyTag, nullptr) != nullptr;
        const bool got = read && ServiceGetIndependent(this) == SOAP_OK;
        if (int refusal = ServiceReplyGuard::Refusal(this)) {
            // Nothing of a reply refused before its element was read whole
            // is kept, not even a field read before the guard stopped it.
            if (!read)
                response.soap_default(this);
            return this->error = refusal;
        }
        if (!got) {
            // The result code comes from the Fault the body holds in place
            // of what was expected, when the server sent one; a body with
            // neither (an empty one, XML without an envelope whose root is
            // something else) fails by its HTTP status.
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
            return this->error;
        // The reply ends where its envelope ends. What its framing still
        // owes (the rest of a declared length, the last chunk) is taken as
        // far as it has come, without waiting (the pace guard's rule once
        // the message has ended, a fault's too): a server that declares more
        // than it sends gets the same answer at once whatever its framing.
        if (soap_end_recv(this) && TransferPaceGuard::Starved(this))
            this->error = SOAP_OK;
        return this->error;
    }();
    // Every way out closes the connection here, as the runtime closes it:
    // under TLS the closing alert first, then the session kept under the
    // host and port it was made with, for the next call there to resume.
    // The call keeps its own result whatever the close answers.
    this->error = rc;
    soap_closesock(this);
    HoldHeaderRecord(headerHeld);
    return this->error = rc;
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

// The client end of the content-server service: one method per operation,
// two argument forms and two bindings, all expanded from the operation table.
// The proxy derives from the runtime's context, so it is the context.
#pragma once
#include "LayonetService.h"

#include <cstdio>
#include <iosfwd>

class LayonetServiceSoapProxy : public soap {
public:
    // Endpoint of the calls; not owned. Null until set by a call or by the
    // owner, which keeps the text alive while calls may use it.
    const char* active_endpoint;

    LayonetServiceSoapProxy();
    virtual ~LayonetServiceSoapProxy();
    LayonetServiceSoapProxy(const LayonetServiceSoapProxy&) = delete;
    LayonetServiceSoapProxy& operator=(const LayonetServiceSoapProxy&) = delete;

    // A call fails when its reply brings less than a kilobyte in this long
    // (or its request moves no byte for as long): a stalled or trickling
    // server cannot hold the host for good, and a slow reply that keeps
    // moving is never cut. Setting up the connection, TLS included, has as
    // long.
    static constexpr int kDefaultIdleSeconds = 120;

    // Sets the modes, forgets the endpoint, installs the namespace table and
    // sets the idle limit on connecting, receiving and sending.
    virtual void LayonetServiceSoapProxy_init(soap_mode imode, soap_mode omode);
    // Deletes the objects the context made while reading and frees its
    // per-message memory, the header and fault records with it: the next
    // request carries no SOAP Header, until a reply with one is read.
    virtual void destroy();
    // Ends the context and starts it afresh: cookies, TLS set-up, the
    // endpoint and the last reply's header record are gone afterwards.
    virtual void reset();
    // Sets the idle limit in seconds, from now on and after every reset.
    void SetIdleLimit(int seconds);
    int IdleLimit() const { return fIdleSeconds; }

    // The next request carries no SOAP Header, until a reply with one is
    // read.
    virtual void soap_noheader();
    virtual const SOAP_ENV__Header* soap_header();
    virtual const SOAP_ENV__Fault* soap_fault();
    virtual const char* soap_fault_string();
    virtual const char* soap_fault_detail();
    virtual int soap_close_socket();
    virtual int soap_force_close_socket();
    virtual void soap_print_fault(FILE* fd);
    virtual void soap_stream_fault(std::ostream& os);
    virtual char* soap_sprint_fault(char* buf, size_t len);

    // First binding: for each operation the two-argument form (no endpoint,
    // no action) and the four-argument form. Each answers the runtime's
    // result code, 0 when the reply element was read.
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    virtual int Name(_ns1__##Name* request, _ns1__##Name##Response& response) {                    \
        return this->Name(nullptr, nullptr, request, response);                                    \
    }                                                                                              \
    virtual int Name(const char* endpoint, const char* soapAction, _ns1__##Name* request,          \
                     _ns1__##Name##Response& response);
#include "ServiceOperations.def"

    // Second binding: the same requests through the second wrappers.
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    virtual int Name##_(_ns1__##Name* request, _ns1__##Name##Response& response) {                 \
        return this->Name##_(nullptr, nullptr, request, response);                                 \
    }                                                                                              \
    virtual int Name##_(const char* endpoint, const char* soapAction, _ns1__##Name* request,       \
                        _ns1__##Name##Response& response);
#include "ServiceOperations.def"

private:
    int fIdleSeconds = kDefaultIdleSeconds;

    // Gives the context a header record exactly when held.
    void HoldHeaderRecord(bool held);

    template <class Wrapper, class Request, class Response>
    int Exchange(const char* endpoint, const char* soapAction, int number, const char* requestTag,
                 const char* replyTag, Request* request, Response& response,
                 void (*serialize)(struct soap*, const Wrapper*),
                 int (*put)(struct soap*, const Wrapper*, const char*, const char*));
};

// The endpoint a call goes to when none was set.
extern const char kLayonetServiceDefaultEndpoint[];
// The SOAP action of operation number 1 to 81: the service namespace followed
// by the operation's name.
const char* LayonetServiceSoapAction(int number);

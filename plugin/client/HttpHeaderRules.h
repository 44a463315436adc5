// What the exchange's HTTP heads decide beyond what the runtime does:
// - no request asks for a compressed reply (the runtime, built with
//   compression, would add "Accept-Encoding" on its own);
// - no request carries "Authorization" or "Proxy-Authorization", whatever
//   user name the runtime holds;
// - a reply that comes compressed anyway ("Content-Encoding" "deflate" or
//   "gzip") fails the call before its body is read; any other content coding
//   is left alone, as the body is read as it stands;
// - a reply whose status fails the call by itself (any other than 100, 2xx,
//   400 and 500) has its body made ready to read as it is framed, so that the
//   call's fault record can hold it.
#pragma once

#include "stdsoap2.h"

class HttpHeaderRules {
public:
    // Installs the rules on a context as a runtime plug-in. Answers SOAP_OK
    // or the runtime's error code.
    static int Install(struct soap* soap);
    // Whether the head of the reply being received declared a compressed
    // body: the head's reading failed with SOAP_ZLIB_ERROR.
    static bool Compressed(struct soap* soap);
    // The status of the reply being received when it fails the call by
    // itself, else 0. The runtime is then left to go on as for a reply it
    // reads, its body ready to be taken as text (soap_http_get_body); the
    // call must end with this status.
    static int FailedStatus(struct soap* soap);
    // The status line of the reply being received, "" before its head.
    static const char* StatusLine(struct soap* soap);
};

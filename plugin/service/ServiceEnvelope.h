// SOAP header and fault records of the content-server service and their
// readers. The runtime calls the header and fault hooks (soap_getheader,
// soap_putheader, soap_getfault, soap_faultcode, ...) by the names stdsoap2.h
// declares; they are defined with these records.
#pragma once

#include "stdsoap2.h"

// The service defines no header entries.
struct SOAP_ENV__Header {};

struct SOAP_ENV__Code {
    char* SOAP_ENV__Value;
    struct SOAP_ENV__Code* SOAP_ENV__Subcode;
};

struct SOAP_ENV__Reason {
    char* SOAP_ENV__Text;
};

struct SOAP_ENV__Detail {
    char* __any; // first child that no reader placed, as raw XML
    int __type;  // type number of fault
    void* fault; // first child that a reader placed
};

// SOAP 1.1 fields first, then the SOAP 1.2 ones.
struct SOAP_ENV__Fault {
    char* faultcode;
    char* faultstring;
    char* faultactor;
    struct SOAP_ENV__Detail* detail;
    struct SOAP_ENV__Code* SOAP_ENV__Code;
    struct SOAP_ENV__Reason* SOAP_ENV__Reason;
    char* SOAP_ENV__Node;
    char* SOAP_ENV__Role;
    struct SOAP_ENV__Detail* SOAP_ENV__Detail;
};

SOAP_ENV__Header* soap_in_SOAP_ENV__Header(struct soap*, const char* tag, SOAP_ENV__Header* a,
                                           const char* type);
SOAP_ENV__Fault* soap_in_SOAP_ENV__Fault(struct soap*, const char* tag, SOAP_ENV__Fault* a,
                                         const char* type);
SOAP_ENV__Code* soap_in_SOAP_ENV__Code(struct soap*, const char* tag, SOAP_ENV__Code* a,
                                       const char* type);
SOAP_ENV__Reason* soap_in_SOAP_ENV__Reason(struct soap*, const char* tag, SOAP_ENV__Reason* a,
                                           const char* type);
SOAP_ENV__Detail* soap_in_SOAP_ENV__Detail(struct soap*, const char* tag, SOAP_ENV__Detail* a,
                                           const char* type);
SOAP_ENV__Code** soap_in_PointerToSOAP_ENV__Code(struct soap*, const char* tag, SOAP_ENV__Code** a,
                                                 const char* type);
SOAP_ENV__Reason** soap_in_PointerToSOAP_ENV__Reason(struct soap*, const char* tag,
                                                     SOAP_ENV__Reason** a, const char* type);
SOAP_ENV__Detail** soap_in_PointerToSOAP_ENV__Detail(struct soap*, const char* tag,
                                                     SOAP_ENV__Detail** a, const char* type);

// True when the context's fault record was read from a reply, false when
// there is none or it was made (as the runtime makes one when a reply holds
// no Fault it can read).
bool ServiceFaultFromReply(const struct soap*);

// Called once the envelope's start tag of a reply has been read: the reply's
// SOAP version is that of the namespace the Envelope element itself is in,
// and for the rest of the reply only that namespace is the envelope's, so a
// name in the other version's envelope namespace is a name of another
// namespace. The runtime takes either for its envelope prefix (and the
// version from whichever came last).
void ServiceKeepEnvelopeNamespace(struct soap*);

// Creating and deleting the records by type number (the registry's share).
void* ServiceNewEnvelopeRecord(int t, size_t* size);
bool ServiceDeleteEnvelopeRecord(int t, void* p, int count);

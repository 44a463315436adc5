// The service layer's public surface, for the proxy and the facade.
//
// - Message classes _ns1__<Operation> and _ns1__<Operation>Response, the base64
//   record xsd__base64Binary and the wrappers __ns1__<Operation> (member
//   `request`), with their type numbers SOAP_TYPE_...: ServiceMessages.h.
// - One call, as the proxy runs it: soap_begin, clear encodingStyle,
//   soap_serializeheader, soap_serialize___ns1__<Operation>; envelope,
//   soap_putheader, body, soap_put___ns1__<Operation>; then the response's
//   soap_default(soap) and soap_get(soap, "ns1:<Operation>Response", nullptr),
//   and on an error the runtime's soap_recv_fault.
// - The namespace table `namespaces` (declared by stdsoap2.h, defined here),
//   binding "ns1" to kLayonetServiceNamespace.
// - Header and fault records and readers: ServiceEnvelope.h; the runtime's
//   hooks (soap_getheader, soap_putheader, soap_getfault, soap_faultcode,
//   soap_faultstring, soap_faultdetail, soap_fault_string, ...) are declared
//   by stdsoap2.h.
// - The operation table itself: ServiceOperations.def, for further
//   expansions (one proxy method per operation, ...).
#pragma once

#include "ServiceEnvelope.h"
#include "ServiceMessages.h"

// The exchange's connect step: one connection per call, to one IPv4 address.
//
// The proxy aims the step at one endpoint as ServiceEndpoint reads it, and
// hands the runtime that endpoint's runtime text; a connection the runtime
// asks for otherwise goes nowhere. The host is a dotted IPv4 address or a
// name, which is resolved to its first IPv4 address; that address is the
// only one tried. A host with no IPv4 address and an address that cannot be
// reached fail as a host that cannot be resolved (SOAP_TCP_ERROR), and
// nothing is sent anywhere.
//
// Whether the call runs TLS is the endpoint's. For "https:" the TLS context
// must have been set up whole (a set-up that fails is dropped, so no
// handshake ever runs on it); the handshake sends and verifies the host as
// the endpoint names it and offers the session kept from the last
// connection to the same host and port. A dotted host is verified by the
// certificate's IP entries, or by a DNS entry or common name holding the
// address's text. A handshake that fails, by its time limit too, fails the
// call with SOAP_SSL_ERROR.
//
// The request goes out only on the connection this step made for it, under
// TLS when its endpoint asks for it, and only after its HTTP head, which
// names the endpoint's host, port and path as the reader read them.
#pragma once

#include "stdsoap2.h"

class ServiceEndpoint;

class Ipv4Connection {
public:
    // Installs the step on a context as a runtime plug-in. Answers SOAP_OK
    // or the runtime's error code.
    static int Install(struct soap* soap);
    // The endpoint the next connection goes to; the runtime is to be handed
    // its RuntimeText().
    static void Aim(struct soap* soap, const ServiceEndpoint& endpoint);
};

// The exchange's connect step: one connection per call, to one IPv4 address.
//
// The host is read from the endpoint as the text after the scheme's "//" up
// to the next ':' or '/', and ':' with decimal digits after it gives the
// port. The host is a dotted IPv4 address or a name, which is resolved to its
// first IPv4 address; that address is the only one tried. A host the runtime
// reads otherwise (one in brackets, one after a user name, a port that is no
// number), a host with no IPv4 address, and an address that cannot be
// reached all fail as a host that cannot be resolved (SOAP_TCP_ERROR), and
// nothing is sent anywhere.
//
// Whether the call runs TLS is decided once, from the endpoint's scheme,
// before anything else. For "https:" the TLS context must have been set up
// whole (a set-up that fails is dropped, so no handshake ever runs on it);
// the handshake sends and verifies the host as the endpoint names it and
// offers the session kept from the last connection to the same host and
// port. A dotted host is verified by the certificate's IP entries, or by a
// DNS entry or common name holding the address's text.
//
// The request goes out only on the connection this step made for it, under
// TLS when its endpoint asks for it, and always with its HTTP head.
#pragma once

#include "stdsoap2.h"

class Ipv4Connection {
public:
    // Installs the step on a context as a runtime plug-in. Answers SOAP_OK
    // or the runtime's error code.
    static int Install(struct soap* soap);
};

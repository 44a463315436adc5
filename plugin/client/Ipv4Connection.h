// The exchange's connections go over IPv4 only: the host is a dotted IPv4
// address or a name resolved to its IPv4 addresses, which are tried in
// order. The runtime, built with IPv6, would otherwise take whatever
// addresses the name has, an IPv6 literal included. A host with no IPv4
// address fails as one that cannot be resolved (SOAP_TCP_ERROR).
//
// Over TLS the handshake still sends and verifies the host as the URL names
// it, not the address connected to, and offers the session kept from the
// last connection to the same host and port.
#pragma once

#include "stdsoap2.h"

class Ipv4Connection {
public:
    // Installs the rule on a context as a runtime plug-in. Answers SOAP_OK
    // or the runtime's error code.
    static int Install(struct soap* soap);
};

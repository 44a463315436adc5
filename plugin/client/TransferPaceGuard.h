// Holds a reply to the transfers' progress rule (TransferPace) over the
// context's receive limit (recv_timeout: seconds, or microseconds when
// negative; 0 sets no limit): the runtime's own limit restarts at every
// byte. The guard does the socket reads of the reply itself, plain or TLS,
// and counts what they deliver: over TLS the decrypted bytes, as downloads
// count theirs, not the records around them (some twenty bytes around a
// record of one), which would let a server that sends its reply a byte per
// record move a kilobyte a window while the reply hardly moves. Every other
// read goes to the runtime as before.
//
// Once the runtime has ended the message (soap_end_recv, after the envelope
// of a reply or of a fault, or after a body it could not read), reads take
// only what has already arrived and never wait: what the framing still owes
// (the rest of a declared length, the last chunk) changes no answer, and a
// server that promises more than it sends gets the same answer at once.
#pragma once

#include "stdsoap2.h"

class TransferPaceGuard {
public:
    // Installs the guard on a context as a runtime plug-in, below every
    // other reading hook; its span starts afresh with each message
    // received. Answers SOAP_OK or the runtime's error code.
    static int Install(struct soap* soap);

    // Whether, since the end of the message being received, a read found
    // nothing waiting (or the connection closed): what the reply's framing
    // still owes has not come.
    static bool Starved(struct soap* soap);
};

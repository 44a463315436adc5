// Holds a reply to the transfers' progress rule (TransferPace) over the
// context's receive limit (recv_timeout: seconds, or microseconds when
// negative; 0 sets no limit): the runtime's own limit restarts at every
// byte. The guard does the socket reads of the reply itself, plain or TLS,
// and counts what they deliver: over TLS the decrypted bytes, as downloads
// count theirs, not the records around them (some twenty bytes around a
// record of one), which would let a server that sends its reply a byte per
// record move a kilobyte a window while the reply hardly moves. Every other
// read goes to the runtime as before.
#pragma once

#include "stdsoap2.h"

class TransferPaceGuard {
public:
    // Installs the guard on a context as a runtime plug-in, below every
    // other reading hook; its span starts afresh with each message
    // received. Answers SOAP_OK or the runtime's error code.
    static int Install(struct soap* soap);

    // While one lives, reads take only what has already arrived and never
    // wait: for the end of a reply whose content is complete.
    class NoWait {
    public:
        explicit NoWait(struct soap* soap);
        ~NoWait();
        NoWait(const NoWait&) = delete;
        NoWait& operator=(const NoWait&) = delete;
        // Whether a read found nothing waiting (or the connection closed)
        // since this began: what the reply's framing still owes has not come.
        bool Starved() const;

    private:
        struct soap* fSoap;
    };
};

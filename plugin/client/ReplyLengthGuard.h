// Holds the reading of a reply to the length its HTTP header declares. The
// runtime reads a reply without chunks until the envelope closes, whatever
// the header said; on a connection the server keeps open, a reply cut short
// would then wait for bytes that never come. With the guard, the reader sees
// the end of the message where the declared length ends, and never a byte
// past it, not even one that came in the same packet as the header; so a
// cut reply fails at once like one whose connection closed, however its
// packets fell. Replies in chunks end at their last chunk already.
#pragma once

#include "stdsoap2.h"

class ReplyLengthGuard {
public:
    // Installs the guard on a context as a runtime plug-in; it starts afresh
    // on every message received. Answers SOAP_OK or the runtime's error code.
    static int Install(struct soap* soap);
};

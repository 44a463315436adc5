// Keeps a write to a connection the peer has reset from ending the process:
// for its lifetime SIGPIPE is blocked in the calling thread, so a write the
// runtime or OpenSSL makes to such a socket (OpenSSL's socket BIO writes
// with write(), without MSG_NOSIGNAL) fails with EPIPE instead. On the way
// out it takes the SIGPIPE those writes left pending, unless one was pending
// already when it began (that one is the host's), and puts the thread's
// mask back exactly as it was. The process's disposition of SIGPIPE is
// never touched: it belongs to the host.
#pragma once

#include <signal.h>

class PipeSignalGuard {
public:
    PipeSignalGuard();
    ~PipeSignalGuard();
    PipeSignalGuard(const PipeSignalGuard&) = delete;
    PipeSignalGuard& operator=(const PipeSignalGuard&) = delete;

private:
    sigset_t fPrevious;       // the thread's mask before the guard
    bool fBlocked = false;    // whether the guard changed the mask
    bool fWasPending = false; // whether SIGPIPE was pending when it began
};

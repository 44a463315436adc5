#include "PipeSignalGuard.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace {

sigset_t PipeOnly() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

} // namespace

PipeSignalGuard::PipeSignalGuard() {
    const sigset_t pipe = PipeOnly();
    sigemptyset(&fPrevious);
    fBlocked = pthread_sigmask(SIG_BLOCK, &pipe, &fPrevious) == 0;
    // Checked once blocked: whatever is pending now came before the guard's
    // writes.
    sigset_t pending;
    sigemptyset(&pending);
    fWasPending = fBlocked && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

PipeSignalGuard::~PipeSignalGuard() {
    if (!fBlocked)
        return;
    const int savedErrno = errno;
    if (!fWasPending) {
        // SIGPIPE does not queue: one take clears however many writes failed.
        const sigset_t pipe = PipeOnly();
        const timespec now{0, 0};
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &fPrevious, nullptr);
    errno = savedErrno;
}

#include "TransferPaceGuard.h"

#include "RuntimePlugin.h"

#include "TransferPace.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

using Clock = TransferPace::Clock;

struct PacePlugin {
    TransferPace pace;
    bool starved = false;
    int (*nextInit)(struct soap*) = nullptr;
    size_t (*nextRecv)(struct soap*, char*, size_t) = nullptr;

    static constexpr char kId[] = "layonix-transfer-pace";
    void Hook(struct soap* soap);
};

using Plugin = RuntimePlugin<PacePlugin>;

Clock::duration Span(const struct soap* soap) {
    if (soap->recv_timeout > 0)
        return std::chrono::seconds(soap->recv_timeout);
    return std::chrono::microseconds(-static_cast<long long>(soap->recv_timeout));
}

int Init(struct soap* soap) {
    PacePlugin* p = Plugin::Lookup(soap);
    if (!p)
        return SOAP_PLUGIN_ERROR;
    p->pace.Start(Clock::now(), Span(soap));
    p->starved = false;
    return p->nextInit ? p->nextInit(soap) : SOAP_OK;
}

// Waits until the socket is ready for events or the reply's pace runs out;
// false when it ran out or the wait failed.
bool Wait(struct soap* soap, PacePlugin* p, SOAP_SOCKET socket, short events) {
    for (;;) {
        int timeout = -1;
        if (p->pace.Limited()) {
            const auto left = p->pace.Deadline() - Clock::now();
            if (left <= Clock::duration::zero())
                return false;
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
            timeout = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
        }
        pollfd ready{socket, events, 0};
        const int r = ::poll(&ready, 1, timeout);
        // Readiness, an error or the peer's end: the next read tells which.
        if (r > 0)
            return true;
        if (r < 0 && errno != EINTR) {
            soap->errnum = errno;
            return false;
        }
    }
}

// One read from the socket: the bytes read (0 at the connection's end or on
// an error), or -1 when nothing is waiting and the read would have to wait
// for events.
long ReadOnce(struct soap* soap, PacePlugin* p, SOAP_SOCKET socket, char* buffer, size_t size,
              short& events) {
    events = POLLIN;
    if (size > INT_MAX)
        size = INT_MAX;
#ifdef WITH_OPENSSL
    if (soap->ssl) {
        // TLS reads must not block inside a record that comes slowly.
        const int flags = ::fcntl(socket, F_GETFL);
        if (flags >= 0 && !(flags & O_NONBLOCK))
            ::fcntl(socket, F_SETFL, flags | O_NONBLOCK);
        ERR_clear_error();
        const int r = SSL_read(soap->ssl, buffer, static_cast<int>(size));
        if (r > 0) {
            p->pace.Took(static_cast<size_t>(r), Clock::now());
            return r;
        }
        const int err = SSL_get_error(soap->ssl, r);
        if (err == SSL_ERROR_WANT_READ)
            return -1;
        if (err == SSL_ERROR_WANT_WRITE) {
            events = POLLOUT;
            return -1;
        }
        soap->errnum = errno;
        return 0;
    }
#endif
    for (;;) {
        const ssize_t r = ::recv(socket, buffer, size, MSG_DONTWAIT);
        if (r >= 0) {
            p->pace.Took(static_cast<size_t>(r), Clock::now());
            return r;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return -1;
        soap->errnum = errno;
        return 0;
    }
}

size_t Recv(struct soap* soap, char* buffer, size_t size) {
    PacePlugin* p = Plugin::Lookup(soap);
    if (!p)
        return 0;
    const SOAP_SOCKET socket = soap_valid_socket(soap->recvsk) ? soap->recvsk : soap->socket;
    // The runtime has ended the message: what it reads now is what the
    // framing still owes, taken only as far as it has come.
    const bool ended = soap->part == SOAP_END;
    // Without a socket, or without a limit and free to wait, the runtime
    // reads as it always has.
    if (!soap_valid_socket(socket) || soap->is || (!p->pace.Limited() && !ended))
        return p->nextRecv ? p->nextRecv(soap, buffer, size) : 0;
    soap->errnum = 0;
    for (;;) {
        short events = POLLIN;
        const long got = ReadOnce(soap, p, socket, buffer, size, events);
        if (got > 0)
            return static_cast<size_t>(got);
        // The connection's end, a fault, the pace run out, or nothing waiting
        // where no wait is allowed: the runtime takes each as the end of the
        // message.
        if (got == 0 || ended || !Wait(soap, p, socket, events)) {
            if (ended)
                p->starved = true;
            return 0;
        }
    }
}

void PacePlugin::Hook(struct soap* soap) {
    nextInit = soap->fprepareinitrecv;
    nextRecv = soap->frecv;
    soap->fprepareinitrecv = Init;
    soap->frecv = Recv;
}

} // namespace

int TransferPaceGuard::Install(struct soap* soap) {
    return Plugin::Install(soap);
}

bool TransferPaceGuard::Starved(struct soap* soap) {
    const PacePlugin* p = Plugin::Lookup(soap);
    return p && p->starved;
}

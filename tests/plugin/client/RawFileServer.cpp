/*
 * Serves scripted HTTP replies on a loopback port from a background thread that the constructor
 * starts, playing one Reply for each accepted connection, in order. Run waits on both the listener
 * and a wake pipe. Play reads the request head, sends each step followed by its pause, then
 * repeats the endless piece up to a byte cap. Every wait is bounded by one shared deadline through
 * Remaining. The thread writes fConnections and fLeft, and the other methods read them only after
 * joining it.
 */
#include "RawFileServer.h"

#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

RawFileServer::RawFileServer(Reply reply, Clock::duration giveUp)
    : RawFileServer(std::vector<Reply>{std::move(reply)}, giveUp) {}

RawFileServer::RawFileServer(std::vector<Reply> replies, Clock::duration giveUp)
    : fReplies(std::move(replies)), fDeadline(Clock::now() + giveUp) {
    // On failure fListener is -1, which poll ignores, so Run then returns at the deadline or on
    // wake without accepting anything.
    fListener = ListenOnLoopback(4, fPort);
    if (pipe2(fWake, O_CLOEXEC) != 0)
        fWake[0] = fWake[1] = -1;
    // The thread starts last, after every member it reads has been set.
    fThread = std::thread([this] { Run(); });
}

RawFileServer::~RawFileServer() {
    // Connections wakes and joins the thread before the descriptors it polls are closed.
    Connections();
    close(fListener);
    close(fWake[0]);
    close(fWake[1]);
}

std::string RawFileServer::URL(const std::string& name) const {
    return RootURL() + "files/" + name;
}

std::string RawFileServer::RootURL(bool tls) const {
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(fPort) + "/";
}

bool RawFileServer::ClientLeft() {
    // This join sends no wake, so it waits until every reply has been played or the deadline has
    // passed.
    if (fThread.joinable())
        fThread.join();
    return fLeft;
}

int RawFileServer::Connections() {
    if (fThread.joinable()) {
        const char stop = 's';
        // The byte makes the wake end readable, so Run's poll returns and the thread stops before
        // accepting another connection.
        if (write(fWake[1], &stop, 1) != 1)
            return -1;
        fThread.join();
    }
    return fConnections;
}

int RawFileServer::Remaining() const {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(fDeadline - Clock::now());
    // Clamped at 0 so that, once the deadline is past, every poll returns at once instead of
    // blocking.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void RawFileServer::Run() {
    for (const Reply& reply : fReplies) {
        pollfd p[2] = {{fListener, POLLIN, 0}, {fWake[0], POLLIN, 0}};
        // Run ends on a timeout or poll error, on a wake, or when the listener has no pending
        // connection.
        if (poll(p, 2, Remaining()) <= 0 || (p[1].revents & POLLIN) || !(p[0].revents & POLLIN))
            return;
        int fd = accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const bool left = Play(fd, reply) == Outcome::kLeft;
        // Only the first connection sets fLeft; every connection played is counted.
        if (fConnections++ == 0)
            fLeft = left;
        close(fd);
    }
}

RawFileServer::Outcome RawFileServer::Play(int fd, const Reply& reply) {
    Outcome o = ReadRequest(fd);
    for (const Step& step : reply.steps) {
        if (o == Outcome::kGoing)
            o = Send(fd, step.bytes);
        if (o == Outcome::kGoing)
            o = Pause(fd, step.pause);
    }
    // The piece repeats until 24 << 20 = 25165824 bytes have gone out; with a 1048576-byte piece
    // that is 24 sends.
    for (size_t sent = 0; o == Outcome::kGoing && !reply.endless.empty() && sent < (24u << 20);
         sent += reply.endless.size()) {
        o = Send(fd, reply.endless);
        if (o == Outcome::kGoing)
            o = Pause(fd, reply.endlessPause);
    }
    return o;
}

// Reads up to the end of the request's head; a TLS greeting has none, so
// the server then only waits for the client to give up.
RawFileServer::Outcome RawFileServer::ReadRequest(int fd) {
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, Remaining()) <= 0)
            return Outcome::kGaveUp;
        char buffer[4096];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // recv answering 0 or an error means the client closed or reset the connection.
        if (n <= 0)
            return Outcome::kLeft;
        head.append(buffer, static_cast<size_t>(n));
    }
    return Outcome::kGoing;
}

RawFileServer::Outcome RawFileServer::Send(int fd, const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, Remaining()) <= 0)
            return Outcome::kGaveUp;
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; EAGAIN, EWOULDBLOCK
        // and EINTR only send the loop back to poll.
        ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return Outcome::kLeft;
        if (n > 0)
            at += static_cast<size_t>(n);
    }
    return Outcome::kGoing;
}

// Pauses, watching for the client to close the connection meanwhile.
RawFileServer::Outcome RawFileServer::Pause(int fd, std::chrono::milliseconds pause) {
    for (auto until = Clock::now() + pause; Clock::now() < until;) {
        if (Remaining() == 0)
            return Outcome::kGaveUp;
        pollfd p{fd, POLLIN, 0};
        // Polling in 10 ms slices notices a close soon; any bytes that arrive are read and thrown
        // away.
        if (poll(&p, 1, 10) > 0) {
            char buffer[256];
            if (recv(fd, buffer, sizeof buffer, 0) <= 0)
                return Outcome::kLeft;
        }
    }
    return Outcome::kGoing;
}

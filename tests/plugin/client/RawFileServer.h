// A small raw HTTP server on 127.0.0.1 that misbehaves in ways the loopback
// server cannot: it stops, trickles, sends without end, or accepts a
// connection and never says a word (nor answers a TLS greeting).
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// One step of a reply: bytes to send, then a pause.
struct Step {
    std::string bytes;
    std::chrono::milliseconds pause{0};
};

// What the raw server answers on one connection: its steps, then, when
// `endless` is set, that piece again and again.
struct Reply {
    std::vector<Step> steps;
    std::string endless;
    std::chrono::milliseconds endlessPause{0};
};

// Plays one reply on each connection, in the order the connections come,
// reading the request's head first, then closes the connection. It gives up
// on its own after a while, and after sending 24 MB without end, so that a
// client that never lets go cannot hold the test; it records whether the
// client dropped each connection before that.
class RawFileServer {
public:
    using Clock = std::chrono::steady_clock;

    explicit RawFileServer(Reply reply, Clock::duration giveUp = std::chrono::seconds(8));
    explicit RawFileServer(std::vector<Reply> replies,
                           Clock::duration giveUp = std::chrono::seconds(8));
    ~RawFileServer();
    RawFileServer(const RawFileServer&) = delete;
    RawFileServer& operator=(const RawFileServer&) = delete;

    std::string URL(const std::string& name = "file.bin") const;
    // The server's root, "http://127.0.0.1:port/" or its https twin.
    std::string RootURL(bool tls = false) const;
    // Waits until the server is done; whether the client dropped the first
    // connection before the server finished or gave up.
    bool ClientLeft();
    // Stops waiting for further connections and answers how many came.
    int Connections();

private:
    enum class Outcome { kGoing, kLeft, kGaveUp };

    int Remaining() const;
    void Run();
    Outcome Play(int fd, const Reply& reply);
    Outcome ReadRequest(int fd);
    Outcome Send(int fd, const std::string& bytes);
    Outcome Pause(int fd, std::chrono::milliseconds pause);

    std::vector<Reply> fReplies;
    Clock::time_point fDeadline;
    int fListener = -1;
    // Written to stop the wait for the next connection.
    int fWake[2] = {-1, -1};
    int fPort = 0;
    std::thread fThread;
    std::atomic<bool> fLeft{false};
    std::atomic<int> fConnections{0};
};

// The progress rule every transfer keeps, service reply or download: it
// fails once it has brought less than kMinBytes in any span of its limit.
// A limit that restarts at every byte lets a server that sends one byte now
// and then hold the host for hours; a slow transfer that keeps moving at a
// real rate is never cut.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

class TransferPace {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kMinBytes = 1024;

    // Starts afresh: nothing brought yet, the span counted from now.
    void Start(Clock::time_point now, Clock::duration span) {
        fStart = now;
        fSpan = span;
        fReads.clear();
        fHeld = 0;
    }
    // Whether a span was set at all.
    bool Limited() const { return fSpan > Clock::duration::zero(); }
    // Bytes that arrived now. Reads are kept only as far back as the newest
    // kMinBytes reach.
    void Took(size_t bytes, Clock::time_point now) {
        if (bytes == 0)
            return;
        fReads.push_back({now, bytes});
        fHeld += bytes;
        while (fHeld - fReads.front().bytes >= kMinBytes) {
            fHeld -= fReads.front().bytes;
            fReads.pop_front();
        }
    }
    // When the latest span that would hold less than kMinBytes ends: one span
    // after the oldest read the newest kMinBytes need, or after the start
    // while the transfer has brought less than that.
    Clock::time_point Deadline() const {
        return (fHeld >= kMinBytes ? fReads.front().at : fStart) + fSpan;
    }

private:
    struct Read {
        Clock::time_point at;
        size_t bytes;
    };
    Clock::time_point fStart{};
    Clock::duration fSpan{};
    std::deque<Read> fReads;
    size_t fHeld = 0;
};

#pragma once
// Byte I/O on a descriptor that never blocks for ever: every call has a deadline and watches a
// cancel flag that another thread may set. Serial ports, printer device files, sockets and
// Bluetooth links all go through here.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace nubo::io {

using CancelFlag = std::atomic<bool>;

enum class IoStatus {
    Ok, // everything asked for was moved (or a read ended by its interval rule)
    TimedOut, // the deadline passed; the count says how much was moved
    Cancelled, // the cancel flag was set
    Closed, // the other end went away
    Failed // the system call failed; error holds errno
};

// Longest wait when a caller asks for no bound at all: long enough for a slow cutter to drain its
// buffer, short enough that a dead link ends a job.
constexpr uint32_t kLongestWaitMs = 30000;
// How often a wait looks at the cancel flag.
constexpr uint32_t kCancelPollMs = 50;

struct ReadBounds {
    uint32_t totalMs = 0; // whole read; 0 = kLongestWaitMs
    uint32_t intervalMs = 0; // once data came, a gap this long ends the read; 0 = no interval rule
    bool returnOnData = false; // return as soon as some bytes arrived (stream sockets)
    bool immediate = false; // take what is there now and return
};

// Writes all bytes unless the deadline (0 = kLongestWaitMs) passes first.
[[nodiscard]] IoStatus WriteAll(int fd, const void* data, size_t length, size_t& written, uint32_t totalMs,
                                const CancelFlag* cancel, int& error, bool socket = false);
[[nodiscard]] IoStatus ReadUpTo(int fd, void* buffer, size_t length, size_t& got, const ReadBounds& bounds,
                                const CancelFlag* cancel, int& error, bool socket = false);
// Waits until the descriptor can be written (connect in progress) or the deadline passes.
[[nodiscard]] IoStatus WaitWritable(int fd, uint32_t totalMs, const CancelFlag* cancel, int& error);

// Sleeps ms milliseconds in short steps; false when the cancel flag cut the sleep short.
bool SleepFor(uint32_t ms, const CancelFlag* cancel);

inline bool IsCancelled(const CancelFlag* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

} // namespace nubo::io

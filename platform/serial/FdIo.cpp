/*
 * Moves bytes over a descriptor under a deadline and a cancel flag. The transfer loops try the
 * system call first and wait only when it yields nothing, in poll slices of at most kCancelPollMs,
 * so a cancel is noticed between slices. The byte count in written or got stays valid when a call
 * ends early, so callers can tell how far it came. Nothing is kept between calls.
 */
#include "platform/serial/FdIo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nubo::io {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineAfter(uint32_t ms)
{
    // Zero asks for the longest wait, not for none. The steady clock keeps the deadline in place
    // when the system time is changed.
    return Clock::now() + std::chrono::milliseconds(ms == 0 ? kLongestWaitMs : ms);
}

int MillisecondsUntil(Clock::time_point when)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    // A deadline 5 ms past gives 0, not -5, which poll would take as a wait without limit.
    return left < 0 ? 0 : static_cast<int>(std::min<long long>(left, kCancelPollMs));
}

// One poll step: 1 ready, 0 nothing yet, -1 error (errno kept), -2 hang-up.
int PollStep(int fd, short events, int waitMs, int& error)
{
    pollfd entry{fd, events, 0};
    int result = ::poll(&entry, 1, waitMs);
    if (result < 0) {
        // A signal counts as nothing yet; the calling loop works out the time left again.
        if (errno == EINTR)
            return 0;
        error = errno;
        return -1;
    }
    if (result == 0)
        return 0;
    // poll reports a bad descriptor here and not through errno, so the error number is set by
    // hand.
    if (entry.revents & POLLNVAL) {
        error = EBADF;
        return -1;
    }
    // Tested before the hang-up, so that bytes still queued when the far end closes are read
    // first.
    if (entry.revents & events)
        return 1;
    if (entry.revents & (POLLHUP | POLLERR))
        return -2;
    return 0;
}

} // namespace

IoStatus WriteAll(int fd, const void* data, size_t length, size_t& written, uint32_t totalMs, const CancelFlag* cancel,
                  int& error, bool socket)
{
    written = 0;
    error = 0;
    if (fd < 0) {
        error = EBADF;
        return IoStatus::Failed;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    const Clock::time_point deadline = DeadlineAfter(totalMs);
    while (written < length) {
        if (IsCancelled(cancel))
            return IoStatus::Cancelled;
        // MSG_NOSIGNAL turns a vanished peer into EPIPE instead of a SIGPIPE. MSG_DONTWAIT applies
        // to sockets only; ::write blocks or not by the descriptor's own mode.
        ssize_t count = socket ? ::send(fd, bytes + written, length - written, MSG_NOSIGNAL | MSG_DONTWAIT)
                               : ::write(fd, bytes + written, length - written);
        if (count > 0) {
            written += static_cast<size_t>(count);
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            error = errno;
            return (errno == EPIPE || errno == ECONNRESET || errno == EIO) ? IoStatus::Closed : IoStatus::Failed;
        }
        // Looked at only when nothing was moved, so at least one write is tried and a steady
        // transfer may run past the deadline.
        if (Clock::now() >= deadline)
            return IoStatus::TimedOut;
        int ready = PollStep(fd, POLLOUT, MillisecondsUntil(deadline), error);
        if (ready == -1)
            return IoStatus::Failed;
        if (ready == -2)
            return IoStatus::Closed;
    }
    return IoStatus::Ok;
}

IoStatus ReadUpTo(int fd, void* buffer, size_t length, size_t& got, const ReadBounds& bounds, const CancelFlag* cancel,
                  int& error, bool socket)
{
    got = 0;
    error = 0;
    if (fd < 0) {
        error = EBADF;
        return IoStatus::Failed;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    // With immediate the deadline has already come: what is queued is taken, and the first empty
    // read ends the call.
    const Clock::time_point deadline = bounds.immediate ? Clock::now() : DeadlineAfter(bounds.totalMs);
    Clock::time_point lastByte{};
    while (got < length) {
        if (IsCancelled(cancel))
            return IoStatus::Cancelled;
        ssize_t count =
            socket ? ::recv(fd, bytes + got, length - got, MSG_DONTWAIT) : ::read(fd, bytes + got, length - got);
        if (count > 0) {
            got += static_cast<size_t>(count);
            lastByte = Clock::now();
            if (bounds.returnOnData)
                return IoStatus::Ok;
            continue;
        }
        // A terminal in raw mode answers 0 when nothing has come yet; anything else has ended.
        if (count == 0 && length > 0 && (socket || !::isatty(fd)))
            return got > 0 ? IoStatus::Ok : IoStatus::Closed;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            error = errno;
            if (errno == EIO || errno == ECONNRESET) // a pseudo-terminal or link whose far end closed
                return got > 0 ? IoStatus::Ok : IoStatus::Closed;
            return IoStatus::Failed;
        }
        const Clock::time_point now = Clock::now();
        Clock::time_point until = deadline;
        // The gap timer starts with the first byte and restarts with each chunk. With totalMs 1000
        // and intervalMs 50, a last chunk at 200 ms ends in Ok at about 250; one at 980 meets the
        // deadline first and gives TimedOut, with got kept.
        if (got > 0 && bounds.intervalMs > 0) {
            Clock::time_point intervalEnd = lastByte + std::chrono::milliseconds(bounds.intervalMs);
            if (now >= intervalEnd)
                return IoStatus::Ok;
            until = std::min(until, intervalEnd);
        }
        if (now >= deadline)
            return IoStatus::TimedOut;
        int ready = PollStep(fd, POLLIN, MillisecondsUntil(until), error);
        if (ready == -1)
            return IoStatus::Failed;
        if (ready == -2) {
            // Hang-up with data still queued: read it on the next round; otherwise the link is gone.
            pollfd probe{fd, POLLIN, 0};
            if (::poll(&probe, 1, 0) <= 0 || !(probe.revents & POLLIN))
                return got > 0 ? IoStatus::Ok : IoStatus::Closed;
        }
    }
    return IoStatus::Ok;
}

IoStatus WaitWritable(int fd, uint32_t totalMs, const CancelFlag* cancel, int& error)
{
    error = 0;
    const Clock::time_point deadline = DeadlineAfter(totalMs);
    for (;;) {
        if (IsCancelled(cancel))
            return IoStatus::Cancelled;
        if (Clock::now() >= deadline)
            return IoStatus::TimedOut;
        int ready = PollStep(fd, POLLOUT, MillisecondsUntil(deadline), error);
        if (ready == 1)
            return IoStatus::Ok;
        if (ready == -1)
            return IoStatus::Failed;
        if (ready == -2)
            return IoStatus::Closed;
    }
}

// Returns true after the full time and false on a cancel. Unlike in the other calls, zero means no
// wait here.
bool SleepFor(uint32_t ms, const CancelFlag* cancel)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (IsCancelled(cancel))
            return false;
        // Counted in microseconds because 0.4 ms left would round down to 0 milliseconds and end
        // the sleep early.
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()).count();
        if (left <= 0)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(std::min<long long>(left, kCancelPollMs * 1000LL)));
    }
}

} // namespace nubo::io

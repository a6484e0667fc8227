#pragma once
// The one clock every pause of a driver and its finder goes through: the pacing after each write,
// the waits for a cutter to settle. A cancel cuts a pause short. Tests put a recording clock in its
// place so paced output can be checked without waiting.

#include <atomic>

class CZR_DriverClock {
public:
    virtual ~CZR_DriverClock() = default;
    // Pauses the calling thread; false when the cancel flag cut the pause short.
    virtual bool Sleep(int milliseconds, const std::atomic<bool>* cancel);
};

CZR_DriverClock& GetDriverClock();
// Puts a clock in place of the real one (null restores it); answers the one it replaced.
CZR_DriverClock* SetDriverClock(CZR_DriverClock* clock);

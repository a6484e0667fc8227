#include "devices/base/DriverClock.h"

#include "platform/serial/FdIo.h"

namespace {

CZR_DriverClock g_realClock;
std::atomic<CZR_DriverClock*> g_clock{&g_realClock};

} // namespace

bool CZR_DriverClock::Sleep(int milliseconds, const std::atomic<bool>* cancel)
{
    if (milliseconds <= 0)
        return !(cancel && cancel->load());
    return nubo::io::SleepFor(static_cast<uint32_t>(milliseconds), cancel);
}

CZR_DriverClock& GetDriverClock()
{
    return *g_clock.load();
}

CZR_DriverClock* SetDriverClock(CZR_DriverClock* clock)
{
    return g_clock.exchange(clock ? clock : &g_realClock);
}

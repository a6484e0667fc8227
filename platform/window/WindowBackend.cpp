// The back end in use.

#include "platform/window/WindowBackend.h"

#include "platform/window/HeadlessBackend.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::mutex g_mutex;
std::atomic<WindowBackend*> g_current{nullptr};
// Replaced back ends stay alive: another thread may still be reading the clock through one.
std::vector<std::unique_ptr<WindowBackend>>& Owned()
{
    static std::vector<std::unique_ptr<WindowBackend>> owned;
    return owned;
}

} // namespace

WindowBackend& GetWindowBackend()
{
    WindowBackend* b = g_current.load(std::memory_order_acquire);
    if (b)
        return *b;
    std::lock_guard<std::mutex> lock(g_mutex);
    b = g_current.load(std::memory_order_acquire);
    if (!b) {
        Owned().push_back(std::make_unique<HeadlessBackend>());
        b = Owned().back().get();
        g_current.store(b, std::memory_order_release);
    }
    return *b;
}

void SetWindowBackend(std::unique_ptr<WindowBackend> backend)
{
    if (!backend)
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    Owned().push_back(std::move(backend));
    g_current.store(Owned().back().get(), std::memory_order_release);
}

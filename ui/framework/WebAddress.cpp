#include "ui/framework/WebAddress.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/ShellOpen.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kNoOpenerText = 61401;
constexpr UINT kCheckEveryMs = 250;
// xdg-open itself starts, finds no browser and fails (its status 3 or 4) within moments; one that
// ended badly only after this long had started a browser that the user later closed.
constexpr auto kStartingTime = std::chrono::seconds(20);
constexpr int kStillRunning = INT_MIN;

struct StartedHandler {
    std::u16string address;
    HWND owner = nullptr;
    std::chrono::steady_clock::time_point startedAt;
    std::shared_ptr<std::atomic<int>> status;
};

// The handlers started and not yet seen to end. User-interface thread only (the collecting
// threads only set the status each one shares).
std::vector<StartedHandler>& Started()
{
    static std::vector<StartedHandler> started;
    return started;
}

// The hidden window whose timer looks at the handlers while any runs.
HWND watchWindow = nullptr;
constexpr UINT_PTR kWatchTimer = 1;

void TellNothingOpened(HWND owner, const std::u16string& address)
{
    if (owner && !IsWindow(owner))
        owner = nullptr;
    MessageBoxWithRequest(std::make_unique<MessageBoxRequest>(owner, MB_ICONEXCLAMATION), kErrorCaption, kNoOpenerText,
                          address.c_str());
}

void CheckStartedHandlers(HWND, UINT, UINT_PTR, DWORD)
{
    std::vector<StartedHandler>& started = Started();
    std::vector<StartedHandler> failed;
    for (auto it = started.begin(); it != started.end();) {
        const int status = it->status->load();
        if (status == kStillRunning) {
            ++it;
            continue;
        }
        if (status != 0 && std::chrono::steady_clock::now() - it->startedAt <= kStartingTime)
            failed.push_back(*it);
        it = started.erase(it);
    }
    if (started.empty() && watchWindow)
        KillTimer(watchWindow, kWatchTimer);
    // Told after the list is put right: the message box runs the loop, and this check with it.
    for (const StartedHandler& handler : failed)
        TellNothingOpened(handler.owner, handler.address);
}

// Starts the look at the handlers: on a hidden window of its own, made again when the window
// system it belonged to is gone (and with it the handlers it watched).
void WatchStartedHandlers()
{
    if (!watchWindow || !IsWindow(watchWindow)) {
        Started().erase(Started().begin(), Started().end() - 1);
        WNDCLASSEXW existing;
        if (!GetClassInfoExW(nullptr, u"NuboWebAddressWatch", &existing)) {
            WNDCLASSEXW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = u"NuboWebAddressWatch";
            RegisterClassExW(&wc);
        }
        watchWindow = CreateWindowExW(0, u"NuboWebAddressWatch", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                      nullptr);
    }
    if (watchWindow)
        SetTimer(watchWindow, kWatchTimer, kCheckEveryMs, &CheckStartedHandlers);
}

} // namespace

bool OpenWebAddress(HWND owner, std::u16string_view address)
{
    if (!IsOpenableAddress(address))
        return false;
    auto status = std::make_shared<std::atomic<int>>(kStillRunning);
    if (OpenAddressWithDesktop(address, [status](int ended) { status->store(ended); })) {
        // xdg-open is started; whether it finds a browser is known only when it ends, which it may
        // never do while the browser runs. Its end is looked for while the program goes on.
        Started().push_back(StartedHandler{std::u16string(address), owner, std::chrono::steady_clock::now(), status});
        WatchStartedHandlers();
        return true;
    }
    TellNothingOpened(owner, std::u16string(address));
    return false;
}

#include "workspace/NuboUpdater.h"

#include "core/SystemInfo.h"
#include "core/TextConversion.h"
#include "core/UpdateFeed.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"
#include "ui/framework/PleaseWaitDialog.h"
#include "ui/framework/WebAddress.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nubo::updater {

namespace {

constexpr unsigned kCaption = 170;
constexpr unsigned kUnreadableText = 63600;
constexpr unsigned kNewestText = 63601;
constexpr unsigned kNewerWithPageText = 63602;
constexpr unsigned kNewerText = 63603;
constexpr unsigned kNotSetUpText = 63604;
// A feed is a few kilobytes; anything near this is not one.
constexpr uint64_t kFeedBytes = 1u << 20;
constexpr uint32_t kFeedTimeoutMs = 20000;

// What the fetching thread and the box's thread share. The box is cleared before it goes, so a
// fetch that ends after a cancel ends nothing.
struct Fetch {
    std::mutex lock;
    CZR_PleaseWaitDialog* box = nullptr;
    bool done = false;
    bool read = false;
    std::vector<uint8_t> bytes;
};

struct State {
    CanShutdownCallback canShutdown = nullptr;
    ShutdownRequestCallback shutdownRequest = nullptr;
    std::u16string url;
    bool initialised = false;
    // A fetch the user cancelled runs out its time-out here and is joined later.
    std::thread abandoned;
};

State& GetState()
{
    static State state;
    return state;
}

void JoinAbandoned()
{
    if (GetState().abandoned.joinable())
        GetState().abandoned.join();
}

std::u16string ThisVersion()
{
    return WideFromAscii(std::to_string(CZR_NuboVersionCheck::kBuiltInMajor) + "." +
                         std::to_string(CZR_NuboVersionCheck::kBuiltInMinor));
}

void ShowInformation(HWND owner, unsigned textId, const std::u16string& first, const std::u16string& second = {})
{
    auto request = std::make_unique<MessageBoxRequest>(owner, MB_OK | MB_ICONINFORMATION);
    if (second.empty())
        MessageBoxWithRequest(std::move(request), kCaption, textId, first);
    else
        MessageBoxWithRequest(std::move(request), kCaption, textId, first, second);
}

} // namespace

void SetCanShutdownCallback(CanShutdownCallback callback)
{
    GetState().canShutdown = callback;
}

void SetShutdownRequestCallback(ShutdownRequestCallback callback)
{
    GetState().shutdownRequest = callback;
}

CanShutdownCallback GetCanShutdownCallback()
{
    return GetState().canShutdown;
}

ShutdownRequestCallback GetShutdownRequestCallback()
{
    return GetState().shutdownRequest;
}

void SetAppcastUrl(const std::u16string& url)
{
    GetState().url = url;
}

const std::u16string& GetAppcastUrl()
{
    return GetState().url;
}

void Init()
{
    GetState().initialised = true;
}

bool IsInitialised()
{
    return GetState().initialised;
}

bool CheckUpdateWithUi(HWND owner)
{
    State& state = GetState();
    if (!state.initialised || state.url.empty()) {
        MessageBoxError(owner, kCaption, kNotSetUpText);
        return false;
    }
    JoinAbandoned();

    CZR_ProgressHUD hud;
    hud.GetDialog().SetCancelEnabled(true);
    auto fetch = std::make_shared<Fetch>();
    fetch->box = &hud.GetDialog();
    std::thread worker;
    try {
        worker = std::thread([fetch, url = state.url] {
            HttpRequest request(url.c_str());
            request.SetMaxBytes(kFeedBytes);
            request.SetTimeoutMs(kFeedTimeoutMs);
            const bool read = request.Get();
            std::lock_guard<std::mutex> hold(fetch->lock);
            fetch->read = read;
            if (read && request.GetData())
                fetch->bytes.assign(request.GetData(), request.GetData() + request.GetSize());
            fetch->done = true;
            if (fetch->box)
                fetch->box->End(IDOK);
        });
    } catch (...) {
        MessageBoxError(owner, kCaption, kUnreadableText, state.url);
        return false;
    }
    CZR_ProgressHUD::RUN_PARAMS params;
    params.owner = owner;
    hud.Run(params);
    bool done = false;
    {
        std::lock_guard<std::mutex> hold(fetch->lock);
        fetch->box = nullptr;
        done = fetch->done;
    }
    if (!done) {
        // Cancelled: the fetch ends within its time-out and is joined before the next one.
        state.abandoned = std::move(worker);
        return false;
    }
    worker.join();

    UpdateFeedItem newest;
    if (!fetch->read || !ReadUpdateFeed(fetch->bytes.data(), fetch->bytes.size(), newest)) {
        MessageBoxError(owner, kCaption, kUnreadableText, state.url);
        return false;
    }
    const std::u16string current = ThisVersion();
    const std::u16string shown = Utf8ToUtf16(newest.shownVersion);
    if (CompareVersions(newest.version, Utf16ToUtf8(current)) <= 0) {
        ShowInformation(owner, kNewestText, current);
        return true;
    }
    if (newest.page.empty()) {
        ShowInformation(owner, kNewerText, shown, current);
        return true;
    }
    int32_t answer = IDNO;
    MessageBoxWithRequest(std::make_unique<MessageBoxRequest>(owner, MB_YESNO | MB_ICONQUESTION, nullptr, &answer),
                          kCaption, kNewerWithPageText, shown, current);
    if (answer == IDYES)
        OpenWebAddress(owner, Utf8ToUtf16(newest.page));
    return true;
}

void Cleanup()
{
    JoinAbandoned();
    State& state = GetState();
    state.canShutdown = nullptr;
    state.shutdownRequest = nullptr;
    state.url.clear();
    state.initialised = false;
}

} // namespace nubo::updater

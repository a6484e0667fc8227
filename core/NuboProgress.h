#pragma once
// The progress report that long operations (cut jobs, project loading, library work) make and
// progress dialogs show. The worker calls the operations; the user-interface thread sets the
// cancel and pause requests, which the worker polls. The flags are atomics because the two
// threads share them without a lock.

#include <atomic>
#include <cstdint>

class CZR_NuboProgress {
public:
    CZR_NuboProgress() = default;
    CZR_NuboProgress(const CZR_NuboProgress&) = delete;
    CZR_NuboProgress& operator=(const CZR_NuboProgress&) = delete;
    virtual ~CZR_NuboProgress() = default;

    // Clears the requests, done and acknowledged, the position and the text, then the allowances.
    virtual void Reset();
    // A string-table text by its number ("Initializing..." is 157, "Cutting..." 160).
    virtual void SetTextById(int32_t /*stringId*/) {}
    virtual void SetText(const char16_t* /*text*/) {}
    virtual void SetRange(int32_t /*minimum*/, int32_t /*maximum*/) {}
    virtual int32_t GetPosition() { return 0; }
    virtual void SetPosition(int32_t /*position*/) {}
    // Moves the bar on by steps.
    virtual void Advance(int32_t /*steps*/) {}
    virtual void SetCancelled(bool value) { cancelRequested = value; }
    virtual void SetCancelAllowed(bool value) { cancelAllowed = value; }
    virtual void SetPauseAllowed(bool value) { pauseAllowed = value; }
    virtual void DisablePause()
    {
        pauseAllowed = false;
        pauseDisabled = true;
    }
    virtual void ReleaseRecord() {}
    // The worker's last call, after done is set.
    virtual void Finish() {}
    // Shows the pause state once the worker has seen a pause change.
    virtual void PauseAcknowledged() {}

    bool IsCancelled() const { return cancelRequested.load(std::memory_order_acquire); }

    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> pauseRequested{false};
    std::atomic<bool> done{false};
    std::atomic<bool> cancelAllowed{false};
    std::atomic<bool> pauseAllowed{false};
    std::atomic<bool> pauseChanged{false};
    std::atomic<bool> pauseAcknowledged{false};
    std::atomic<bool> pauseDisabled{false};
};

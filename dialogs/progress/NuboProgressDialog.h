#pragma once
// The modal "Cutting With Cutter..." window of the cut flow (template 223). It is the progress
// report of the cut job: the job thread sets text, range and position through CZR_NuboProgress
// and ends the window with Finish; the user cancels or pauses through the buttons, which raise
// the report's flags for the job to read.
//
// The job thread never waits for the window: each report only records the newest value and, when
// no update is on its way already, posts one message to the window; the user-interface thread
// shows whatever is newest when that message arrives. A user-interface thread that is itself
// waiting for the job can therefore never block it, and a job that reports far faster than the
// screen can follow costs one message per frame, not one per report.

#include "core/NuboProgress.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

inline constexpr unsigned kProgressDialogTemplate = 223;

class CZR_NuboProgressDialog : public CZR_Dialog, public CZR_NuboProgress {
public:
    static constexpr int kTextItem = 1018;
    static constexpr int kBarItem = 1016;
    static constexpr int kCancelItem = 1019;
    static constexpr int kPauseItem = 1020;
    static constexpr unsigned kResumeText = 732;
    static constexpr unsigned kPauseText = 733;

    // startJob runs when the window has opened (the owner starts its job thread there); the main
    // window decides whether pausing is offered.
    CZR_NuboProgressDialog(HWND mainWindow, std::function<bool()> startJob, bool pauseAllowed);
    ~CZR_NuboProgressDialog() override;

    // ---- The dialog
    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool PreTranslateMessage(const DialogMessage& message) override;
    bool Start();
    void ResetFlags();
    // Ends the window with result; on the user-interface thread only.
    bool EndWith(int result);

    // ---- The progress report (any thread)
    void Reset() override;
    void SetTextById(int32_t stringId) override;
    void SetText(const char16_t* text) override;
    void SetRange(int32_t minimum, int32_t maximum) override;
    int32_t GetPosition() override;
    void SetPosition(int32_t position) override;
    void Advance(int32_t steps) override;
    void SetCancelAllowed(bool value) override;
    void SetPauseAllowed(bool value) override;
    void Finish() override;
    void PauseAcknowledged() override;

    // How many update messages the job's reports caused.
    int64_t PostedUpdates() const;
    // The newest range reported.
    void GetRange(int32_t& minimum, int32_t& maximum) const;

private:
    // What the job reported since the window last showed it.
    struct Pending {
        bool text = false;
        int32_t textId = 0; // used when the text is empty
        std::u16string textValue;
        bool range = false;
        int32_t rangeMin = 0;
        int32_t rangeMax = 100;
        bool position = false;
        int32_t positionValue = 0;
        bool buttons = false;
        bool finish = false;
    };

    // Asks for one update message unless one is on its way; called with m_lock held.
    void PostUpdateLocked();
    // On the user-interface thread: shows what is pending.
    void ShowPending();
    void ShowButtons();

    HWND m_mainWindow;
    std::function<bool()> m_startJob;
    CZR_ControlStaticText m_text;
    CZR_ControlProgressBar m_bar;
    CZR_ControlButton m_cancel;
    CZR_ControlButton m_pause;

    mutable std::mutex m_lock;
    Pending m_pending;
    HWND m_shown = nullptr; // the window while it is up, for the job thread's posts
    bool m_posted = false;
    int64_t m_postCount = 0;
    int32_t m_position = 0; // the newest position reported or shown
    int32_t m_rangeMin = 0;
    int32_t m_rangeMax = 100;
};

#pragma once
// The small modal "Please Wait..." box shown while a worker thread does a long job: a message line,
// a sliding (marquee) bar and a Cancel button that works only when the caller allows it. The worker
// ends the box with End from its own thread; Cancel ends it with 2 and the caller decides what
// becomes of the worker.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"

#include <mutex>

class CZR_PleaseWaitDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplateId = 926;
    static constexpr int kMessageId = 2215;
    static constexpr int kProgressId = 2214;
    static constexpr int kCancelId = 2;
    static constexpr unsigned kMarqueeStepMs = 50;

    CZR_PleaseWaitDialog();
    ~CZR_PleaseWaitDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool PreTranslateMessage(const DialogMessage& message) override;

    // Ends the box with result. From the user-interface thread it ends now; from any other thread
    // the end is handed to the box's thread, also when the box is not showing yet (it then ends as
    // soon as it opens). True.
    virtual bool End(int result);
    // Whether Cancel works; also while the box shows.
    virtual void SetCancelEnabled(bool enabled);

    bool CreateControls() { return AttachControls(); }
    bool Init() { return InitControls(); }
    bool IsCancelEnabled() const { return m_cancelEnabled; }

    CZR_ControlStaticText& GetMessage() { return m_message; }
    CZR_ControlProgressBar& GetProgress() { return m_progress; }
    CZR_ControlButton& GetCancel() { return m_cancel; }

private:
    CZR_ControlStaticText m_message;
    CZR_ControlProgressBar m_progress;
    CZR_ControlButton m_cancel;
    bool m_cancelEnabled = false;

    // What a worker's End needs to reach the box safely.
    std::mutex m_endLock;
    DWORD m_uiThread = 0;
    HWND m_shownWindow = nullptr;
    bool m_endRequested = false;
    int m_requestedResult = 0;
};

// Runs one please-wait box for one worker job.
class CZR_ProgressHUD {
public:
    // What a caller hands to Run; only the owner window is read here.
    struct RUN_PARAMS {
        HWND owner = nullptr;
        void* data = nullptr;
    };

    virtual ~CZR_ProgressHUD() = default;

    // Runs the box modally over the owner until it ends; true.
    bool Run(const RUN_PARAMS& params);
    CZR_PleaseWaitDialog& GetDialog() { return m_dialog; }

private:
    CZR_PleaseWaitDialog m_dialog;
};

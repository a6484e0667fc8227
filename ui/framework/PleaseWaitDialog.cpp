#include "ui/framework/PleaseWaitDialog.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

namespace {

// Posted to the box by End called on another thread; wParam is the result.
constexpr UINT kEndFromWorker = WM_APP + 0x926;

} // namespace

CZR_PleaseWaitDialog::CZR_PleaseWaitDialog() : m_uiThread(GetCurrentThreadId()) {}

CZR_PleaseWaitDialog::~CZR_PleaseWaitDialog()
{
    std::lock_guard<std::mutex> hold(m_endLock);
    m_shownWindow = nullptr;
}

bool CZR_PleaseWaitDialog::AttachControls()
{
    HWND window = GetWindow();
    m_message.AttachToDialogItem(kMessageId, &window, 0);
    m_progress.AttachToDialogItem(kProgressId, &window, 0);
    m_cancel.AttachToDialogItem(kCancelId, &window, 0);
    return true;
}

bool CZR_PleaseWaitDialog::InitControls()
{
    if (HWND text = m_message.GetWindow()) {
        SetWindowTextW(text, u"");
        InvalidateRect(text, nullptr, TRUE);
    }
    if (HWND bar = m_progress.GetWindow()) {
        SetWindowLongPtrW(bar, GWL_STYLE, GetWindowLongPtrW(bar, GWL_STYLE) | PBS_MARQUEE);
        SendMessageW(bar, PBM_SETMARQUEE, TRUE, kMarqueeStepMs);
    }
    if (HWND cancel = m_cancel.GetWindow())
        EnableWindow(cancel, m_cancelEnabled);
    return true;
}

bool CZR_PleaseWaitDialog::OnInitDialog()
{
    CreateControls();
    Init();
    std::lock_guard<std::mutex> hold(m_endLock);
    m_uiThread = GetCurrentThreadId();
    m_shownWindow = GetWindow();
    // A worker that finished before the box opened has asked for the end already.
    if (m_endRequested)
        PostMessageW(m_shownWindow, kEndFromWorker, static_cast<WPARAM>(m_requestedResult), 0);
    return true;
}

bool CZR_PleaseWaitDialog::OnCommand(int id, const DialogMessage&)
{
    if (id != kCancelId)
        return false;
    if (m_cancelEnabled)
        End(IDCANCEL);
    return true;
}

bool CZR_PleaseWaitDialog::PreTranslateMessage(const DialogMessage& message)
{
    if (message.message != kEndFromWorker)
        return false;
    End(static_cast<int>(message.wParam));
    return true;
}

bool CZR_PleaseWaitDialog::End(int result)
{
    {
        std::lock_guard<std::mutex> hold(m_endLock);
        if (GetCurrentThreadId() != m_uiThread) {
            // Windows belong to their thread: the end is carried there by a posted message.
            m_endRequested = true;
            m_requestedResult = result;
            if (m_shownWindow)
                PostMessageW(m_shownWindow, kEndFromWorker, static_cast<WPARAM>(result), 0);
            return true;
        }
        m_shownWindow = nullptr;
        m_endRequested = false;
    }
    if (GetWindow())
        CZR_Dialog::End(result);
    return true;
}

void CZR_PleaseWaitDialog::SetCancelEnabled(bool enabled)
{
    m_cancelEnabled = enabled;
    if (HWND cancel = m_cancel.GetWindow(); cancel && IsWindow(cancel))
        EnableWindow(cancel, enabled);
}

bool CZR_ProgressHUD::Run(const RUN_PARAMS& params)
{
    m_dialog.RunModal(CZR_PleaseWaitDialog::kTemplateId, params.owner);
    return true;
}

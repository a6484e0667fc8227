/*
 * Gathers a job's progress reports in one record guarded by m_lock and draws them on the
 * user-interface thread. A report setter changes the record and calls PostUpdateLocked;
 * PreTranslateMessage catches the posted message and has ShowPending take the record and draw it.
 * The buttons work the other way and raise flags the job can read. OnInitDialog publishes the
 * window in m_shown before it starts the job, because nothing is posted while m_shown is null, and
 * EndWith withdraws it before the window closes.
 */
#include "dialogs/progress/NuboProgressDialog.h"

#include "core/WideStringBuffer.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <climits>

namespace {

// Posted by the job's reports; the window shows what is pending when it arrives.
constexpr UINT kProgressUpdate = WM_APP + 0x223;

// Adds in 64 bits, so the sum itself cannot overflow, then clips to the 32-bit range: 2147483640 +
// 10 gives 2147483647.
int32_t AddClamped(int32_t value, int32_t steps)
{
    const int64_t sum = static_cast<int64_t>(value) + steps;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

} // namespace

CZR_NuboProgressDialog::CZR_NuboProgressDialog(HWND mainWindow, std::function<bool()> startJob, bool allowPause)
    : m_mainWindow(mainWindow), m_startJob(std::move(startJob))
{
    // Runs the base part alone, and before pauseAllowed is set, so the reset cannot undo the
    // caller's choice.
    CZR_NuboProgress::Reset();
    pauseAllowed = allowPause;
}

CZR_NuboProgressDialog::~CZR_NuboProgressDialog()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_shown = nullptr;
}

// ---- The dialog -----------------------------------------------------------------------------------

bool CZR_NuboProgressDialog::AttachControls()
{
    HWND window = GetWindow();
    m_text.AttachToDialogItem(kTextItem, &window, 0);
    m_bar.AttachToDialogItem(kBarItem, &window, 0);
    m_cancel.AttachToDialogItem(kCancelItem, &window, 0);
    m_pause.AttachToDialogItem(kPauseItem, &window, 0);
    return true;
}

bool CZR_NuboProgressDialog::InitControls()
{
    if (HWND text = m_text.GetWindow())
        SetWindowTextW(text, u"");
    if (HWND bar = m_bar.GetWindow()) {
        SendMessageW(bar, PBM_SETPOS, 0, 0);
        InvalidateRect(bar, nullptr, TRUE);
    }
    ShowButtons();
    if (pauseDisabled)
        m_pause.Show(false);
    // Must come before the job starts, or a cancel or pause left from an earlier run would reach
    // the new job.
    ResetFlags();
    return true;
}

bool CZR_NuboProgressDialog::OnInitDialog()
{
    {
        // Drops reports made before the window opened and forgets a message posted to an earlier
        // window, which would otherwise hold back new posts for good.
        std::lock_guard<std::mutex> hold(m_lock);
        m_shown = GetWindow();
        m_pending = Pending();
        m_posted = false;
        m_position = 0;
    }
    AttachControls();
    InitControls();
    Start();
    return true;
}

bool CZR_NuboProgressDialog::Start()
{
    return m_startJob ? m_startJob() : false;
}

void CZR_NuboProgressDialog::ResetFlags()
{
    cancelRequested = false;
    pauseRequested = false;
    done = false;
    pauseAcknowledged = false;
}

// Results used here are 2 for cancel and 1 for a finished job. m_shown is cleared first, so later
// reports are still recorded but post nothing.
bool CZR_NuboProgressDialog::EndWith(int result)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_shown = nullptr;
        m_posted = false;
    }
    // The owner is enabled before this window goes; while it is disabled, Windows would activate
    // some other window instead.
    if (m_mainWindow && IsWindow(m_mainWindow))
        EnableWindow(m_mainWindow, TRUE);
    return GetWindow() ? End(result) : false;
}

bool CZR_NuboProgressDialog::OnCommand(int id, const DialogMessage&)
{
    // Cancel closes the window at once, without waiting for the job, which learns of it through
    // cancelRequested.
    if (id == kCancelItem) {
        cancelAllowed = false;
        m_cancel.Enable(false);
        m_pause.Enable(false);
        cancelRequested = true;
        EndWith(2);
        cancelRequested = true;
        return true;
    }
    if (id == kPauseItem) {
        if (!pauseAllowed)
            return true;
        // The button stays grey until a button update arrives, such as the one PauseAcknowledged
        // records. The first click requests a pause and shows the resume text; the next one
        // reverses both.
        m_pause.Enable(false);
        const bool paused = !pauseRequested.load();
        pauseRequested = paused;
        m_pause.SetTextId(paused ? kResumeText : kPauseText);
        return true;
    }
    return false;
}

bool CZR_NuboProgressDialog::PreTranslateMessage(const DialogMessage& message)
{
    if (message.message != kProgressUpdate)
        return false;
    ShowPending();
    return true;
}

void CZR_NuboProgressDialog::ShowButtons()
{
    m_cancel.Enable(cancelAllowed);
    // Pause depends on cancel too: when cancelling is not allowed, both buttons are grey.
    m_pause.Enable(pauseAllowed && cancelAllowed);
}

void CZR_NuboProgressDialog::ShowPending()
{
    Pending now;
    {
        // The record is taken and m_posted cleared under one lock, so a concurrent report lands
        // either in this copy or in a new message. Drawing happens after the lock is released, so
        // it never holds up the job.
        std::lock_guard<std::mutex> hold(m_lock);
        now = std::move(m_pending);
        m_pending = Pending();
        m_posted = false;
    }
    if (now.text) {
        WideStringBuffer text = now.textValue.empty() ? WideStringBuffer(static_cast<unsigned>(now.textId))
                                                      : WideStringBuffer(now.textValue.c_str());
        if (HWND control = m_text.GetWindow()) {
            SetWindowTextW(control, text.GetText());
            InvalidateRect(control, nullptr, TRUE);
        }
    }
    if (HWND bar = m_bar.GetWindow()) {
        // The range goes first because the bar clips a position to its current range: 300 sent
        // before a new range of 0 to 500 would stop at an old maximum of 100.
        if (now.range)
            SendMessageW(bar, PBM_SETRANGE32, static_cast<WPARAM>(now.rangeMin), static_cast<LPARAM>(now.rangeMax));
        if (now.position)
            SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(now.positionValue), 0);
        if (now.range || now.position)
            InvalidateRect(bar, nullptr, TRUE);
    }
    if (now.buttons)
        ShowButtons();
    // Comes last, so the final text and position are drawn before the window ends.
    if (now.finish)
        EndWith(1);
}

// ---- The progress report ------------------------------------------------------------------------

void CZR_NuboProgressDialog::PostUpdateLocked()
{
    if (m_posted || !m_shown)
        return;
    // If the post fails, m_posted stays false and the next report tries again with the data still
    // pending.
    if (PostMessageW(m_shown, kProgressUpdate, 0, 0)) {
        m_posted = true;
        ++m_postCount;
    }
}

// Clears text and position but keeps the range and a pending finish.
void CZR_NuboProgressDialog::Reset()
{
    CZR_NuboProgress::Reset();
    std::lock_guard<std::mutex> hold(m_lock);
    m_position = 0;
    m_pending.text = true;
    m_pending.textId = 0;
    m_pending.textValue.clear();
    m_pending.position = true;
    m_pending.positionValue = 0;
    m_pending.buttons = true;
    PostUpdateLocked();
}

void CZR_NuboProgressDialog::SetTextById(int32_t stringId)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_pending.text = true;
    m_pending.textId = stringId;
    // An old text must go, since ShowPending prefers a non-empty text to the id.
    m_pending.textValue.clear();
    PostUpdateLocked();
}

void CZR_NuboProgressDialog::SetText(const char16_t* text)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_pending.text = true;
    m_pending.textId = 0;
    m_pending.textValue = text ? text : u"";
    PostUpdateLocked();
}

void CZR_NuboProgressDialog::SetRange(int32_t minimum, int32_t maximum)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_rangeMin = minimum;
    m_rangeMax = maximum;
    m_pending.range = true;
    m_pending.rangeMin = minimum;
    m_pending.rangeMax = maximum;
    PostUpdateLocked();
}

int32_t CZR_NuboProgressDialog::GetPosition()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_position;
}

void CZR_NuboProgressDialog::SetPosition(int32_t position)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_position = position;
    m_pending.position = true;
    m_pending.positionValue = position;
    PostUpdateLocked();
}

void CZR_NuboProgressDialog::Advance(int32_t steps)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Adds to the recorded position, not the drawn one, so merged reports lose no steps: three
    // advances of 5 from 10 give 25 with one message.
    m_position = AddClamped(m_position, steps);
    m_pending.position = true;
    m_pending.positionValue = m_position;
    PostUpdateLocked();
}

void CZR_NuboProgressDialog::SetCancelAllowed(bool value)
{
    cancelAllowed = value;
    std::lock_guard<std::mutex> hold(m_lock);
    m_pending.buttons = true;
    PostUpdateLocked();
}

void CZR_NuboProgressDialog::SetPauseAllowed(bool value)
{
    pauseAllowed = value;
    std::lock_guard<std::mutex> hold(m_lock);
    m_pending.buttons = true;
    PostUpdateLocked();
}

void CZR_NuboProgressDialog::Finish()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_pending.finish = true;
    PostUpdateLocked();
}

void CZR_NuboProgressDialog::PauseAcknowledged()
{
    // The exchange consumes the acknowledgement, so one acknowledgement causes one button update.
    if (!pauseAcknowledged.exchange(false))
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_pending.buttons = true;
    PostUpdateLocked();
}

int64_t CZR_NuboProgressDialog::PostedUpdates() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_postCount;
}

void CZR_NuboProgressDialog::GetRange(int32_t& minimum, int32_t& maximum) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    minimum = m_rangeMin;
    maximum = m_rangeMax;
}

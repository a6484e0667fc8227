#pragma once
// The headless back end: top-level windows live in memory, time is a virtual clock that only
// moves when told to (or when Sleep is called), and input, message-box answers, dialog actions
// and chooser answers are scripted. Tests drive the program with it and read pixels back.
//
// When a loop has nothing to do it runs the next queued idle step; a scripted dialog action or
// message-box answer runs first as soon as its dialog or box is up. A loop that is idle with no
// step left waits (in real time) for another thread to post, up to the idle grace; after that the
// thread is declared starved: WM_QUIT is posted so every nested loop unwinds, and
// StarvationCount() tells the test.

#include "platform/window/WindowBackend.h"
#include "platform/window/WindowConstants.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class HeadlessBackend : public WindowBackend {
public:
    HeadlessBackend();

    // ---- Clock ----
    uint64_t NowMilliseconds() override;
    void Sleep(uint32_t milliseconds) override;
    void AdvanceClock(uint64_t milliseconds);
    // Idle loops jump the clock to the next timer instead of running out of work.
    void SetAutoAdvanceClock(bool on) { m_autoAdvance = on; }

    // ---- Screen ----
    SIZE ScreenSize() override { return m_screen; }
    void SetScreenSize(SIZE size) { m_screen = size; }
    // The device scale every top-level's surface is made at (a HiDPI screen's 2); windows that
    // exist take a new one through TopLevelScaleChanged.
    int SurfaceScale(HWND) override { return m_surfaceScale; }
    void SetSurfaceScale(int scale) { m_surfaceScale = scale; }

    void WaitForWork(const WaitRequest& request) override;
    void SetIdleGrace(std::chrono::milliseconds grace) { m_grace = grace; }
    int StarvationCount() const { return m_starved; }

    // ---- Scripts ----
    void QueueIdleStep(std::function<void()> step);
    // Runs when a modal dialog built from the template comes up (once per call, in order).
    void ScriptDialog(unsigned templateId, std::function<void(HWND dialog)> action);
    // Answers the next message box whose text contains the given text (empty: any box) by
    // clicking the button with the answer's id.
    void ScriptMessageBox(int answer, std::u16string textContains = {});
    // Answers the next message box whose text or caption is the string-table entry.
    void ScriptMessageBoxForString(unsigned stringId, int answer);
    void ScriptChooser(std::u16string key, std::vector<std::u16string> answer);
    // Runs for every modal dialog and message box that comes up with no script of its own, until
    // replaced (an empty action stops it).
    void ScriptEveryDialog(std::function<void(HWND window)> action);
    size_t PendingScripts() const;

    void ModalDialogStarted(HWND dialog, unsigned templateId) override;
    void MessageBoxStarted(HWND box, std::u16string_view text, std::u16string_view caption, UINT style) override;
    bool ScriptedChooserAnswer(std::u16string_view key, std::vector<std::u16string>& answer) override;

    // What happened.
    const std::vector<std::u16string>& MessageBoxTexts() const { return m_boxTexts; }
    HCURSOR CursorShape() const { return m_cursor; }
    int BeepCount() const { return m_beeps; }
    void CursorShapeChanged(HCURSOR cursor) override { m_cursor = cursor; }
    void Beep() override { ++m_beeps; }

    // ---- Input (screen coordinates unless a window is given) ----
    void MoveMouse(POINT screen);
    void MouseDown(POINT screen, int button = VK_LBUTTON);
    void MouseUp(POINT screen, int button = VK_LBUTTON);
    void Click(HWND hwnd, POINT client, int button = VK_LBUTTON);
    void DoubleClick(HWND hwnd, POINT client);
    void MoveMouseTo(HWND hwnd, POINT client);
    void Wheel(HWND hwnd, POINT client, int delta);
    void KeyDown(int virtualKey, char16_t character = 0);
    void KeyUp(int virtualKey);
    // Modifiers go down first and up last.
    void PressKey(int virtualKey, std::initializer_list<int> modifiers = {});
    void TypeText(std::u16string_view text);
    void SetKeyState(int virtualKey, bool down);

private:
    struct BoxScript {
        int answer = IDOK;
        std::u16string contains;
        unsigned stringId = 0;
    };

    bool TakeIdleStep(std::function<void()>& step);
    // Queues the standing action for a window with no script; the mutex is held.
    void QueueEveryDialogAction(HWND window);

    std::atomic<uint64_t> m_now{1000};
    SIZE m_screen{1920, 1080};
    int m_surfaceScale = 1;
    bool m_autoAdvance = false;
    std::chrono::milliseconds m_grace{3000};
    int m_starved = 0;
    std::function<void(HWND window)> m_everyDialog;
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_idle;
    std::map<unsigned, std::deque<std::function<void(HWND)>>> m_dialogs;
    std::deque<BoxScript> m_boxes;
    std::map<std::u16string, std::deque<std::vector<std::u16string>>> m_choosers;
    std::vector<std::u16string> m_boxTexts;
    HCURSOR m_cursor = nullptr;
    int m_beeps = 0;
};

// Tests: destroys every window of the calling thread, clears the window system's state (queue,
// timers, hooks, classes, menus, clipboard, input) and installs a fresh headless back end.
HeadlessBackend& UseHeadlessBackend();
void ResetWindowSystemForTesting();

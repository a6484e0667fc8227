// The headless back end.

#include "platform/window/HeadlessBackend.h"

#include "platform/window/Dialog.h"
#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowResources.h"

#include <poll.h>

#include <algorithm>

HeadlessBackend::HeadlessBackend() = default;

// The virtual clock starts at 1000 and is atomic, so any thread may read it without taking
// m_mutex.
uint64_t HeadlessBackend::NowMilliseconds()
{
    return m_now.load();
}

// Returns at once and moves only the virtual clock: Sleep(50) at time 1000 leaves it at 1050, with
// no real time spent.
void HeadlessBackend::Sleep(uint32_t milliseconds)
{
    m_now.fetch_add(milliseconds);
}

void HeadlessBackend::AdvanceClock(uint64_t milliseconds)
{
    m_now.fetch_add(milliseconds);
}

// Moves the step out under the lock and leaves running it to the caller, who no longer holds
// m_mutex. A step may itself queue steps or open a dialog, and both lock this non-recursive mutex.
bool HeadlessBackend::TakeIdleStep(std::function<void()>& step)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_idle.empty())
        return false;
    step = std::move(m_idle.front());
    m_idle.pop_front();
    return true;
}

// Tries the sources of work in a fixed order: descriptors that are ready now, the next idle step,
// a jump to the next timer, a timer already due, and last a real wait. Each call does at most one
// of these and returns, so the calling loop can look at its queue before the next step runs.
void HeadlessBackend::WaitForWork(const WaitRequest& request)
{
    std::vector<pollfd> fds;
    if (request.wakeFd >= 0)
        fds.push_back(pollfd{request.wakeFd, POLLIN, 0});
    for (size_t i = 0; i < request.fds.size(); ++i)
        fds.push_back(pollfd{request.fds[i], request.events[i], 0});
    // A timeout of zero only looks. Work already posted goes ahead of scripted steps.
    if (!fds.empty() && poll(fds.data(), fds.size(), 0) > 0)
        return;
    std::function<void()> step;
    if (TakeIdleStep(step)) {
        step();
        return;
    }
    // A nextTimerDue of 0 means no timer is set. At time 1000 with a timer due at 1500 the clock
    // becomes 1500; a timer already overdue leaves it alone, so time never runs backwards here.
    if (m_autoAdvance && request.nextTimerDue) {
        uint64_t now = m_now.load();
        if (request.nextTimerDue > now)
            m_now.store(request.nextTimerDue);
        return;
    }
    if (request.nextTimerDue && request.nextTimerDue <= m_now.load())
        return;
    // The one wait in real time, giving another thread up to m_grace to signal a descriptor.
    // Without descriptors there is nothing to wait on and the thread counts as starved at once.
    if (!fds.empty() && poll(fds.data(), fds.size(), static_cast<int>(m_grace.count())) > 0)
        return;
    ++m_starved;
    PostQuitMessage(-1);
}

void HeadlessBackend::QueueIdleStep(std::function<void()> step)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_idle.push_back(std::move(step));
}

void HeadlessBackend::ScriptDialog(unsigned templateId, std::function<void(HWND)> action)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dialogs[templateId].push_back(std::move(action));
}

// Leaves stringId at 0, which MessageBoxStarted takes as the sign to match by contained text.
void HeadlessBackend::ScriptMessageBox(int answer, std::u16string textContains)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boxes.push_back(BoxScript{answer, std::move(textContains), 0});
}

void HeadlessBackend::ScriptMessageBoxForString(unsigned stringId, int answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boxes.push_back(BoxScript{answer, {}, stringId});
}

void HeadlessBackend::ScriptChooser(std::u16string key, std::vector<std::u16string> answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_choosers[std::move(key)].push_back(std::move(answer));
}

// Counts what is still queued, including dialog actions and box answers already turned into idle
// steps. The standing action of ScriptEveryDialog is not counted.
size_t HeadlessBackend::PendingScripts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = m_idle.size() + m_boxes.size();
    for (auto& [id, q] : m_dialogs)
        n += q.size();
    for (auto& [key, q] : m_choosers)
        n += q.size();
    return n;
}

// The action is queued as an idle step, not called here, because m_mutex is held and the action
// may well call back into this object. The dialog's own loop then runs it through WaitForWork.
void HeadlessBackend::ModalDialogStarted(HWND dialog, unsigned templateId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_dialogs.find(templateId);
    if (it == m_dialogs.end() || it->second.empty()) {
        QueueEveryDialogAction(dialog);
        return;
    }
    auto action = std::move(it->second.front());
    it->second.pop_front();
    // Goes to the front so that it runs before steps queued earlier, which may expect the dialog
    // to be dealt with already.
    m_idle.push_front([dialog, action = std::move(action)]() {
        // The dialog can be gone by the time the step runs, so the handle is checked again.
        if (IsWindow(dialog))
            action(dialog);
    });
}

// Takes the first script in queue order that matches and leaves the ones it passed over for later
// boxes. The text is recorded whether or not a script matches.
void HeadlessBackend::MessageBoxStarted(HWND box, std::u16string_view text, std::u16string_view caption, UINT)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boxTexts.emplace_back(text);
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) {
        bool match;
        if (it->stringId) {
            std::u16string s;
            // Resource text must equal the whole text or caption, while a plain script needs only
            // a part of the text.
            match = LoadStringResource(it->stringId, s) && (s == text || s == caption);
        } else {
            match = it->contains.empty() || text.find(it->contains) != std::u16string_view::npos;
        }
        if (!match)
            continue;
        // Copied out first, since erasing invalidates the iterator.
        int answer = it->answer;
        m_boxes.erase(it);
        m_idle.push_front([box, answer]() {
            // Sends what a click on the button would send: the button id in the low word,
            // BN_CLICKED in the high word and the button's window in lParam.
            if (IsWindow(box))
                SendMessageW(box, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(answer), BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
        });
        return;
    }
    QueueEveryDialogAction(box);
}

void HeadlessBackend::ScriptEveryDialog(std::function<void(HWND window)> action)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_everyDialog = std::move(action);
}

void HeadlessBackend::QueueEveryDialogAction(HWND window)
{
    if (!m_everyDialog)
        return;
    // Captures a copy of the action, so replacing m_everyDialog later does not change steps
    // already queued.
    m_idle.push_front([window, action = m_everyDialog]() {
        if (IsWindow(window))
            action(window);
    });
}

// Each answer is used once, in the order scripted. On false the caller's answer is left untouched.
bool HeadlessBackend::ScriptedChooserAnswer(std::u16string_view key, std::vector<std::u16string>& answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_choosers.find(std::u16string(key));
    if (it == m_choosers.end() || it->second.empty())
        return false;
    answer = std::move(it->second.front());
    it->second.pop_front();
    return true;
}

// ---- Input ---------------------------------------------------------------------------------------

void HeadlessBackend::MoveMouse(POINT screen)
{
    InjectMouseMove(screen);
}

void HeadlessBackend::MouseDown(POINT screen, int button)
{
    InjectMouseButton(button, true, screen);
}

void HeadlessBackend::MouseUp(POINT screen, int button)
{
    InjectMouseButton(button, false, screen);
}

void HeadlessBackend::Click(HWND hwnd, POINT client, int button)
{
    POINT p = client;
    ClientToScreen(hwnd, &p);
    InjectMouseButton(button, true, p);
    InjectMouseButton(button, false, p);
}

// Sends two plain clicks; RouteInput turns the second press into a double click if its conditions
// hold.
void HeadlessBackend::DoubleClick(HWND hwnd, POINT client)
{
    Click(hwnd, client);
    Click(hwnd, client);
}

void HeadlessBackend::MoveMouseTo(HWND hwnd, POINT client)
{
    POINT p = client;
    ClientToScreen(hwnd, &p);
    InjectMouseMove(p);
}

void HeadlessBackend::Wheel(HWND hwnd, POINT client, int delta)
{
    POINT p = client;
    ClientToScreen(hwnd, &p);
    InjectMouseWheel(delta, p);
}

void HeadlessBackend::KeyDown(int virtualKey, char16_t character)
{
    InjectKey(virtualKey, true, character);
}

void HeadlessBackend::KeyUp(int virtualKey)
{
    InjectKey(virtualKey, false);
}

void HeadlessBackend::PressKey(int virtualKey, std::initializer_list<int> modifiers)
{
    for (int m : modifiers)
        InjectKey(m, true);
    InjectKey(virtualKey, true);
    InjectKey(virtualKey, false);
    // Releases in reverse: Ctrl, Shift and a key go down in that order, then the key, Shift and
    // Ctrl come up.
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        InjectKey(*it, false);
}

// Each character becomes a full key stroke, with Shift around it when needed. For 'A' that is
// Shift down, A down carrying the character, A up, Shift up.
void HeadlessBackend::TypeText(std::u16string_view text)
{
    for (char16_t ch : text) {
        int vk = 0;
        bool shift = false;
        if (!VirtualKeyForCharacter(ch, vk, shift)) {
            // A character no US key types still arrives as typed, on a neutral key.
            vk = VK_OEM_3;
            shift = false;
        }
        if (shift)
            InjectKey(VK_SHIFT, true);
        InjectKey(vk, true, ch);
        InjectKey(vk, false);
        if (shift)
            InjectKey(VK_SHIFT, false);
    }
}

void HeadlessBackend::SetKeyState(int virtualKey, bool down)
{
    SetInjectedKeyState(virtualKey, down);
}

HeadlessBackend& UseHeadlessBackend()
{
    ResetWindowSystemForTesting();
    auto backend = std::make_unique<HeadlessBackend>();
    // Taken before the pointer is moved away, as backend is null after SetWindowBackend.
    HeadlessBackend& ref = *backend;
    SetWindowBackend(std::move(backend));
    return ref;
}

// Sending, posting, the per-thread queue, get/peek/translate/dispatch, timers and hooks.

#include "platform/window/MessageLoop.h"

#include "platform/window/Dialog.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace winsys {

namespace {

// How long a send to another thread waits for that thread to answer before giving up with 0.
constexpr int kCrossThreadSendTimeoutMs = 10000;
// A pump that keeps finding work after this many messages is looping on itself; it stops.
constexpr int kPumpRunawayLimit = 200000;

std::atomic<uintptr_t> g_nextHook{1};

std::mutex g_atomMutex;
std::vector<std::u16string> g_registeredNames; // index + 0xC000

POINT CurrentCursor()
{
    POINT p;
    GetCursorPos(&p);
    return p;
}

void ProcessIncomingSent(ThreadState& ts)
{
    for (;;) {
        std::shared_ptr<SentEntry> entry;
        {
            std::lock_guard<std::mutex> lock(ts.mutex);
            if (ts.incomingSent.empty())
                return;
            entry = ts.incomingSent.front();
            ts.incomingSent.pop_front();
        }
        LRESULT r = 0;
        if (Window* w = FromHandle(entry->hwnd))
            r = CallProcedure(w, entry->message, entry->wParam, entry->lParam);
        entry->result.set_value(r);
    }
}

bool MatchesFilter(const MSG& m, HWND filter, UINT min, UINT max)
{
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd))
        return false;
    if (min == 0 && max == 0)
        return true;
    return m.message >= min && m.message <= max;
}

Window* FindPaintWindow(Window* w, ThreadState& ts, HWND filter)
{
    if (!(w->style & WS_VISIBLE))
        return nullptr;
    if (w->thread.get() == &ts && NeedsPaint(w) && (!filter || w->handle == filter || IsChild(filter, w->handle)))
        return w;
    for (Window* c : w->children)
        if (Window* found = FindPaintWindow(c, ts, filter))
            return found;
    return nullptr;
}

bool TakeMessage(ThreadState& ts, MSG* out, HWND filter, UINT min, UINT max, bool remove)
{
    ProcessIncomingSent(ts);
    PollSockets(ts);
    CheckHover(ts);
    CaretTick();

    bool found = false;
    for (size_t i = 0;; ++i) {
        QueueEntry e;
        {
            std::lock_guard<std::mutex> lock(ts.mutex);
            if (i >= ts.queue.size())
                break;
            e = ts.queue[i];
        }
        auto eraseAt = [&ts](size_t index) {
            std::lock_guard<std::mutex> lock(ts.mutex);
            if (index < ts.queue.size())
                ts.queue.erase(ts.queue.begin() + static_cast<std::ptrdiff_t>(index));
        };
        if (e.kind == QueueEntry::Kind::Mouse || e.kind == QueueEntry::Kind::Key) {
            QueueEntry probe = e;
            if (!RouteInput(ts, probe, false)) {
                eraseAt(i);
                --i;
                continue;
            }
            if (!MatchesFilter(probe.msg, filter, min, max))
                continue;
            if (!remove) {
                *out = probe.msg;
                return true;
            }
            eraseAt(i);
            if (!RouteInput(ts, e, true)) {
                --i;
                continue;
            }
            ApplyToSyncKeyState(e.msg);
            *out = e.msg;
            found = true;
            break;
        }
        if (e.msg.hwnd && !IsWindow(e.msg.hwnd)) {
            eraseAt(i);
            --i;
            continue;
        }
        if (!MatchesFilter(e.msg, filter, min, max))
            continue;
        if (remove) {
            eraseAt(i);
            if (e.socketKey)
                SocketMessageTaken(ts, e.socketKey, WSAGETSELECTEVENT(e.msg.lParam));
        }
        *out = e.msg;
        found = true;
        break;
    }
    if (found) {
        if (remove) {
            ts.lastMessage = *out;
            if (HasHooks(WH_GETMESSAGE))
                CallHooks(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(out));
        }
        return true;
    }

    bool quitInRange = (min == 0 && max == 0) || (WM_QUIT >= min && WM_QUIT <= max);
    {
        std::lock_guard<std::mutex> lock(ts.mutex);
        if (ts.quitPosted && quitInRange) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = static_cast<WPARAM>(ts.quitCode);
            out->time = GetTickCount();
            if (remove)
                ts.quitPosted = false;
            return true;
        }
    }

    if ((min == 0 && max == 0) || (WM_PAINT >= min && WM_PAINT <= max)) {
        std::vector<Window*> roots = TopLevels();
        for (Window* r : roots) {
            if (Window* p = FindPaintWindow(r, ts, filter)) {
                *out = MSG{};
                out->hwnd = p->handle;
                out->message = WM_PAINT;
                out->time = GetTickCount();
                out->pt = CurrentCursor();
                if (remove)
                    ts.lastMessage = *out;
                return true;
            }
        }
    }

    if ((min == 0 && max == 0) || (WM_TIMER >= min && WM_TIMER <= max)) {
        uint64_t now = GetWindowBackend().NowMilliseconds();
        TimerRecord* best = nullptr;
        for (TimerRecord& t : ts.timers) {
            if (t.due > now)
                continue;
            if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd))
                continue;
            if (!best || t.due < best->due || (t.due == best->due && t.sequence < best->sequence))
                best = &t;
        }
        if (best) {
            *out = MSG{};
            out->hwnd = best->hwnd;
            out->message = WM_TIMER;
            out->wParam = best->id;
            out->lParam = reinterpret_cast<LPARAM>(best->proc);
            out->time = static_cast<DWORD>(now);
            out->pt = CurrentCursor();
            if (remove) {
                best->due = now + best->elapse;
                ts.lastMessage = *out;
                if (HasHooks(WH_GETMESSAGE))
                    CallHooks(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(out));
            }
            return true;
        }
    }
    return false;
}

void WaitForWork(ThreadState& ts)
{
    WaitRequest request;
    request.wakeFd = ts.wakeFd;
    for (const SocketWatch& s : ts.sockets) {
        short events = 0;
        if (s.events & (FD_READ | FD_ACCEPT | FD_CLOSE))
            events |= POLLIN;
        if (s.events & FD_CLOSE)
            events |= POLLRDHUP;
        if ((s.events & FD_WRITE) || ((s.events & FD_CONNECT) && !s.connectSent))
            events |= POLLOUT;
        if (s.events & FD_OOB)
            events |= POLLPRI;
        request.fds.push_back(s.fd);
        request.events.push_back(events);
    }
    // Only moments still ahead count: something already due that was not delivered is held back
    // by a filter or a condition, and waking for it again would spin.
    uint64_t now = GetWindowBackend().NowMilliseconds();
    uint64_t next = 0;
    auto consider = [&](uint64_t due) {
        if (due > now && (next == 0 || due < next))
            next = due;
    };
    for (const TimerRecord& t : ts.timers)
        consider(t.due);
    if (ts.hoverTracked && !ts.hoverSent)
        consider(ts.hoverSince + ts.hoverTime);
    consider(CaretNextBlink());
    request.nextTimerDue = next;
    GetWindowBackend().WaitForWork(request);
    uint64_t drained;
    while (read(ts.wakeFd, &drained, sizeof(drained)) > 0) {}
}

LRESULT SendAcrossThreads(const std::shared_ptr<ThreadState>& target, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam)
{
    auto entry = std::make_shared<SentEntry>();
    entry->hwnd = hwnd;
    entry->message = message;
    entry->wParam = wParam;
    entry->lParam = lParam;
    std::future<LRESULT> answer = entry->result.get_future();
    {
        std::lock_guard<std::mutex> lock(target->mutex);
        target->incomingSent.push_back(entry);
    }
    WakeThread(*target);
    ThreadState& me = CurrentThread();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCrossThreadSendTimeoutMs);
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        // Serve sends aimed at this thread meanwhile, so two threads sending to each other cannot lock up.
        ProcessIncomingSent(me);
        if (std::chrono::steady_clock::now() > deadline)
            return 0;
        answer.wait_for(std::chrono::milliseconds(5));
    }
    return answer.get();
}

QueueEntry PostedEntry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    QueueEntry e;
    e.msg.hwnd = hwnd;
    e.msg.message = message;
    e.msg.wParam = wParam;
    e.msg.lParam = lParam;
    e.msg.time = GetTickCount();
    return e;
}

bool PostEntry(ThreadState& thread, const QueueEntry& entry)
{
    {
        std::lock_guard<std::mutex> lock(thread.mutex);
        thread.queue.push_back(entry);
    }
    if (&thread != &CurrentThread())
        WakeThread(thread);
    return true;
}

} // namespace

bool HasHooks(int type)
{
    for (const HookRecord& h : CurrentThread().hooks)
        if (h.type == type)
            return true;
    return false;
}

LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam)
{
    ThreadState& ts = CurrentThread();
    for (const HookRecord& h : ts.hooks)
        if (h.type == type)
            return h.proc(code, wParam, lParam);
    return 0;
}

void PostInputEntry(const QueueEntry& entry)
{
    ThreadState& ts = CurrentThread();
    std::lock_guard<std::mutex> lock(ts.mutex);
    // Consecutive pointer moves collapse into the newest, as a busy program would see them.
    if (entry.kind == QueueEntry::Kind::Mouse && entry.msg.message == WM_MOUSEMOVE && !ts.queue.empty()) {
        QueueEntry& last = ts.queue.back();
        if (last.kind == QueueEntry::Kind::Mouse && last.msg.message == WM_MOUSEMOVE) {
            last = entry;
            return;
        }
    }
    ts.queue.push_back(entry);
}

bool PostSocketNote(ThreadState& ts, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint64_t key)
{
    QueueEntry e = PostedEntry(hwnd, message, wParam, lParam);
    e.socketKey = key;
    return PostEntry(ts, e);
}

} // namespace winsys

using namespace winsys;

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<Window> w = Pin(hwnd);
    if (!w)
        return 0;
    if (w->thread.get() != &CurrentThread())
        return SendAcrossThreads(w->thread, hwnd, message, wParam, lParam);
    return CallProcedure(w.get(), message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        for (HWND h : GetThreadTopLevelWindows(GetCurrentThreadId()))
            PostMessageW(h, message, wParam, lParam);
        return TRUE;
    }
    if (!hwnd)
        return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    std::shared_ptr<Window> w = Pin(hwnd);
    if (!w)
        return FALSE;
    return PostEntry(*w->thread, PostedEntry(hwnd, message, wParam, lParam)) ? TRUE : FALSE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<ThreadState> ts = ThreadById(threadId);
    if (!ts)
        return FALSE;
    return PostEntry(*ts, PostedEntry(nullptr, message, wParam, lParam)) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode)
{
    ThreadState& ts = CurrentThread();
    std::lock_guard<std::mutex> lock(ts.mutex);
    ts.quitPosted = true;
    ts.quitCode = exitCode;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return 0;
    ThreadState& ts = CurrentThread();
    for (;;) {
        if (TakeMessage(ts, msg, hwnd, filterMin, filterMax, true))
            return msg->message == WM_QUIT ? 0 : 1;
        WaitForWork(ts);
    }
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    GetWindowBackend().DispatchPendingEvents();
    return TakeMessage(CurrentThread(), msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WaitMessage()
{
    ThreadState& ts = CurrentThread();
    MSG probe;
    if (TakeMessage(ts, &probe, nullptr, 0, 0, false))
        return TRUE;
    WaitForWork(ts);
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    char16_t ch = static_cast<char16_t>(msg->lPrivate);
    bool sys = msg->message == WM_SYSKEYDOWN;
    if (!ch)
        ch = CharacterForKey(static_cast<int>(msg->wParam), GetKeyState(VK_SHIFT) < 0,
                             (GetKeyState(VK_CAPITAL) & 1) != 0, !sys && GetKeyState(VK_CONTROL) < 0);
    if (!ch)
        return TRUE;
    QueueEntry e;
    e.msg = *msg;
    e.msg.message = sys ? WM_SYSCHAR : WM_CHAR;
    e.msg.wParam = ch;
    e.msg.lPrivate = 0;
    ThreadState& ts = CurrentThread();
    std::lock_guard<std::mutex> lock(ts.mutex);
    ts.queue.push_front(e);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    ThreadState& ts = CurrentThread();
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a timer that really exists runs its procedure: a posted WM_TIMER cannot jump anywhere.
        for (const TimerRecord& t : ts.timers) {
            if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam) {
                TIMERPROC proc = t.proc;
                proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
                return 0;
            }
        }
        return 0;
    }
    std::shared_ptr<Window> w = Pin(msg->hwnd);
    if (!w || w->thread.get() != &ts)
        return 0;
    if (msg->message == WM_PAINT) {
        w->beganPaint = false;
        LRESULT r = CallProcedure(w.get(), WM_PAINT, msg->wParam, msg->lParam);
        if (IsWindow(msg->hwnd) && !w->beganPaint && NeedsPaint(w.get()))
            ValidateAfterUnhandledPaint(w.get());
        return r;
    }
    return CallProcedure(w.get(), msg->message, msg->wParam, msg->lParam);
}

LONG GetMessageTime()
{
    return static_cast<LONG>(CurrentThread().lastMessage.time);
}

DWORD GetMessagePos()
{
    const MSG& m = CurrentThread().lastMessage;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y)));
}

int PumpMessagesUntilIdle()
{
    int handled = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        ++handled;
        HWND focus = GetFocus();
        HWND focusParent = focus ? GetParent(focus) : nullptr;
        HWND active = GetActiveWindow();
        if (focusParent && IsDialogWindow(focusParent) && IsDialogMessageW(focusParent, &msg))
            continue;
        if (active && IsDialogWindow(active) && IsDialogMessageW(active, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (handled > kPumpRunawayLimit)
            break;
    }
    return handled;
}

UINT RegisterWindowMessageW(LPCWSTR name)
{
    if (!name || IS_INTRESOURCE(name) || !name[0])
        return 0;
    std::lock_guard<std::mutex> lock(g_atomMutex);
    std::u16string_view wanted(name);
    for (size_t i = 0; i < g_registeredNames.size(); ++i)
        if (EqualsNoCase(g_registeredNames[i], wanted))
            return static_cast<UINT>(0xC000 + i);
    if (g_registeredNames.size() >= 0x3FFF)
        return 0;
    g_registeredNames.emplace_back(wanted);
    return static_cast<UINT>(0xC000 + g_registeredNames.size() - 1);
}

UINT winsys::FindRegisteredName(std::u16string_view name)
{
    std::lock_guard<std::mutex> lock(g_atomMutex);
    for (size_t i = 0; i < g_registeredNames.size(); ++i)
        if (EqualsNoCase(g_registeredNames[i], name))
            return static_cast<UINT>(0xC000 + i);
    return 0;
}

std::u16string winsys::RegisteredName(UINT id)
{
    std::lock_guard<std::mutex> lock(g_atomMutex);
    if (id < 0xC000 || id - 0xC000 >= g_registeredNames.size())
        return {};
    return g_registeredNames[id - 0xC000];
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    ThreadState& ts = CurrentThread();
    if (hwnd) {
        Window* w = FromHandle(hwnd);
        if (!w || w->thread.get() != &ts)
            return 0;
    }
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, 0x7FFFFFFFu);
    uint64_t now = GetWindowBackend().NowMilliseconds();
    for (TimerRecord& t : ts.timers) {
        if (t.hwnd == hwnd && t.id == id && (hwnd || id)) {
            t.elapse = elapse;
            t.proc = proc;
            t.due = now + elapse;
            return hwnd ? (id ? id : 1) : id;
        }
    }
    TimerRecord t;
    t.hwnd = hwnd;
    t.id = hwnd ? id : ts.nextTimerId++;
    t.elapse = elapse;
    t.due = now + elapse;
    t.proc = proc;
    t.sequence = ts.timerSequence++;
    ts.timers.push_back(t);
    return hwnd ? (id ? id : 1) : t.id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    ThreadState& ts = CurrentThread();
    auto it = std::find_if(ts.timers.begin(), ts.timers.end(),
                           [&](const TimerRecord& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == ts.timers.end())
        return FALSE;
    ts.timers.erase(it);
    // A WM_TIMER already handed out stays; one not yet generated never comes.
    return TRUE;
}

HHOOK SetWindowsHookExW(int hookType, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    ThreadState& ts = CurrentThread();
    if (!proc || (threadId != 0 && threadId != ts.id))
        return nullptr;
    if (hookType != WH_MSGFILTER && hookType != WH_GETMESSAGE && hookType != WH_CBT && hookType != WH_KEYBOARD &&
        hookType != WH_MOUSE && hookType != WH_CALLWNDPROC)
        return nullptr;
    HookRecord h;
    h.handle = reinterpret_cast<HHOOK>((uintptr_t{0x48} << 40) | g_nextHook.fetch_add(1));
    h.type = hookType;
    h.proc = proc;
    ts.hooks.insert(ts.hooks.begin(), h);
    return h.handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    ThreadState& ts = CurrentThread();
    auto it = std::find_if(ts.hooks.begin(), ts.hooks.end(), [&](const HookRecord& h) { return h.handle == hook; });
    if (it == ts.hooks.end())
        return FALSE;
    ts.hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    ThreadState& ts = CurrentThread();
    auto it = std::find_if(ts.hooks.begin(), ts.hooks.end(), [&](const HookRecord& h) { return h.handle == hook; });
    if (it == ts.hooks.end())
        return 0;
    int type = it->type;
    for (++it; it != ts.hooks.end(); ++it)
        if (it->type == type)
            return it->proc(code, wParam, lParam);
    return 0;
}

BOOL CallMsgFilterW(MSG* msg, int code)
{
    if (!msg || !HasHooks(WH_MSGFILTER))
        return FALSE;
    return CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}

DWORD GetTickCount()
{
    return static_cast<DWORD>(GetWindowBackend().NowMilliseconds());
}

uint64_t GetTickCount64()
{
    return GetWindowBackend().NowMilliseconds();
}

void Sleep(DWORD milliseconds)
{
    GetWindowBackend().Sleep(milliseconds);
}

BOOL MessageBeep(UINT)
{
    GetWindowBackend().Beep();
    return TRUE;
}

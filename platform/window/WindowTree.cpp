// The window tree: the handle registry, the user-interface threads, the top-level windows in
// z-order, and parents, children and owners.

#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"

#include <cairo.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

namespace winsys {

namespace {

std::mutex g_threadsMutex;
std::map<DWORD, std::weak_ptr<ThreadState>> g_threads;
DWORD g_nextThreadId = 1;
thread_local std::shared_ptr<ThreadState> t_thread;

std::vector<Window*> g_topLevels; // shown tree roots, front to back

bool IsTopLevelListed(Window* w)
{
    return std::find(g_topLevels.begin(), g_topLevels.end(), w) != g_topLevels.end();
}

void RemoveTopLevel(Window* w)
{
    g_topLevels.erase(std::remove(g_topLevels.begin(), g_topLevels.end(), w), g_topLevels.end());
}

} // namespace

// ---- Registry --------------------------------------------------------------------------------------

Window::~Window()
{
    if (update)
        cairo_region_destroy(update);
    if (surface)
        cairo_surface_destroy(surface);
}

ThreadState::~ThreadState()
{
    if (wakeFd >= 0)
        close(wakeFd);
}

HandleTable<Window>& Windows()
{
    static HandleTable<Window> table;
    return table;
}

Window* FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    return Windows().Raw(reinterpret_cast<uintptr_t>(hwnd));
}

std::shared_ptr<Window> Pin(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    return Windows().Get(reinterpret_cast<uintptr_t>(hwnd));
}

std::shared_ptr<ThreadState> CurrentThreadShared()
{
    if (!t_thread) {
        auto ts = std::make_shared<ThreadState>();
        ts->threadId = std::this_thread::get_id();
        ts->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        std::lock_guard<std::mutex> lock(g_threadsMutex);
        ts->id = g_nextThreadId++;
        g_threads[ts->id] = ts;
        t_thread = ts;
    }
    return t_thread;
}

ThreadState& CurrentThread()
{
    return *CurrentThreadShared();
}

std::shared_ptr<ThreadState> ThreadById(DWORD id)
{
    std::lock_guard<std::mutex> lock(g_threadsMutex);
    auto it = g_threads.find(id);
    return it == g_threads.end() ? nullptr : it->second.lock();
}

void WakeThread(ThreadState& thread)
{
    if (thread.wakeFd >= 0) {
        uint64_t one = 1;
        ssize_t ignored = write(thread.wakeFd, &one, sizeof(one));
        (void)ignored;
    }
}

std::vector<Window*>& TopLevels()
{
    return g_topLevels;
}

// ---- Top-level z-order ----------------------------------------------------------------------------

void InsertTopLevelFront(Window* w)
{
    RemoveTopLevel(w);
    auto it = g_topLevels.begin();
    if (!(w->exStyle & WS_EX_TOPMOST))
        while (it != g_topLevels.end() && ((*it)->exStyle & WS_EX_TOPMOST))
            ++it;
    g_topLevels.insert(it, w);
}

void InsertTopLevelBack(Window* w)
{
    RemoveTopLevel(w);
    if (w->exStyle & WS_EX_TOPMOST) {
        auto it = g_topLevels.begin();
        while (it != g_topLevels.end() && ((*it)->exStyle & WS_EX_TOPMOST))
            ++it;
        g_topLevels.insert(it, w);
    } else {
        g_topLevels.push_back(w);
    }
}

void InsertTopLevelAfter(Window* w, Window* after)
{
    if (!IsTopLevelListed(after))
        return;
    RemoveTopLevel(w);
    auto it = std::find(g_topLevels.begin(), g_topLevels.end(), after);
    g_topLevels.insert(it + 1, w);
}

// Keeps owned windows above their owner, as the owner moves to the front.
void BringTopLevelToFront(Window* w, int depth)
{
    if (depth > 64)
        return;
    InsertTopLevelFront(w);
    std::vector<Window*> owned;
    for (Window* t : g_topLevels)
        if (t != w && t->owner == w->handle)
            owned.push_back(t);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        BringTopLevelToFront(*it, depth + 1);
}

Window* NextActivationCandidate(Window* leaving)
{
    if (leaving && leaving->owner) {
        Window* owner = FromHandle(leaving->owner);
        if (owner && owner != leaving && IsVisibleChain(owner) && IsEnabledChain(owner) &&
            owner->thread == leaving->thread)
            return owner;
    }
    for (Window* t : g_topLevels) {
        if (t == leaving || (leaving && IsDescendant(leaving, t)))
            continue;
        if (leaving && t->thread != leaving->thread)
            continue;
        if (t->destroying || !IsVisibleChain(t) || !IsEnabledChain(t) || (t->exStyle & WS_EX_NOACTIVATE) ||
            t->showState == SW_SHOWMINIMIZED)
            continue;
        return t;
    }
    return nullptr;
}

// ---- Tree helpers ------------------------------------------------------------------------------------

Window* Root(Window* w)
{
    while (w && w->parent)
        w = w->parent;
    return w;
}

bool IsVisibleChain(const Window* w)
{
    for (; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (!w->parent && w->parked)
            return false;
    }
    return true;
}

bool IsEnabledChain(const Window* w)
{
    for (; w; w = w->parent)
        if (w->style & WS_DISABLED)
            return false;
    return true;
}

bool IsDescendant(const Window* ancestor, const Window* w)
{
    for (; w; w = w->parent)
        if (w == ancestor)
            return true;
    return false;
}

void DetachFromParent(Window* w)
{
    if (w->parent) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
        w->parent = nullptr;
    } else {
        RemoveTopLevel(w);
    }
    w->parked = false;
}

} // namespace winsys

using namespace winsys;

// ---- Tree ------------------------------------------------------------------------------------------------------

HWND GetParent(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return nullptr;
    if (w->parent)
        return w->parent->handle;
    if (w->style & WS_POPUP)
        return w->owner;
    return nullptr;
}

HWND SetParent(HWND child, HWND newParent)
{
    Window* w = FromHandle(child);
    if (!w || w->thread.get() != &CurrentThread())
        return nullptr;
    Window* target = nullptr;
    bool park = newParent == HWND_MESSAGE;
    if (!park && newParent) {
        target = FromHandle(newParent);
        if (!target || IsDescendant(w, target))
            return nullptr;
    }
    HWND oldParent = w->parent ? w->parent->handle : nullptr;
    bool wasRoot = !w->parent && !w->parked;
    if (IsVisibleChain(w))
        ExposeWindowRect(w);
    if (w->parent && w->parent->handle == newParent)
        return oldParent;
    ThreadState& ts = CurrentThread();
    Window* focus = FromHandle(ts.focus);
    bool focusInside = focus && IsDescendant(w, focus);
    DetachFromParent(w);
    if (wasRoot) {
        ReleaseSurface(w);
        GetWindowBackend().TopLevelDestroyed(child);
    }
    if (park) {
        w->parked = true;
        if (ts.active == child)
            ts.active = nullptr;
    } else if (target) {
        w->parent = target;
        target->children.insert(target->children.begin(), w);
    } else {
        InsertTopLevelFront(w);
        ResizeSurface(w);
        GetWindowBackend().TopLevelCreated(child);
    }
    if (focusInside) {
        Window* root = Root(w);
        if (!root || root->handle != ts.active)
            SetFocus(nullptr);
    }
    if (IsVisibleChain(w))
        InvalidateWindowArea(w, nullptr, true, true);
    return oldParent;
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT:
        return Root(w)->handle;
    case GA_ROOTOWNER: {
        Window* r = Root(w);
        for (int guard = 0; r && r->owner && guard < 64; ++guard) {
            Window* o = FromHandle(r->owner);
            if (!o)
                break;
            r = Root(o);
        }
        return r ? r->handle : nullptr;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT command)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return nullptr;
    const std::vector<Window*>* list = w->parent ? &w->parent->children : &g_topLevels;
    auto it = std::find(list->begin(), list->end(), w);
    switch (command) {
    case GW_HWNDFIRST:
        return list->empty() ? nullptr : list->front()->handle;
    case GW_HWNDLAST:
        return list->empty() ? nullptr : list->back()->handle;
    case GW_HWNDNEXT:
        if (it == list->end() || it + 1 == list->end())
            return nullptr;
        return (*(it + 1))->handle;
    case GW_HWNDPREV:
        if (it == list->end() || it == list->begin())
            return nullptr;
        return (*(it - 1))->handle;
    case GW_OWNER:
        return w->owner;
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_ENABLEDPOPUP:
        for (Window* t : g_topLevels)
            if (t->owner == hwnd && IsVisibleChain(t) && IsEnabledChain(t))
                return t->handle;
        return nullptr;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    if (!hwnd)
        return g_topLevels.empty() ? nullptr : g_topLevels.front()->handle;
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow()
{
    return nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* p = FromHandle(parent);
    Window* w = FromHandle(hwnd);
    if (!p || !w || p == w)
        return FALSE;
    return IsDescendant(p, w) ? TRUE : FALSE;
}

static BOOL EnumChildrenOf(Window* w, WNDENUMPROC proc, LPARAM lParam)
{
    std::vector<HWND> kids;
    for (Window* c : w->children)
        kids.push_back(c->handle);
    for (HWND k : kids) {
        Window* c = FromHandle(k);
        if (!c)
            continue;
        if (!proc(k, lParam))
            return FALSE;
        if (Window* again = FromHandle(k); again && !EnumChildrenOf(again, proc, lParam))
            return FALSE;
    }
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    Window* w = FromHandle(parent);
    if (!w || !proc)
        return FALSE;
    EnumChildrenOf(w, proc, lParam);
    return TRUE;
}

std::vector<HWND> GetThreadTopLevelWindows(DWORD threadId)
{
    std::vector<HWND> out;
    for (Window* t : g_topLevels)
        if (t->thread->id == threadId && !t->destroying)
            out.push_back(t->handle);
    return out;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    for (HWND h : GetThreadTopLevelWindows(threadId))
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    std::vector<HWND> all;
    for (Window* t : g_topLevels)
        all.push_back(t->handle);
    for (HWND h : all)
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    for (Window* t : g_topLevels) {
        if (className && !IS_INTRESOURCE(className) && !EqualsNoCase(t->cls->name, className))
            continue;
        if (windowName && t->text != windowName)
            continue;
        return t->handle;
    }
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId)
{
    Window* w = FromHandle(hwnd);
    if (processId)
        *processId = static_cast<DWORD>(getpid());
    return w ? w->thread->id : 0;
}

DWORD GetCurrentThreadId()
{
    return CurrentThread().id;
}

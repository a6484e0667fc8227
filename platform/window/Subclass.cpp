// Subclass chains. The window's procedure becomes a dispatcher that walks the chain newest first;
// each entry passes a message on with DefSubclassProc. Removal marks the entry at once (a removed
// entry is skipped even by a walk in progress) and drops it when no walk uses it any more.

#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>

using namespace winsys;

namespace {

struct Frame {
    HWND hwnd;
    size_t next; // index of the next chain entry to call
};
thread_local std::vector<Frame> t_frames;

int ActiveWalks(HWND hwnd)
{
    return static_cast<int>(
        std::count_if(t_frames.begin(), t_frames.end(), [&](const Frame& f) { return f.hwnd == hwnd; }));
}

void Compact(Window* w)
{
    if (ActiveWalks(w->handle) > 0)
        return;
    w->subclasses.erase(
        std::remove_if(w->subclasses.begin(), w->subclasses.end(), [](const SubclassEntry& e) { return e.removed; }),
        w->subclasses.end());
}

LRESULT CallFrom(HWND hwnd, size_t index, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    while (index < w->subclasses.size() && w->subclasses[index].removed)
        ++index;
    if (index >= w->subclasses.size()) {
        WNDPROC original = w->procBeforeSubclass;
        return original ? original(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
    }
    SubclassEntry entry = w->subclasses[index];
    t_frames.push_back(Frame{hwnd, index + 1});
    LRESULT r = entry.proc(hwnd, message, wParam, lParam, entry.id, entry.refData);
    t_frames.pop_back();
    if (Window* again = FromHandle(hwnd))
        Compact(again);
    return r;
}

LRESULT SubclassDispatcher(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto pinned = Pin(hwnd);
    LRESULT r = CallFrom(hwnd, 0, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        if (Window* w = FromHandle(hwnd)) {
            // The window is going: every subclass is done with it.
            for (SubclassEntry& e : w->subclasses)
                e.removed = true;
            Compact(w);
        }
    }
    return r;
}

} // namespace

BOOL SetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData)
{
    Window* w = FromHandle(hwnd);
    if (!w || !proc || w->thread.get() != &CurrentThread())
        return FALSE;
    for (SubclassEntry& e : w->subclasses) {
        if (e.proc == proc && e.id == id && !e.removed) {
            e.refData = refData;
            return TRUE;
        }
    }
    bool first =
        std::none_of(w->subclasses.begin(), w->subclasses.end(), [](const SubclassEntry& e) { return !e.removed; });
    if (first && w->proc != SubclassDispatcher) {
        w->procBeforeSubclass = w->proc;
        w->proc = SubclassDispatcher;
    }
    w->subclasses.insert(w->subclasses.begin(), SubclassEntry{proc, id, refData, false});
    // Walks in progress index the chain: shift their positions past the new front entry.
    for (Frame& f : t_frames)
        if (f.hwnd == hwnd)
            ++f.next;
    return TRUE;
}

BOOL GetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* refData)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    for (const SubclassEntry& e : w->subclasses) {
        if (e.proc == proc && e.id == id && !e.removed) {
            if (refData)
                *refData = e.refData;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL RemoveWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    bool found = false;
    for (SubclassEntry& e : w->subclasses) {
        if (e.proc == proc && e.id == id && !e.removed) {
            e.removed = true;
            found = true;
        }
    }
    if (!found)
        return FALSE;
    Compact(w);
    bool anyLeft =
        std::any_of(w->subclasses.begin(), w->subclasses.end(), [](const SubclassEntry& e) { return !e.removed; });
    if (!anyLeft && w->proc == SubclassDispatcher && ActiveWalks(hwnd) == 0) {
        w->proc = w->procBeforeSubclass;
        w->procBeforeSubclass = nullptr;
    }
    return TRUE;
}

LRESULT DefSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    for (auto it = t_frames.rbegin(); it != t_frames.rend(); ++it)
        if (it->hwnd == hwnd)
            return CallFrom(hwnd, it->next, message, wParam, lParam);
    Window* w = FromHandle(hwnd);
    if (w && w->procBeforeSubclass)
        return w->procBeforeSubclass(hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

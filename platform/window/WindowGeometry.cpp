// Where windows are: frames and client areas, hit testing, moving, sizing and stacking, mapping
// points between windows, and the system metrics.

#include "platform/window/MessageLoop.h"
#include "platform/window/StylePainter.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>

namespace winsys {

namespace {

// Frame widths of child windows (top-level frames are the host's).
constexpr int kBorder = 1;
constexpr int kClientEdge = 2;
constexpr int kStaticEdge = 1;
constexpr int kScrollBarSize = 17;

RECT ScreenRect(const Window* w)
{
    RECT r = w->rect;
    if (w->parent) {
        POINT o = ClientOriginScreen(w->parent);
        OffsetRect(&r, o.x, o.y);
    }
    return r;
}

} // namespace

void SendSizeAndMove(Window* w)
{
    HWND h = w->handle;
    RECT client = ClientRectInWindow(w);
    WPARAM kind = w->showState == SW_SHOWMINIMIZED   ? SIZE_MINIMIZED
                  : w->showState == SW_SHOWMAXIMIZED ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
    SendMessageW(
        h, WM_SIZE, kind,
        MAKELPARAM(static_cast<WORD>(client.right - client.left), static_cast<WORD>(client.bottom - client.top)));
    Window* again = FromHandle(h);
    if (!again)
        return;
    POINT origin{again->rect.left + client.left, again->rect.top + client.top};
    SendMessageW(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
}

int MenuBarHeight(const Window* w)
{
    if (w->parent || w->parked || !w->menu || (w->style & WS_CHILD))
        return 0;
    return GetSystemMetrics(SM_CYMENU);
}

int BorderWidth(const Window* w)
{
    if (!w->parent && !(w->style & WS_CHILD))
        return 0;
    int b = 0;
    if (w->exStyle & WS_EX_CLIENTEDGE)
        b += kClientEdge;
    if (w->exStyle & WS_EX_STATICEDGE)
        b += kStaticEdge;
    if ((w->style & WS_BORDER) || (w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
        b += kBorder;
    return b;
}

RECT ClientRectInWindow(const Window* w)
{
    int width = w->rect.right - w->rect.left;
    int height = w->rect.bottom - w->rect.top;
    int b = BorderWidth(w);
    RECT r{b, b + MenuBarHeight(w), width - b, height - b};
    if (w->style & WS_VSCROLL)
        r.right -= kScrollBarSize;
    if (w->style & WS_HSCROLL)
        r.bottom -= kScrollBarSize;
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

POINT ClientOriginScreen(const Window* w)
{
    RECT c = ClientRectInWindow(w);
    POINT p{w->rect.left + c.left, w->rect.top + c.top};
    if (w->parent) {
        POINT o = ClientOriginScreen(w->parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

POINT WindowOriginSurface(const Window* w)
{
    if (!w->parent)
        return POINT{0, 0};
    POINT o = ClientOriginSurface(w->parent);
    return POINT{o.x + w->rect.left, o.y + w->rect.top};
}

POINT ClientOriginSurface(const Window* w)
{
    POINT o = WindowOriginSurface(w);
    RECT c = ClientRectInWindow(w);
    return POINT{o.x + c.left, o.y + c.top};
}

static Window* HitDescend(Window* w, POINT screen)
{
    POINT origin = ClientOriginScreen(w);
    RECT client = ClientRectInWindow(w);
    RECT clientScreen{origin.x, origin.y, origin.x + client.right - client.left, origin.y + client.bottom - client.top};
    if (!PtInRect(&clientScreen, screen))
        return w;
    std::vector<HWND> kids;
    for (Window* c : w->children)
        kids.push_back(c->handle);
    for (HWND k : kids) {
        Window* c = FromHandle(k);
        if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED))
            continue;
        RECT r = ScreenRect(c);
        if (!PtInRect(&r, screen))
            continue;
        LRESULT code =
            SendMessageW(k, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        c = FromHandle(k);
        if (!c || code == HTTRANSPARENT)
            continue;
        return HitDescend(c, screen);
    }
    return w;
}

Window* HitTest(POINT screen, LRESULT* hitCode)
{
    std::vector<HWND> roots;
    for (Window* t : TopLevels())
        roots.push_back(t->handle);
    for (HWND h : roots) {
        Window* t = FromHandle(h);
        if (!t || !(t->style & WS_VISIBLE) || t->showState == SW_SHOWMINIMIZED)
            continue;
        if (!PtInRect(&t->rect, screen))
            continue;
        Window* hit = HitDescend(t, screen);
        if (hitCode) {
            HWND hh = hit->handle;
            *hitCode =
                SendMessageW(hh, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
            hit = FromHandle(hh);
            if (!hit)
                return nullptr;
        }
        return hit;
    }
    return nullptr;
}

} // namespace winsys

using namespace winsys;

// ---- Geometry ---------------------------------------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    Window* w = FromHandle(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = ScreenRect(w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    Window* w = FromHandle(hwnd);
    if (!w || !rect)
        return FALSE;
    RECT c = ClientRectInWindow(w);
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    Window* w = FromHandle(hwnd);
    if (!w || w->thread.get() != &CurrentThread())
        return FALSE;
    WINDOWPOS pos;
    pos.hwnd = hwnd;
    pos.hwndInsertAfter = insertAfter;
    pos.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
    pos.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
    pos.cx = (flags & SWP_NOSIZE) ? w->rect.right - w->rect.left : std::max(width, 0);
    pos.cy = (flags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : std::max(height, 0);
    pos.flags = flags;
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        w = FromHandle(hwnd);
        if (!w)
            return FALSE;
        pos.cx = std::max(pos.cx, 0);
        pos.cy = std::max(pos.cy, 0);
    }
    RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    bool moved = newRect.left != w->rect.left || newRect.top != w->rect.top;
    bool sized = (newRect.right - newRect.left) != (w->rect.right - w->rect.left) ||
                 (newRect.bottom - newRect.top) != (w->rect.bottom - w->rect.top);
    bool isRoot = !w->parent;
    bool redraw = !(flags & SWP_NOREDRAW);
    bool zChange = !(flags & SWP_NOZORDER);

    if ((moved || sized || zChange) && !isRoot && redraw && IsVisibleChain(w))
        ExposeWindowRect(w);
    w->rect = newRect;
    if (w->showState == SW_SHOWNORMAL)
        w->normalRect = newRect;

    if (zChange) {
        if (w->parent) {
            auto& list = w->parent->children;
            list.erase(std::remove(list.begin(), list.end(), w), list.end());
            if (insertAfter == HWND_BOTTOM) {
                list.push_back(w);
            } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
                list.insert(list.begin(), w);
            } else {
                Window* after = FromHandle(insertAfter);
                auto it = std::find(list.begin(), list.end(), after);
                list.insert(it == list.end() ? list.begin() : it + 1, w);
            }
        } else if (!w->parked) {
            if (insertAfter == HWND_TOPMOST)
                w->exStyle |= WS_EX_TOPMOST;
            else if (insertAfter == HWND_NOTOPMOST)
                w->exStyle &= ~WS_EX_TOPMOST;
            if (insertAfter == HWND_BOTTOM) {
                InsertTopLevelBack(w);
            } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
                BringTopLevelToFront(w);
            } else if (Window* after = FromHandle(insertAfter)) {
                InsertTopLevelAfter(w, after);
            }
        }
    }

    bool showChanged = false;
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        ApplyShow(w, true);
        showChanged = true;
    } else if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        ApplyShow(w, false);
        showChanged = true;
    }
    if (isRoot && !w->parked && sized)
        ResizeSurface(w);
    if (redraw && IsVisibleChain(w) && (sized || (!isRoot && (moved || zChange)) || (flags & SWP_FRAMECHANGED)) &&
        !showChanged)
        InvalidateWindowArea(w, nullptr, true, true);
    if (isRoot && !w->parked && (moved || sized))
        GetWindowBackend().TopLevelGeometryChanged(hwnd, w->rect);
    if (isRoot && !w->parked && !(flags & SWP_NOACTIVATE) && IsVisibleChain(w) && !(w->exStyle & WS_EX_NOACTIVATE))
        ActivateWindow(w, WA_ACTIVE);
    if (!FromHandle(hwnd))
        return TRUE;
    pos.x = newRect.left;
    pos.y = newRect.top;
    if (!moved)
        pos.flags |= SWP_NOMOVE;
    if (!sized)
        pos.flags |= SWP_NOSIZE;
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    Window* w = FromHandle(hwnd);
    if (!w || !placement)
        return FALSE;
    placement->flags = 0;
    placement->showCmd = static_cast<UINT>(!(w->style & WS_VISIBLE) ? SW_HIDE : w->showState);
    placement->rcNormalPosition = w->showState == SW_SHOWNORMAL ? w->rect : w->normalRect;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement)
{
    Window* w = FromHandle(hwnd);
    if (!w || !placement)
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    w->normalRect = r;
    if (w->showState == SW_SHOWNORMAL)
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    Window* w = FromHandle(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = ClientOriginScreen(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    Window* w = FromHandle(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = ClientOriginScreen(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT a{0, 0}, b{0, 0};
    if (from) {
        Window* w = FromHandle(from);
        if (!w)
            return 0;
        a = ClientOriginScreen(w);
    }
    if (to) {
        Window* w = FromHandle(to);
        if (!w)
            return 0;
        b = ClientOriginScreen(w);
    }
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WindowFromPoint(POINT screenPoint)
{
    Window* w = HitTest(screenPoint, nullptr);
    return w ? w->handle : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint)
{
    Window* p = FromHandle(parent);
    if (!p)
        return nullptr;
    RECT c = ClientRectInWindow(p);
    RECT bounds{0, 0, c.right - c.left, c.bottom - c.top};
    if (!PtInRect(&bounds, clientPoint))
        return nullptr;
    for (Window* child : p->children)
        if (PtInRect(&child->rect, clientPoint))
            return child->handle;
    return parent;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    // Measure the frame on a probe window of a known size.
    constexpr int kProbe = 1000;
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    probe.rect = RECT{0, 0, kProbe, kProbe};
    RECT c = ClientRectInWindow(&probe);
    if (hasMenu && !(style & WS_CHILD))
        c.top += GetSystemMetrics(SM_CYMENU);
    rect->left -= c.left;
    rect->top -= c.top;
    rect->right += kProbe - c.right;
    rect->bottom += kProbe - c.bottom;
    return TRUE;
}

// ---- System metrics -------------------------------------------------------------------------------

int GetSystemMetrics(int index)
{
    SIZE screen = GetWindowBackend().ScreenSize();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYVIRTUALSCREEN:
        return screen.cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return StylePainter::kScrollBarSize;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return StylePainter::kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return StylePainter::kClientEdge;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return StylePainter::kMenuBarHeight;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CMONITORS:
        return 1;
    case SM_SWAPBUTTON:
        return 0;
    default:
        return 0;
    }
}

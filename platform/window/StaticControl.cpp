// "STATIC": text labels (left, centred, right; wrapped unless single-line), icons and bitmaps,
// filled and framed rectangles, etched lines and frames, and owner-drawn statics. Clicks pass
// through to the parent unless SS_NOTIFY is set, which also reports clicks and enabling.

#include "platform/window/ControlSupport.h"
#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"

#include <charconv>
#include <string>

using namespace winsys;

namespace {

// A static paints over its parent's background, so its repaints erase first.
constexpr bool kEraseOnRedraw = true;

constexpr ControlTraits kTraits{.redrawOn =
                                    kRedrawOnEnable | kRedrawOnSize | kRedrawOnStyle | kRedrawOnText | kRedrawOnFont,
                                .keepsFont = true,
                                .eraseOnRedraw = kEraseOnRedraw};

struct StaticState : ControlBase {
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
};

// An icon static made from a template names its icon in its text: a resource number, with or
// without a leading '#'.
HICON IconFromName(HINSTANCE instance, LPCWSTR name)
{
    if (!name || IS_INTRESOURCE(name))
        return name ? LoadIconW(instance, name) : nullptr;
    std::string digits;
    for (const char16_t* p = name + (name[0] == u'#' ? 1 : 0); *p; ++p) {
        if (*p < u'0' || *p > u'9')
            return nullptr;
        digits.push_back(static_cast<char>(*p));
    }
    unsigned number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number == 0 || number > 0xFFFF)
        return nullptr;
    return LoadIconW(instance, MAKEINTRESOURCEW(number));
}

// The rectangle an image is drawn in: centred in the control with SS_CENTERIMAGE, otherwise at
// its own size from the top left.
RECT ImageRect(const StaticState* s, const RECT& client, DWORD style)
{
    if (style & SS_CENTERIMAGE)
        return client;
    SIZE size{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    BITMAP info;
    if (s->bitmap && GetObjectW(s->bitmap, sizeof(info), &info)) {
        size.cx = info.bmWidth;
        size.cy = info.bmHeight;
    }
    return RECT{client.left, client.top, client.left + size.cx, client.top + size.cy};
}

void PaintText(HWND hwnd, HDC dc, const RECT& r, DWORD style)
{
    DWORD type = style & SS_TYPEMASK;
    UINT format = (type == SS_CENTER) ? DT_CENTER : (type == SS_RIGHT) ? DT_RIGHT : DT_LEFT;
    if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
        format |= DT_SINGLELINE;
    else
        format |= DT_WORDBREAK;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if ((style & SS_WORDELLIPSIS) == SS_WORDELLIPSIS)
        format |= DT_WORD_ELLIPSIS;
    else if (style & SS_ENDELLIPSIS)
        format |= DT_END_ELLIPSIS;
    else if (style & SS_PATHELLIPSIS)
        format |= DT_PATH_ELLIPSIS;
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
    StylePainter::PaintLabel(dc, r, GetWindowTextString(hwnd), format, !IsWindowEnabled(hwnd));
}

void Paint(HWND hwnd, StaticState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    DWORD style = ControlStyle(hwnd);
    DWORD type = style & SS_TYPEMASK;
    if (type == SS_OWNERDRAW) {
        SendOwnerDraw(hwnd, dc, ODT_STATIC, 0);
        EndPaint(hwnd, &ps);
        return;
    }
    if (s->font)
        SelectObject(dc, s->font);
    FillControlBackground(hwnd, dc, WM_CTLCOLORSTATIC);
    switch (type) {
    case SS_BLACKRECT:
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
        break;
    case SS_GRAYRECT:
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        break;
    case SS_WHITERECT:
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        break;
    case SS_BLACKFRAME:
        FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
        break;
    case SS_GRAYFRAME:
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        break;
    case SS_WHITEFRAME:
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        break;
    case SS_ETCHEDHORZ:
        StylePainter::PaintEtchedLine(dc, r, false);
        break;
    case SS_ETCHEDVERT:
        StylePainter::PaintEtchedLine(dc, r, true);
        break;
    case SS_ETCHEDFRAME:
        StylePainter::PaintFrame(dc, r, StylePainter::Frame::Etched);
        break;
    case SS_ICON:
        StylePainter::PaintImage(dc, ImageRect(s, r, style), nullptr, s->icon, !IsWindowEnabled(hwnd));
        break;
    case SS_BITMAP:
        StylePainter::PaintImage(dc, ImageRect(s, r, style), s->bitmap, nullptr, !IsWindowEnabled(hwnd));
        break;
    default:
        PaintText(hwnd, dc, r, style);
        break;
    }
    if (style & SS_SUNKEN)
        StylePainter::PaintFrame(dc, r, StylePainter::Frame::Sunken);
    EndPaint(hwnd, &ps);
}

template <typename Handle> LRESULT Replace(HWND hwnd, Handle& slot, Handle value)
{
    Handle previous = slot;
    slot = value;
    if (previous != value)
        Redraw(hwnd, kEraseOnRedraw);
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT StaticProc(HWND hwnd, StaticState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        if (auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            cs && (static_cast<DWORD>(cs->style) & SS_TYPEMASK) == SS_ICON)
            s.icon = IconFromName(cs->hInstance, cs->lpszName);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        if (!(ControlStyle(hwnd) & SS_NOTIFY))
            return HTTRANSPARENT;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, &s);
        return 0;
    case WM_ENABLE:
        if (ControlStyle(hwnd) & SS_NOTIFY)
            NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (ControlStyle(hwnd) & SS_NOTIFY)
            NotifyParent(hwnd, message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
        return 0;
    case STM_SETICON:
        return Replace(hwnd, s.icon, reinterpret_cast<HICON>(wParam));
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(s.icon);
    case STM_SETIMAGE:
        if (wParam == IMAGE_ICON)
            return Replace(hwnd, s.icon, reinterpret_cast<HICON>(lParam));
        if (wParam == IMAGE_BITMAP)
            return Replace(hwnd, s.bitmap, reinterpret_cast<HBITMAP>(lParam));
        return 0;
    case STM_GETIMAGE:
        if (wParam == IMAGE_ICON)
            return reinterpret_cast<LRESULT>(s.icon);
        if (wParam == IMAGE_BITMAP)
            return reinterpret_cast<LRESULT>(s.bitmap);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

void RegisterStaticClass()
{
    RegisterControlClass(u"STATIC", StatefulControlProc<StaticState, StaticProc, kTraits>, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace winsys

// The layer in front of the built-in controls' procedures, and the helpers they share.

#include "platform/window/ControlSupport.h"

#include "platform/window/Painting.h"
#include "platform/window/WindowInternal.h"

#include <cstring>
#include <unordered_map>

namespace winsys {

namespace {

// Runs the built-in controls' messages through one shared path and gives the controls common
// helpers for notification, drawing, text and input. RunControlProc finds a window's record in its
// first extra word, applies the behaviour its traits ask for, passes the message to the control's
// handler and then repaints if needed. RegisterControlClass reserves the word this depends on. The
// record exists from WM_NCCREATE to WM_NCDESTROY, and messages outside that span get default
// handling. Text measuring goes through MeasuringDC, and line heights are cached per font for the
// whole process.
constexpr size_t kFontCacheLimit = 256;
constexpr int kFallbackLineHeight = 13;

// Decides whether a message the handler has already processed calls for a repaint, going by the
// control's redrawOn bits. WM_SETFONT also needs a nonzero lParam, which is how the sender asks
// for an immediate redraw.
bool RedrawsAfter(const ControlTraits& traits, UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_ENABLE:
        return traits.redrawOn & kRedrawOnEnable;
    case WM_SIZE:
        return traits.redrawOn & kRedrawOnSize;
    case WM_STYLECHANGED:
        return traits.redrawOn & kRedrawOnStyle;
    case WM_SETTEXT:
        return traits.redrawOn & kRedrawOnText;
    case WM_SETFONT:
        return (traits.redrawOn & kRedrawOnFont) && lParam;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return traits.redrawOn & kRedrawOnFocus;
    default:
        return false;
    }
}

int MeasureLineHeight(HFONT font)
{
    MeasuringDC dc(font);
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    // A height that is not positive is replaced, so layouts that stack or divide by rows get at
    // least one pixel per line.
    return tm.tmHeight > 0 ? tm.tmHeight : kFallbackLineHeight;
}

} // namespace

// The word is stored and read back as a ControlBase pointer, and the record is made and freed only
// through ops, which knows the concrete type.
LRESULT RunControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const ControlTraits& traits,
                       const ControlRecordOps& ops)
{
    auto* state = reinterpret_cast<ControlBase*>(ControlStateWord(hwnd));
    if (message == WM_NCCREATE && !state) {
        state = ops.make();
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
    }
    // Covers messages sent before WM_NCCREATE and after the word is cleared in WM_NCDESTROY.
    if (!state)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY: {
        // The handler runs first because it still needs the record for its own cleanup. The word
        // is cleared before the record is freed, so a message arriving during destruction cannot
        // reach a dangling pointer.
        LRESULT r = ops.handle(hwnd, *state, message, wParam, lParam);
        SetWindowLongPtrW(hwnd, 0, 0);
        ops.destroy(state);
        return r;
    }
    case WM_ERASEBKGND:
        // Answering 1 reports the background as erased. The handler never sees this message, so
        // the control has to cover its background when it paints.
        return 1;
    case WM_GETFONT:
        if (traits.keepsFont)
            return reinterpret_cast<LRESULT>(state->font);
        break;
    case WM_SETFONT:
        // The font is stored before the handler runs, so a handler that recomputes its layout
        // already measures with the new one. The focus flag below follows the same order.
        if (traits.keepsFont)
            state->font = reinterpret_cast<HFONT>(wParam);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (traits.tracksFocus)
            state->focused = message == WM_SETFOCUS;
        break;
    default:
        break;
    }
    // The handler may destroy the window: after it, only the handle is used.
    LRESULT result = ops.handle(hwnd, *state, message, wParam, lParam);
    // Repainting comes after the handler, so the invalidated area is painted from the updated
    // state.
    if (RedrawsAfter(traits, message, lParam))
        Redraw(hwnd, traits.eraseOnRedraw);
    return result;
}

LONG_PTR ControlStateWord(HWND control)
{
    return GetWindowLongPtrW(control, 0);
}

DWORD ControlStyle(HWND control)
{
    return static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
}

void Redraw(HWND control, bool erase)
{
    InvalidateRect(control, nullptr, erase ? TRUE : FALSE);
}

void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT classStyle, LPCWSTR cursor)
{
    WNDCLASSEXW wc;
    wc.style = classStyle;
    wc.lpfnWndProc = proc;
    // Room for one pointer, the word at offset 0 that ControlStateWord reads.
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorW(nullptr, cursor);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

void RegisterControlClasses()
{
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterScrollBarClass();
    RegisterTrackBarClass();
    RegisterUpDownClass();
    RegisterProgressClass();
    RegisterTabClass();
    RegisterTreeViewClass();
    RegisterListViewClass();
    RegisterToolTipClass();
    RegisterStatusBarClass();
    RegisterToolBarClass();
}

// ---- The parent -----------------------------------------------------------------------------------

void NotifyParent(HWND control, WORD code)
{
    // The id is cut to 16 bits to share wParam with the code; the handle in lParam still
    // identifies the control exactly.
    if (HWND parent = GetParent(control))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                     reinterpret_cast<LPARAM>(control));
}

// The header must be the first member of any larger notification record, since the receiver gets
// only its address. The call is synchronous, so records on the caller's stack are fine. Without a
// target or header the answer is 0.
LRESULT SendNotify(HWND from, UINT code, NMHDR* header, HWND target)
{
    if (!target)
        target = GetParent(from);
    if (!target || !header)
        return 0;
    header->hwndFrom = from;
    header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(from));
    header->code = code;
    return SendMessageW(target, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

void NotifyFocus(HWND control, bool gained)
{
    NMHDR hdr;
    SendNotify(control, gained ? NM_SETFOCUS : NM_KILLFOCUS, &hdr);
}

void SendOwnerDraw(HWND control, HDC dc, UINT controlType, UINT itemState)
{
    HWND parent = GetParent(control);
    if (!parent)
        return;
    DRAWITEMSTRUCT dis;
    dis.CtlType = controlType;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = itemState | (IsWindowEnabled(control) ? 0u : ODS_DISABLED);
    dis.hwndItem = control;
    dis.hDC = dc;
    GetClientRect(control, &dis.rcItem);
    SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// The parent receives the DC along with the question, so it can set text colours on it before
// answering. A null brush, or no parent, falls back to the button face colour.
void FillControlBackground(HWND control, HDC dc, UINT ctlColorMessage)
{
    HWND parent = GetParent(control);
    auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                                reinterpret_cast<LPARAM>(control)))
                        : nullptr;
    RECT r;
    GetClientRect(control, &r);
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
}

// ---- Text and fonts -------------------------------------------------------------------------------

HFONT ControlFont(HFONT chosen)
{
    return chosen ? chosen : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

MeasuringDC::MeasuringDC(HFONT font) : m_dc(GetDC(nullptr))
{
    if (m_dc && font)
        m_old = SelectObject(m_dc, font);
}

MeasuringDC::~MeasuringDC()
{
    // The old font goes back before the DC is released; m_old stays null when no font was
    // selected.
    if (m_old)
        SelectObject(m_dc, m_old);
    if (m_dc)
        ReleaseDC(nullptr, m_dc);
}

int TextWidth(HDC hdc, std::u16string_view text)
{
    if (text.empty())
        return 0;
    SIZE size;
    GetTextExtentPoint32W(hdc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int FontLineHeight(HFONT font)
{
    // Layout asks this for every row it places; measuring through Pango each time is slow.
    // Font handles are never reused, so a handle's answer stays right.
    static std::unordered_map<HFONT, int> cache;
    // Resolving null first lets it share one cache entry with the default font.
    HFONT chosen = ControlFont(font);
    if (auto it = cache.find(chosen); it != cache.end())
        return it->second;
    // Clearing must precede the insertion below, because it would invalidate the height reference.
    if (cache.size() > kFontCacheLimit)
        cache.clear();
    int& height = cache[chosen];
    height = MeasureLineHeight(chosen);
    return height;
}

int CopyTextOut(std::u16string_view text, LPWSTR buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    // One place is kept for the terminator: capacity 5 with "Status" copies "Stat", writes the
    // zero at index 4 and answers 4.
    size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, text.data(), n * sizeof(char16_t));
    buffer[n] = 0;
    return static_cast<int>(n);
}

bool IsTextCallback(LPCWSTR text)
{
    return text == LPSTR_TEXTCALLBACKW;
}

std::u16string TextFromPointer(LPCWSTR text)
{
    if (!text || IsTextCallback(text))
        return {};
    return std::u16string(text);
}

int CompareTextNoCase(std::u16string_view a, std::u16string_view b)
{
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = lower(a[i]), y = lower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With an equal common prefix the shorter text sorts first: "Item" against "item2" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// ---- Input ----------------------------------------------------------------------------------------

POINT PointFromLParam(LPARAM lParam)
{
    // The halves are read as signed, so a pointer left of or above the client area, as during
    // mouse capture, gives negative coordinates.
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

LPARAM LParamFromPoint(POINT p)
{
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

bool KeyIsDown(int virtualKey)
{
    // The high bit means held down; the low bit is the toggle state and is ignored.
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

// Right and bottom edges count as outside. For an area from (0,0) to (100,20), the point (100,25)
// gives below and toRight combined; a point inside gives 0.
UINT OutsideFlags(POINT p, const RECT& area, const OutsideCodes& codes)
{
    UINT flags = 0;
    if (p.y < area.top)
        flags |= codes.above;
    if (p.y >= area.bottom)
        flags |= codes.below;
    if (p.x < area.left)
        flags |= codes.toLeft;
    if (p.x >= area.right)
        flags |= codes.toRight;
    return flags;
}

} // namespace winsys

// What the common controls share: registration, notifications and small text and input helpers.

#include "platform/window/CommonControlsInternal.h"

#include "platform/window/Painting.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace winsys {

namespace {

constexpr size_t kFontCacheLimit = 256;
constexpr int kFallbackLineHeight = 13;

int MeasureLineHeight(HFONT font)
{
    MeasuringDC dc(font);
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    return tm.tmHeight > 0 ? tm.tmHeight : kFallbackLineHeight;
}

} // namespace

void RegisterCommonControlClasses()
{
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

void RegisterCommonControlClass(const char16_t* name, WNDPROC proc, UINT classStyle)
{
    WNDCLASSEXW wc;
    wc.style = classStyle | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

DWORD StyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

void Redraw(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, FALSE);
}

MeasuringDC::MeasuringDC(HFONT font) : m_dc(GetDC(nullptr)), m_old(SelectObject(m_dc, ControlFont(font))) {}

MeasuringDC::~MeasuringDC()
{
    SelectObject(m_dc, m_old);
    ReleaseDC(nullptr, m_dc);
}

void NotifyFocus(HWND control, bool gained)
{
    NMHDR hdr;
    SendNotify(control, gained ? NM_SETFOCUS : NM_KILLFOCUS, &hdr);
}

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

HFONT ControlFont(HFONT chosen)
{
    return chosen ? chosen : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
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
    HFONT chosen = ControlFont(font);
    if (auto it = cache.find(chosen); it != cache.end())
        return it->second;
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
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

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

POINT PointFromLParam(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

LPARAM LParamFromPoint(POINT p)
{
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

bool KeyIsDown(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

} // namespace winsys

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    winsys::RegisterBuiltinClasses();
    return TRUE;
}

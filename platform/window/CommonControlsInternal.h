#pragma once
// What the common controls share inside the layer: the per-window state record, notifications,
// text helpers, image-list access and the class registrations. Not for users of the layer.

#include "platform/window/CommonControls.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

#include <string>
#include <string_view>

typedef struct _cairo_surface cairo_surface_t;

namespace winsys {

// Each control keeps one state record in its first extra word: made at WM_NCCREATE, deleted at
// WM_NCDESTROY. Messages arriving before or after it exists go to DefWindowProcW.
template <typename State, LRESULT (*Handler)(HWND, State&, UINT, WPARAM, LPARAM)>
LRESULT StatefulControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, 0));
    if (message == WM_NCCREATE && !state) {
        state = new State;
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
    }
    if (!state)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        LRESULT r = Handler(hwnd, *state, message, wParam, lParam);
        SetWindowLongPtrW(hwnd, 0, 0);
        delete state;
        return r;
    }
    return Handler(hwnd, *state, message, wParam, lParam);
}

DWORD StyleOf(HWND hwnd);
// Invalidates the whole client area; controls paint their background themselves.
void Redraw(HWND hwnd);

// A screen DC with a control's font selected, for measuring text.
class MeasuringDC {
public:
    explicit MeasuringDC(HFONT font);
    ~MeasuringDC();
    MeasuringDC(const MeasuringDC&) = delete;
    MeasuringDC& operator=(const MeasuringDC&) = delete;
    operator HDC() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Registers a built-in control class with one extra word for its state record.
void RegisterCommonControlClass(const char16_t* name, WNDPROC proc, UINT classStyle);

// Fills the header (from, id, code) and sends WM_NOTIFY to target (the parent when null).
LRESULT SendNotify(HWND from, UINT code, NMHDR* header, HWND target = nullptr);
// NM_SETFOCUS or NM_KILLFOCUS to the parent.
void NotifyFocus(HWND control, bool gained);

// The font a control draws with: the one given by WM_SETFONT, else the default GUI font.
HFONT ControlFont(HFONT chosen);
int TextWidth(HDC hdc, std::u16string_view text);
int FontLineHeight(HFONT font);
// Copies text into a caller's buffer (capacity in characters, terminator included); answers the
// number of characters copied.
int CopyTextOut(std::u16string_view text, LPWSTR buffer, int capacity);
// A text given to a control: empty for null and for LPSTR_TEXTCALLBACKW.
std::u16string TextFromPointer(LPCWSTR text);
bool IsTextCallback(LPCWSTR text);
// Orders texts ignoring the case of ASCII letters (the order of sorted lists and trees).
int CompareTextNoCase(std::u16string_view a, std::u16string_view b);

// The hit-test flags of a point outside an area: the codes for above, below, left and right.
struct OutsideCodes {
    UINT above;
    UINT below;
    UINT toLeft;
    UINT toRight;
};
UINT OutsideFlags(POINT p, const RECT& area, const OutsideCodes& codes);

POINT PointFromLParam(LPARAM lParam);
LPARAM LParamFromPoint(POINT p);
bool KeyIsDown(int virtualKey);

// Registrations (called with the built-in classes).
void RegisterTrackBarClass();
void RegisterUpDownClass();
void RegisterProgressClass();
void RegisterTabClass();
void RegisterTreeViewClass();
void RegisterListViewClass();
void RegisterToolTipClass();
void RegisterStatusBarClass();
void RegisterToolBarClass();

} // namespace winsys

#pragma once
// The layer in front of every built-in control's procedure, and what the controls share: the
// per-window state record, the font, focus, enable and redraw handling every control repeats,
// notifications to the parent, text and input helpers and the class registrations. Not for users
// of the window system.
//
// A control is a state record deriving from ControlBase, a handler taking that record, and a
// ControlTraits naming which of the common chores the layer does for it. StatefulControlProc<>
// joins the three into the class's window procedure; the work itself is in RunControlProc.

#include "platform/window/CommonControls.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <type_traits>

namespace winsys {

// What the layer keeps for every control: the font given by WM_SETFONT and whether the control
// has the focus.
struct ControlBase {
    HFONT font = nullptr;
    bool focused = false;
};

// The generic changes after which a control repaints as a whole.
enum ControlRedraw : unsigned {
    kRedrawOnEnable = 1u << 0, // WM_ENABLE
    kRedrawOnSize = 1u << 1, // WM_SIZE
    kRedrawOnStyle = 1u << 2, // WM_STYLECHANGED
    kRedrawOnText = 1u << 3, // WM_SETTEXT
    kRedrawOnFont = 1u << 4, // WM_SETFONT, when its redraw flag asks
    kRedrawOnFocus = 1u << 5, // WM_SETFOCUS and WM_KILLFOCUS
};

struct ControlTraits {
    unsigned redrawOn = 0; // ControlRedraw bits
    bool keepsFont = false; // answers WM_SETFONT and WM_GETFONT with ControlBase::font
    bool tracksFocus = false; // keeps ControlBase::focused
    bool eraseOnRedraw = false; // its repaints send WM_ERASEBKGND first
};

// How the layer makes, hands on and deletes one control's state record.
struct ControlRecordOps {
    ControlBase* (*make)();
    void (*destroy)(ControlBase*);
    LRESULT (*handle)(HWND, ControlBase&, UINT, WPARAM, LPARAM);
};

// The state record lives in the window's first extra word from WM_NCCREATE to WM_NCDESTROY;
// messages before or after it go to DefWindowProcW. The layer answers WM_ERASEBKGND (controls
// paint their own background) and, as the traits say, WM_GETFONT; it stores the font and the focus
// before the handler sees the message and repaints after the handler is done.
LRESULT RunControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const ControlTraits& traits,
                       const ControlRecordOps& ops);

template <typename State, LRESULT (*Handler)(HWND, State&, UINT, WPARAM, LPARAM), const ControlTraits& Traits>
LRESULT StatefulControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    static_assert(std::is_base_of_v<ControlBase, State>, "a control's state record derives from ControlBase");
    static constexpr ControlRecordOps kOps{
        []() -> ControlBase* { return new State; }, [](ControlBase* s) { delete static_cast<State*>(s); },
        [](HWND h, ControlBase& s, UINT m, WPARAM w, LPARAM l) { return Handler(h, static_cast<State&>(s), m, w, l); }};
    return RunControlProc(hwnd, message, wParam, lParam, Traits, kOps);
}

// The state record of a living control; null before WM_NCCREATE and after WM_NCDESTROY.
LONG_PTR ControlStateWord(HWND control);
template <typename State> State* ControlState(HWND control)
{
    return reinterpret_cast<State*>(ControlStateWord(control));
}

DWORD ControlStyle(HWND control);
// Invalidates the whole client area; erase asks for WM_ERASEBKGND before WM_PAINT.
void Redraw(HWND control, bool erase = false);

// Registers a built-in control class whose windows carry one extra word for the state record.
void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT classStyle, LPCWSTR cursor = IDC_ARROW);

// ---- The parent -----------------------------------------------------------------------------------

// WM_COMMAND to the control's parent with the control's id and the notification code.
void NotifyParent(HWND control, WORD code);
// Fills the header (from, id, code) and sends WM_NOTIFY to target (the parent when null).
LRESULT SendNotify(HWND from, UINT code, NMHDR* header, HWND target = nullptr);
// NM_SETFOCUS or NM_KILLFOCUS to the parent.
void NotifyFocus(HWND control, bool gained);
void SendOwnerDraw(HWND control, HDC dc, UINT controlType, UINT itemState);
// Fills the control with the brush its parent answers to WM_CTLCOLOR... (the button face if none).
void FillControlBackground(HWND control, HDC dc, UINT ctlColorMessage);

// ---- Text and fonts -------------------------------------------------------------------------------

// The font a control draws with: the one given by WM_SETFONT, else the default GUI font.
HFONT ControlFont(HFONT chosen);

// A screen DC for measuring text, with the font selected unless it is null (the DC's own font,
// the system font, stays then).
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

int TextWidth(HDC hdc, std::u16string_view text);
int FontLineHeight(HFONT font);
// Copies text into a caller's buffer (capacity in characters, terminator included); answers the
// number of characters copied.
int CopyTextOut(std::u16string_view text, LPWSTR buffer, int capacity);
// WM_GETTEXT's answer: as much of the text as fits the buffer, terminated; the count copied.
inline LRESULT CopyTextToBuffer(std::u16string_view text, WPARAM capacity, LPARAM buffer)
{
    return CopyTextOut(text, reinterpret_cast<LPWSTR>(buffer), static_cast<int>(std::min<WPARAM>(capacity, INT_MAX)));
}
// A text given to a control: empty for null and for LPSTR_TEXTCALLBACKW.
std::u16string TextFromPointer(LPCWSTR text);
bool IsTextCallback(LPCWSTR text);
// Orders texts ignoring the case of ASCII letters (the order of sorted lists and trees).
int CompareTextNoCase(std::u16string_view a, std::u16string_view b);

// ---- Input ----------------------------------------------------------------------------------------

POINT PointFromLParam(LPARAM lParam);
LPARAM LParamFromPoint(POINT p);
bool KeyIsDown(int virtualKey);

// The hit-test flags of a point outside an area: the codes for above, below, left and right.
struct OutsideCodes {
    UINT above;
    UINT below;
    UINT toLeft;
    UINT toRight;
};
UINT OutsideFlags(POINT p, const RECT& area, const OutsideCodes& codes);

// ---- Registrations (RegisterControlClasses calls them all) -----------------------------------------

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterScrollBarClass();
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

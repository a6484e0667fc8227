#pragma once
// The scroll bar wrappers: a "SCROLLBAR" control with a position event. The dialog procedure hands
// the bar its WM_HSCROLL and WM_VSCROLL requests (CZR_Control::OnScroll); the bar moves itself and
// fires the event with the new position, which scrolling views turn into a content scroll.
//
// A position outside the range is refused, not clamped; scrolling by a delta is clamped.
// User-interface thread only.

#include "core/Event.h"
#include "ui/framework/Control.h"

class CZR_ControlScrollBar : public CZR_Control {
public:
    using CZR_Control::Create;
    // Flags: bit value 2 without bit value 1 makes a vertical bar, anything else a horizontal one.
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int flags) override;
    // Stores the object in the window's user data, so the dialog procedure finds the bar.
    bool OnAttached() override;
    // Line and page requests move the bar; thumb requests follow the track position; SB_TOP and
    // above change nothing. The position event fires only when the bar moved.
    void OnScroll(int requestCode) override;
    // The same as OnScroll, answering whether the request was one the bar acts on (0 to 5).
    bool HandleScroll(int requestCode);

    void SetRange(int maximum);
    [[nodiscard]] bool SetPosition(int position);
    int GetPosition();
    // New position = current + delta, clamped to the range; answers how far it moved.
    int ScrollBy(int delta);

    TZR_Event<long> positionEvent;
    int lineStep = 1;
    int pageDivisor = 1;

protected:
    bool SetPositionRedraw(int position, bool redraw);
};

// The second scroll bar form: created under a plain window, with the redraw of SetPosition chosen
// by the caller.
class CZR_ControlScrollBar2 : public CZR_ControlScrollBar {
public:
    bool CreateVertical(HWND parent, int id, const CZR_Rect& rect);
    using CZR_ControlScrollBar::SetPosition;
    [[nodiscard]] bool SetPosition(int position, bool redraw) { return SetPositionRedraw(position, redraw); }
};

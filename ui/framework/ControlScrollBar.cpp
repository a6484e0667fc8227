#include "ui/framework/ControlScrollBar.h"

#include "platform/window/ScrollBarControl.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/WindowResourceBridge.h"

#include <algorithm>

bool CZR_ControlScrollBar::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int flags)
{
    const bool vertical = (flags & 2) != 0 && (flags & 1) == 0;
    if (!CreateControlWindow(parent, id, rect, u"SCROLLBAR", u"", vertical ? SBS_VERT : 0))
        return false;
    return OnAttached();
}

bool CZR_ControlScrollBar::OnAttached()
{
    BindObject();
    return true;
}

void CZR_ControlScrollBar::SetRange(int maximum)
{
    if (!m_window)
        return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = 0;
    info.nMax = maximum;
    SetScrollInfo(m_window, SB_CTL, &info, TRUE);
}

bool CZR_ControlScrollBar::SetPosition(int position)
{
    return SetPositionRedraw(position, true);
}

bool CZR_ControlScrollBar::SetPositionRedraw(int position, bool redraw)
{
    if (!m_window)
        return false;
    int minimum = 0;
    int maximum = 0;
    if (!GetScrollRange(m_window, SB_CTL, &minimum, &maximum))
        minimum = maximum = 0;
    if (position < minimum || position > maximum)
        return false;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(m_window, SB_CTL, &info, redraw ? TRUE : FALSE);
    return true;
}

int CZR_ControlScrollBar::GetPosition()
{
    if (!m_window)
        return 0;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    if (!GetScrollInfo(m_window, SB_CTL, &info))
        return 0;
    return info.nPos;
}

int CZR_ControlScrollBar::ScrollBy(int delta)
{
    if (!m_window)
        return 0;
    int minimum = 0;
    int maximum = 0;
    if (!GetScrollRange(m_window, SB_CTL, &minimum, &maximum))
        return 0;
    const int current = GetPosition();
    const long long wanted = static_cast<long long>(current) + delta;
    const int target = static_cast<int>(std::clamp<long long>(wanted, minimum, std::max(minimum, maximum)));
    if (target == current)
        return 0;
    if (!SetPosition(target))
        return 0;
    return target - current;
}

void CZR_ControlScrollBar::OnScroll(int requestCode)
{
    (void)HandleScroll(requestCode);
}

bool CZR_ControlScrollBar::HandleScroll(int requestCode)
{
    if (requestCode < 0 || requestCode > 5)
        return false;
    int delta = 0;
    switch (requestCode) {
    case SB_LINEUP:
        delta = -lineStep;
        break;
    case SB_LINEDOWN:
        delta = lineStep;
        break;
    case SB_PAGEUP:
    case SB_PAGEDOWN: {
        CZR_Rect client;
        GetClientRect(client);
        const int page = client.Height() / std::max(1, pageDivisor);
        delta = requestCode == SB_PAGEUP ? -page : page;
        break;
    }
    default: {
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        if (m_window && GetScrollInfo(m_window, SB_CTL, &info))
            delta = info.nTrackPos - GetPosition();
        break;
    }
    }
    if (delta == 0 || ScrollBy(delta) == 0)
        return true;
    positionEvent.Fire(GetPosition());
    return true;
}

bool CZR_ControlScrollBar2::CreateVertical(HWND parent, int id, const CZR_Rect& rect)
{
    if (m_window || !parent)
        return false;
    HWND window = CreateWindowExW(0, u"SCROLLBAR", u"", WS_CHILD | WS_VISIBLE | SBS_VERT, rect.left, rect.top,
                                  rect.Width(), rect.Height(), parent,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), ProgramResourceModule(), nullptr);
    if (!window)
        return false;
    m_window = window;
    m_parentWindow = parent;
    m_controlId = id;
    OnAttached();
    m_ownsWindow = true;
    return true;
}

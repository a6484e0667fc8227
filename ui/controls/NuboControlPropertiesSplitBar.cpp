#include "ui/controls/NuboControlPropertiesSplitBar.h"

#include "platform/window/Painting.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

namespace {

constexpr int kVertical = 1;
constexpr int kHorizontal = 0;

} // namespace

CZR_NuboControlPropertiesSplitBar::CZR_NuboControlPropertiesSplitBar(PropertiesPanelHost* host) : owner(host)
{
    orientation = kVertical;
}

bool CZR_NuboControlPropertiesSplitBar::OnLButtonDown(int x, int y, WPARAM keys)
{
    m_pressPoint = POINT{x, y};
    return CZR_ControlSplitBar::OnLButtonDown(x, y, keys);
}

void CZR_NuboControlPropertiesSplitBar::OnDrag(int x, int y)
{
    if (!m_window)
        return;
    POINT point{x, y};
    HWND host = owner ? owner->GetPanelHostWindow() : nullptr;
    MapWindowPoints(m_window, host ? host : GetParent(m_window), &point, 1);
    CZR_Rect rect;
    GetRectInParent(rect);
    const int width = rect.Width();
    int left = point.x - m_pressPoint.x;
    if (left < leftLimit)
        left = leftLimit;
    else if (left + width > rightLimit)
        left = rightLimit - width;
    const int moved = rect.left - left;
    SetRect(CZR_Rect{left, rect.top, left + width, rect.bottom});
    if (owner)
        owner->WidenPropertiesPanel(moved);
}

CZR_NuboControlPropertiesGroupSplitBar::CZR_NuboControlPropertiesGroupSplitBar(PropertiesGroupHost* host)
    : owner(host)
{
    orientation = kHorizontal;
}

bool CZR_NuboControlPropertiesGroupSplitBar::OnLButtonDown(int x, int y, WPARAM keys)
{
    CZR_ControlSplitBar::OnLButtonDown(x, y, keys);
    POINT point{x, y};
    if (m_window)
        MapWindowPoints(m_window, GetParent(m_window), &point, 1);
    m_pressY = point.y;
    m_heightAtPress = owner ? owner->GetGroupHeight() : 0;
    return true;
}

void CZR_NuboControlPropertiesGroupSplitBar::OnDrag(int x, int y)
{
    if (!m_window || !owner)
        return;
    POINT point{x, y};
    HWND parent = GetParent(m_window);
    MapWindowPoints(m_window, parent, &point, 1);
    owner->SetGroupHeight(m_heightAtPress + (point.y - m_pressY));
    if (parent)
        InvalidateRect(parent, nullptr, FALSE);
    owner->Relayout();
    if (parent)
        InvalidateRect(parent, nullptr, TRUE);
}

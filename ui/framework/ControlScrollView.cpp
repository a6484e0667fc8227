#include "ui/framework/ControlScrollView.h"

#include "ui/framework/ControlScrollBar.h"

#include <algorithm>

void CZR_ControlScrollViewContent::ScrollTo(int, int) {}

void CZR_ControlScrollViewContent::SetScrollView(CZR_ControlScrollView* view)
{
    m_view = view;
    if (view)
        view->SetContent(this);
}

void CZR_ControlScrollViewContent::GetVisibleRect(CZR_Rect& out)
{
    if (!m_view) {
        GetClientRect(out);
        return;
    }
    CZR_Rect visible;
    m_view->GetVisibleRect(visible);
    out = CZR_Rect{0, 0, visible.Width(), visible.Height()};
}

void CZR_ControlScrollViewContent::GetScrollPosition(int& x, int& y)
{
    x = 0;
    y = 0;
    if (m_view)
        m_view->GetScrollPosition(x, y);
}

void CZR_ControlScrollViewContent::OnScrolled(bool) {}

void CZR_ControlScrollViewContent::OnScrollPositionChanged() {}

bool CZR_ControlScrollView::Show(bool show)
{
    if (content)
        content->Show(show);
    if (verticalBar)
        verticalBar->Show(show);
    if (horizontalBar)
        horizontalBar->Show(show);
    CZR_Control::Show(show);
    return true;
}

void CZR_ControlScrollView::GetContentSize(int& width, int& height)
{
    width = 0;
    height = 0;
    if (content)
        content->GetContentSize(width, height);
}

void CZR_ControlScrollView::ScrollTo(int x, int y)
{
    if (content)
        content->ScrollTo(x, y);
}

void CZR_ControlScrollView::SetContent(CZR_ControlScrollViewContent* newContent)
{
    content = newContent;
}

void CZR_ControlScrollView::GetVisibleRect(CZR_Rect& out)
{
    if (content)
        content->GetClientRect(out);
}

void CZR_ControlScrollView::GetScrollLimits(int& maximumX, int& maximumY)
{
    maximumX = 0;
    maximumY = 0;
    if (!content)
        return;
    int width = 0;
    int height = 0;
    content->GetContentSize(width, height);
    CZR_Rect visible;
    content->GetVisibleRect(visible);
    int visibleHeight = visible.Height();
    if (verticalStep != 1 && verticalStep > 0) {
        const int rows = visibleHeight / verticalStep;
        visibleHeight = visibleHeight % verticalStep != 0 ? rows - 1 : rows;
    }
    maximumX = std::max(0, width - visible.Width());
    maximumY = std::max(0, height - visibleHeight);
}

void CZR_ControlScrollView::StoreClamped(int x, int y)
{
    int maximumX = 0;
    int maximumY = 0;
    GetScrollLimits(maximumX, maximumY);
    m_storedCurrent = true;
    m_storedX = std::clamp(x, 0, maximumX);
    m_storedY = std::clamp(y, 0, maximumY);
}

void CZR_ControlScrollView::SetScrollPosition(int x, int y)
{
    StoreClamped(x, y);
    if (horizontalBar)
        (void)horizontalBar->SetPosition(m_storedX);
    if (verticalBar)
        (void)verticalBar->SetPosition(m_storedY);
}

void CZR_ControlScrollView::ApplyScrollBars()
{
    if (!content)
        return;
    const int x = horizontalBar ? horizontalBar->GetPosition() : 0;
    const int y = verticalBar ? verticalBar->GetPosition() : 0;
    content->ScrollTo(x, y);
}

void CZR_ControlScrollView::Refresh() {}

void CZR_ControlScrollView::GetScrollPosition(int& x, int& y)
{
    if (m_storedCurrent) {
        x = m_storedX;
        y = m_storedY;
        return;
    }
    x = horizontalBar ? horizontalBar->GetPosition() : 0;
    y = verticalBar ? verticalBar->GetPosition() : 0;
}

void CZR_ControlScrollView::NotifyContentScrolled()
{
    if (content)
        content->OnScrollPositionChanged();
}

void CZR_ControlScrollView::UpdateScrollBars(int x, int y)
{
    int maximumX = 0;
    int maximumY = 0;
    GetScrollLimits(maximumX, maximumY);
    StoreClamped(x, y);
    if (horizontalBar) {
        horizontalBar->SetRange(maximumX);
        (void)horizontalBar->SetPosition(m_storedX);
    }
    if (verticalBar) {
        verticalBar->SetRange(maximumY);
        (void)verticalBar->SetPosition(m_storedY);
    }
    if (content)
        content->OnScrolled(true);
    m_storedCurrent = false;
}

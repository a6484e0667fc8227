#pragma once
// Scrolling drawn views. A content (a drawn list or preview) knows the size of what it draws and
// draws the part the scroll position shows; the view links it with a horizontal and a vertical
// scroll bar of its dialog, keeps the position and the ranges, and tells the content where to look.
//
// The dialog owns the content, the view and both bars; the view owns none of them. The dialog
// fills in the bar pointers after attaching the bars and subscribes a handler to the bars'
// position events that calls ApplyScrollBars. User-interface thread only.

#include "ui/framework/Control.h"

class CZR_ControlScrollBar;
class CZR_ControlScrollView;

class CZR_ControlScrollViewContent : public CZR_Control {
public:
    // Every content answers the size of what it draws: pixels across; pixels or rows down (rows
    // when the view's vertical step is set).
    void GetContentSize(int& width, int& height) override = 0;
    void ScrollTo(int x, int y) override;

    // Links this content and the view both ways.
    virtual void SetScrollView(CZR_ControlScrollView* view);
    // The visible part, moved to the origin; the own client rectangle without a view.
    virtual void GetVisibleRect(CZR_Rect& out);
    virtual void GetScrollPosition(int& x, int& y);
    virtual void OnScrolled(bool redraw);
    virtual void OnScrollPositionChanged();

    CZR_ControlScrollView* GetScrollView() const { return m_view; }

protected:
    CZR_ControlScrollView* m_view = nullptr;
};

class CZR_ControlScrollView : public CZR_Control {
public:
    // Shows or hides the content and both bars along with the view; true.
    bool Show(bool show) override;
    void GetContentSize(int& width, int& height) override;
    void ScrollTo(int x, int y) override;

    virtual void SetContent(CZR_ControlScrollViewContent* content);
    virtual void GetVisibleRect(CZR_Rect& out);
    virtual void GetScrollLimits(int& maximumX, int& maximumY);
    // Clamps, stores and moves the bars; the ranges stay, the content is not told, and from now on
    // the view answers the stored position until the next UpdateScrollBars.
    virtual void SetScrollPosition(int x, int y);
    virtual void ApplyScrollBars();
    virtual void Refresh();
    virtual void GetScrollPosition(int& x, int& y);
    virtual void NotifyContentScrolled();
    // After the content's or the view's size changed: new ranges and positions, then the content
    // hears OnScrolled(true).
    virtual void UpdateScrollBars(int x, int y);

    CZR_ControlScrollViewContent* content = nullptr;
    CZR_ControlScrollBar* verticalBar = nullptr;
    CZR_ControlScrollBar* horizontalBar = nullptr;
    int verticalStep = 1;

private:
    void StoreClamped(int x, int y);

    int m_storedX = 0;
    int m_storedY = 0;
    bool m_storedCurrent = false;
};

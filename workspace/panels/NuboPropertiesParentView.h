#pragma once
// The area of the properties panel beside the side bar: one band per container with its blue title
// header, the container's window (which shows the active section), its scroll bar and the split bar
// under it. The side bar owns the containers; the view paints their headers and hands the scroll
// bars their messages. User-interface thread only.

#include "ui/framework/Control.h"

class CZR_NuboPropContainerList;
class CZR_NuboWorkspaceUI;

class CZR_NuboPropertiesParentView : public CZR_Control {
public:
    static constexpr COLORREF kHeaderTop = RGB(210, 233, 251);
    static constexpr COLORREF kHeaderBottom = RGB(178, 202, 251);

    explicit CZR_NuboPropertiesParentView(CZR_NuboWorkspaceUI* workspace);
    ~CZR_NuboPropertiesParentView() override;

    bool OnAttached() override;
    // Makes the view's own window under parent (the main window) with the control id.
    bool CreateIn(HWND parent, int id, const CZR_Rect& rect);
    // Moves the window and lays every container out for the new width.
    void SetRect(const CZR_Rect& rect) override;
    void SetContainers(CZR_NuboPropContainerList* list) { m_list = list; }
    void Paint(HDC dc);

    // The window procedure of the view's class: paints through the view, never erases, and hands
    // a section scroll bar's requests to its control object; everything else, and every message
    // before the view is attached, gets the default handling.
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:

    CZR_NuboWorkspaceUI* m_workspace = nullptr;
    CZR_NuboPropContainerList* m_list = nullptr;
    HBRUSH m_top = nullptr;
    HBRUSH m_bottom = nullptr;
};

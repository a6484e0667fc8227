#pragma once
// The main window as the program builds it: the workspace base plus the canvas, the page bar, the
// page menu button and the layout that keeps them in place when the window is resized.

#include "ui/framework/AnchorLayout.h"
#include "workspace/NuboWorkspaceUI.h"

#include <memory>

class CZR_NuboMenuButton;
class CZR_ControlScrollBar2;
class WorkspaceCanvasHost;

class CZR_NuboWorkspaceDialog : public CZR_NuboWorkspaceUI {
public:
    CZR_NuboWorkspaceDialog();
    ~CZR_NuboWorkspaceDialog() override;

    // The order of dispatch: recent projects, the font and layout ranges, the cutters, the base
    // switch, then the dialog's own switch.
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnSize(int clientWidth, int clientHeight) override;
    // The shared adjustments, then what the main window itself leaves out, and its cutter list.
    void AdjustMenuItems() override;
    CZR_NuboControlMatUI* GetCanvas() override { return m_canvas.get(); }
    CZR_Control& GetPageBar() { return *m_pageBar; }
    CZR_Control& GetHorizontalScrollBar() { return *m_horizontal; }
    CZR_Control& GetVerticalScrollBar() { return *m_vertical; }
    AnchorLayout& GetLayout() { return m_layout; }

protected:
    void CreateWindowParts() override;
    void LayoutWindowParts() override;

private:
    // Before the canvas, which keeps a pointer to it.
    std::unique_ptr<WorkspaceCanvasHost> m_canvasHost;
    std::unique_ptr<CZR_Control> m_pageBar;
    std::unique_ptr<CZR_NuboControlMatUI> m_canvas;
    std::unique_ptr<CZR_Control> m_pageButton;
    std::unique_ptr<CZR_Control> m_horizontal;
    std::unique_ptr<CZR_Control> m_vertical;
    AnchorLayout m_layout;
    bool m_laidOut = false;
    RECT m_startClient{};
    RECT m_quickStart{};
    RECT m_statusStart{};
};

#pragma once
// The main window as the program builds it: the workspace base plus the canvas, the page bar, the
// page menu button and the layout that keeps them in place when the window is resized.

#include "ui/framework/AnchorLayout.h"
#include "workspace/NuboWorkspaceUI.h"

#include <memory>

class CZR_NuboMenuButton;
class CZR_NuboControlPageBar;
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
    // Every page change ends here: the page bar follows the pages too.
    void RebuildPagesMenu() override;
    CZR_NuboControlMatUI* GetCanvas() override { return m_canvas.get(); }
    CZR_NuboToolsPanel* GetToolBar() override { return m_toolsPanel.get(); }
    CZR_NuboFooterUI4* GetOptionsBar() override { return m_optionsBar.get(); }
    CZR_NuboControlPageBar& GetPageBar() { return *m_pageBar; }
    CZR_Control& GetHorizontalScrollBar() { return *m_horizontal; }
    CZR_Control& GetVerticalScrollBar() { return *m_vertical; }
    AnchorLayout& GetLayout() { return m_layout; }

protected:
    void CreateWindowParts() override;
    void LayoutWindowParts() override;
    void CreateToolsPanel() override;
    void CreateOptionsBar() override;

private:
    // Before the canvas, which keeps a pointer to it.
    std::unique_ptr<WorkspaceCanvasHost> m_canvasHost;
    std::unique_ptr<CZR_NuboControlPageBar> m_pageBar;
    std::unique_ptr<CZR_NuboControlMatUI> m_canvas;
    std::unique_ptr<CZR_Control> m_pageButton;
    std::unique_ptr<CZR_Control> m_horizontal;
    std::unique_ptr<CZR_Control> m_vertical;
    std::unique_ptr<CZR_NuboToolsPanel> m_toolsPanel;
    std::unique_ptr<CZR_NuboFooterUI4> m_optionsBar;
    AnchorLayout m_layout;
    bool m_laidOut = false;
    RECT m_startClient{};
    RECT m_quickStart{};
    RECT m_statusStart{};
    RECT m_optionsStart{};
};

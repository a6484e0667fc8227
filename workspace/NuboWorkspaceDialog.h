#pragma once
// The main window as the program builds it: the workspace base plus the canvas, the page bar, the
// page menu button and the layout that keeps them in place when the window is resized.

#include "ui/controls/NuboControlPropertiesSplitBar.h"
#include "ui/framework/AnchorLayout.h"
#include "workspace/NuboWorkspaceUI.h"

#include <memory>

class CZR_NuboMenuButton;
class CZR_NuboControlPageBar;
class CZR_ControlScrollBar2;
class WorkspaceCanvasHost;
class CZR_NuboPropertiesParentView;

class CZR_NuboWorkspaceDialog : public CZR_NuboWorkspaceUI, public PropertiesPanelHost {
public:
    // The properties panel's width (split bar, side bar and sections) when the window is first laid out.
    static constexpr int kPanelStartWidth = 300;
    static constexpr int kSideBarWidth = 40;
    static constexpr int kPanelSplitWidth = 8;

    CZR_NuboWorkspaceDialog();
    ~CZR_NuboWorkspaceDialog() override;

    // The order of dispatch: recent projects, the font and layout ranges, the cutters, the base
    // switch, then the dialog's own switch.
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnSize(int clientWidth, int clientHeight) override;
    // The keyboard comes back to the control that had it when the window was left, or else to the
    // canvas, so tool letters, nudges and Delete work at start and after every dialog.
    bool OnActivate(bool activated) override;
    bool OnFocus(bool gained) override;
    // The canvas's scroll bars move the view.
    bool OnHScroll(WPARAM wParam, HWND control) override;
    bool OnVScroll(WPARAM wParam, HWND control) override;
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
    CZR_NuboPropertiesUI4* GetPropertiesPanel() override { return m_properties.get(); }
    CZR_NuboPropSideBarUI* GetPropertiesSideBar() override { return m_propSideBar.get(); }
    CZR_Control* GetPropertiesSplitBar() override { return m_propSplitBar.get(); }
    CZR_NuboPropertiesParentView* GetPropertiesView() { return m_propView.get(); }
    int GetPanelWidth() const { return m_panelWidth; }
    // ---- PropertiesPanelHost (the split bar between mat and panel)
    HWND GetPanelHostWindow() override { return m_window; }
    void WidenPropertiesPanel(int pixels) override;
    // The panel's arrangement joins the layout, and a layout's arrangement is applied.
    void CaptureWorkspaceLayout(CZR_NuboWorkspaceLayout& layout) override;
    void ApplyWorkspaceLayout(CZR_NuboWorkspaceLayout* layout) override;
    void ShowBasicWorkspace() override;
    void ShowAdvancedWorkspace() override;
    // The Document section's mat list follows the custom mats as the menu does.
    void RebuildMatSizeMenu() override;

protected:
    void CreateWindowParts() override;
    void LayoutWindowParts() override;
    void CreateToolsPanel() override;
    void CreateOptionsBar() override;
    void CreatePropertiesPanel() override;
    void CreatePropertiesSplitter() override;

private:
    void GiveBackTheKeyboard();

    HWND m_focusWhenLeft = nullptr;
    // Before the canvas, which keeps a pointer to it.
    std::unique_ptr<WorkspaceCanvasHost> m_canvasHost;
    std::unique_ptr<CZR_NuboControlPageBar> m_pageBar;
    std::unique_ptr<CZR_NuboControlMatUI> m_canvas;
    std::unique_ptr<CZR_Control> m_pageButton;
    std::unique_ptr<CZR_Control> m_horizontal;
    std::unique_ptr<CZR_Control> m_vertical;
    std::unique_ptr<CZR_NuboToolsPanel> m_toolsPanel;
    std::unique_ptr<CZR_NuboFooterUI4> m_optionsBar;
    std::unique_ptr<CZR_NuboPropSideBarUI> m_propSideBar;
    std::unique_ptr<CZR_NuboPropertiesParentView> m_propView;
    std::unique_ptr<CZR_NuboControlPropertiesSplitBar> m_propSplitBar;
    // After the side bar: its sections leave its tabs first.
    std::unique_ptr<CZR_NuboPropertiesUI4> m_properties;
    int m_panelWidth = kPanelStartWidth;
    // Where the panel's band starts from the top (under the options strip) when first laid out.
    int m_panelTop = 0;
    AnchorLayout m_layout;
    bool m_laidOut = false;
    RECT m_startClient{};
    RECT m_quickStart{};
    RECT m_statusStart{};
    RECT m_optionsStart{};
    RECT m_toolsStart{};
};

#pragma once
// The properties side bar: the narrow strip of 40 x 40 section tabs at the right of the main
// window, grouped into the containers of the parent view beside it. A click on a tab shows its
// section, a double click splits its container there, a double click on a container's bottom
// splitter joins it with the one below, and a drag on the splitter shares the height between the
// two. The arrangement is saved into and restored from the user's workspace layouts.
// User-interface thread only.

#include "ui/framework/Control.h"
#include "workspace/panels/NuboPropContainerList.h"

#include <array>
#include <memory>

class CZR_NuboPropertiesParentView;
class CZR_NuboWorkspaceLayout;
class CZR_NuboWorkspaceUI;

class CZR_NuboPropSideBarUI : public CZR_Control, public PropContainerListHost {
public:
    static constexpr int kFirstType = 2;
    static constexpr int kLastType = 8;
    static constexpr int kDocument = 2, kPosSize = 3, kAppearance = 4, kStyle = 5, kText = 6, kLayers = 7, kHints = 8;

    explicit CZR_NuboPropSideBarUI(CZR_NuboWorkspaceUI* workspace);
    ~CZR_NuboPropSideBarUI() override;

    bool OnAttached() override;
    // Makes the bar's own window under parent (the main window) with the control id.
    bool CreateIn(HWND parent, int id, const CZR_Rect& rect);

    // The entry of a type 3 to 8; any other type gives the Document entry.
    CZR_NuboPropSideBarUI_Entry* GetEntry(int type);
    void ActivateEntry(int type);
    void SaveLayout(CZR_NuboWorkspaceLayout& layout);
    // Rebuilds the containers from the layout's lists; a layout that is not valid as a whole (lists
    // of different lengths, unknown or repeated types, more containers than tabs) changes nothing,
    // and each height is held between the container's minimum and the bar's height.
    void RestoreLayout(const CZR_NuboWorkspaceLayout& layout);
    void ResetLayout();
    void ResetLayoutLayersApart();
    void ShowDocumentOrPosSize(bool nothingSelected);
    void ShowTextSection();
    // The Document tab's second picture while the project information has any text.
    void UpdateDocumentTabIcon(bool hasProjectInfo);
    // Repaints the bar and the parent view.
    void Redraw();

    // ---- Mouse, as the window procedure hands it over (client coordinates)
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp();
    void OnLButtonDblClk(int x, int y);
    void OnSized(int height);
    // After a tab change: the last container grows, as far as those above can give, to show
    // its new section whole.
    void KeepLastSectionWhole();
    void Paint(HDC dc);

    // ---- PropContainerListHost
    int GetBarHeight() override;
    void RepaintBars() override { Redraw(); }

    void SetParentView(CZR_NuboPropertiesParentView* view);
    CZR_NuboPropContainerList& GetContainers() { return m_list; }
    bool IsDragging() const { return m_dragging; }
    // The height the bar is laid out for while it has no window (tests).
    int fallbackHeight = 600;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Merges everything, then gives the one container its natural height.
    void MergeToNatural();

    CZR_NuboWorkspaceUI* m_workspace = nullptr;
    std::array<std::unique_ptr<CZR_NuboPropSideBarUI_Entry>, 7> m_entries;
    CZR_NuboPropContainerList m_list;
    CZR_NuboPropertiesParentView* m_view = nullptr;
    bool m_dragging = false;
    bool m_overSplitter = false;
    int m_dragHeight = 0;
    int m_dragY = 0;
    CZR_NuboPropSideBarUI_Entry* m_dragged = nullptr;
};

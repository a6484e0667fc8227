#pragma once
// The colour list of the cut dialog's "Cut By Color" pane: one row per colour group of the page
// with a check box (is the group cut), a swatch of its colour or fill pattern and a small picture
// of its objects. A press in the check column ticks or unticks the group; a row dragged to another
// place changes the order in which the groups are cut. Every change asks the dialog to rebuild its
// preview (CutColorsHost). The list is the content of a scroll view that scrolls it by rows.
//
// The groups belong to the cut job; the dialog sets them again whenever it rebuilds them.
// User-interface thread only.

#include "core/GraphicsContext.h"
#include "cutjob/NuboCutByColor.h"
#include "platform/window/IconHandle.h"
#include "ui/framework/ControlScrollView.h"

#include <cstdint>
#include <vector>

// What the list asks of its dialog.
class CutColorsHost {
public:
    // Flag 1 rebuilds the preview's objects from the ticked groups.
    virtual void RefreshPreview(int flags) = 0;

protected:
    ~CutColorsHost() = default;
};

class CZR_NuboControlCutColors : public CZR_ControlScrollViewContent {
public:
    static constexpr int kRowHeight = 32;
    static constexpr int kContentWidth = 400;
    static constexpr int kCheckLeft = 4;
    static constexpr int kCheckRight = 20;
    static constexpr int kSeparatorX = 56;
    static constexpr int kDragThreshold = 5;

    explicit CZR_NuboControlCutColors(CutColorsHost* host);
    ~CZR_NuboControlCutColors() override;

    bool OnAttached() override;
    // The groups shown (none: an empty list); the scroll bar's range follows and the list goes to
    // the top.
    void SetGroups(CZR_NuboCutByColor::CUT_COLOR_GROUPS* groups);
    // Ticks or unticks every group.
    void CheckAll(bool checked);
    // (400, number of groups): rows.
    void GetContentSize(int& width, int& height) override;
    void ScrollTo(int x, int y) override;
    void OnScrolled(bool redraw) override;

    // Draws the visible rows and copies them to the window.
    void Repaint();
    void DrawRows();
    // The row under client y; -1 outside the rows.
    int RowAt(int y);
    bool OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp();

    const CZR_NuboGraphicsContext& GetContentSurface() const { return m_content; }
    const CZR_NuboGraphicsContext& GetDragSurface() const { return m_drag; }
    int GetDragState() const { return m_dragState; }
    int GetDropRow() const { return m_dropRow; }
    const CZR_NuboCutByColor::CUT_COLOR_GROUP* GetSelectedGroup() const { return m_selected; }
    // The scroll bar's range for count groups in a view h pixels high.
    static int ScrollRange(int count, int viewHeight);

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void DrawRow(CZR_NuboCutByColor::CUT_COLOR_GROUP* group, const RECT& rect);
    void DrawSwatch(const CZR_NuboCutByColor::CUT_COLOR_GROUP& group, const RECT& swatch);
    int FirstVisibleRow();
    void Present(const CZR_NuboGraphicsContext& surface);
    void Drop();

    CZR_NuboGraphicsContext m_content;
    CZR_NuboGraphicsContext m_drag;
    IconHandle m_check;
    CZR_NuboCutByColor::CUT_COLOR_GROUPS* m_groups = nullptr;
    std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*> m_rows;
    CZR_NuboCutByColor::CUT_COLOR_GROUP* m_selected = nullptr;
    CutColorsHost* m_host = nullptr;
    int32_t m_lastCount = 0;
    int32_t m_dragState = 0;
    int32_t m_pressedRow = 0;
    int32_t m_dropRow = 0;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
};

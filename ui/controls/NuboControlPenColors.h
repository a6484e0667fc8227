#pragma once
// The pen colour dialog's list: one 24-pixel row per pen of a pen set, with its colour swatch and
// name, the chosen pen highlighted (pens are matched by id, so a set loaded again keeps the
// choice). The list is the content of a scroll view that scrolls it by rows. It fires no event:
// the dialog sets the set and the chosen pen and reads the choice back. User-interface thread only.

#include "core/GraphicsContext.h"
#include "ui/framework/ControlScrollView.h"

#include <cstdint>

class CZR_NuboPen;
class CZR_NuboPenSet;

class CZR_NuboControlPenColors : public CZR_ControlScrollViewContent {
public:
    static constexpr int kRowHeight = 24;

    CZR_NuboControlPenColors();
    ~CZR_NuboControlPenColors() override;

    bool OnAttached() override;
    // (visible width, pens): rows.
    void GetContentSize(int& width, int& height) override;
    void ScrollTo(int x, int y) override;
    void OnScrolled(bool redraw) override;
    void Render();
    void RedrawNow();
    // Chooses the pen of the row under client y; rows below the last change nothing.
    void OnLButtonDown(int y);

    void SetPenSet(const CZR_NuboPenSet* set) { m_set = set; }
    void SetChosenPen(const CZR_NuboPen* pen) { m_chosen = pen; }
    const CZR_NuboPen* GetChosenPen() const { return m_chosen; }
    const CZR_NuboGraphicsContext& GetSurface() const { return m_surface; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    int FirstVisiblePen();

    CZR_NuboGraphicsContext m_surface;
    int32_t m_visibleWidth = 1;
    const CZR_NuboPenSet* m_set = nullptr;
    const CZR_NuboPen* m_chosen = nullptr;
};

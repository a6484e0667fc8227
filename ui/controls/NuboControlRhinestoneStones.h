#pragma once
// The rhinestone dialog's stone grid: the stones of the user's rhinestone set in 40 x 40 cells,
// each stone fitted into its cell, the chosen one framed in blue. The grid is as tall as its rows
// of stones and draws and takes clicks at its scroll position, so every stone of a large set can
// be seen and chosen. The dialog sets and reads the chosen stone. User-interface thread only.

#include "core/GraphicsContext.h"
#include "ui/framework/ControlScrollView.h"

#include <cstdint>

struct CZR_NuboRhinestoneSet;
struct CZR_NuboRhinestoneStone;

class CZR_NuboControlRhinestoneStones : public CZR_ControlScrollViewContent {
public:
    static constexpr int kCell = 40;

    CZR_NuboControlRhinestoneStones();
    ~CZR_NuboControlRhinestoneStones() override;

    bool OnAttached() override;
    // (width, rows of stones x 40): pixels.
    void GetContentSize(int& width, int& height) override;
    void ScrollTo(int x, int y) override;
    void OnScrolled(bool redraw) override;
    virtual void OnSize();
    virtual void ResizeSurface(int width, int height);
    virtual void Present();
    void Render();
    // With a stone it becomes the chosen one; without, the set's first stone (none for no set).
    void SetCurrentStone(const CZR_NuboRhinestoneStone* stone);
    // Chooses the stone of the cell under the client point.
    void OnLButtonDown(int x, int y);

    // The set shown; none (the default) is the user's rhinestone set.
    void SetStoneSet(CZR_NuboRhinestoneSet* set) { m_set = set; }
    const CZR_NuboRhinestoneStone* GetCurrentStone() const { return m_chosen; }
    int GetColumns() const { return m_columns; }
    const CZR_NuboGraphicsContext& GetSurface() const { return m_surface; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    CZR_NuboRhinestoneSet* Set() const;
    int ScrollY();

    int32_t m_columns = 0;
    CZR_NuboGraphicsContext m_surface;
    int32_t m_height = 0;
    int32_t m_width = 400;
    const CZR_NuboRhinestoneStone* m_chosen = nullptr;
    CZR_NuboRhinestoneSet* m_set = nullptr;
};

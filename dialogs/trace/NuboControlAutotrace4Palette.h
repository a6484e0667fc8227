#pragma once
// The colours of the trace dialog's Color layers raster as a grid of 32 x 32 swatches in a scroll
// view stepping by rows. A click switches that colour's layer on or off (crossed out when off);
// the change counts from the next preview or OK. User-interface thread only.

#include "core/GraphicsContext.h"
#include "ui/framework/ControlScrollView.h"

class CZR_NuboAutotrace4Dialog;

class CZR_NuboControlAutotrace4Palette : public CZR_ControlScrollViewContent {
public:
    static constexpr int kSwatchSize = 32;

    explicit CZR_NuboControlAutotrace4Palette(CZR_NuboAutotrace4Dialog* dialog);
    ~CZR_NuboControlAutotrace4Palette() override;

    bool OnAttached() override;
    // (client width, rows): the view steps the rows by 32 pixels.
    void GetContentSize(int& width, int& height) override;
    void ScrollTo(int x, int y) override;
    void Invalidate() override;
    void OnScrolled(bool redraw) override;
    virtual void OnSize();
    // Window pixels; switches the colour under them.
    virtual void OnLButtonDown(int x, int y);
    virtual void ResizeSurface(int width, int height);
    virtual void Blit();
    void RebuildSwatches();

    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    const CZR_NuboGraphicsContext& GetSurface() const { return m_surfaceContext; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    int FirstRow();

    int m_columns = 0;
    CZR_NuboGraphicsContext m_surfaceContext;
    int m_clientHeight = 0;
    int m_clientWidth = 400;
    int m_rows = 1;
    CZR_NuboAutotrace4Dialog* m_dialog = nullptr;
};

#pragma once
// The preset list of the gradient dialog's presets pane: one 32-pixel row per saved gradient of the
// preset list (key 0), with a swatch and the gradient's name; a press picks a preset and the dialog
// applies it. The pane's scroll view scrolls it by rows. User-interface thread only.

#include "core/GraphicsContext.h"
#include "ui/framework/ControlScrollView.h"

class CZR_NuboGradient;

// What the list asks of the gradient dialog.
class GradientPresetsOwner {
public:
    virtual ~GradientPresetsOwner() = default;
    // Copies the preset into the dialog's gradient and shows it (none: nothing to remove).
    virtual void ApplyPreset(CZR_NuboGradient* preset) = 0;
};

class CZR_NuboControlGradientPresets : public CZR_ControlScrollViewContent {
public:
    static constexpr int kRowHeight = 32;

    explicit CZR_NuboControlGradientPresets(GradientPresetsOwner* dialog = nullptr);
    ~CZR_NuboControlGradientPresets() override;

    bool OnAttached() override;
    // (content width, number of presets): rows down.
    void GetContentSize(int& width, int& height) override;
    void ScrollTo(int x, int y) override;
    void OnScrolled(bool redraw) override;
    // Presets that do not fit the visible height, for the pane's scroll bar; 0 when all fit.
    int GetOverflowRows(int visibleHeight);
    void Render();
    void RedrawNow();
    // Picks the preset of the row under y. Never reported handled.
    void OnPress(int y);

    CZR_NuboGradient* GetSelectedPreset() const { return m_selected; }
    // No preset picked (before the picked one leaves the list).
    void ClearSelection() { m_selected = nullptr; }
    const CZR_NuboGraphicsContext& GetSurface() const { return m_surface; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    int FirstRow();

    CZR_NuboGraphicsContext m_surface;
    int m_contentWidth = 1;
    int m_pageSize = 1;
    GradientPresetsOwner* m_dialog = nullptr;
    CZR_NuboGradient* m_selected = nullptr;
};

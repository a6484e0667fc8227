#pragma once
// The gradient strip of the gradient dialog: a sunken strip that paints a gradient from left to
// right. The settings pane's strip is linked to the dialog's preview strip (refreshed first), to
// the stop slider under it, and to the colour button and the position field of the selected stop.
// User-interface thread only.

#include "core/GraphicsContext.h"
#include "ui/framework/Control.h"

class CZR_ControlColorButton;
class CZR_ControlEditBox;
class CZR_NuboControlFillGradientSlider;
class CZR_NuboGradient;
struct CZR_NuboGradientStop;

class CZR_NuboControlFillGradient : public CZR_Control {
public:
    CZR_NuboControlFillGradient(CZR_NuboGradient* gradient, CZR_NuboControlFillGradientSlider* slider = nullptr,
                                CZR_ControlColorButton* colourButton = nullptr,
                                CZR_ControlEditBox* positionField = nullptr,
                                CZR_NuboControlFillGradient* linked = nullptr);
    ~CZR_NuboControlFillGradient() override;

    bool OnAttached() override;
    // The stop being edited (none: the colour button and the position field are switched off).
    void SelectStop(CZR_NuboGradientStop* stop);
    // The linked strip first, then this strip and the slider.
    void Refresh();
    // This strip and the slider.
    void Invalidate() override;
    // The frame and the gradient into the surface; nothing without a surface.
    void Render();

    CZR_NuboGradientStop* GetSelectedStop() const { return m_selected; }
    CZR_NuboGradient* GetGradient() const { return m_gradient; }
    CZR_ControlEditBox* GetPositionField() const { return m_positionField; }
    const CZR_NuboGraphicsContext& GetSurface() const { return m_surface; }
    const RECT& GetInnerRect() const { return m_inner; }
    void SetSlider(CZR_NuboControlFillGradientSlider* slider) { m_slider = slider; }

    // Paints every gradient as a linear ramp (the settings pane's strip).
    bool linearOnly = false;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void RenderAndShow();

    CZR_NuboGraphicsContext m_surface;
    RECT m_outer{};
    RECT m_inner{};
    CZR_NuboControlFillGradient* m_linked = nullptr;
    CZR_ControlColorButton* m_colourButton = nullptr;
    CZR_ControlEditBox* m_positionField = nullptr;
    CZR_NuboControlFillGradientSlider* m_slider = nullptr;
    CZR_NuboGradientStop* m_selected = nullptr;
    CZR_NuboGradient* m_gradient = nullptr;
    bool m_refreshing = false;
};

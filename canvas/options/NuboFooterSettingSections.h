#pragma once
// The sections of the options bar that edit the settings tools read: the selection tool's handle
// style, freehand smoothing, brush, eraser and stencil bridge sizes, the eraser shape, what the
// eyedropper samples, crop to selection, and the polygon, rounded-rectangle, star and spiral
// parameters. The values live in the preferences object; a section shows them when shown and
// stores a value the moment it is committed.
//
// Counts and sizes are held to bounds a cutter can use: star points, polygon corners and spiral
// turns above kMaxShapeCount, and brush, eraser and bridge widths above kMaxToolWidth inches, are
// shown and stored as that bound, typed or found stored.

#include "canvas/options/NuboFooterSectionUI.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"

inline constexpr int kMaxShapeCount = 1000;
inline constexpr double kMaxToolWidth = 10.0;

// A count held to kMaxShapeCount; what lies below stays as it is.
int BoundedShapeCount(long long count);
// A width in inches held to kMaxToolWidth.
double BoundedToolWidth(double inches);

class CZR_NuboFooterSectionUI_ToolArrow : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnCommand(int id, const DialogMessage& message) override;

protected:
    CZR_ControlDropList m_handles;
};

class CZR_NuboFooterSectionUI4_ToolArrow : public CZR_NuboFooterSectionUI_ToolArrow {
public:
    using CZR_NuboFooterSectionUI_ToolArrow::CZR_NuboFooterSectionUI_ToolArrow;
};

class CZR_NuboFooterSectionUI_ToolFreehand : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnControlCommit(HWND focus, HWND control) override;

private:
    CZR_ControlEditBox m_smoothing;
};

class CZR_NuboFooterSectionUI_ToolBrush : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnControlCommit(HWND focus, HWND control) override;

private:
    CZR_ControlEditBoxMeasure m_size;
    double m_factor = 1.0;
};

class CZR_NuboFooterSectionUI_ToolErase : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnControlCommit(HWND focus, HWND control) override;
    bool OnCommand(int id, const DialogMessage& message) override;

private:
    CZR_ControlDropList m_shape;
    CZR_ControlEditBoxMeasure m_size;
    CZR_ControlCheckBox m_keepClosed;
    double m_factor = 1.0;
};

class CZR_NuboFooterSectionUI_ToolEyeDropper : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnCommand(int id, const DialogMessage& message) override;

private:
    CZR_ControlDropList m_sample;
};

class CZR_NuboFooterSectionUI_ToolCrop : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    void Refresh() override;
    bool OnCommand(int id, const DialogMessage& message) override;

private:
    CZR_ControlCheckBox m_selectionOnly;
};

class CZR_NuboFooterSectionUI_ToolStencilBridge : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnControlCommit(HWND focus, HWND control) override;
    bool OnCommand(int id, const DialogMessage& message) override;

private:
    CZR_ControlEditBoxMeasure m_size;
    CZR_ControlCheckBox m_negative;
    double m_factor = 1.0;
};

class CZR_NuboFooterSectionUI_ToolShapePolygon : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnControlCommit(HWND focus, HWND control) override;

private:
    CZR_ControlEditBox m_corners;
};

class CZR_NuboFooterSectionUI_ToolShapeRoundRect : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnControlCommit(HWND focus, HWND control) override;

private:
    CZR_ControlEditBoxMeasure m_radius;
    double m_factor = 1.0;
};

class CZR_NuboFooterSectionUI_ToolShapeStar : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnControlCommit(HWND focus, HWND control) override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnNotify(int id, NMHDR* header) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    // The slider moved: the box and the stored inner radius follow it.
    void OnSliderChanged();

private:
    CZR_ControlEditBox m_points;
    CZR_ControlSlider m_slider;
    CZR_ControlEditBoxMeasure m_radius;
};

class CZR_NuboFooterSectionUI_ToolShapeSpiral : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnControlCommit(HWND focus, HWND control) override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // The document's unit for the inner radius.
    virtual void SetUnits(int units);

private:
    CZR_ControlEditBox m_turns;
    CZR_ControlEditBox m_divergence;
    CZR_ControlEditBoxMeasure m_innerRadius;
    CZR_ControlCheckBox m_clockwise;
    double m_factor = 1.0;
};

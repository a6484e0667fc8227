#pragma once
// The sections of the options bar that act on the document or show what a tool measures: the node
// and pen sections' node-type buttons, the zoom section, the ruler readouts, and the arched-text
// and text-on-path sections, whose every change is one undoable edit.

#include "canvas/options/NuboFooterSectionUI.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"

// The radius and direction new arched texts get (inches; 0 outside, 1 inside).
double& DefaultArchRadius();
int& DefaultArchDirection();

class CZR_NuboFooterSectionUI_ToolArrowNode : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;

private:
    CZR_ControlButton m_buttons[4];
};

class CZR_NuboFooterSectionUI_ToolDraw : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // The pen's current node, or the selected nodes of the pen's path under the node tool, to the
    // node type (0 cusp, 1 corner, 2 smooth, 3 symmetric).
    void ConvertNodes(int type);

private:
    CZR_ControlButton m_buttons[4];
};

class CZR_NuboFooterSectionUI_ToolZoom : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override { UpdateZoomReadout(); }
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    bool OnControlCommit(HWND focus, HWND control) override;
    void OnSliderChanged();
    // Zooms to percent about the canvas's placement centre.
    virtual void ApplyZoomPercent(int percent);
    // The slider and the box show the document's zoom.
    virtual void UpdateZoomReadout();

private:
    CZR_ControlButton m_buttons[4];
    CZR_ControlSlider m_slider;
    CZR_ControlEditBox m_box;
};

class CZR_NuboFooterSectionUI_ToolRuler : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    void Refresh() override;
    // The drag from (x1, y1) to (x2, y2) inches in the readouts.
    void ShowMeasurement(double x1, double y1, double x2, double y2);
    // The four readout texts for a measurement in a unit (0 in, 1 mm, 2 cm, other: none).
    static void FormatMeasurement(double x1, double y1, double x2, double y2, int units, std::u16string out[4]);

private:
    CZR_ControlStaticText m_readouts[4];
};

class CZR_NuboFooterSectionUI_ToolTextArch : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    void UpdateFromSelection(CZR_NuboSelection* selection) override;
    bool OnControlCommit(HWND focus, HWND control) override;
    bool OnCommand(int id, const DialogMessage& message) override;
    void ApplyDirection();

private:
    CZR_ControlEditBoxMeasure m_radius;
    CZR_ControlEditBox m_angle;
    CZR_ControlDropList m_direction;
    double m_factor = 1.0;
};

class CZR_NuboFooterSectionUI_ToolTextPath : public CZR_NuboFooterSectionUI {
public:
    using CZR_NuboFooterSectionUI::CZR_NuboFooterSectionUI;
    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    void UpdateFromSelection(CZR_NuboSelection* selection) override;
    bool OnControlCommit(HWND focus, HWND control) override;

private:
    CZR_ControlEditBoxMeasure m_offset;
    double m_factor = 1.0;
};

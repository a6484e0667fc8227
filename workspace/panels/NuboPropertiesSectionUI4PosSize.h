#pragma once
// The Position and size section: X and Y of a chosen reference point of the selection's bounds,
// its width and height, nudges, alignment, 45-degree turns and flips. Each change that moves or
// scales objects is one undo step; a value that changes nothing leaves none. User-interface thread only.

#include "ui/controls/NuboControlPropertiesPosition.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/TooltipWindow.h"
#include "workspace/panels/NuboPropertiesSectionUI4.h"

#include <array>

struct NuboSelectionRect;

class CZR_NuboPropertiesSectionUI4PosSize : public CZR_NuboPropertiesSectionUI4, public PropertiesPositionHost {
public:
    static constexpr unsigned kTemplate = 772;
    static constexpr long kUserValue = 5000;
    static constexpr int kPreferredHeight = 270;

    explicit CZR_NuboPropertiesSectionUI4PosSize(CZR_NuboPropertiesUI4* panel);
    ~CZR_NuboPropertiesSectionUI4PosSize() override;

    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlCommit(HWND code, HWND control) override;
    void OnUnitsChanged() override;

    virtual void UpdateFromSelection();
    virtual void SetUnits(int documentUnit);
    virtual bool ApplyX();
    virtual bool ApplyY();
    virtual bool ApplyWidth();
    virtual bool ApplyHeight();
    // The typed value as the left edge (X) or top edge (Y) in inches the selection must get; false
    // for an empty text or one that is not a number in a known unit.
    virtual bool ReadX(double& out);
    virtual bool ReadY(double& out);
    // Inches; 0 or less reads as 0.01.
    virtual bool ReadWidth(double& out);
    virtual bool ReadHeight(double& out);
    // Bounds in inches.
    virtual void ShowX(const NuboSelectionRect& bounds);
    virtual void ShowY(const NuboSelectionRect& bounds);
    virtual void EnableControls(bool enable);
    virtual void NudgeLeft();
    virtual void NudgeRight();
    virtual void NudgeUp();
    virtual void NudgeDown();
    virtual void OnKeepProportions();
    virtual void OnAlignToPage();
    // kind: 0 left, 1 centre, 2 right, 3 top, 4 middle, 5 bottom.
    virtual void Align(int kind);
    virtual void RotateClockwise();
    virtual void RotateCounterClockwise();
    virtual void FlipHorizontal();
    virtual void FlipVertical();

    // ---- PropertiesPositionHost: the picker chose another reference point.
    void ShowPosition() override;

    CZR_ControlEditBoxMeasure& GetXBox() { return m_x; }
    CZR_ControlEditBoxMeasure& GetYBox() { return m_y; }
    CZR_ControlEditBoxMeasure& GetWidthBox() { return m_width; }
    CZR_ControlEditBoxMeasure& GetHeightBox() { return m_height; }
    CZR_ControlCheckBox& GetKeepBox() { return m_keep; }
    CZR_ControlCheckBox& GetToPageBox() { return m_toPage; }
    double GetUnitFactor() const { return m_factor; }

private:
    // The selection's bounds in inches; false without a page or selected objects.
    bool SelectionBounds(NuboSelectionRect& out) const;
    void ShowSize(const NuboSelectionRect& bounds);
    void ShowValue(CZR_ControlEditBoxMeasure& box, double inches);
    // The box shows the value it showed last again.
    void RestoreBox(CZR_ControlEditBoxMeasure& box);
    bool ReadBox(CZR_ControlEditBoxMeasure& box, double& out);
    bool MoveSelection(bool horizontal, double edge);
    bool ResizeSelection(bool width, double size);
    void Nudge(int direction);
    void Rotate(double degrees);
    int ReferencePoint() const;

    CZR_ControlEditBoxMeasure m_x, m_y, m_width, m_height;
    std::array<CZR_ControlButton, 14> m_buttons;
    CZR_ControlCheckBox m_toPage, m_keep;
    CZR_NuboControlPropertiesPosition m_picker;
    TooltipWindow m_tips;
    double m_factor = 1.0;
};

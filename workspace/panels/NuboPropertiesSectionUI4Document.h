#pragma once
// The Document section: the mat size, the mat orientation, the units, the grid, the workspace alpha
// and the outlines-only display. Nothing here is an undo step: mat, orientation and units pass
// through the main window's own commands, and the display settings are preferences.
// User-interface thread only.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/TooltipWindow.h"
#include "workspace/panels/NuboPropertiesSectionUI4.h"

class CZR_NuboPropertiesSectionUI4Document : public CZR_NuboPropertiesSectionUI4 {
public:
    static constexpr unsigned kTemplate = 768;
    static constexpr long kUserValue = 5002;
    static constexpr int kPreferredHeight = 220;
    static constexpr int kFixedRows = 6;

    explicit CZR_NuboPropertiesSectionUI4Document(CZR_NuboPropertiesUI4* panel)
        : CZR_NuboPropertiesSectionUI4(panel, kPreferredHeight)
    {
    }

    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlCommit(HWND code, HWND control) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    void OnUnitsChanged() override;

    virtual void UpdateShowGridCheck();
    virtual void SetUnits(int documentUnit);
    virtual void ApplyMatSize();
    virtual void ApplyOrientation();
    virtual void ApplyUnits();
    virtual void ToggleGrid();
    // The custom-mat rows again from the user's custom mats.
    void RefillMatPresets();
    void ApplyWorkspaceAlpha(int alpha);
    void ApplyOutlinesOnly();

    CZR_ControlDropList& GetMatList() { return m_mat; }
    CZR_ControlDropList& GetOrientationList() { return m_orientation; }
    CZR_ControlDropList& GetUnitsList() { return m_units; }
    CZR_ControlEditBoxMeasure& GetSpacingBox() { return m_spacing; }
    CZR_ControlEditBox& GetSubdivisionsBox() { return m_subdivisions; }
    CZR_Control& GetAlphaSlider() { return m_alpha; }
    CZR_ControlCheckBox& GetGridBox() { return m_grid; }
    CZR_ControlCheckBox& GetOutlinesBox() { return m_outlines; }
    int GetCustomRows() const { return m_customRows; }

private:
    int MatRow() const;

    CZR_ControlDropList m_mat, m_orientation, m_units;
    CZR_ControlCheckBox m_grid, m_outlines;
    CZR_ControlEditBoxMeasure m_spacing;
    CZR_ControlEditBox m_subdivisions;
    CZR_Control m_alpha;
    CZR_ControlStaticText m_alphaText;
    TooltipWindow m_tips;
    int m_customRows = 0;
    double m_factor = 1.0;
};

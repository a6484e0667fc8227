#pragma once
// The Style section: the object style (normal, shadows, blackouts), the shadow size and miter,
// welding, the cut line type and, for cutters with several tools, the tool of the selection. Each
// change is one undo step; with nothing selected the section is disabled. User-interface thread only.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/TooltipWindow.h"
#include "workspace/panels/NuboPropertiesSectionUI4.h"

class CZR_NuboPropertiesSectionUI4Style : public CZR_NuboPropertiesSectionUI4 {
public:
    static constexpr unsigned kTemplate = 774;
    static constexpr long kUserValue = 5001;
    static constexpr int kPreferredHeight = 218;
    static constexpr int kStyleRows = 8;
    static constexpr int kCutTypeRows = 6;

    explicit CZR_NuboPropertiesSectionUI4Style(CZR_NuboPropertiesUI4* panel)
        : CZR_NuboPropertiesSectionUI4(panel, kPreferredHeight)
    {
    }

    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlCommit(HWND code, HWND control) override;
    void OnUnitsChanged() override;
    void OnCutterChanged() override;

    virtual void SetUnits(int documentUnit);
    static int IndexToCutType(int row);
    static int CutTypeToIndex(int type);
    virtual void ApplyShadowSize();
    virtual void ApplyShadowMiter();
    virtual void ApplyWeld();
    virtual void ApplyCutLineType();
    virtual void ApplyStyle();
    virtual void MarkCutTypeMixed(bool mixed);
    virtual void MarkStyleMixed(bool mixed);
    virtual void MarkToolMixed(bool mixed);
    virtual void ApplyTool();
    virtual void EnableControls(bool enable);
    // The tool rows for a cutter model with count tools (fewer than two hide the row).
    void ShowTools(int count);

    CZR_ControlDropList& GetStyleList() { return m_style; }
    CZR_ControlDropList& GetCutTypeList() { return m_cutType; }
    CZR_ControlDropList& GetToolList() { return m_tool; }
    CZR_ControlEditBoxMeasure& GetSizeBox() { return m_size; }
    CZR_ControlEditBox& GetMiterBox() { return m_miter; }
    CZR_ControlCheckBox& GetWeldBox() { return m_weld; }
    int GetToolCount() const { return m_toolCount; }

private:
    int Count(CZR_ControlDropList& list);
    void MarkMixed(CZR_ControlDropList& list, int rows, bool mixed);
    // Shows the size row for shadow styles and the miter row for pointed shadows only.
    void ShowShadowRows(int style, int shadowType);
    bool ReadValue(CZR_ControlEditBox& box, double& out);

    CZR_ControlDropList m_style, m_cutType, m_tool;
    CZR_ControlStaticText m_sizeLabel, m_miterLabel, m_toolLabel;
    CZR_ControlEditBoxMeasure m_size;
    CZR_ControlEditBox m_miter;
    CZR_ControlCheckBox m_weld;
    TooltipWindow m_tips;
    double m_factor = 1.0;
    int m_toolCount = 1;
};

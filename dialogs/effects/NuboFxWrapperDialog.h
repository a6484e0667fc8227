#pragma once
// The cone wrapper dialog: the top and bottom of the cone as diameter, radius or circumference,
// its side as slant or vertical height, where the design sits and how it is scaled. The effect
// keeps diameters and the slant height; the values are remembered in the preferences.

#include "dialogs/effects/NuboFxDialog.h"
#include "ui/framework/ControlLists.h"

class CZR_NuboFxWrapper;

inline constexpr int kFxKindWrapper = 15;

class CZR_NuboFxDialog_Wrapper : public CZR_NuboFxDialog {
public:
    static constexpr unsigned kTemplate = 810;
    static constexpr int kTopModeItem = 1807;
    static constexpr int kTopItem = 1599;
    static constexpr int kBottomModeItem = 1978;
    static constexpr int kBottomItem = 1952;
    static constexpr int kHeightModeItem = 1979;
    static constexpr int kHeightItem = 1946;
    static constexpr int kAddTemplateItem = 1169;
    static constexpr int kXOffsetItem = 1977;
    static constexpr int kYOffsetItem = 1976;
    static constexpr int kXScaleItem = 1980;
    static constexpr int kYScaleItem = 1981;
    static constexpr int kKeepProportionsItem = 1982;

    CZR_NuboFxDialog_Wrapper(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    // Also keeps the values in the preferences.
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    void OnUnitsChanged(int kind) override;

    // The vertical height of a cone, or a negative value when the slant is shorter than the
    // difference of the radii and there is none.
    static double VerticalHeight(double topDiameter, double bottomDiameter, double slant);

private:
    CZR_NuboFxWrapper& Wrapper() const;
    // A size box in its mode into a diameter; false when refused.
    bool ReadSize(CZR_ControlEditBox& box, int mode, double& diameter);
    void ShowSize(CZR_ControlEditBox& box, int mode, double diameter);
    bool ReadHeight(int mode);
    void ShowHeight(int mode);
    bool ReadScale(bool x);
    bool Commit(HWND control);

    int m_topMode = 0;
    int m_bottomMode = 0;
    int m_heightMode = 0;
    CZR_ControlEditBoxMeasure m_top, m_bottom, m_height, m_xOffset, m_yOffset, m_xScale, m_yScale;
    CZR_ControlDropList m_topList, m_bottomList, m_heightList;
    CZR_ControlCheckBox m_addTemplate, m_keepProportions;
};

#pragma once
// The effect dialogs that differ only in their boxes and value rules: each edits the settings of
// the effect it makes in place. Plain boxes take counts, angles and percentages as typed; length
// boxes show inches times the unit factor.

#include "dialogs/effects/NuboFxDialog.h"
#include "ui/framework/ControlLists.h"

#include <memory>

class CZR_NuboFxArch;
class CZR_NuboFxBulge;
class CZR_NuboFxWave;

// The effect kinds with a dialog of their own here.
inline constexpr int kFxKindArch = 2;
inline constexpr int kFxKindBulge = 5;
inline constexpr int kFxKindWave = 14;

// The dialog of an effect kind, or null for a kind without one yet.
std::unique_ptr<CZR_NuboFxDialog> NewShapeFxDialog(int kind, CZR_NuboFxDialogHost& host,
                                                   CZR_NuboSelection* selection);

class CZR_NuboFxDialog_Wave : public CZR_NuboFxDialog {
public:
    static constexpr unsigned kTemplate = 809;
    static constexpr int kCyclesItem = 1599;
    static constexpr int kAmplitudeItem = 1951;

    CZR_NuboFxDialog_Wave(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;

private:
    CZR_NuboFxWave& Wave() const;
    bool Commit(HWND control);

    CZR_ControlEditBox m_cycles;
    CZR_ControlEditBox m_amplitude;
};

class CZR_NuboFxDialog_Arch : public CZR_NuboFxDialog {
public:
    static constexpr unsigned kTemplate = 819;
    static constexpr int kWidthItem = 1988;
    static constexpr int kHeightItem = 1989;
    static constexpr int kPositionItem = 1807;
    static constexpr int kStartItem = 1990;
    static constexpr int kAlignItem = 1991;

    CZR_NuboFxDialog_Arch(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    void OnUnitsChanged(int kind) override;

private:
    CZR_NuboFxArch& Arch() const;
    bool Commit(HWND control);

    CZR_ControlEditBoxMeasure m_width;
    CZR_ControlEditBoxMeasure m_height;
    CZR_ControlEditBoxMeasure m_start;
    CZR_ControlDropList m_position;
    CZR_ControlDropList m_align;
};

class CZR_NuboFxDialog_Bulge : public CZR_NuboFxDialog {
public:
    static constexpr unsigned kTemplate = 820;
    static constexpr int kTopBottomModeItem = 1807;
    static constexpr int kLeftRightModeItem = 1808;
    static constexpr int kTopOffsetItem = 1986;
    static constexpr int kTopCurveItem = 1987;
    static constexpr int kBottomOffsetItem = 1988;
    static constexpr int kBottomCurveItem = 1989;
    static constexpr int kLeftOffsetItem = 1990;
    static constexpr int kLeftCurveItem = 1991;
    static constexpr int kRightOffsetItem = 1992;
    static constexpr int kRightCurveItem = 1993;

    CZR_NuboFxDialog_Bulge(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    void OnUnitsChanged(int kind) override;

private:
    // One pair of opposite edges: the first edge leads the second in the coupled modes.
    struct Pair {
        int* mode;
        double* firstOffset;
        double* firstCurve;
        double* secondOffset;
        double* secondCurve;
        CZR_ControlDropList* list;
        CZR_ControlEditBoxMeasure* firstOffsetBox;
        CZR_ControlEditBox* firstCurveBox;
        CZR_ControlEditBoxMeasure* secondOffsetBox;
        CZR_ControlEditBox* secondCurveBox;
    };

    CZR_NuboFxBulge& Bulge() const;
    Pair TopBottom() const;
    Pair LeftRight() const;
    // Couples the second edge to the first by the pair's mode and shows it.
    void ApplyMode(const Pair& pair);
    // Stores the box's value; false for a box of another window or text that is not a number.
    bool Commit(HWND control);

    mutable CZR_ControlDropList m_topBottomMode;
    mutable CZR_ControlDropList m_leftRightMode;
    mutable CZR_ControlEditBoxMeasure m_topOffset, m_bottomOffset, m_leftOffset, m_rightOffset;
    mutable CZR_ControlEditBox m_topCurve, m_bottomCurve, m_leftCurve, m_rightCurve;
};

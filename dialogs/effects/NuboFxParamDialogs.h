#pragma once
// The effect dialogs that differ only in their boxes and value rules: each edits the settings of
// the effect it makes in place. Plain boxes take counts, angles and percentages as typed; length
// boxes show inches times the unit factor.

#include "dialogs/effects/NuboFxDialog.h"
#include "ui/framework/ControlLists.h"

#include <array>
#include <memory>

class CZR_NuboFxArch;
class CZR_NuboFxBulge;
class CZR_NuboFxWave;
class CZR_NuboFx3dRotate;
class CZR_NuboFxPerspective;
class CZR_NuboFxRandomEdge;
class CZR_NuboFxTitleCrawl;
class CZR_NuboFxTunaCan;

// The effect kinds with a dialog of their own here.
inline constexpr int kFxKind3dRotate = 1;
inline constexpr int kFxKindArch = 2;
inline constexpr int kFxKindBarrel = 3;
inline constexpr int kFxKindBulge = 5;
inline constexpr int kFxKindPerspective = 8;
inline constexpr int kFxKindRandomEdge = 10;
inline constexpr int kFxKindSphericalMap = 11;
inline constexpr int kFxKindTitleCrawl = 12;
inline constexpr int kFxKindTunaCan = 13;
inline constexpr int kFxKindWave = 14;

// An angle brought into -360..360 by whole turns (400 is 40, -720 is -360).
double FxWrapAngleClosed(double value);
// An angle brought into the open range -360..360 by whole turns (725 is 5, -360 is 0).
double FxWrapAngleOpen(double value);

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

// Three angles and a perspective, each with a box and a slider.
class CZR_NuboFxDialog_3dRotate : public CZR_NuboFxDialog {
public:
    static constexpr unsigned kTemplate = 817;
    static constexpr int kXItem = 1972;
    static constexpr int kYItem = 1973;
    static constexpr int kZItem = 1974;
    static constexpr int kPerspectiveItem = 1975;
    static constexpr int kXSliderItem = 1805;
    static constexpr int kYSliderItem = 1969;
    static constexpr int kZSliderItem = 1970;
    static constexpr int kPerspectiveSliderItem = 1971;

    CZR_NuboFxDialog_3dRotate(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;

private:
    struct Row {
        CZR_ControlEditBox* box;
        CZR_ControlSlider* slider;
        double* value;
        bool angle;
    };
    CZR_NuboFx3dRotate& Rotate() const;
    std::array<Row, 4> Rows();
    // Stores a value by the row's rule; false when refused.
    static bool Store(const Row& row, double value);
    bool Commit(HWND control, bool whole);

    CZR_ControlEditBox m_boxes[4];
    CZR_ControlSlider m_sliders[4];
};

// Rotation about the three axes, in degrees, taken as typed.
class CZR_NuboFxDialog_Perspective : public CZR_NuboFxDialog {
public:
    static constexpr unsigned kTemplate = 805;
    static constexpr int kXItem = 1599;
    static constexpr int kYItem = 1945;
    static constexpr int kZItem = 1946;

    CZR_NuboFxDialog_Perspective(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;

private:
    CZR_NuboFxPerspective& Perspective() const;
    bool Commit(HWND control);

    CZR_ControlEditBox m_boxes[3];
};

// One whole-number strength, -100..100: the barrel distortion and the spherical map.
class CZR_NuboFxDialog_Strength : public CZR_NuboFxDialog {
public:
    static constexpr int kBarrelItem = 2034;
    static constexpr int kSphericalItem = 1599;

    CZR_NuboFxDialog_Strength(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection, int kind);

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;

private:
    int& Strength() const;
    bool Commit(HWND control);

    CZR_ControlEditBox m_strength;
};

class CZR_NuboFxDialog_BarrelDistortion : public CZR_NuboFxDialog_Strength {
public:
    static constexpr unsigned kTemplate = 861;
    CZR_NuboFxDialog_BarrelDistortion(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
        : CZR_NuboFxDialog_Strength(host, selection, kFxKindBarrel)
    {
    }
};

class CZR_NuboFxDialog_SphericalMap : public CZR_NuboFxDialog_Strength {
public:
    static constexpr unsigned kTemplate = 811;
    CZR_NuboFxDialog_SphericalMap(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
        : CZR_NuboFxDialog_Strength(host, selection, kFxKindSphericalMap)
    {
    }
};

class CZR_NuboFxDialog_RandomEdge : public CZR_NuboFxDialog {
public:
    static constexpr unsigned kTemplate = 806;
    static constexpr int kAmountItem = 1599;

    CZR_NuboFxDialog_RandomEdge(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;

private:
    CZR_NuboFxRandomEdge& Edge() const;
    bool Commit(HWND control);

    CZR_ControlEditBox m_amount;
};

// An angle and a length: the title crawl (angle and height) and the can (angle and diameter,
// which opens at 1.1 times the width of the selection).
class CZR_NuboFxDialog_TitleCrawl : public CZR_NuboFxDialog {
public:
    static constexpr unsigned kTemplate = 807;
    static constexpr int kAngleItem = 1599;
    static constexpr int kHeightItem = 1949;

    CZR_NuboFxDialog_TitleCrawl(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    void OnUnitsChanged(int kind) override;

protected:
    CZR_NuboFxDialog_TitleCrawl(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection, int kind, int lengthItem);
    virtual void MakeEffect();
    virtual double& Angle() const;
    virtual double& Length() const;
    bool Commit(HWND control);

    int m_lengthItem;
    CZR_ControlEditBox m_angle;
    CZR_ControlEditBoxMeasure m_length;
};

class CZR_NuboFxDialog_TunaCan : public CZR_NuboFxDialog_TitleCrawl {
public:
    static constexpr unsigned kTemplate = 808;
    static constexpr int kDiameterItem = 1950;

    CZR_NuboFxDialog_TunaCan(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);
    void LoadSettings() override;

protected:
    void MakeEffect() override;
    double& Angle() const override;
    double& Length() const override;
};

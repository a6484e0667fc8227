#pragma once
// The Janome and KNK Zing Orbit variants of the HPGL controller dialogs. The Janome wizard swaps x
// and y of a turned page instead of mirroring them and starts at the expected top-left mark; its
// calibration measures the laser from where the head stands and returns the blade by the crosses
// it cut. The KNK Zing Orbit keeps its laser offset in the cutter: its calibration reads it back
// and its values editor changes it one device unit (0.025 mm) at a time and writes it on Save.

#include "cutui/controllers/NuboAutoMarkCalibrateEditDialog.h"
#include "cutui/controllers/NuboHpglCalibrateDialog.h"
#include "cutui/controllers/NuboHpglPrint2CutDialog.h"

#include <cstdint>

class CZR_NuboDeviceKnkOrbit;

class CZR_NuboJanomePrint2CutDialog : public CZR_NuboHpglPrint2CutDialog {
public:
    using CZR_NuboHpglPrint2CutDialog::CZR_NuboHpglPrint2CutDialog;

    void MapPoint(double x, double y, double& outX, double& outY, bool fromCutter) override;
    void GoToStep(int step) override;
};

class CZR_NuboJanomeCalibrateDialog : public CZR_NuboHpglCalibrateDialog {
public:
    static constexpr unsigned kPauseAfterCrossMs = 1000;

    using CZR_NuboHpglCalibrateDialog::CZR_NuboHpglCalibrateDialog;

    void ShowLaserStep() override;
    bool RecordBladePosition() override;
    void ComputePointerOffset() override;
    void EndWithResult(int result) override;

    int32_t GetCrossSumX() const { return crossSumX; }
    int32_t GetCrossSumY() const { return crossSumY; }

private:
    int32_t crossSumX = 0;
    int32_t crossSumY = 0;
};

class CZR_NuboKnkOrbitCalibrateDialog : public CZR_NuboHpglCalibrateDialog {
public:
    using CZR_NuboHpglCalibrateDialog::CZR_NuboHpglCalibrateDialog;

    void SetHintFolder() override;
    void ShowIntroPage() override;
    void ShowBladePage() override;
    void ShowLaserStep() override;
    bool RecordBladePosition() override;
    void ComputePointerOffset() override;
};

class CZR_NuboKnkOrbitCalibrateEditDialog : public CZR_NuboHpglCalibrateEditDialog {
public:
    static constexpr unsigned kTemplateId = 938;
    static constexpr int kCurrentItem = 2261;
    static constexpr int kLeftItem = 2262;
    static constexpr int kRightItem = 1410;
    static constexpr int kUpItem = 1409;
    static constexpr int kDownItem = 1411;
    static constexpr int kLeftText = 2272;
    static constexpr int kRightText = 2273;
    static constexpr int kUpText = 2274;
    static constexpr int kDownText = 2275;
    static constexpr int kApplyItem = 2271;
    static constexpr double kMmPerUnit = 0.025;

    using CZR_NuboHpglCalibrateEditDialog::CZR_NuboHpglCalibrateEditDialog;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    void LoadSettings() override;
    // Writes the edited offset to the cutter; the model's pointer offset becomes (0, 0).
    bool SaveSettings() override;
    void SetDefaults() override;

    // Connects (once) and reads the cutter's offset on the first call; true while connected.
    bool ConnectAndRead();
    void ShowDistances();
    void ShowCurrent();
    int32_t GetEditedX() const { return editX; }
    int32_t GetEditedY() const { return editY; }

private:
    CZR_NuboDeviceKnkOrbit* Orbit() const;

    CZR_ControlButton arrowButtons[4];
    bool connected = false;
    bool readOk = false;
    int32_t editX = 0, editY = 0;
    int32_t referenceX = 0, referenceY = 0;
};

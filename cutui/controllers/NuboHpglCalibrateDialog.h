#pragma once
// The laser calibration wizard of the HPGL-family cutters: the user places the blade over a free
// spot, the cutter cuts a small cross there, the head brings the laser to where the cross should
// be, the user corrects the laser onto the cross, and the correction becomes the pointer offset of
// the current model (and of the program). Ends with 1 (stored), 2 (cancelled) or 1462 (the user
// wants to type the values). A cross that could not be cut keeps the wizard at the blade step.

#include "cutui/controllers/NuboHpglControllerDialogBase.h"

class CZR_NuboHpglCalibrateDialog : public CZR_NuboHpglControllerDialogBase {
public:
    static constexpr unsigned kTemplateId = 455;
    static constexpr int kNextItem = 1458;
    static constexpr int kPreviousItem = 1459;
    static constexpr int kEditValuesItem = 1462;
    static constexpr int kEndEditValues = 1462;

    static constexpr int kStepIntro = 0;
    static constexpr int kStepBlade = 1;
    static constexpr int kStepLaser = 2;

    CZR_NuboHpglCalibrateDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDevice* device);
    ~CZR_NuboHpglCalibrateDialog() override;

    // ---- Own operations, in slot order
    virtual void BeginCutterSession();
    virtual void OnLeaveBladeStep();
    virtual void OnLeaveLaserStep();
    virtual void ShowIntroStep();
    virtual void ShowBladeStep();
    virtual void ShowLaserStep();
    virtual void GoToStep(int step);
    virtual void OnNext();
    virtual void OnPrevious();
    virtual void OnEditValues();
    virtual void Reserved() {}
    virtual void Step(int delta);
    // Keeps the blade position and cuts the cross; false when no cross was cut (the user is told).
    virtual bool RecordBladePosition();
    virtual void ComputePointerOffset();
    virtual void EndWithResult(int result);
    virtual void ShowIntroPage();
    virtual void ShowBladePage();
    virtual void SetHintFolder();

    // ---- Overrides
    bool AttachControls() override;
    bool InitControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool SetupControls() override;
    void OnPositionConfirmed(int32_t x, int32_t y) override;
    void OnPollTimer() override;
    int DefaultCommand() override { return kNextItem; }
    // Escape and the close box end with 2 like the Cancel button.
    void Cancel() override;

    int GetStep() const { return step; }
    // Where the blade stood for the cross, and where the head stood when the laser step began.
    int32_t GetBladeX() const { return bladeX; }
    int32_t GetBladeY() const { return bladeY; }
    int32_t GetLaserStartX() const { return laserStartX; }
    int32_t GetLaserStartY() const { return laserStartY; }

protected:
    // Stores a new pointer offset in the model and the program.
    void StorePointerOffset(int32_t x, int32_t y);
    // The laser step of most variants: a raw move back to the blade position instead of the move
    // to the cross through the pointer offset.
    void ShowLaserStepRaw();
    // The laser step of the Rheinstern and Orvane variants: no move.
    void ShowLaserStepInPlace();
    void ShowLaserPageAndButtons();
    // Offset rules: A the correction (head less origin shift less laser start), B its absolute values.
    void ComputeOffsetRuleA(bool absolute);

    int step = kStepIntro;
    int32_t bladeX = 0, bladeY = 0;
    int32_t laserStartX = 0, laserStartY = 0;
    // Whether a cross was cut at the blade step of this run.
    bool crossCut = false;
    bool keepAlive = false;
    CZR_ControlButton nextButton, previousButton;
};

// Laser step A, offset rule A, keep-alive.
class CZR_NuboPlotterGenericCalibrateDialog : public CZR_NuboHpglCalibrateDialog {
public:
    CZR_NuboPlotterGenericCalibrateDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDevice* device);
    void ShowLaserStep() override;
    void ComputePointerOffset() override;
};

// Laser step A, offset rule B, keep-alive (Black Cat, Peldra, Silver Bullet) or without (Gazelle).
class CZR_NuboBlackCatCalibrateDialog : public CZR_NuboPlotterGenericCalibrateDialog {
public:
    using CZR_NuboPlotterGenericCalibrateDialog::CZR_NuboPlotterGenericCalibrateDialog;
    void ComputePointerOffset() override;
};

class CZR_NuboPeldraCalibrateDialog : public CZR_NuboBlackCatCalibrateDialog {
public:
    using CZR_NuboBlackCatCalibrateDialog::CZR_NuboBlackCatCalibrateDialog;
};

class CZR_NuboSilverBulletCalibrateDialog : public CZR_NuboBlackCatCalibrateDialog {
public:
    using CZR_NuboBlackCatCalibrateDialog::CZR_NuboBlackCatCalibrateDialog;
};

class CZR_NuboGazelleCalibrateDialog : public CZR_NuboBlackCatCalibrateDialog {
public:
    CZR_NuboGazelleCalibrateDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDevice* device);
};

// Leaving the blade or laser step ends a begun session (flag 0); no move at the laser step; the
// offset is the head position.
class CZR_NuboRheinsternCalibrateDialog : public CZR_NuboHpglCalibrateDialog {
public:
    using CZR_NuboHpglCalibrateDialog::CZR_NuboHpglCalibrateDialog;
    void OnLeaveBladeStep() override;
    void OnLeaveLaserStep() override;
    void ShowLaserStep() override;
    void ComputePointerOffset() override;
};

// As Rheinstern with the offset rule O by model number and the introduction "intro_orvanetc"
// for model 9.
class CZR_NuboOrvaneCalibrateDialog : public CZR_NuboRheinsternCalibrateDialog {
public:
    using CZR_NuboRheinsternCalibrateDialog::CZR_NuboRheinsternCalibrateDialog;
    void ComputePointerOffset() override;
    void ShowIntroPage() override;
};

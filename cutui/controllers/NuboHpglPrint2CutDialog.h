#pragma once
// The manual print-and-cut wizard of the HPGL-family cutters with an aiming laser or pen: after
// the page was printed with its marks, the user steers the pointer onto each printed mark with the
// jog pad and confirms. The wizard moves the head near each mark first, records what was measured,
// completes the corner that no step measured for the three-mark layouts, hands the marks to the
// cutter's mark set (which corrects the cut) and ends with 1 so the cut flow cuts the pass it
// built. 1449 asks for the laser calibration; 2 cancels. The brand variants differ only in how a
// pointer position becomes a blade position and in how they end.

#include "cutui/NuboCutSettingsMaterialControls4.h"
#include "cutui/controllers/NuboHpglControllerDialogBase.h"
#include "cutui/controllers/PrintCutMarkRecord.h"

class CZR_NuboCutJob;
class CZR_NuboRegMarks;

class CZR_NuboHpglPrint2CutDialog : public CZR_NuboHpglControllerDialogBase,
                                    public CZR_NuboCutSettingsMaterialControls4 {
public:
    static constexpr unsigned kTemplateId = 527;
    static constexpr int kMark1Item = 1456;
    static constexpr int kMark2Item = 1455;
    static constexpr int kMark3Item = 1454;
    static constexpr int kPrintItem = 1452;
    static constexpr int kCalibrateItem = 1449;
    static constexpr int kPrevItem = 1450;
    static constexpr int kNextItem = 1451;
    static constexpr int kSoftwareSpeedItem = 1169;
    static constexpr int kEndCalibrate = 1449;

    // Mix-in flag bits read here.
    static constexpr uint32_t kFlagNoHolder = 0x10;
    static constexpr uint32_t kFlagCutSettings = 0x40;
    static constexpr uint32_t kFlagSoftwareSpeed = 0x1000;
    static constexpr uint32_t kFlagKeepAlive = 0x8000000;
    // What the cut flow adds for most brands: keep-alive, software speed, cut settings.
    static constexpr uint32_t kFlagsUsual = 0x8001040;

    // Steps of the wizard.
    static constexpr int kStepIntro = 0;
    static constexpr int kStepFirst = 1;
    static constexpr int kStepSecond = 2;
    static constexpr int kStepThird = 3;
    static constexpr int kStepLast = 4;

    CZR_NuboHpglPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document, CZR_NuboCutJob* job,
                                CZR_NuboDevice* device, PrintCutMarkRecord* record);
    ~CZR_NuboHpglPrint2CutDialog() override;

    // ---- Own operations, in slot order
    // Between the cutter's frame and the design frame; fromCutter is set when a confirmed head
    // position is stored, clear when a predicted position becomes a head target.
    virtual void MapPoint(double x, double y, double& outX, double& outY, bool fromCutter);
    virtual void SetHintFolder();
    virtual double DocToDeviceX(double value);
    virtual double DocToDeviceY(double value);
    // Reads the controls, then begins the device session once (and the keep-alive); false when
    // the controls refuse their values.
    virtual bool BeginCutterSession();
    // Moves the pointer over (x, y) (device units).
    virtual void MoveHeadTo(double x, double y);
    virtual void OnCalibrateLaser();
    virtual void EndWithResult(int result);
    virtual void RecordMark1(int32_t x, int32_t y);
    virtual void RecordMark2(int32_t x, int32_t y);
    virtual void RecordMark3(int32_t x, int32_t y);
    virtual void RecordMark4(int32_t x, int32_t y);
    // The blade position for a pointer position; the base subtracts the pointer offset.
    virtual void PointerToBlade(double x, double y, double& outX, double& outY);
    virtual void GoToStep(int step);
    virtual void OnNext();
    virtual void OnPrev();
    virtual void OnPrint();
    virtual void Reserved() {}
    virtual void Step(int delta);
    virtual void RefreshSpeedPressure();
    virtual void OnSoftwareSpeedPressureToggled();
    virtual void RefreshSpeedText();

    // ---- Overrides
    // Values to controls and controls to values.
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool SetupControls() override;
    void OnPositionConfirmed(int32_t x, int32_t y) override;
    void OnPollTimer() override;
    int DefaultCommand() override { return kNextItem; }
    // Cancel (button, Escape, close box): the marks are no longer shown, the session ends.
    void Cancel() override;

    // The flags word of the mix-in.
    uint32_t& Flags() { return firstMask; }
    int GetStep() const { return step; }
    bool IsSessionBegun() const { return SessionBegun; }
    PrintCutMarkRecord* GetRecord() const { return record; }
    CZR_NuboRegMarks* GetRegMarks() const { return regMarks; }
    // The mat size of the job in inches (the cut flow's record of it when the flow began).
    void SetMatSizeOfJob(double width, double height)
    {
        matSizeOfJob[0] = width;
        matSizeOfJob[1] = height;
    }
    // Replaces the job's passes by one cut pass of its ticked colour groups; false, and "There are no
    // shapes to Cut" over the owner, when none is ticked. True without a job.
    static bool MakeCheckedPass(CZR_NuboCutJob* job, HWND owner);
    // The pointer offset from the blade, device units (the program's calibration offset).
    static void GetPointerOffset(double& x, double& y);

protected:
    // Whether the current page places its four marks by absolute positions.
    bool IsAbsolutePage() const;
    int32_t Orientation() const;
    int32_t Layout() const;
    // Writes "%.2f, %.2f" of the point in inches into a mark text.
    void ShowMark(CZR_ControlStaticText& text, double x, double y);
    // Records a measured corner (set by a step) and its label.
    void StoreMark(int corner, CZR_ControlStaticText* label, int32_t x, int32_t y);
    // Completes the one corner no step measured from the three that were, when exactly one is missing.
    void CompleteMissingCorner();
    // Copies the record's measured corners (all four, or top-left, bottom-right and the layout's
    // third) into the mark set and has it correct the cut.
    void HandOverMarks(bool allFour);
    // Moves the head to the expected offset from the first measured mark (mapped to the cutter).
    void MoveToPredicted(const PointD& base, const PointD& from, const PointD& to);
    void SetNextCaption(unsigned stringId);

    CZR_NuboDocument* document;
    CZR_NuboCutJob* cutJob;
    PrintCutMarkRecord* record;
    CZR_NuboRegMarks* regMarks = nullptr;
    double matSizeOfJob[2] = {0.0, 0.0};
    int step = kStepIntro;
    CZR_ControlStaticText mark1Text, mark2Text, mark3Text;
    CZR_ControlButton prevButton, nextButton;
    CZR_ControlCheckBox softwareSpeedCheck;
};

// The brands whose dialog is the base with the usual flags.
class CZR_NuboPlotterGenericPrint2CutDialog : public CZR_NuboHpglPrint2CutDialog {
public:
    using CZR_NuboHpglPrint2CutDialog::CZR_NuboHpglPrint2CutDialog;
};

// (x - px, y + py).
class CZR_NuboBlackCatPrint2CutSpDialog : public CZR_NuboHpglPrint2CutDialog {
public:
    using CZR_NuboHpglPrint2CutDialog::CZR_NuboHpglPrint2CutDialog;
    void PointerToBlade(double x, double y, double& outX, double& outY) override;
};

// (x - px, y + py); the usual flags of its own.
class CZR_NuboPeldraPrint2CutSpDialog : public CZR_NuboHpglPrint2CutDialog {
public:
    CZR_NuboPeldraPrint2CutSpDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document, CZR_NuboCutJob* job,
                                    CZR_NuboDevice* device, PrintCutMarkRecord* record);
    void PointerToBlade(double x, double y, double& outX, double& outY) override;
};

class CZR_NuboKnkPrint2CutSpDialog : public CZR_NuboHpglPrint2CutDialog {
public:
    using CZR_NuboHpglPrint2CutDialog::CZR_NuboHpglPrint2CutDialog;
    void PointerToBlade(double x, double y, double& outX, double& outY) override;
};

// Model number 1: (x + px, y + py); other models (x - px, y + py).
class CZR_NuboSilverBulletPrint2CutSpDialog : public CZR_NuboHpglPrint2CutDialog {
public:
    using CZR_NuboHpglPrint2CutDialog::CZR_NuboHpglPrint2CutDialog;
    void PointerToBlade(double x, double y, double& outX, double& outY) override;
};

// (x + px, y - py); the session ends and the device closes whatever the result.
class CZR_NuboGazellePrint2CutDialog : public CZR_NuboHpglPrint2CutDialog {
public:
    using CZR_NuboHpglPrint2CutDialog::CZR_NuboHpglPrint2CutDialog;
    void PointerToBlade(double x, double y, double& outX, double& outY) override;
    void EndWithResult(int result) override;
};

// Speed 1..9, pressure 1..6.
class CZR_NuboRheinsternPrint2CutDialog : public CZR_NuboHpglPrint2CutDialog {
public:
    CZR_NuboRheinsternPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                      CZR_NuboCutJob* job, CZR_NuboDevice* device, PrintCutMarkRecord* record);
};

// Speed 1..9, pressure 1..6; the head position unchanged for models 1, 2, 6, 9, 10 and 11, else
// (x - px, y - py); the session always ends (flag 2 for model 9 on result 1).
class CZR_NuboOrvanePrint2CutDialog : public CZR_NuboRheinsternPrint2CutDialog {
public:
    using CZR_NuboRheinsternPrint2CutDialog::CZR_NuboRheinsternPrint2CutDialog;
    void PointerToBlade(double x, double y, double& outX, double& outY) override;
    void EndWithResult(int result) override;
};

// The cutter model number the brand variants key on (the brand's current model index); 0 without.
int32_t ModelNumberOf(CZR_NuboCutter* cutter);
